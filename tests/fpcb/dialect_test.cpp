#include "fpcb/dialect.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fpcb/fixture.hpp"
#include "text/numbers.hpp"

namespace FpcbIO {
namespace {

using FPCBTypes::designtype;
using FPCBTypes::dialect;
using testing::crlf;

// Each finding as the report says it, names unquoted.
std::vector<std::string> findings(const designtype& design) {
  using about = FPCBTypes::omission::about;
  std::vector<std::string> out;
  for (const auto& n : design.not_carried) {
    const std::string counted = textstr::counted(n.count, n.what);
    const std::string code = std::to_string(n.code);
    switch (n.subject) {
      case about::board_items:
        out.push_back("board: " + counted + " not carried over");
        break;
      case about::packages:
        out.push_back("parts: " + textstr::counted(n.count, "part") +
                      " not given their footprint's package (too many copies)");
        break;
      case about::footprint_texts:
        out.push_back("footprint " + n.name + ": " + counted + " not carried over");
        break;
      case about::pad_shapes:
        out.push_back("footprint " + n.name + ": pads of shape " + code +
                      " carried over as rectangles of their size");
        break;
      case about::net_layers:
        out.push_back("net " + n.name + ": " + counted + " on FreePCB " +
                      (design.options.format == dialect::freepcb2 ? "2" : "1") + " layer " + code +
                      " not carried over (no GenCAD layer)");
        break;
    }
  }
  return out;
}

TEST(Dialect, Freepcb2LayersInFreepcb1Numbers) {
  // FreePCB 2 layer n gives expected[n]; 17 and up are the inner copper layers.
  const std::vector<std::int32_t> expected = {
      kNoLayer, kNoLayer, kNoLayer, kNoLayer, kNoLayer, kNoLayer, kNoLayer, kNoLayer, kNoLayer, 6,
      7,        8,        11,       kNoLayer, kNoLayer, 12,       13,       14,       15,       16};
  for (std::size_t n = 0; n < expected.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(freepcb1_layer(static_cast<std::int32_t>(n)), expected[n]);
  }
  EXPECT_EQ(freepcb1_layer(-1), kNoLayer);
  EXPECT_EQ(freepcb1_layer(2147483647), 2147483644);
}

// A FreePCB 2 net on copper, pads, the rat line and the notes: its layers in FreePCB 1 numbers,
// and what lies on no GenCAD layer named per net and layer.
TEST(Dialect, NetLayersAreRenumbered) {
  designtype design;
  design.options.format = dialect::freepcb2;
  design.nets.resize(2);
  FPCBTypes::nettype& net = design.nets[0];
  net.name = "GND";
  design.nets[1].name = "EMPTY";
  FPCBTypes::connecttype& c = net.connects.emplace_back();
  c.vertices = {{0, 0, 15, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 0}, {2, 2, 12, 0, 0, 0, 0}};
  c.segments = {{15, 250000}, {16, 250000}, {17, 100}, {9, 0}, {7, 254000}, {7, 1}, {13, 5}};
  net.areas.resize(3);
  net.areas[0].layer = 16;
  net.areas[0].corners = {{0, 0, 0, 1}};
  net.areas[1].layer = 8;
  net.areas[1].corners = {{0, 0, 0, 1}};
  net.areas[2].layer = 0;  // a placeholder of a net cut short: nothing to carry
  settle_freepcb2("", design);

  std::string layers;
  for (const auto& s : c.segments) layers += std::to_string(s.layer) + " ";
  for (const auto& v : c.vertices) layers += "v" + std::to_string(v.pad_layer) + " ";
  for (const auto& a : net.areas) layers += "a" + std::to_string(a.layer) + " ";
  EXPECT_EQ(layers, "12 13 14 6 -1 -1 -1 v12 v0 v11 a13 a-1 a-1 ");
  EXPECT_EQ(findings(design),
            (std::vector<std::string>{
                "net GND: 2 segments on FreePCB 2 layer 7 not carried over (no GenCAD "
                "layer)",
                "net GND: 1 copper area on FreePCB 2 layer 8 not carried over (no GenCAD "
                "layer)",
                "net GND: 1 segment on FreePCB 2 layer 13 not carried over (no GenCAD "
                "layer)"}));
}

// A FreePCB 1 net keeps its layers; what lies on no GenCAD layer is named as in a FreePCB 2 one.
TEST(Dialect, Freepcb1LayerlessCopperIsNamed) {
  designtype design;
  FPCBTypes::nettype& net = design.nets.emplace_back();
  net.name = "GND";
  FPCBTypes::connecttype& c = net.connects.emplace_back();
  c.segments = {{12, 250000}, {13, 250000}, {14, 100}, {6, 0}, {3, 254000}, {3, 1}, {5, 5}};
  net.areas.resize(3);
  net.areas[0].layer = 13;
  net.areas[0].corners = {{0, 0, 0, 1}};
  net.areas[1].layer = 2;
  net.areas[1].corners = {{0, 0, 0, 1}};
  note_freepcb1("", design);

  std::string layers;
  for (const auto& s : c.segments) layers += std::to_string(s.layer) + " ";
  for (const auto& a : net.areas) layers += "a" + std::to_string(a.layer) + " ";
  EXPECT_EQ(layers, "12 13 14 6 3 3 5 a13 a2 a0 ");
  EXPECT_EQ(findings(design),
            (std::vector<std::string>{
                "net GND: 1 copper area on FreePCB 1 layer 2 not carried over (no GenCAD layer)",
                "net GND: 2 segments on FreePCB 1 layer 3 not carried over (no GenCAD layer)",
                "net GND: 1 segment on FreePCB 1 layer 5 not carried over (no GenCAD layer)"}));
}

// Parts take the package of their footprint (the first of its name); a package of the part's
// own is kept.
TEST(Dialect, PartsTakeTheirFootprintsPackage) {
  designtype design;
  for (const auto& [name, package] : std::vector<std::pair<std::string, std::string>>{
           {"RC0805", "0805"}, {"RC0805", "0806"}, {"SIP", ""}}) {
    auto& f = design.footprints.emplace_back();
    f.name = name;
    f.package = package;
  }
  for (const auto& [ref, shape, package] : std::vector<std::array<std::string, 3>>{
           {"R1", "RC0805", ""}, {"R2", "RC0805", "own"}, {"J1", "SIP", ""}, {"X1", "NONE", ""}}) {
    auto& p = design.parts.emplace_back();
    p.ref = ref;
    p.shape = shape;
    p.package = package;
  }
  settle_freepcb2("", design);
  std::string packages;
  for (const auto& p : design.parts) packages += p.ref + "=" + p.package + ";";
  EXPECT_EQ(packages, "R1=0805;R2=own;J1=;X1=;");
  EXPECT_TRUE(findings(design).empty());
}

// A long package shared by many parts cannot grow the model beyond a few times the file's size;
// the parts left without it are counted in one finding.
TEST(Dialect, PackageCopiesStayBoundedByTheText) {
  designtype design;
  auto& f = design.footprints.emplace_back();
  f.name = "F";
  f.package = std::string(1000, 'P');
  const std::string text(10000, ' ');
  for (int i = 0; i < 1000; ++i) design.parts.emplace_back().shape = "F";
  settle_freepcb2(text, design);
  std::size_t copied = 0, without = 0;
  for (const auto& p : design.parts) {
    copied += p.package.size();
    without += p.package.empty() ? 1 : 0;
  }
  EXPECT_LE(copied, 4 * text.size() + 64);
  ASSERT_GT(without, 0u);
  EXPECT_EQ(findings(design),
            std::vector<std::string>{"parts: " + std::to_string(without) +
                                     " parts not given their footprint's package (too many "
                                     "copies)"});
}

// Pads of shapes FreePCB 1 does not know become the known pad that covers their extent.
TEST(Dialect, UnknownPadShapesBecomeRectangles) {
  struct Case {
    FPCBTypes::padtype pad;
    std::int32_t shape;  // after settling
  } cases[] = {
      {{7, 1300000, 500000, 500000, 0}, 3},       // rectangle
      {{8, 1300000, 500000, 500000, 200000}, 4},  // with a corner radius: rounded rectangle
      {{9, 1300000, 0, 0, 0}, 2},                 // no length: square
      {{9, 0, 500000, 500000, 0}, 9},             // no size: no pad, as before
      {{6, 1300000, 500000, 500000, 0}, 6},       // known shapes stay
      {{-1, 1300000, 500000, 500000, 0}, -1},
  };
  designtype design;
  auto& f = design.footprints.emplace_back();
  f.name = "F 1";
  for (const auto& c : cases) f.pins.emplace_back().bottom_pad = c.pad;
  f.pins.emplace_back().top_pad = {7, 10, 5, 5, 0};
  settle_freepcb2("", design);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.pins[i].bottom_pad.shape, cases[i].shape);
    EXPECT_EQ(f.pins[i].bottom_pad.width, cases[i].pad.width);
  }
  EXPECT_EQ(findings(design), (std::vector<std::string>{
                                  "footprint F 1: pads of shape 7 carried over as rectangles of "
                                  "their size",
                                  "footprint F 1: pads of shape 8 carried over as rectangles of "
                                  "their size",
                                  "footprint F 1: pads of shape 9 carried over as rectangles of "
                                  "their size"}));
}

// What has no GenCAD counterpart is counted from the file's sections, in their order, the same
// in a FreePCB 1 design as in a FreePCB 2 one.
TEST(Dialect, WhatIsNotCarriedOverIsNamed) {
  struct Case {
    std::string name, text;
    std::vector<std::string> findings;
  } cases[] = {
      {"empty sections",
       "[footprints]\n\n[board]\n[solder_mask_cutouts]\n\n[graphics]\n\n"
       "[parts]\n[nets]\n[texts]\n\n[merges]\n  merge: \"M\" 0\n[end]\n",
       {}},
      {"no sections", "", {}},
      {"footprint texts, per footprint",
       "[footprints]\nname: \"A\"\n  text: \"+\" 1 0 0 0 1 0 4\n  ref_text: 1 0 0 0 1\n"
       "name: \"  B  C \"\n text: \"1\" 1 0 0 0 1 0 4\n\ttext: \"2\" 1 0 0 0 1 0 4\n"
       "name: \"D\"\n  value_text: 1 0 0 0 1\n[board]\ntext: \"x\"\n",
       {"footprint A: 1 text not carried over", "footprint B C: 2 texts not carried over"}},
      {"board items",
       "[solder_mask_cutouts]\nsm_cutout: 3 1 13 540000 0\ncorner: 1 0 0 0\n"
       "sm_cutout: 3 1 14 540000 -1\n[graphics]\nline: 2 0 7 540000 -1\n  corner: 1 0 0 0\n"
       "polyline: 4 0 10 254000 -1 -1\n  corner: 1 0 0 0 0\n[parts]\n[nets]\n[texts]\n"
       "text: \"rev A\" 1 2 10 0 0 1000000 100000 0 0\ntext_line: 1 2 3 4\n"
       "selection: 1 2 3 4 5 6 7 8\n[merges]\n",
       {"board: 2 solder mask cut-outs not carried over", "board: 2 graphic lines not carried over",
        "board: 1 text not carried over"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    designtype freepcb2, freepcb1;
    settle_freepcb2(crlf(c.text), freepcb2);
    EXPECT_EQ(findings(freepcb2), c.findings);
    note_freepcb1(crlf(c.text), freepcb1);
    EXPECT_EQ(findings(freepcb1), c.findings);
  }
}

// The notes of a text of any size, a large one's found beside the settling of the nets, come in
// the same order around the nets' own: footprints, cut-outs, graphics, nets, board texts.
TEST(Dialect, NotesOfAnyTextInTheirOrder) {
  const std::string sections =
      "[footprints]\nname: \"A\"\n  text: \"+\" 1 0 0 0 1 0 4\n[board]\n"
      "[solder_mask_cutouts]\nsm_cutout: 3 1 13 540000 0\n[graphics]\nline: 2 0 7 540000 -1\n"
      "[parts]\n";
  const std::string rest =
      "[nets]\n[texts]\ntext: \"rev A\" 1 2 10 0 0 1000000 100000 0 0\n[end]\n";
  for (const std::size_t filler : {std::size_t{0}, std::size_t{3} << 19}) {
    SCOPED_TRACE(filler);
    const std::string text = crlf(sections + std::string(filler, ' ') + "\n" + rest);
    for (const bool freepcb2 : {false, true}) {
      designtype design;
      design.options.format = freepcb2 ? dialect::freepcb2 : dialect::freepcb1;
      FPCBTypes::nettype& net = design.nets.emplace_back();
      net.name = "GND";
      net.connects.emplace_back().segments = {{freepcb2 ? 13 : 3, 254000}};
      if (freepcb2) {
        settle_freepcb2(text, design);
      } else {
        note_freepcb1(text, design);
      }
      const std::string layer = freepcb2 ? "2 layer 13" : "1 layer 3";
      EXPECT_EQ(findings(design),
                (std::vector<std::string>{"footprint A: 1 text not carried over",
                                          "board: 1 solder mask cut-out not carried over",
                                          "board: 1 graphic line not carried over",
                                          "net GND: 1 segment on FreePCB " + layer +
                                              " not carried over (no GenCAD layer)",
                                          "board: 1 text not carried over"}));
    }
  }
}

}  // namespace
}  // namespace FpcbIO
