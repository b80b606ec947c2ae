/*
 * Tests how contour corners become lines and quarter arcs. A corner holds a position, the style of
 * the side that leaves it and an end mark; `contour_to_geometry` ignores the mark, while
 * `contours_to_geometry` splits a longer corner list at it. An arc element holds its two ends and
 * then its centre, with the ends in counter-clockwise order, so a clockwise side comes out with
 * its ends swapped. The tables compare exact coordinates, and the steps for centres, arc order and
 * joining lists are also tested by themselves.
 */
#include "convert/geometry.hpp"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "tests/convert/cad_test_helpers.hpp"

namespace Marvane {
namespace {

using CadTypes::Geoarray;
using CadTypes::Geotype;
using CadTypes::kArc;
using CadTypes::kLine;
using FPCBTypes::cornertype;

// The difference between these two coordinates is 4294967295, which a signed 32-bit integer cannot
// hold, so a leg computed in the coordinates' own type would overflow.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

using CadTypes::line;

// One side of a contour: the first element of the two-corner contour from `from` to `to`.
TEST(ContourToGeometry, SideOfEachStyle) {
  // A clockwise side from (0, 0) to (10, 10) has its centre at (10, 0). Seen from there the start
  // lies at 180 degrees and the end at 90, so the element runs from (10, 10) to (0, 0). A new
  // clockwise arc case must therefore give the side's end as the first point.
  struct Case {
    const char* name;
    cornertype from, to;
    Geotype side;
  } cases[] = {
      {"straight", {0, 0, 0, 0}, {10, 10, 0, 0}, line(0, 0, 10, 10)},
      {"clockwise up-right", {0, 0, 1, 0}, {10, 10, 0, 0}, {kArc, 10, 10, 0, 0, 10, 0}},
      {"counter-clockwise up-right", {0, 0, 2, 0}, {10, 10, 0, 0}, {kArc, 0, 0, 10, 10, 0, 10}},
      {"clockwise down-right", {0, 0, 1, 0}, {10, -10, 0, 0}, {kArc, 10, -10, 0, 0, 0, -10}},
      {"counter-clockwise down-right", {0, 0, 2, 0}, {10, -10, 0, 0}, {kArc, 0, 0, 10, -10, 10, 0}},
      {"clockwise down-left", {10, 10, 1, 0}, {0, 0, 0, 0}, {kArc, 0, 0, 10, 10, 0, 10}},
      {"counter-clockwise up-left", {10, 0, 2, 0}, {0, 10, 0, 0}, {kArc, 10, 0, 0, 10, 0, 0}},
      {"any style above 2 is counter-clockwise",
       {0, 0, 7, 0},
       {10, 10, 0, 0},
       {kArc, 0, 0, 10, 10, 0, 10}},
      {"negative style is straight", {0, 0, -1, 0}, {10, 10, 0, 0}, line(0, 0, 10, 10)},
      {"unequal radii, clockwise", {0, 0, 1, 0}, {20, 10, 0, 0}, line(0, 0, 20, 10)},
      {"unequal radii, counter-clockwise", {0, 0, 2, 0}, {20, 10, 0, 0}, line(0, 0, 20, 10)},
      {"axis-parallel arc", {0, 0, 1, 0}, {0, 10, 0, 0}, line(0, 0, 0, 10)},
      {"zero-length arc", {5, 7, 1, 0}, {5, 7, 0, 0}, {kArc, 5, 7, 5, 7, 5, 7}},
      // The chord spans more than the 32-bit range: centre and radii need 64 bits and more.
      {"full-range clockwise",
       {kMin, kMin, 1, 0},
       {kMax, kMax, 0, 0},
       {kArc, kMax, kMax, kMin, kMin, kMax, kMin}},
      {"full-range counter-clockwise",
       {kMin, kMin, 2, 0},
       {kMax, kMax, 0, 0},
       {kArc, kMin, kMin, kMax, kMax, kMin, kMax}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Geoarray out = contour_to_geometry({c.from, c.to});
    // Two corners give two sides, because the contour closes back to its first corner; the return
    // side is not compared. The assertion also stops the case before `out[0]` is read from an
    // empty list.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], c.side);
  }
}

// With a tolerance, an arc whose legs differ by no more than it is the quarter circle: its
// centre as the legs give it, its ends counter-clockwise. Corners whose legs differ by more are
// elliptical and written straight, as without one; a side along an axis is no corner.
TEST(ContourToGeometry, ArcsWithinATolerance) {
  // The limit is inclusive: legs of 10000 and 11000 differ by 1000 and stay an arc, while 10000
  // and 11001 differ by 1001 and become a line. The axis-parallel side has legs 0 and 500, within
  // the tolerance of 1000, yet it is written straight and is not elliptical, so a zero leg decides
  // before the tolerance does.
  struct Case {
    const char* name;
    cornertype from, to;
    std::int64_t tolerance;
    Geotype side;
    bool elliptical;
  } cases[] = {
      {"legs 30 nm apart, FreePCB 2's noise",
       {30000030, 56000007, 1, 0},
       {40000006, 45999999, 0, 0},
       1000,
       {kArc, 40000006, 45999999, 30000030, 56000007, 30000030, 45999999},
       false},
      {"the same exactly",
       {30000030, 56000007, 1, 0},
       {40000006, 45999999, 0, 0},
       0,
       line(30000030, 56000007, 40000006, 45999999),
       true},
      {"legs 1 µm apart",
       {0, 0, 2, 0},
       {10000, 11000, 0, 0},
       1000,
       {kArc, 0, 0, 10000, 11000, 0, 11000},
       false},
      {"legs 1 nm more apart",
       {0, 0, 2, 0},
       {10000, 11001, 0, 0},
       1000,
       line(0, 0, 10000, 11001),
       true},
      {"an axis-parallel arc side", {0, 0, 1, 0}, {0, 500, 0, 0}, 1000, line(0, 0, 0, 500), false},
      {"a straight side", {0, 0, 0, 0}, {20, 10, 0, 0}, 0, line(0, 0, 20, 10), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Geoarray out = contour_to_geometry({c.from, c.to}, c.tolerance);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], c.side);
    // The predicate has to agree with the conversion at the same tolerance. An elliptical corner
    // is written as a line, but a line does not imply an elliptical corner, as the last two cases
    // show.
    EXPECT_EQ(elliptical_corner(c.from, c.to, c.tolerance), c.elliptical);
  }
}

TEST(ContourToGeometry, ClosesEveryContour) {
  EXPECT_EQ(contour_to_geometry({{0, 0, 0, 0}, {100, 0, 0, 0}, {100, 100, 0, 0}, {0, 100, 0, 0}}),
            (Geoarray{line(0, 0, 100, 0), line(100, 0, 100, 100), line(100, 100, 0, 100),
                      line(0, 100, 0, 0)}));
  // end_contour plays no part here.
  EXPECT_EQ(contour_to_geometry({{3, 4, 0, 1}, {5, 6, 0, 1}}),
            (Geoarray{line(3, 4, 5, 6), line(5, 6, 3, 4)}));
  // A single corner is its own neighbour, so it gives one side of zero length, a line or an arc by
  // its style. An empty list gives no side at all.
  EXPECT_EQ(contour_to_geometry({{3, 4, 0, 0}}), Geoarray{line(3, 4, 3, 4)});
  EXPECT_EQ(contour_to_geometry({{3, 4, 2, 0}}), (Geoarray{{kArc, 3, 4, 3, 4, 3, 4}}));
  EXPECT_TRUE(contour_to_geometry({}).empty());
}

TEST(ContoursToGeometry, SplitsAtMarksOfOne) {
  const cornertype a{0, 0, 0, 0}, b{10, 0, 1, 0}, c{10, 10, 0, 1};
  // The mark 2 on `e` closes nothing, so `d`, `e` and `f` form one contour. `g` comes after the
  // last mark and is dropped.
  const cornertype d{50, 50, 0, 0}, e{60, 50, 0, 2}, f{60, 60, 2, 1}, g{99, 99, 0, 0};
  EXPECT_EQ(contours_to_geometry({a, b, c, d, e, f, g}),
            append_geometry(contour_to_geometry({a, b, c}), contour_to_geometry({d, e, f})));
  EXPECT_EQ(contours_to_geometry({a, b, c}).size(), 3u);
  EXPECT_TRUE(contours_to_geometry({a, b}).empty());  // no mark: nothing closes
  EXPECT_TRUE(contours_to_geometry({}).empty());
}

TEST(NormaliseArc, OrdersQuarterArcsCounterClockwise) {
  // Counter-clockwise quarter arcs about (0, 0) in each quadrant, and the half circle whose ends
  // share no half-plane, which is left as given either way round.
  struct Case {
    Geotype ccw;
    bool reversed_is_swapped;
  } cases[] = {
      {{kArc, 10, 0, 0, 10, 0, 0}, true},   {{kArc, 0, 10, -10, 0, 0, 0}, true},
      {{kArc, -10, 0, 0, -10, 0, 0}, true}, {{kArc, 0, -10, 10, 0, 0, 0}, true},
      {{kArc, -3, 4, 3, -4, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.ccw));
    Geotype kept = c.ccw;
    normalise_arc(kept);
    EXPECT_EQ(kept, c.ccw);
    // Swapping the ends but keeping the centre in p5 and p6 gives the same arc named from its
    // other end, which a quarter arc must be turned back from.
    const Geotype reversed{kArc, c.ccw.p3, c.ccw.p4, c.ccw.p1, c.ccw.p2, c.ccw.p5, c.ccw.p6};
    Geotype turned = reversed;
    normalise_arc(turned);
    EXPECT_EQ(turned, c.reversed_is_swapped ? c.ccw : reversed);
  }
}

TEST(NormaliseArc, OnlyArcsChange) {
  // The ends lie 20 and 10 away from the centre (20, 0). No circle about that centre meets both,
  // so the arc turns into a straight line between its ends.
  Geotype unequal{kArc, 0, 0, 20, 10, 20, 0};
  normalise_arc(unequal);
  EXPECT_EQ(unequal, line(0, 0, 20, 10));
  for (std::int32_t kind : {kLine, CadTypes::kCircle, CadTypes::kRectangle, 0}) {
    Geotype g{kind, 10, 0, 0, 10, 0, 0};
    normalise_arc(g);
    EXPECT_EQ(g, (Geotype{kind, 10, 0, 0, 10, 0, 0}));
  }
}

TEST(ArcCentre, OffsetsByQuadrant) {
  // The offset leads from the side's start to its centre. When dx and dy have the same sign, style
  // 1 gives (dx, 0) and style 2 gives (0, dy); with opposite signs the two trade places. A zero
  // leg follows the opposite-sign rule, so style 1 with (0, 7) gives (0, 7). A style of 0 or below
  // gives no offset.
  struct Case {
    std::int32_t style;
    std::int64_t dx, dy, ox, oy;
  } cases[] = {
      {1, 5, 7, 5, 0},
      {2, 5, 7, 0, 7},
      {1, 5, -7, 0, -7},
      {2, 5, -7, 5, 0},
      {1, -5, 7, 0, 7},
      {2, -5, 7, -5, 0},
      {1, -5, -7, -5, 0},
      {2, -5, -7, 0, -7},
      {1, 0, 7, 0, 7},
      {2, 5, 0, 5, 0},
      {0, 5, 7, 0, 0},
      {-3, 5, 7, 0, 0},
      {1, 4294967295, 1, 4294967295, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << " " << c.dx << " " << c.dy);
    const offset o = arc_centre(c.style, c.dx, c.dy);
    EXPECT_EQ(o.ox, c.ox);
    EXPECT_EQ(o.oy, c.oy);
  }
}

TEST(AppendGeometry, KeepsBothOrders) {
  const Geoarray l{line(1, 2, 3, 4), line(5, 6, 7, 8)};
  const Geoarray m{{kArc, 0, 0, 1, 1, 0, 1}};
  EXPECT_EQ(append_geometry({}, l), l);
  EXPECT_EQ(append_geometry(l, {}), l);
  EXPECT_EQ(append_geometry(l, m), (Geoarray{l[0], l[1], m[0]}));
  // The in-place form changes its first argument, so it works on a copy and leaves `l` intact for
  // the comparison that follows.
  Geoarray in_place = l;
  append_geometry_to(in_place, m);
  EXPECT_EQ(in_place, append_geometry(l, m));
}

}  // namespace
}  // namespace Marvane
