/*
 * Walks a text line by line, with the open section deciding what each line means. A line starting
 * with `$` opens or closes a section; another line inside a known section is matched to a form,
 * split into the shared parsed_ and dispatched to that section's reader, which works on the
 * context. Lines without a form, and those of unknown sections, are kept as they stand.
 * Irregularities are added as findings and the walk goes on. finish() comes last, as it judges by
 * the section openings recorded until then.
 */
#include "gencad/section_walker.hpp"

#include <algorithm>
#include <string>

#include "text/textstr.hpp"

namespace gencad_IO::reading {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool all_blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), is_blank);
}

std::string dollar(std::string_view name) {
  return textstr::joined({"$", name});
}

}  // namespace

void section_walker::walk(line_splitter& lines, std::size_t stop) {
  text_line t;
  // The position is tested before a line is taken, so a line that starts before `stop` is read
  // whole and the one at `stop` is left unread.
  while (lines.position() < stop && lines.next(t)) {
    if (!t.clean) note_bytes(t, findings_);
    if (t.number == 1) header_first_ = t.text == "$HEADER";
    line(t);
  }
}

void section_walker::read_elsewhere(section s, std::uint32_t line) {
  const std::string_view name = section_name(s);
  if (in_section_) {
    findings_.add(check_kind::unclosed_section, line, {dollar(open_name_), dollar(name)});
    close(line);
  }
  open(line, name);
  // Not close(): that would run the end handlers for records this walker has not read. open() has
  // still noted the first line, so finish() does not report the section missing.
  in_section_ = false;
}

void section_walker::resume(section s) {
  open(0, section_name(s));
}

void section_walker::pause() {
  if (in_section_) close(0);
}

void section_walker::finish(std::uint32_t last_line) {
  const std::uint32_t last = last_line == 0 ? 1 : last_line;
  if (in_section_) {
    findings_.add(check_kind::unclosed_section, last, {dollar(open_name_), "the end of the file"});
    close(last);
  }
  if (first_line_[static_cast<std::size_t>(section::header)] == 0) {
    findings_.add(check_kind::missing_header, 1);
  } else if (!header_first_) {
    findings_.add(check_kind::header_not_first, 1);
  }
  for (const section s :
       {section::shapes, section::components, section::devices, section::signals}) {
    if (first_line_[static_cast<std::size_t>(s)] == 0) {
      findings_.add(check_kind::missing_section, last, {dollar(section_name(s))});
    }
  }
  note_kept();
}

void section_walker::line(const text_line& t) {
  const std::string_view s = t.text;
  if (s.empty() || (is_blank(s.front()) && all_blank(s))) {
    if (!s.empty()) findings_.add(check_kind::trailing_blank, t.number);
    // An empty line counts here as much as one of blanks. opener_ is cleared on every line, so
    // only the line directly after the opener is reported.
    if (opener_ != nullptr) {
      findings_.add(check_kind::blank_after_opener, t.number, {keyword_name(opener_->word)});
    }
    opener_ = nullptr;
    return;
  }
  opener_ = nullptr;
  if (s.front() == '$') {
    section_line(t);
    return;
  }
  if (!in_section_) {
    // One finding covers a whole run of stray lines; open() rearms it.
    if (!outside_noted_) findings_.add(check_kind::outside_section, t.number);
    outside_noted_ = true;
    return;
  }
  if (open_ == section::unknown) {
    c_.keep(open_, t);
    return;
  }
  // The skip below cannot pass the end: a line of blanks alone has returned above.
  std::size_t start = 0;
  if (is_blank(s.front())) {
    findings_.add(check_kind::leading_blank, t.number);
    while (is_blank(s[start])) ++start;
  }
  text_line body = t;
  body.text = s.substr(start);
  const std::size_t keyword_end = blank_from(body, 0);
  const line_form* form = find_form(open_, body.text, keyword_end);
  if (form == nullptr) {
    findings_.add(check_kind::unknown_keyword, t.number,
                  {body.text.substr(0, keyword_end), dollar(open_name_)});
    // Kept from `t`, not `body`, so leading blanks survive.
    c_.keep(open_, t);
    return;
  }
  read_fields(body, keyword_end, *form, parsed_, findings_);
  dispatch(body);
  const bool opens = (open_ == section::shapes &&
                      (form->word == keyword::shape || form->word == keyword::artwork)) ||
                     (open_ == section::artworks && form->word == keyword::artwork);
  if (opens) opener_ = form;
}

void section_walker::dispatch(const text_line& t) {
  switch (open_) {
    case section::header:
      return read_header(c_, parsed_, t);
    case section::tracks:
      return read_tracks(c_, parsed_);
    case section::board:
      return read_board(c_, parsed_, t);
    case section::artworks:
      return read_artworks(c_, parsed_, t);
    case section::pads:
      return read_pads(c_, parsed_, t);
    case section::padstacks:
      return read_padstacks(c_, parsed_, t);
    case section::shapes:
      return read_shapes(c_, parsed_, t);
    case section::components:
      return read_components(c_, parsed_, t);
    case section::devices:
      return read_devices(c_, parsed_, t);
    case section::signals:
      return read_signals(c_, parsed_, t);
    case section::routes:
      return read_routes(c_, parsed_, t);
    default:
      // Known sections without a case above; line() keeps the unknown ones itself.
      return read_kept(c_, open_, parsed_, t);
  }
}

void section_walker::section_line(const text_line& t) {
  std::string_view s = t.text;
  if (is_blank(s.back())) {
    findings_.add(check_kind::trailing_blank, t.number);
    while (is_blank(s.back())) s.remove_suffix(1);
  }
  if (s.starts_with("$END")) {
    if (!in_section_) {
      findings_.add(check_kind::stray_end, t.number, {s});
      return;
    }
    // For `$ENDPADS` the name compared is `PADS`. A mismatch is reported but still closes the open
    // section, so plain lines after it count as outside.
    if (s.substr(4) != open_name_) {
      findings_.add(check_kind::wrong_end, t.number, {s, dollar(open_name_)});
    }
    close(t.number);
    return;
  }
  if (in_section_) {
    findings_.add(check_kind::unclosed_section, t.number, {dollar(open_name_), s});
    close(t.number);
  }
  open(t.number, s.substr(1));
}

void section_walker::open(std::uint32_t line, std::string_view name) {
  open_ = find_section(name);
  open_name_ = name;
  open_line_ = line;
  in_section_ = true;
  outside_noted_ = false;
  if (open_ == section::unknown) {
    findings_.add(check_kind::unknown_section, line, {dollar(name)});
    return;
  }
  std::uint32_t& first = first_line_[static_cast<std::size_t>(open_)];
  // 0 stands for not yet opened. A repeat leaves the first line alone: opened at 10 and again at
  // 50, the finding at 50 names 10.
  if (first != 0) {
    findings_.add(check_kind::repeated_section, line, {dollar(name), std::to_string(first)});
  } else {
    first = line;
  }
  // This state lasts from line to line, so it is reset here to keep a record left open earlier
  // from carrying over into this section.
  c_.board = context::board_record::outline;
  c_.artwork_open = false;
  c_.pads = context::pads_record::none;
  c_.shape = {};
  c_.component = {};
  c_.device.open = false;
  c_.signal_open = false;
  c_.route.open = false;
  c_.layerset_open = false;
}

void section_walker::close(std::uint32_t line) {
  // open_ keeps its value after closing; in_section_ alone tells whether a section is open.
  if (open_ == section::header) end_header(c_, open_line_, line);
  if (open_ == section::components) end_component(c_);
  if (open_ == section::signals) end_signal(c_);
  if (open_ == section::routes) end_route(c_);
  in_section_ = false;
}

// One note for each section with lines kept as they stand, at the first of them.
void section_walker::note_kept() {
  std::array<std::size_t, kSectionCount> count{};
  std::array<std::uint32_t, kSectionCount> first{};
  for (const kept_line& k : c_.out.kept) {
    const auto s = static_cast<std::size_t>(k.where);
    // The smallest number is sought, whatever order the lines were kept in: 40 then 12 gives 12,
    // with a count of 2.
    if (count[s]++ == 0 || k.line < first[s]) first[s] = k.line;
  }
  for (std::size_t s = 0; s < kSectionCount; ++s) {
    // Unknown sections were already reported by open().
    if (count[s] == 0 || s == static_cast<std::size_t>(section::unknown)) continue;
    findings_.add(check_kind::kept_lines, first[s],
                  {dollar(section_name(static_cast<section>(s))), std::to_string(count[s])});
  }
}

}  // namespace gencad_IO::reading
