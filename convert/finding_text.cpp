/*
 * Turns the findings of a consistency report into text and prints the report's summary.
 * finding_text walks the form that the finding's kind has in the kinds table, copying literal text
 * and filling each placeholder from the finding's names, count and total. finding_line puts the
 * severity in front, and print_report chooses which findings get such a line when there are more
 * than it shows. The optional code page is handed down to the append functions, which use it to
 * turn names into UTF-8. No state is kept between calls: everything comes from the report passed
 * in.
 */
#include "convert/finding_text.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "text/control_bytes.hpp"
#include "text/numbers.hpp"

namespace Marvane {

// Four bytes of text per design byte plus 16 MiB: a design of 1,000,000 bytes gives 4,000,000 +
// 16,777,216 = 20,777,216. The limit is tested by dividing, before the multiplication, so a huge
// size yields the largest 64-bit value instead of wrapping round to a small bound.
std::uint64_t findings_text_bound(std::uint64_t design_bytes) {
  constexpr std::uint64_t kPerByte = 4, kAllowance = std::uint64_t{16} << 20;
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  return design_bytes > (most - kAllowance) / kPerByte ? most
                                                       : kPerByte * design_bytes + kAllowance;
}

namespace {

// Appends `text` read in `page`, or as it is without one.
void append_read(std::string& out, std::string_view text, const textstr::code_page* page) {
  if (page != nullptr) {
    page->append_utf8(out, text);
  } else {
    out += text;
  }
}

// Names may be empty or hold blanks (FreePCB footprint names do); those are quoted so that the
// finding still reads as one name. Control bytes are shown, never sent to the console.
void append_shown(std::string& out, std::string_view name, const textstr::code_page* page) {
  // A name that already is UTF-8 skips the conversion, which would take each byte of a multi-byte
  // character for a character of the page.
  if (page != nullptr && !textstr::is_utf8(name)) {
    textstr::append_name_shown(out, page->to_utf8(name));
  } else {
    textstr::append_name_shown(out, name);
  }
}

// The bits are independent, so a count of 3 gives both reasons. Each brings its own leading comma
// because it follows the shape's name in the form.
void append_reasons(std::string& out, std::int64_t why) {
  if ((why & renamed_shape_why::control_bytes) != 0) out += ", control bytes replaced by '?'";
  if ((why & renamed_shape_why::name_taken) != 0) out += ", as another shape has its name";
}

// The replacements made with '?' share one ending, while the others each name their own
// substitute. `first` carries over from one group to the next, so that "replaced" is said once:
// control bytes and blanks together give "control bytes replaced by '?', blanks by '_'".
void append_changes(std::string& out, unsigned changes) {
  const std::pair<unsigned, std::string_view> kinds[] = {
      {gencad_IO::name_change::control_bytes, "control bytes"},
      {gencad_IO::name_change::high_bytes, "bytes from 128 up"},
      {gencad_IO::name_change::final_backslash, "a backslash before the closing quote"},
  };
  bool first = true;
  for (const auto& [bit, text] : kinds) {
    if ((changes & bit) == 0) continue;
    if (!first) out += ", ";
    out += text;
    first = false;
  }
  if (!first) out += " replaced by '?'";
  const std::pair<unsigned, std::string_view> others[] = {
      {gencad_IO::name_change::double_quotes, "double quotes"},
      {gencad_IO::name_change::blanks, "blanks"},
  };
  for (const auto& [bit, text] : others) {
    if ((changes & bit) == 0) continue;
    out += first ? "" : ", ";
    out += text;
    out += first ? " replaced by " : " by ";
    out += bit == gencad_IO::name_change::blanks ? "'_'" : "single quotes";
    first = false;
  }
  if ((changes & gencad_IO::name_change::suffixed) != 0) {
    out += ", and suffixed as another name is written so";
  }
}

}  // namespace

// A second name is the written form and is taken as it stands. With one name only, the field is
// made again by the writer's own function, its options worked out from the change bits in the
// count; without names the result is empty.
std::string written_field(const consistency_report& report, const finding& f) {
  if (f.name_count() > 1) return std::string(report.name(f, 1));
  using namespace gencad_IO::name_change;
  const auto changes = static_cast<unsigned>(f.count());
  std::string field;
  if (f.name_count() == 1) {
    gencad_IO::append_field(field, report.name(f, 0),
                            {.strict = (changes & (high_bytes | double_quotes | blanks)) != 0,
                             .token = (changes & blanks) != 0});
  }
  return field;
}

std::string finding_text(const consistency_report& report, const finding& f,
                         const textstr::code_page* names) {
  // An index past the names the finding carries gives an empty name, since a kind's last name can
  // be absent.
  const auto name = [&](std::size_t k) {
    return k < f.name_count() ? report.name(f, k) : std::string_view();
  };
  const auto changes = static_cast<unsigned>(f.count());
  std::string out;
  // The form is well formed (kFindingKinds checks it): each brace opens a placeholder and closes.
  const std::string_view form = row_of(f.kind()).text;
  // Has no step of its own: `at` moves past each closing brace. When no brace is left, `open` is
  // the form's size, so the tail is copied and the loop ends.
  for (std::size_t at = 0; at < form.size();) {
    const std::size_t open = std::min(form.find('{', at), form.size());
    out += form.substr(at, open - at);
    if (open == form.size()) break;
    const std::size_t close = form.find('}', open);
    const std::string_view placeholder = form.substr(open + 1, close - open - 1);
    at = close + 1;
    if (placeholder == "times") {
      if (f.count() > 1) out += " (" + textstr::int_to_text(f.count()) + " times)";
    } else if (placeholder.starts_with("count_of ")) {
      textstr::append_int(out, f.count());
      out += " of ";
      // The noun agrees with the total, not the count: 1 of 9 gives "1 of 9 connections".
      out += textstr::counted(f.total(), placeholder.substr(9));
    } else if (placeholder.starts_with("count ")) {
      const std::string_view noun = placeholder.substr(6);
      // A noun of one digit stands for that name: "{count 1}" with a count of 3 and name 1 "text"
      // gives "3 texts".
      const bool named = noun.size() == 1 && noun[0] >= '0' && noun[0] <= '9';
      out +=
          textstr::counted(f.count(), named ? name(static_cast<std::size_t>(noun[0] - '0')) : noun);
    } else if (placeholder == "names") {
      for (std::size_t k = 0; k < f.name_count(); ++k) {
        if (k > 0) out += ", ";
        append_shown(out, name(k), names);
      }
      // The finding may carry fewer names than it counts: 7 nets with 4 names end in ", ...".
      if (f.count() > static_cast<std::int64_t>(f.name_count())) out += ", ...";
    } else if (placeholder == "reasons") {
      append_reasons(out, f.count());
    } else if (placeholder == "written") {
      append_read(out, written_field(report, f), names);
    } else if (placeholder == "changes") {
      append_changes(out, changes);
    } else if (placeholder.ends_with(" text")) {
      append_read(out, name(static_cast<std::size_t>(placeholder[0] - '0')), names);
    } else {
      // One digit is enough for the index, as the table's compile-time check admits only digits
      // below the row's number of names.
      append_shown(out, name(static_cast<std::size_t>(placeholder[0] - '0')), names);
    }
  }
  return out;
}

std::string finding_line(const consistency_report& report, const finding& f,
                         const textstr::code_page* names) {
  std::string line = "  ";
  line += severity_name(f.level());
  line += ": ";
  line += finding_text(report, f, names);
  return line;
}

std::string checked_counts(const consistency_report& report) {
  using textstr::counted;
  return counted(report.shapes, "shape") + ", " + counted(report.components, "component") + ", " +
         counted(report.signals, "signal") + " with " + counted(report.nodes, "node");
}

// Empty when the reading back was skipped; print_report then leaves out the comma before it too.
std::string_view read_back_text(const consistency_report& report) {
  switch (report.read_back) {
    case consistency_report::read_back::verified:
      return "verified";
    case consistency_report::read_back::differs:
      return "not verified";
    case consistency_report::read_back::skipped:
      break;
  }
  return {};
}

void print_report(const consistency_report& report, progress::sink& sink,
                  const textstr::code_page* names) {
  sink.line(">Checked: " + checked_counts(report) + ": " +
            textstr::counted(report.findings.size(), "finding") +
            (report.read_back == consistency_report::read_back::skipped ? "" : ", ") +
            std::string(read_back_text(report)));
  // The findings shown are the worst ones, in the order found: errors first, then warnings, then
  // notes, so that thousands of notes do not hide the one error.
  const std::size_t shown_count = std::min(report.findings.size(), kFindingsShown);
  // Indexed by the severity's numeric value, so the enumerators' order sets which findings get
  // room first, and their values must stay below 3.
  std::array<std::size_t, 3> by_level{};  // findings of each severity
  for (const finding& f : report.findings) ++by_level[static_cast<std::size_t>(f.level())];
  std::array<std::size_t, 3> room{};  // of each severity, how many are shown
  std::size_t left = shown_count;
  // Each severity takes what the ones before it left. With 10 to show and 4 errors, 9 warnings and
  // 5 notes, the room is 4, 6 and 0.
  for (std::size_t level = 0; level < room.size(); ++level) {
    room[level] = std::min(left, by_level[level]);
    left -= room[level];
  }
  // A second pass over the report keeps the order found: severities stay interleaved, and within
  // each one the earliest findings use up its room.
  for (const finding& f : report.findings) {
    std::size_t& r = room[static_cast<std::size_t>(f.level())];
    if (r == 0) continue;
    --r;
    sink.alert(finding_line(report, f, names));
  }
  if (report.findings.size() > shown_count) {
    sink.alert(
        "  ... and " +
        textstr::int_to_text(static_cast<std::int64_t>(report.findings.size() - shown_count)) +
        " more");
  }
  sink.flush();
}

}  // namespace Marvane
