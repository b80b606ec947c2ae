// Where a big GenCAD text is cut into pieces that are read on threads of their own: the spans
// of the sections read apart, the starts of their pieces, and their lines counted fast. Used by
// read_gencad.cpp only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace gencad_IO::reading::pieces {

// A part of the text: [begin, end).
struct span {
  std::size_t begin = 0, end = 0;
};

// From the first $ROUTES line to the end of the last $ENDROUTES line after it; empty when there
// is none. Most often that is the first $ROUTES section, which ends near the end of the text:
// its end is searched for from there. Any other section line in it (a second $ENDROUTES among
// them) has the pieces' threads find it not of that section alone, and the routes are then read
// in turn.
span routes_span(std::string_view text);

// From the first $SIGNALS line to the end of the first $ENDSIGNALS line after it, when only
// empty lines stand between it and index `before` and it is `least` bytes or more (else empty):
// read beside the rest. (What comes between would find its faults before the signals' are
// taken in, and a kind's findings kept would no longer be the first in the text.) Any other
// section line in it has its thread find it not of that section alone, and it is then read in
// turn.
span signals_span(std::string_view text, std::size_t before, std::size_t least);

// Whether no line of `part` between index `from` and index `to` is a section line.
bool no_section_lines(std::string_view part, std::size_t from, std::size_t to);

// The $ROUTES section `routes` cut into at most kMostPieces pieces of `least` bytes or more,
// each from a ROUTE line on (the first from the section's first line): the starts of the pieces
// after the first. In two, the first thread's reading of the rest (with the check of its
// references) is what a big design's reading then waits for: more pieces only take memory.
inline constexpr std::size_t kMostPieces = 2;
std::vector<std::size_t> piece_starts(std::string_view text, span routes, std::size_t least);

// The lines of `part`, whose last line has a line end, when every CR in it stands before an LF:
// its LFs. Otherwise 0.
std::uint32_t plain_line_count(std::string_view part);

}  // namespace gencad_IO::reading::pieces
