/*
 * Checks how pad descriptions become named outlines and how pads and padstacks are gathered
 * without repeats. A description goes through make_pad, which gives a name, a shape code and a
 * geometry; a catalogue then stores that in the GencadType it was built on and returns the name to
 * refer to it by. Padstacks are matched on their drill and on the list of layers that
 * pad_layer_list makes from three pad names. The records live in the GencadType, so a second
 * catalogue built on the same one carries on from what the first left there.
 */
#include "convert/catalogue.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/convert/cad_test_helpers.hpp"

namespace Marvane {
namespace {

using CadTypes::Geoarray;
using CadTypes::Geotype;
using CadTypes::kArc;
using CadTypes::kCircle;
using CadTypes::kLine;
using CadTypes::kRectangle;
using CadTypes::padsposarray;
using FPCBTypes::padtype;

// The largest 32-bit value, used to show that sums of lengths and counts of layers do not
// overflow.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

using CadTypes::line;

// Names give sizes in whole micrometres: 1524000 nm is 1524. A rectangle's length is len1 + len2,
// and len1 follows the underscore, so 1016000 + 1016000 gives "rect1524x2032_1016". The sum is
// taken before dividing: -1500 + 2033500 is 2032000, hence 2032 beside a len1 of -1. It also needs
// more than 32 bits, as twice kMax gives 4294967. An oval as long as it is wide takes the round
// pad's name and code.
TEST(MakePad, NamesAndCodes) {
  // Sizes in mil, held in nanometres (1 mil = 25400 nm).
  struct Case {
    padtype pad;  // shape, width, len1, len2, radius
    std::string name;
    // The catalogue stores this as the pad's shape; 0 goes with the shape numbers make_pad does
    // not know.
    std::int32_t code;
  } cases[] = {
      {{1, 1524000, 0, 0, 0}, "r1524", 2},
      {{2, 1524000, 0, 0, 0}, "sqr1524", 5},
      {{3, 1524000, 1016000, 1016000, 0}, "rect1524x2032_1016", 5},
      {{3, 1524000, 0, 2032000, 0}, "rect1524x2032_0", 5},
      {{4, 1524000, 1016000, 1016000, 254000}, "rrect1524x2032_1016", 8},
      {{4, 1524000, 1016000, 1016000, 0}, "rrect1524x2032_1016", 8},
      {{5, 1524000, 1016000, 1016000, 0}, "oval1524x2032_1016", 1},
      {{5, 1524000, 762000, 762000, 0}, "r1524", 2},
      {{5, 1524000, 0, 1524000, 0}, "r1524", 2},
      {{6, 1524000, 762000, 762000, 0}, "oct1524x1524_762", 7},
      {{1, 600000, 0, 0, 0}, "r600", 2},
      {{1, 999, 0, 0, 0}, "r0", 2},
      {{1, -1500, 0, 0, 0}, "r-1", 2},  // truncated toward zero
      {{3, 1524000, -1500, 2033500, 0}, "rect1524x2032_-1", 5},
      {{3, kMax, kMax, kMax, 0}, "rect2147483x4294967_2147483", 5},
      {{0, 1524000, 0, 0, 0}, "", 0},
      {{7, 1524000, 0, 0, 0}, "", 0},
      {{-1, 1524000, 0, 0, 0}, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "shape " << c.pad.shape << " width " << c.pad.width);
    const made_pad pad = make_pad(c.pad);
    EXPECT_EQ(pad.name, c.name);
    EXPECT_EQ(pad.code, c.code);
    // Shapes 0, 7 and -1 get neither name nor geometry, so an empty name is enough to recognise a
    // pad that was not made.
    if (c.name.empty()) {
      EXPECT_TRUE(pad.geometry.empty());
    }
  }
}

// Coordinates are relative to the pin at 0,0. A rectangle holds its lower left corner, then its
// extents, and starts at -len1, which is how the pin can sit off centre. Beyond 32 bits its length
// is held at kMax. Arcs hold start, end and centre. With half sides 1016000 and 762000 and radius
// 254000, the straight edges end at 762000 and 508000. A zero radius keeps its four arcs, each
// shrunk to a point. An oval's radius is half its shorter side. The octagon's corners lie at
// 762000 * tan(22.5°), rounded to 315631.
TEST(MakePad, Outlines) {
  struct Case {
    const char* name;
    padtype pad;
    Geoarray geometry;
  } cases[] = {
      {"round", {1, 1524000, 0, 0, 0}, {{kCircle, 0, 0, 762000, 0, 0, 0}}},
      {"square", {2, 1524000, 5, 7, 0}, {{kRectangle, -762000, -762000, 1524000, 1524000, 0, 0}}},
      {"rectangle, pin in the middle",
       {3, 1524000, 1016000, 1016000, 0},
       {{kRectangle, -1016000, -762000, 2032000, 1524000, 0, 0}}},
      {"rectangle, pin at the -x end",
       {3, 1524000, 0, 2032000, 0},
       {{kRectangle, 0, -762000, 2032000, 1524000, 0, 0}}},
      {"rectangle beyond the 32-bit range",
       {3, kMax, kMax, kMax, 0},
       {{kRectangle, -kMax, -(kMax / 2), kMax, kMax, 0, 0}}},
      {"rounded rectangle, centred whatever len1 and len2",
       {4, 1524000, 0, 2032000, 254000},
       {line(-762000, -762000, 762000, -762000),
        {kArc, 762000, -762000, 1016000, -508000, 762000, -508000},
        line(1016000, -508000, 1016000, 508000),
        {kArc, 1016000, 508000, 762000, 762000, 762000, 508000},
        line(762000, 762000, -762000, 762000),
        {kArc, -762000, 762000, -1016000, 508000, -762000, 508000},
        line(-1016000, 508000, -1016000, -508000),
        {kArc, -1016000, -508000, -762000, -762000, -762000, -508000}}},
      {"rounded rectangle without radius",
       {4, 20, 20, 20, 0},
       {line(-20, -10, 20, -10),
        {kArc, 20, -10, 20, -10, 20, -10},
        line(20, -10, 20, 10),
        {kArc, 20, 10, 20, 10, 20, 10},
        line(20, 10, -20, 10),
        {kArc, -20, 10, -20, 10, -20, 10},
        line(-20, 10, -20, -10),
        {kArc, -20, -10, -20, -10, -20, -10}}},
      {"oval long along x",
       {5, 1524000, 1016000, 1016000, 0},
       {line(-254000, -762000, 254000, -762000),
        {kArc, 254000, -762000, 254000, 762000, 254000, 0},
        line(254000, 762000, -254000, 762000),
        {kArc, -254000, 762000, -254000, -762000, -254000, 0}}},
      {"oval long along y",
       {5, 2032000, 762000, 762000, 0},
       {line(762000, -254000, 762000, 254000),
        {kArc, 762000, 254000, -762000, 254000, 0, 254000},
        line(-762000, 254000, -762000, -254000),
        {kArc, -762000, -254000, 762000, -254000, 0, -254000}}},
      {"octagon, len1 and len2 ignored",
       {6, 1524000, 0, 5, 0},
       {line(-315631, -762000, 315631, -762000), line(315631, -762000, 762000, -315631),
        line(762000, -315631, 762000, 315631), line(762000, 315631, 315631, 762000),
        line(315631, 762000, -315631, 762000), line(-315631, 762000, -762000, 315631),
        line(-762000, 315631, -762000, -315631), line(-762000, -315631, -315631, -762000)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(make_pad(c.pad).geometry, c.geometry);
  }
}

// The second value of each entry is the layer: 1 is top, 2 bottom, and inner layers count up from
// 11, the layer count less two of them. An empty pad name leaves its layers out, so three layers
// with only an inner pad give layer 11 alone. Counts too small for inner layers give none,
// including the lowest 32-bit value, from which two cannot be subtracted in 32 bits.
TEST(PadLayerList, TopBottomThenInnerLayers) {
  const padsposarray four = pad_layer_list(4, {"t", "i", "b"});
  EXPECT_EQ(four, (padsposarray{{"t", 1, 0, 0}, {"b", 2, 0, 0}, {"i", 11, 0, 0}, {"i", 12, 0, 0}}));
  EXPECT_EQ(pad_layer_list(2, {"t", "i", "b"}), (padsposarray{{"t", 1, 0, 0}, {"b", 2, 0, 0}}));
  EXPECT_EQ(pad_layer_list(3, {"", "i", ""}), (padsposarray{{"i", 11, 0, 0}}));
  EXPECT_TRUE(pad_layer_list(0, {"", "i", ""}).empty());
  EXPECT_TRUE(pad_layer_list(std::numeric_limits<std::int32_t>::min(), {"", "i", ""}).empty());
  EXPECT_TRUE(pad_layer_list(16, {"", "", ""}).empty());

  // FreePCB makes 14 inner layers at most; a count from a bad file puts the inner pad once on
  // INNER, every inner layer.
  const padsposarray sixteen = pad_layer_list(16, {"t", "i", ""});
  // Top plus 14 inner layers makes 15, the bottom name being empty; the last inner layer is 11 +
  // 13 = 24.
  ASSERT_EQ(sixteen.size(), 15u);
  EXPECT_EQ(sixteen.back().layer, 24);
  for (const std::int32_t layers : {17, 100, kMax}) {
    EXPECT_EQ(pad_layer_list(layers, {"t", "i", "b"}),
              (padsposarray{{"t", 1, 0, 0}, {"b", 2, 0, 0}, {"i", 10, 0, 0}}));
  }
}

// Rounded rectangles that differ only in corner radius share a name from make_pad, so each new
// outline gets "_2", "_3" and so on, and adding one again returns the name it was given before.
// Callers must therefore use the name add_pad returns, not the one in the made_pad.
TEST(Catalogue, FirstPadUnderANameWinsButCornersStayApart) {
  CadTypes::GencadType gencad;
  catalogue pads(gencad);
  const made_pad corner10 = make_pad({4, 1524000, 1016000, 1016000, 254000});
  const made_pad corner0 = make_pad({4, 1524000, 1016000, 1016000, 0});
  EXPECT_EQ(pads.add_pad(corner10), "rrect1524x2032_1016");
  EXPECT_EQ(pads.add_pad(corner0), "rrect1524x2032_1016_2");
  EXPECT_EQ(pads.add_pad(corner10), "rrect1524x2032_1016");
  EXPECT_EQ(pads.add_pad(make_pad({4, 1524000, 1016000, 1016000, 127000})),
            "rrect1524x2032_1016_3");
  EXPECT_EQ(pads.add_pad(corner0), "rrect1524x2032_1016_2");
  EXPECT_EQ(pads.add_pad(make_pad({1, 1524000, 0, 0, 0})), "r1524");
  // The same round pad; other shapes keep the first pad of their name.
  EXPECT_EQ(pads.add_pad(make_pad({5, 1524000, 762000, 762000, 0})), "r1524");
  // 1524400 nm also truncates to 1524, so this slightly larger circle is not stored and its users
  // get the first pad's outline.
  EXPECT_EQ(pads.add_pad(make_pad({1, 1524400, 0, 0, 0})), "r1524");
  // Three rounded rectangles and one round pad remain from the eight calls.
  ASSERT_EQ(gencad.pads.size(), 4u);
  EXPECT_EQ(gencad.pads[0].geometry, corner10.geometry);
  EXPECT_EQ(gencad.pads[1].geometry, corner0.geometry);
  EXPECT_EQ(gencad.pads[3].name, "r1524");
  EXPECT_EQ(gencad.pads[3].shape, 2);
  EXPECT_EQ(gencad.pads[3].drill, 0);
  // A suffixed name gives back its base; the "_1016" that belongs to the plain name is not taken
  // for a suffix, and the answer is then empty.
  EXPECT_EQ(unsuffixed_pad_name("rrect1524x2032_1016_2"), "rrect1524x2032_1016");
  EXPECT_EQ(unsuffixed_pad_name("rrect1524x2032_1016"), "");
  EXPECT_EQ(unsuffixed_pad_name("r1524"), "");

  // A later stage's catalogue knows the pads already there, and names compare with case.
  catalogue later(gencad);
  // The stored r1524 keeps its shape 2 although this pad brings code 9 and no geometry.
  EXPECT_EQ(later.add_pad({"r1524", {}, 9}), "r1524");
  EXPECT_EQ(later.add_pad({"R1524", {}, 9}), "R1524");
  ASSERT_EQ(gencad.pads.size(), 5u);
  EXPECT_EQ(gencad.pads[3].shape, 2);
  EXPECT_EQ(gencad.pads[4].name, "R1524");
}

// A padstack is reused when its drill and its resulting layer list both match, whatever layer
// count led to that list. New ones are numbered from the padstacks already in gencad, starting at
// 0.
TEST(Catalogue, PadstacksByDrillAndPads) {
  CadTypes::GencadType gencad;
  catalogue stacks(gencad);
  EXPECT_EQ(stacks.find_or_add_padstack(4, {"t", "i", "b"}, 800000), "padstack0");
  EXPECT_EQ(stacks.find_or_add_padstack(4, {"t", "i", "b"}, 800000), "padstack0");
  EXPECT_EQ(stacks.find_or_add_padstack(4, {"t", "i", "b"}, 900000), "padstack1");
  EXPECT_EQ(stacks.find_or_add_padstack(4, {"t", "", "b"}, 800000), "padstack2");
  // With two copper layers the inner pad is in no padstack, so it does not tell pins apart.
  EXPECT_EQ(stacks.find_or_add_padstack(2, {"t", "x", "b"}, 800000), "padstack2");
  // Pins without pads share one padstack per drill.
  EXPECT_EQ(stacks.find_or_add_padstack(2, {"", "", ""}, 0), "padstack3");
  // With four layers the inner pad does land on layers 11 and 12, so this is not the empty
  // padstack3 even though the drill is the same.
  EXPECT_EQ(stacks.find_or_add_padstack(4, {"", "i", ""}, 0), "padstack4");
  EXPECT_EQ(stacks.find_or_add_padstack(2, {"", "", ""}, 0), "padstack3");
  // Names that run together the same way still make different padstacks.
  EXPECT_EQ(stacks.find_or_add_padstack(2, {"ab", "", "c"}, 0), "padstack5");
  // Joined without a separator, both sets of names would read "abc"; the comparison must keep top
  // and bottom apart.
  EXPECT_EQ(stacks.find_or_add_padstack(2, {"a", "", "bc"}, 0), "padstack6");

  // Ten calls leave seven padstacks, the other three having found an earlier one.
  ASSERT_EQ(gencad.padstacks.size(), 7u);
  EXPECT_EQ(gencad.padstacks[0].drill, 800000);
  EXPECT_EQ(gencad.padstacks[0].pads, pad_layer_list(4, {"t", "i", "b"}));
  EXPECT_TRUE(gencad.padstacks[3].pads.empty());

  // A later stage finds the padstacks there and numbers its own after them.
  catalogue later(gencad);
  EXPECT_EQ(later.find_or_add_padstack(4, {"t", "i", "b"}, 900000), "padstack1");
  // Seven padstacks are present, so the next number is 7; restarting at 0 would give two padstacks
  // one name.
  EXPECT_EQ(later.find_or_add_padstack(2, {"v", "", "v"}, 300000), "padstack7");
}

}  // namespace
}  // namespace Marvane
