/*
 * Checks the conversion of footprints into GenCAD shapes, pads and padstacks, three lists tied
 * together by name. A shape's pin names a padstack, and the padstack names its pads together with
 * the layers they lie on, so the main test follows pins along that path. Pins with the same drill
 * and pads share a padstack. Strokes are converted by strokes_to_geometry, which has a test of its
 * own for the arc cases.
 */
#include "convert/convert_footprints.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "convert/catalogue.hpp"
#include "tests/convert/cad_test_helpers.hpp"
#include "text/progress.hpp"

namespace Marvane {
namespace {

using CadTypes::Geoarray;
using CadTypes::Geotype;
using CadTypes::kArc;
using CadTypes::kLine;
using CadTypes::padsposarray;
using FPCBTypes::padtype;

// Pad names carry the sizes divided by 1000, so 1524000 becomes r1524.
const padtype kRound{1, 1524000, 0, 0, 0};           // r1524
const padtype kInner{1, 1270000, 0, 0, 0};           // r1270
const padtype kRect{3, 1524000, 0, 2032000, 0};      // rect1524x2032_0
// The two lengths of 762000 add up to the width of 1524000, which leaves the oval no longer than
// it is wide.
const padtype kOval{5, 1524000, 762000, 762000, 0};  // the round pad r1524 again

// The position is the same for the pins built here. The y is negative so that a lost sign would
// show in the converted pin.
FPCBTypes::padstacktype pin(std::string name, std::int32_t hole, padtype top, padtype inner,
                            padtype bottom, std::int32_t angle = 0) {
  FPCBTypes::padstacktype p;
  p.name = std::move(name);
  p.hole = hole;
  p.x = 100;
  p.y = -200;
  p.angle = angle;
  p.top_pad = top;
  p.inner_pad = inner;
  p.bottom_pad = bottom;
  return p;
}

FPCBTypes::footprinttype footprint(std::string name, FPCBTypes::padstackarray pins) {
  FPCBTypes::footprinttype f;
  f.name = std::move(name);
  // Taken before the move below, which leaves pins without a dependable size.
  f.n_pins = static_cast<std::int32_t>(pins.size());
  f.pins = std::move(pins);
  return f;
}

// Despite its name it builds three footprints. DIP 14 and DIP_14 collide once the blank becomes an
// underscore. The first has two pins alike in effect and one with a larger hole; the second has
// pins with a top pad, a bottom pad, no pad and an unknown pad shape; the third is empty.
FPCBTypes::designtype two_footprints(std::int32_t copper_layers) {
  FPCBTypes::designtype design;
  design.options.n_copper_layers = copper_layers;
  design.footprints = {
      footprint("DIP 14", {pin("A 1", 800000, kRound, kInner, kRound, 90),
                           pin("2", 800000, kOval, kInner, kRound),
                           pin("3", 900000, kRound, kInner, kRound)}),
      footprint("DIP_14", {pin("smd", 0, kRect, {}, {}), pin("under", 0, {}, {}, kRect),
                           pin("bare", 0, {}, {}, {}), pin("odd", 0, {9, 5, 5, 5, 0}, {}, {})}),
      footprint("empty", {}),
  };
  design.footprints[0].strokes = {
      {254000, 0, 0, 10, 0, 0}, {254000, 10, 0, 10, 10, 0}, {254000, 10, 10, 0, 10, 0}};
  return design;
}

std::vector<std::string> pad_names(const CadTypes::GencadType& gencad) {
  std::vector<std::string> names;
  for (const auto& p : gencad.pads) names.push_back(p.name);
  return names;
}

TEST(ConvertFootprints, ShapesPinsPadsAndPadstacks) {
  const FPCBTypes::designtype design = two_footprints(4);
  CadTypes::GencadType gencad;
  std::ostringstream out;
  progress::stream_sink console(out);
  convert_footprints(design, gencad, console);
  EXPECT_EQ(out.str(), ">converting footprints... done.\n");

  // Pads in order of first use: footprint, pin, then top, inner, bottom.
  EXPECT_EQ(pad_names(gencad), (std::vector<std::string>{"r1524", "r1270", "rect1524x2032_0"}));

  ASSERT_EQ(gencad.shapes.size(), 3u);
  const auto& dip = gencad.shapes[0];
  // The shape name has its blank replaced, while the pin name A 1 below keeps its own.
  EXPECT_EQ(dip.name, "DIP_14");
  EXPECT_EQ(gencad.shapes[1].name, "DIP_14_2");  // never merged, and told apart
  EXPECT_EQ(dip.geometry, strokes_to_geometry(design.footprints[0].strokes));
  EXPECT_EQ(dip.geometry.size(), 3u);
  ASSERT_EQ(dip.pins.size(), 3u);
  EXPECT_EQ(dip.pins[0].name, "A 1");
  EXPECT_EQ(dip.pins[0].rotation, 90);
  EXPECT_EQ(dip.pins[0].x, 100);
  EXPECT_EQ(dip.pins[0].y, -200);
  EXPECT_EQ(dip.pins[0].layer, 1);
  EXPECT_EQ(dip.pins[0].mirror, 0);

  // Top is layer 1 and bottom layer 2. Four copper layers leave two inner ones, numbered from 11,
  // and these follow the outer two in the list.
  const padsposarray through{
      {"r1524", 1, 0, 0}, {"r1524", 2, 0, 0}, {"r1270", 11, 0, 0}, {"r1270", 12, 0, 0}};
  const auto& smd = gencad.shapes[1].pins;
  // The pin member is a reference into gencad.shapes, so the shapes must not be changed while the
  // table is in use.
  struct Case {
    const CadTypes::pintype& pin;
    std::size_t padstack;
    std::int32_t drill;
    padsposarray pads;
  } cases[] = {
      {dip.pins[0], 0, 800000, through},
      {dip.pins[1], 0, 800000, through},  // an oval as long as wide is the round pad
      {dip.pins[2], 1, 900000, through},
      {smd[0], 2, 0, {{"rect1524x2032_0", 1, 0, 0}}},
      {smd[1], 3, 0, {{"rect1524x2032_0", 2, 0, 0}}},
      {smd[2], 4, 0, {}},
      {smd[3], 4, 0, {}},  // pad shape 9 is no pad
  };
  // Seven pins need five padstacks: the first two pins of the DIP share one, and so do the two
  // surface pins without a usable pad.
  ASSERT_EQ(gencad.padstacks.size(), 5u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin.name);
    EXPECT_EQ(c.pin.layer, 1);  // also for a pin with only a bottom pad
    const auto& stack = gencad.padstacks[c.padstack];
    // Padstacks are numbered from 0 in the order in which the pins first need them.
    EXPECT_EQ(c.pin.padstack, "padstack" + std::to_string(c.padstack));
    EXPECT_EQ(stack.name, c.pin.padstack);
    EXPECT_EQ(stack.drill, c.drill);
    EXPECT_EQ(stack.pads, c.pads);
  }
  EXPECT_TRUE(gencad.shapes[2].pins.empty());
  EXPECT_TRUE(gencad.shapes[2].geometry.empty());
}

TEST(ConvertFootprints, InnerPadsNeedTheLayerCount) {
  // Two layers are just top and bottom, leaving no inner layer; 0 and -4 must not turn into a
  // bogus count of inner layers either.
  for (const std::int32_t copper_layers : {0, 2, -4}) {
    SCOPED_TRACE(copper_layers);
    CadTypes::GencadType gencad;
    std::ostringstream out;
    progress::stream_sink console(out);
    convert_footprints(two_footprints(copper_layers), gencad, console);
    // The inner pad is still a pad of the design, but in no padstack.
    EXPECT_EQ(pad_names(gencad), (std::vector<std::string>{"r1524", "r1270", "rect1524x2032_0"}));
    EXPECT_EQ(gencad.padstacks[0].pads, (padsposarray{{"r1524", 1, 0, 0}, {"r1524", 2, 0, 0}}));
  }
}

// A clockwise arc is stored with its ends swapped, so that it runs counter-clockwise: 0,0 to 10,10
// becomes 10,10 to 0,0 about 10,0. The 20 by 10 stroke would have radii 20 and 10 about its
// centre, so it becomes a line. The negative styles fit a centre at the start point: the radii 0
// and about 14 differ and give a line, but for a stroke of length zero both are 0 and the arc
// remains.
TEST(StrokesToGeometry, OneElementPerStroke) {
  struct Case {
    const char* name;
    FPCBTypes::stroketype stroke;  // width, x1, y1, x2, y2, style
    Geotype element;
  } cases[] = {
      {"straight", {1, 0, 0, 10, 10, 0}, {kLine, 0, 0, 10, 10, 0, 0}},
      {"clockwise", {1, 0, 0, 10, 10, 1}, {kArc, 10, 10, 0, 0, 10, 0}},
      {"counter-clockwise", {1, 0, 0, 10, 10, 2}, {kArc, 0, 0, 10, 10, 0, 10}},
      {"not a quarter circle", {1, 0, 0, 20, 10, 1}, {kLine, 0, 0, 20, 10, 0, 0}},
      {"negative style", {1, 0, 0, 10, 10, -1}, {kLine, 0, 0, 10, 10, 0, 0}},
      {"negative style, zero length", {1, 4, 4, 4, 4, -1}, {kArc, 4, 4, 4, 4, 4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(strokes_to_geometry({c.stroke}), Geoarray{c.element});
  }
  // Strokes keep their order and are not closed.
  EXPECT_EQ(
      strokes_to_geometry(
          {{1, 0, 0, 10, 0, 0}, {1, 10, 0, 10, 10, 0}, {1, 10, 10, 0, 10, 0}, {1, 0, 10, 0, 5, 0}}),
      (Geoarray{{kLine, 0, 0, 10, 0, 0, 0},
                {kLine, 10, 0, 10, 10, 0, 0},
                {kLine, 10, 10, 0, 10, 0, 0},
                {kLine, 0, 10, 0, 5, 0, 0}}));
}

}  // namespace
}  // namespace Marvane
