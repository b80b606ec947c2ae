#include "convert/geometry.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

namespace Marvane {

namespace {

// a*a + b*b for differences of two 32-bit values, exactly: each square fits in 64 unsigned
// bits, their sum needs one bit more, kept as a carry.
struct sum_of_squares {
  bool carry = false;
  std::uint64_t low = 0;
  bool operator==(const sum_of_squares&) const = default;
};

std::uint64_t square(std::int64_t v) {
  const std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  return m * m;
}

sum_of_squares squared_distance(std::int64_t a, std::int64_t b) {
  sum_of_squares s;
  const std::uint64_t a2 = square(a);
  s.low = a2 + square(b);
  s.carry = s.low < a2;
  return s;
}

// Each rule takes a half-plane about the centre that holds both ends; inside it one coordinate
// tells which end comes first counter-clockwise.
bool keep_order(std::int64_t a, std::int64_t c, std::int64_t e, std::int64_t f) {
  if (c >= 0 && f >= 0) return e < a;
  if (a <= 0 && e <= 0) return c > f;
  if (c <= 0 && f <= 0) return e > a;
  if (a >= 0 && e >= 0) return c < f;
  return true;
}

CadTypes::Geotype side(const FPCBTypes::cornertype& from, const FPCBTypes::cornertype& to,
                       std::int64_t tolerance) {
  if (from.style > 0) return arc_element(from.x, from.y, to.x, to.y, from.style, tolerance);
  return {CadTypes::kLine, from.x, from.y, to.x, to.y, 0, 0};
}

// Appends the closed contour of the n corners from `begin` on, one element per corner.
void append_contour(CadTypes::Geoarray& out, const FPCBTypes::cornerstype& corners,
                    std::size_t begin, std::size_t n, std::int64_t tolerance = 0) {
  for (std::size_t k = 0; k < n; ++k) {
    out.push_back(side(corners[begin + k], corners[begin + (k + 1) % n], tolerance));
  }
}

// True when the radii from the centre to (a, c) and to (e, f) are equal, or with a `tolerance`
// both above 0 and apart by no more than it (an end at the centre is no circle's).
bool radii_agree(std::int64_t a, std::int64_t c, std::int64_t e, std::int64_t f,
                 std::int64_t tolerance) {
  if (squared_distance(a, c) == squared_distance(e, f)) return true;
  if (tolerance <= 0 || (a == 0 && c == 0) || (e == 0 && f == 0)) return false;
  const auto radius = [](std::int64_t x, std::int64_t y) {
    return std::hypot(static_cast<long double>(x), static_cast<long double>(y));
  };
  return std::fabs(radius(a, c) - radius(e, f)) <= static_cast<long double>(tolerance);
}

}  // namespace

CadTypes::Geoarray append_geometry(const CadTypes::Geoarray& first,
                                   const CadTypes::Geoarray& second) {
  CadTypes::Geoarray result;
  result.reserve(first.size() + second.size());
  result.insert(result.end(), first.begin(), first.end());
  result.insert(result.end(), second.begin(), second.end());
  return result;
}

void append_geometry_to(CadTypes::Geoarray& first, const CadTypes::Geoarray& second) {
  first.insert(first.end(), second.begin(), second.end());
}

offset arc_centre(std::int32_t style, std::int64_t dx, std::int64_t dy) {
  if (style <= 0) return {};
  // The centre is the corner of the chord's rectangle that lies to the right of the chord for a
  // clockwise arc (style 1) and to its left otherwise.
  const bool same_signs = (dx > 0) == (dy > 0);
  const bool along_x = same_signs == (style == 1);
  return along_x ? offset{dx, 0} : offset{0, dy};
}

void normalise_arc(CadTypes::Geotype& element, std::int64_t tolerance) {
  if (element.kind != CadTypes::kArc) return;
  const std::int64_t a = std::int64_t{element.p1} - element.p5;
  const std::int64_t c = std::int64_t{element.p2} - element.p6;
  const std::int64_t e = std::int64_t{element.p3} - element.p5;
  const std::int64_t f = std::int64_t{element.p4} - element.p6;
  if (!radii_agree(a, c, e, f, tolerance)) {
    element.kind = CadTypes::kLine;
    element.p5 = 0;
    element.p6 = 0;
    return;
  }
  if (!keep_order(a, c, e, f)) {
    std::swap(element.p1, element.p3);
    std::swap(element.p2, element.p4);
  }
}

CadTypes::Geotype arc_element(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                              std::int32_t style, std::int64_t tolerance) {
  const offset o = arc_centre(style, std::int64_t{x2} - x1, std::int64_t{y2} - y1);
  CadTypes::Geotype element{CadTypes::kArc,     x1, y1, x2, y2, saturate(x1 + o.ox),
                            saturate(y1 + o.oy)};
  normalise_arc(element, tolerance);
  return element;
}

bool elliptical_corner(const FPCBTypes::cornertype& from, const FPCBTypes::cornertype& to,
                       std::int64_t tolerance) {
  if (from.style <= 0 || from.x == to.x || from.y == to.y) return false;
  return arc_element(from.x, from.y, to.x, to.y, from.style, tolerance).kind == CadTypes::kLine;
}

CadTypes::Geoarray contour_to_geometry(const FPCBTypes::cornerstype& corners,
                                       std::int64_t tolerance) {
  CadTypes::Geoarray result;
  result.reserve(corners.size());
  append_contour(result, corners, 0, corners.size(), tolerance);
  return result;
}

CadTypes::Geoarray contours_to_geometry(const FPCBTypes::cornerstype& corners,
                                        const storage::allocator<std::byte>& where) {
  CadTypes::Geoarray result(where);
  result.reserve(corners.size());
  // Each contour is converted straight from its slice of the list; no copy of the corners.
  std::size_t begin = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    if (corners[i].end_contour != 1) continue;
    append_contour(result, corners, begin, i + 1 - begin);
    begin = i + 1;
  }
  return result;
}

}  // namespace Marvane
