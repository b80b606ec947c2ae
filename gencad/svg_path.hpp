// The pieces an SVG drawing of GenCAD geometry is made of: placements as affine maps, lengths as
// SVG millimetres (y negated), design texts as XML text, and the "d" text of a path.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "gencad/CadTypes.hpp"
#include "text/code_page.hpp"

namespace gencad_IO {

struct point {
  double x = 0, y = 0;
};

// Where a frame (a shape, a pin, a pad in a padstack) is put in the frame that holds it.
struct placement {
  double x = 0, y = 0;
  std::int32_t rotation = 0;  // degrees, counter-clockwise
  std::int32_t mirror = 0;    // CadTypes::mirror codes; other values do not mirror
};

// An affine map: (x, y) -> (a x + c y + e, b x + d y + f).
struct transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  point operator()(point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  point operator()(std::int32_t x, std::int32_t y) const {
    return (*this)(point{static_cast<double>(x), static_cast<double>(y)});
  }
  // A mirrored map turns counter-clockwise arcs clockwise.
  bool reverses() const { return a * d - b * c < 0; }
};

// The map of a placement: mirrored first (MIRRORX negates y, MIRRORY negates x), then turned
// about the origin, then moved to (x, y). Whole quarter turns are exact.
transform transform_of(const placement& where);

// `outer` after `inner`.
transform operator*(const transform& outer, const transform& inner);

placement placement_of(std::int32_t x, std::int32_t y, std::int32_t rotation, std::int32_t mirror);

// `p`, given in the placed frame, in the holding frame.
point place(const placement& where, point p);

// Board nanometres to SVG millimetres: 0.1 micrometre steps, no trailing zeros.
void append_mm(std::string& out, double nm);
// The most bytes append_mm takes for `nm`: a sign, the whole millimetres and four decimals.
std::size_t most_mm_bytes(double nm);

// A text of the design (8-bit, in the code page `names` of the FreePCB file) as XML text in a
// UTF-8 drawing: markup characters escaped, characters above 127 as character references, the
// controls that XML forbids as the replacement character.
void append_text(std::string& out, std::string_view text, const textstr::code_page& names);
// The bytes append_text adds for `text`.
std::size_t text_bytes(std::string_view text, const textstr::code_page& names);

// The extent of what is drawn, in board nanometres.
struct box {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -min_x, max_y = -min_x;

  bool empty() const { return min_x > max_x; }
  void add(point p, double margin = 0) {
    min_x = std::min(min_x, p.x - margin);
    min_y = std::min(min_y, p.y - margin);
    max_x = std::max(max_x, p.x + margin);
    max_y = std::max(max_y, p.y + margin);
  }
  void add(const box& other) {
    if (other.empty()) return;
    add(point{other.min_x, other.min_y});
    add(point{other.max_x, other.max_y});
  }
};

// Whether element `k` of `geometry`, a line or an arc that begins a contour, runs the other way
// round: the element after it joins it at its start and not at its end (a contour run
// clockwise can begin with an arc, which always runs counter-clockwise, end first).
bool begins_reversed(const CadTypes::Geoarray& geometry, std::size_t k);

// Builds the "d" text of one SVG path from GenCAD elements under a placement, joining each
// element to the previous one when it starts or ends where that one ended, and closing a contour
// that comes back to its start (so that an even-odd fill sees one closed contour). Every point
// drawn, widened by the margin, goes into `bounds`. Without a text to append to (`out` null) it
// only measures: the extent, and at most how many bytes the text would take.
class path_builder {
 public:
  path_builder(std::string* out, box& bounds) : out_(out), bounds_(bounds) {}

  void add(const CadTypes::Geoarray& geometry, const transform& t, double margin = 0);
  // When measuring: the most bytes the text of what was added takes.
  std::size_t most_bytes() const { return most_; }

 private:
  void move(point p, double margin) { step('M', p, margin); }
  void line(point p, double margin) { step('L', p, margin); }
  void step(char command, point p, double margin);
  void append_point(point p);
  static std::size_t most_point_bytes(point p);
  void arc_to(double radius, bool large, bool counter_clockwise, point end);
  // `reversed`: drawn from its end to its start, clockwise.
  void arc(const CadTypes::Geotype& g, const transform& t, double margin, bool reversed);
  void circle(point centre, double radius, double margin);
  void close();

  std::string* out_;
  box& bounds_;
  std::size_t most_ = 0;
};

}  // namespace gencad_IO
