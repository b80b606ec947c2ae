#include "gencad/read_gencad.hpp"

#include <algorithm>
#include <cstring>
#include <future>
#include <iterator>
#include <unordered_map>

#include "gencad/section_walker.hpp"

namespace gencad_IO {

namespace {

// A part of the text: [begin, end).
struct span {
  std::size_t begin = 0, end = 0;
};

// The line `line` at or after index `from`, starting a line: its start and the end of its line
// end; npos when there is none.
span find_line(std::string_view text, std::string_view line, std::size_t from) {
  for (std::size_t at = text.find(line, from); at != std::string_view::npos;
       at = text.find(line, at + 1)) {
    if (at != 0 && text[at - 1] != '\n') continue;
    const std::size_t after = at + line.size();
    if (text.compare(after, 2, "\r\n") == 0) return {at, after + 2};
    if (text.compare(after, 1, "\n") == 0) return {at, after + 1};
  }
  return {std::string_view::npos, std::string_view::npos};
}

// The first $ROUTES section, from its first line to the end of its last; empty when there is
// none.
span routes_span(std::string_view text) {
  const span first = find_line(text, "$ROUTES", 0);
  if (first.begin == std::string_view::npos) return {};
  const span last = find_line(text, "$ENDROUTES", first.end);
  if (last.begin == std::string_view::npos) return {};
  return {first.begin, last.end};
}

// Whether the lines between the first and the last of `part`, a $ROUTES section, are no
// section lines: the part is then that section alone.
bool one_section(std::string_view part) {
  const std::size_t body = part.find('\n') + 1;
  const std::size_t last = part.rfind("$ENDROUTES");
  for (std::size_t at = part.find('$', body); at < last; at = part.find('$', at + 1)) {
    if (part[at - 1] == '\n' || part[at - 1] == '\r') return false;
  }
  return true;
}

// The $ROUTES section read on a thread of its own: its lines counted from 1, its design and
// findings its own.
struct side_reading {
  gencad_reading reading;
  std::uint32_t lines = 0;
  line_end_marks marks;
};

void read_side(std::string_view text, span part, std::promise<bool>& alone, side_reading& out) {
  const std::string_view part_text = text.substr(part.begin, part.end - part.begin);
  const bool is_alone = one_section(part_text);
  alone.set_value(is_alone);
  if (!is_alone) return;
  reading::context c(out.reading, text);
  reading::section_walker walker(c);
  line_splitter lines(part_text);
  walker.walk(lines);
  out.lines = lines.lines_read();
  out.marks = lines.marks();
}

// How much the reading held when the side's section was passed: what came later is moved
// past the side's lines.
struct passed {
  std::size_t findings = 0, kept = 0, routes = 0;
  std::array<std::size_t, 19> lines{};
};

passed mark(gencad_reading& r) {
  passed at{r.findings.kept().size(), r.kept.size(), r.design.routes.size(), {}};
  const auto arrays = r.lines.all();
  for (std::size_t k = 0; k < arrays.size(); ++k) at.lines[k] = arrays[k]->size();
  return at;
}

void shift(gencad_reading& r, const passed& at, std::uint32_t by) {
  r.findings.shift_lines(at.findings, by);
  for (std::size_t k = at.kept; k < r.kept.size(); ++k) r.kept[k].line += by;
  const auto arrays = r.lines.all();
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    for (std::size_t i = at.lines[k]; i < arrays[k]->size(); ++i) (*arrays[k])[i] += by;
  }
}

// Puts the side's records and findings where the text has them: after line `offset`.
void merge(gencad_reading& r, side_reading& side, const passed& at, std::uint32_t offset) {
  gencad_reading& s = side.reading;
  r.findings.absorb(s.findings, offset);
  for (kept_line k : s.kept) {
    k.line += offset;
    r.kept.push_back(k);
  }
  r.design.memory = std::move(s.design.memory);
  auto& routes = r.design.routes;
  routes.insert(routes.begin() + static_cast<std::ptrdiff_t>(at.routes),
                std::make_move_iterator(s.design.routes.begin()),
                std::make_move_iterator(s.design.routes.end()));
  const auto arrays = r.lines.all();
  const auto side_arrays = s.lines.all();
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    source_lines::line_array& lines = *arrays[k];
    const source_lines::line_array& added = *side_arrays[k];
    const auto first = lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at.lines[k]),
                                    added.begin(), added.end());
    for (auto it = first; it != first + static_cast<std::ptrdiff_t>(added.size()); ++it) {
      *it += offset;
    }
  }
}

// The first of two lines, 0 standing for none.
std::uint32_t first_of(std::uint32_t line, std::uint32_t other) {
  if (line == 0) return other;
  return other == 0 ? line : std::min(line, other);
}

// Notes the line ends of the whole text that some reader refuses, each at its first line.
void note_line_ends(check_findings& findings, const line_end_marks& marks) {
  if (marks.bare_cr != 0) findings.add(check_kind::bare_cr, marks.bare_cr);
  if (marks.cr_cr_lf != 0) findings.add(check_kind::cr_cr_lf, marks.cr_cr_lf);
  if (marks.unended != 0) findings.add(check_kind::no_final_line_end, marks.unended);
}

// An artwork holds its track as an index into the tracks (-1: none), a run the width of its
// track: both are found once every section is read, as $TRACKS may stand anywhere.
void link_tracks(CadTypes::GencadType& design, const source_lines& lines) {
  std::unordered_map<std::string_view, std::size_t> index;
  for (std::size_t k = 0; k < design.tracks.size(); ++k) {
    index.try_emplace(design.tracks[k].name, k);
  }
  for (std::size_t k = 0; k < design.artworks.size(); ++k) {
    const auto at = index.find(lines.artwork_tracks[k]);
    design.artworks[k].track = at == index.end() ? -1 : static_cast<std::int32_t>(at->second);
  }
  for (CadTypes::routnettype& route : design.routes) {
    for (CadTypes::rout& run : route.routs) {
      const auto at = index.find(run.track);
      if (at != index.end()) run.width = design.tracks[at->second].width;
    }
  }
}

}  // namespace

gencad_reading read_gencad(std::string_view text, std::size_t side_by_side_from) {
  gencad_reading out;
  reading::context c(out, text);
  reading::section_walker walker(c);
  line_splitter lines(text);
  const span routes = text.size() >= side_by_side_from ? routes_span(text) : span{};
  std::uint32_t side_lines = 0;
  line_end_marks marks;
  if (routes.end == 0) {
    walker.walk(lines);
    marks = lines.marks();
  } else {
    // The routes are most of a big design: they are read on a second thread meanwhile.
    side_reading side;
    std::promise<bool> alone;
    std::future<bool> read_alone = alone.get_future();
    std::future<void> done =
        std::async(std::launch::async, [&] { read_side(text, routes, alone, side); });
    walker.walk(lines, routes.begin);
    if (!read_alone.get()) {
      walker.walk(lines);
      done.get();
      marks = lines.marks();
    } else {
      const std::uint32_t before = lines.lines_read();
      walker.read_elsewhere(section::routes, before + 1);
      const passed at = mark(out);
      lines.jump(routes.end);
      walker.walk(lines);
      done.get();
      side_lines = side.lines;
      shift(out, at, side_lines);
      merge(out, side, at, before);
      // The lines of both parts, in the text's numbering.
      const auto in_text = [&](std::uint32_t main_line, std::uint32_t side_line) {
        if (main_line > before) main_line += side_lines;
        return first_of(main_line, side_line == 0 ? 0 : side_line + before);
      };
      marks.bare_cr = in_text(lines.marks().bare_cr, side.marks.bare_cr);
      marks.cr_cr_lf = in_text(lines.marks().cr_cr_lf, side.marks.cr_cr_lf);
      marks.unended = in_text(lines.marks().unended, side.marks.unended);
    }
  }
  note_line_ends(out.findings, marks);
  out.line_count = lines.lines_read() + side_lines;
  walker.finish(out.line_count);
  link_tracks(out.design, out.lines);
  return out;
}

}  // namespace gencad_IO
