#include "fpcb/read_board.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "fpcb/number_check.hpp"
#include "fpcb/read_budget.hpp"
#include "fpcb/text_search.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {
namespace {

// Appends the run of corner lines that starts at index `first_corner` to `outline`, up to the first
// line that is not a corner line, and when `contours` is given each corner's contour number (the
// fifth number, which FreePCB 2 writes) to it. Returns false when the budget ran out on the way.
bool read_corner_run(std::string_view text, std::size_t first_corner, FPCBTypes::areatype& outline,
                     read_budget& budget, std::vector<std::int32_t>* contours,
                     number_check& check) {
  textstr::field_list line_fields, numbers;
  std::size_t line_start = first_corner;
  for (;;) {
    const std::string_view line = textstr::extract_line(text, line_start, line_start);
    textstr::split_fields(line, ':', line_fields);
    if (line_fields[1] != "corner") return true;
    // A corner line can itself hold "outline:"; the next outline then starts inside this run
    // and reads its rest again. The budget keeps such files linear.
    if (!budget.take(line.size() + 2)) return false;
    textstr::split_fields(line_fields[2], ' ', numbers);
    outline.corners.push_back(
        {check.integer(numbers[2]), check.integer(numbers[3]), check.integer(numbers[4]), 0});
    if (contours != nullptr) contours->push_back(check.integer(numbers[5]));
  }
}

// Splits the last outline of `outlines` where the contour number of its corners changes: the
// first contour stays the outline (the board's edge), each later one follows it as an outline
// of its own with `contour` 1, 2, ... (a cut-out). A contour is never joined to another.
void split_contours(FPCBTypes::area_array& outlines, const std::vector<std::int32_t>& contours) {
  const std::size_t first = outlines.size() - 1;
  FPCBTypes::cornerstype corners = std::move(outlines.back().corners);
  outlines.back().corners.clear();
  std::int32_t contour = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    if (i > 0 && contours[i] != contours[i - 1]) {
      if (contour < std::numeric_limits<std::int32_t>::max()) ++contour;
      FPCBTypes::areatype& cut_out = outlines.emplace_back();
      cut_out.contour = contour;
    }
    outlines.back().corners.push_back(corners[i]);
  }
  for (std::size_t k = first; k < outlines.size(); ++k) {
    outlines[k].ncorners = FPCBTypes::count_of(outlines[k].corners);
  }
}

}  // namespace

void read_board(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink) {
  sink.text(">reading boardsection...");
  sink.flush();
  read_budget budget(text);
  const bool freepcb2 = design.options.format == FPCBTypes::dialect::freepcb2;
  std::vector<std::int32_t> contours;  // of the outline at hand, for FreePCB 2
  cut_short cut("board outline");
  std::size_t count = 0;
  std::size_t from = section_start(text, "[board]");
  // Outlines are looked for only before the cutouts marker; without it there are none.
  const std::size_t cutouts = find_from(text, "[solder_mask_cutouts]", from);
  const std::size_t section_end = cutouts == std::string_view::npos ? 0 : cutouts;
  for (;;) {
    const std::size_t outline_line = find_from(text, "outline:", from);
    if (outline_line >= section_end) break;
    ++count;
    FPCBTypes::areatype& outline = design.board_outlines.emplace_back();
    // The corner search is not bounded by the next outline line: an outline without corners
    // takes those of the outline after it, and the next search starts at its first corner.
    const std::size_t first_corner = find_from(text, "corner:", outline_line);
    const std::size_t refusals = budget.refusals();
    contours.clear();
    number_check check;
    if (first_corner < section_end && !read_corner_run(text, first_corner, outline, budget,
                                                       freepcb2 ? &contours : nullptr, check)) {
      budget.drain();
    }
    // Outlines are told apart by their number in the file, from 1.
    check.record(design, FPCBTypes::read_fault::in::board_outlines, count - 1);
    cut.note(budget, refusals, "outline " + textstr::int_to_text(static_cast<std::int64_t>(count)));
    outline.ncorners = FPCBTypes::count_of(outline.corners);
    if (freepcb2) split_contours(design.board_outlines, contours);
    if (first_corner == std::string_view::npos) break;
    from = first_corner;
  }
  cut.record(design);
  std::string done = "done. ";
  textstr::append_int(done, static_cast<std::int64_t>(count));
  done += " outline(s) found.";
  sink.line(done);
}

}  // namespace FpcbIO
