/*
 * Tests the consistency check that compares a design as read with its GenCAD form and lists what
 * does not fit, and the printing of that list. Most cases start from a small consistent `fixture`,
 * damage one copy of it and compare the complete list of finding texts in order. The findings
 * follow the conversion: read errors first, then footprints and nets of the design, then shapes,
 * components and signal nodes. Further tests cover lookup by part index, large designs, ownership
 * of the names, and the limit on findings shown.
 */
#include "convert/report.hpp"

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/finding_text.hpp"
#include "text/progress.hpp"

namespace Marvane {
namespace {

using CadTypes::GencadType;
using FPCBTypes::designtype;

CadTypes::pintype pin(const char* name) {
  CadTypes::pintype p;
  p.name = name;
  return p;
}

CadTypes::COMPONENTtype component(const char* name, const char* shape) {
  CadTypes::COMPONENTtype c;
  c.name = name;
  c.shape = shape;
  return c;
}

// A finding is turned into text together with its report, because the report holds the names that
// the finding refers to.
std::vector<std::string> texts(const consistency_report& report) {
  std::vector<std::string> out;
  for (const finding& f : report.findings) out.push_back(finding_text(report, f));
  return out;
}

// A consistent design: footprint DIP 2 (shape DIP_2) with pins 1 and 2, parts U1 and U2 on it,
// and net N1 joining U1.1 and U2.2.
struct fixture {
  designtype design;
  GencadType gencad;

  fixture() {
    FPCBTypes::footprinttype footprint;
    footprint.name = "DIP 2";
    // This count has to equal the number of pins added below, and each pin needs a pad shape from
    // 1 to 6; otherwise the untouched fixture would already have findings.
    footprint.n_pins = 2;
    for (const char* name : {"1", "2"}) {
      FPCBTypes::padstacktype pin;
      pin.name = name;
      pin.top_pad.shape = 1;
      footprint.pins.push_back(pin);
    }
    design.footprints.push_back(footprint);

    CadTypes::SHAPEtype shape;
    shape.name = "DIP_2";
    shape.pins = {pin("1"), pin("2")};
    gencad.shapes.push_back(shape);
    gencad.components = {component("U1", "DIP_2"), component("U2", "DIP_2")};
    // Only the GenCAD side has a net. `design.nets` stays empty, so a case that adds a design net
    // without pins also has to expect the finding for nets without pins.
    gencad.signals.push_back({"N1", {{"U1", "1"}, {"U2", "2"}}});
  }

  // Runs the check anew on the present state of both designs, so a case can change them freely
  // before it asks for the findings.
  std::vector<std::string> findings() const { return texts(check_consistency(design, gencad)); }
};

// The expected texts also fix how names and counts are worded: a name with a space is quoted, an
// empty name is shown as a pair of quotes, and a count of one takes the singular.
TEST(ConsistencyReport, EachFinding) {
  struct Case {
    const char* what;
    std::function<void(fixture&)> change;
    std::vector<std::string> findings;
  } cases[] = {
      {"consistent", [](fixture&) {}, {}},
      {"every read error, in order, a run of one as one finding",
       [](fixture& f) {
         f.design.nets.resize(2);
         f.design.nets[0].name = "A";
         f.design.nets[1].name = "B B";
         // An entry holds the message, the index of the net it belongs to and the number of times
         // it occurred in a run. Index 1 with a run of 3 gives one finding that ends in "(3
         // times)"; a run of 1 shows no count.
         f.design.error_log = {
             {"Error reading nets: number of areas does not match in net :", 0, 1},
             {"Error reading nets: number of connections does not match in net :", 1, 3}};
       },
       {"Error reading nets: number of areas does not match in net :A",
        "Error reading nets: number of connections does not match in net :\"B B\" (3 times)",
        "2 nets without pins: A, \"B B\""}},
      {"what a FreePCB 2 design holds that is not carried over follows the read errors",
       [](fixture& f) {
         using about = FPCBTypes::omission::about;
         f.design.nets.emplace_back().name = "N 1";
         f.design.error_log = {{"E:", 0, 1}};
         f.design.options.format = FPCBTypes::dialect::freepcb2;
         // After the kind come the item's name, the noun, the count and a number. The noun is put
         // in the plural by the count, so "graphic line" with 2 reads "2 graphic lines". The last
         // number is a layer for net items and a pad shape for pads.
         f.design.not_carried = {{about::footprint_texts, "DIP 2", "text", 1},
                                 {about::net_layers, "N 1", "segment", 1, 7},
                                 {about::board_items, {}, "graphic line", 2},
                                 {about::pad_shapes, "DIP 2", {}, 0, 9},
                                 {about::packages, {}, {}, 3}};
         f.design.footprints[0].pins[1].top_pad.shape = 0;
       },
       {"E:\"N 1\"", "footprint \"DIP 2\": 1 text not carried over",
        "net \"N 1\": 1 segment on FreePCB 2 layer 7 not carried over (no GenCAD layer)",
        "board: 2 graphic lines not carried over",
        "footprint \"DIP 2\": pads of shape 9 carried over as rectangles of their size",
        "parts: 3 parts not given their footprint's package (too many copies)",
        "footprint \"DIP 2\": pin 2 has no pad", "1 net without pins: \"N 1\""}},
      {"faults of damaged net lines, read past, follow the read errors",
       [](fixture& f) {
         using what = FPCBTypes::read_fault::what;
         f.design.nets.resize(3);
         f.design.nets[0].name = "A\"B";
         f.design.nets[2].name = "C";
         f.design.error_log = {{"E:", 2, 1}};
         const auto net = FPCBTypes::read_fault::in::nets;
         // An entry holds the kind, the index of the item in its section and a number, which is a
         // count or, for a short net line, the numbers it does hold. Lines without a readable net
         // name belong to no net, so their finding names none.
         f.design.faults = {
             {what::quoted_net_name, 0, 0, net},  {what::short_net_line, 0, 6, net},
             {what::unnamed_net, 1, 0, net},      {what::extra_pin_fields, 2, 2, net},
             {what::unread_pin_lines, 2, 1, net}, {what::unread_net_lines, 0, 3, net}};
       },
       {"E:C", "net A\"B: the name holds a double quote; read up to the net line's last one",
        "net A\"B: its net line holds 6 numbers of 7: those missing read as 0, a missing count of "
        "connections or areas as the net's lines hold",
        "net \"\": the net line gives no name; the net is read under the empty name",
        "net C: 2 pin lines with more after REF.PIN, read for REF.PIN",
        "net C: 1 pin line without a REF.PIN after the number passed over",
        "3 net lines without the double quote that ends the name passed over, with the net's "
        "lines",
        "3 nets without pins: A\"B, \"\", C"}},
      {"numbers read as the findings say, each in its item",
       [](fixture& f) {
         using what = FPCBTypes::read_fault::what;
         using in = FPCBTypes::read_fault::in;
         f.design.nets.emplace_back().name = "N 1";
         // One pin keeps this net out of the finding for nets without pins, so that the list shows
         // the number faults alone.
         f.design.nets[0].pins.emplace_back();
         // The index counts within the section named last, so 0 means the footprint in one entry
         // and the net in another. Outlines have no name and are numbered from one: index 1 reads
         // "board outline 2". The limit shown in mil is 2147483647 / 25400 = 84546.6.
         f.design.faults = {{what::negative_pad_sizes, 0, 3, in::footprints},
                            {what::negative_net_sizes, 0, 1, in::nets},
                            {what::malformed_numbers, 0, 2, in::footprints},
                            {what::clamped_numbers, 1, 1, in::board_outlines},
                            {what::clamped_numbers, 0, 4, in::nets}};
         f.design.fault_texts = {"-12abc"};
       },
       {"footprint \"DIP 2\": 3 sizes of pads or drills below 0 read as 0",
        "net \"N 1\": 1 size of tracks or vias below 0 read as 0",
        "footprint \"DIP 2\": 2 values not written as a number, read as the whole number of its "
        "leading digits (0 without); the first -12abc",
        "board outline 2: 1 value beyond the 32-bit range held at its limits (2147483647 nm, "
        "84546.6 mil)",
        "net \"N 1\": 4 values beyond the 32-bit range held at its limits (2147483647 nm, "
        "84546.6 mil)"}},
      {"missing section markers and a cut-off end",
       [](fixture& f) {
         f.design.missing_markers = {"[board]", "[nets]"};
         f.design.missing_end = true;
       },
       {"the file has no [board] section", "the file has no [nets] section",
        "the file ends before [end]: it may be cut off"}},
      {"pins a footprint declares but the file lacks, and nets without a body",
       [](fixture& f) {
         // The footprint holds 2 pins, so 5 declared leave 3 missing.
         f.design.footprints[0].n_pins = 5;
         auto& net = f.design.nets.emplace_back();
         net.name = "N1";
         // Without a body, the declared 3 connections and 1 area are reported as absent from the
         // file. The net still counts among those without pins.
         net.bodyless = true;
         net.nconnects = 3;
         net.nareas = 1;
       },
       {"footprint \"DIP 2\": 3 declared pins not in the file",
        "net N1: 3 declared connections not in the file", "net N1: 1 declared area not in the file",
        "1 net without pins: N1"}},
      {"nets without pins: one finding naming the first; connections not routed, per net",
       [](fixture& f) {
         // Five nets lack pins, but the finding names the first four and ends in an ellipsis.
         for (const char* name : {"A", "B B", "C", "D", "E"})
           f.design.nets.emplace_back().name = name;
         // The reference is taken after the last net is added, so no later growth of `nets` can
         // leave it dangling.
         auto& routed = f.design.nets.emplace_back();
         routed.name = "R";
         routed.pins.resize(2);
         for (const std::int32_t layer : {12, 6, 13}) {
           routed.connects.emplace_back().segments.push_back({layer, 0});
         }
         // A connection counts as not routed when one of its segments lies on layer 6. The three
         // now have the layers 12 and 6, 6 alone, and 13, which makes 2 of 3.
         routed.connects[0].segments.push_back({6, 0});
         f.design.nets[0].connects = routed.connects;
         f.design.nets[0].bodyless = true;  // reported for its body alone
       },
       {"net R: 2 of 3 connections not routed", "5 nets without pins: A, \"B B\", C, D, ..."}},
      {"one net without pins, one connection of one not routed",
       [](fixture& f) {
         f.design.nets.emplace_back().name = "A";
         f.design.nets[0].connects.emplace_back().segments.push_back({6, 0});
       },
       {"net A: 1 of 1 connection not routed", "1 net without pins: A"}},
      {"elliptical board corners, in either dialect; FreePCB 2's noise is no ellipse",
       [](fixture& f) {
         f.design.options.project_name = "\"demo\"";
         // The corners of both outlines are counted together. Elliptical here are the sides with
         // legs 10000 by 10030, 10000 by 19970 and, in the second outline, 5 by 7, three in all.
         // The side from (0, 30000) to (0, 20000) has an arc style too, but it runs along an axis
         // and is not counted.
         f.design.board_outlines.emplace_back().corners = {
             {0, 0, 1, 0}, {10000, 10030, 2, 0}, {0, 30000, 2, 0}, {0, 20000, 0, 0}};
         f.design.board_outlines.emplace_back().corners = {{0, 0, 2, 0}, {5, 7, 0, 0}};
       },
       {"board: 3 arc corners with legs of unequal length (elliptical) written as straight lines"}},
      {"more pin lines than a footprint declares",
       [](fixture& f) { f.design.footprints[0].n_pins = 1; },
       {"footprint \"DIP 2\": 1 pin more than its n_pins line declares, carried over"}},
      {"a shape not named after its footprint",
       [](fixture& f) {
         f.design.footprints[0].name = "DIP\x01 2";
         // The control byte becomes '?' and the space '_', which gives DIP?_2; the second _2 is
         // the suffix that sets the name apart from another shape's.
         f.gencad.shapes[0].name = "DIP?_2_2";
         // The components have to follow the new shape name, or each would be reported as lacking
         // its shape.
         for (auto& c : f.gencad.components) c.shape = "DIP?_2_2";
       },
       {"footprint \"DIP\\x01 2\": shape named DIP?_2_2, control bytes replaced by '?', as another "
        "shape has its name"}},
      {"footprint pin without any pad; shapes outside 1 to 6 are no pad",
       [](fixture& f) {
         auto& pin = f.design.footprints[0].pins[1];
         // The values 0, 7 and -1 lie just outside the range 1 to 6 or beyond it, and one valid
         // shape among the three would make this a pin with a pad.
         pin.top_pad.shape = 0;
         pin.inner_pad.shape = 7;
         pin.bottom_pad.shape = -1;
       },
       {"footprint \"DIP 2\": pin 2 has no pad"}},
      {"a bottom pad alone is a pad",
       [](fixture& f) {
         auto& pin = f.design.footprints[0].pins[1];
         pin.top_pad.shape = 0;
         // Shape 6 is the upper end of the valid range.
         pin.bottom_pad.shape = 6;
       },
       {}},
      {"unnamed padless pin",
       [](fixture& f) {
         f.design.footprints[0].pins.emplace_back();
         // The count is raised along with the added pin, so the case does not also report a pin
         // more than declared.
         f.design.footprints[0].n_pins = 3;
         f.gencad.shapes[0].pins.push_back(pin(""));
       },
       {"footprint \"DIP 2\": pin \"\" has no pad"}},
      {"pin name given three times",
       [](fixture& f) {
         auto& pins = f.gencad.shapes[0].pins;
         pins.push_back(pins[0]);
         pins.push_back(pins[0]);
       },
       {"shape DIP_2: 3 pins named 1"}},
      {"component without its shape; its nodes are not reported again",
       [](fixture& f) { f.gencad.components[0].shape = "SO_8"; },
       {"component U1: no shape SO_8"}},
      {"node without its component",
       [](fixture& f) {
         f.gencad.signals[0].nodes.push_back({"U9", "1"});
       },
       {"signal N1, node U9.1: no component U9"}},
      {"node whose pin the shape lacks",
       [](fixture& f) {
         f.gencad.signals[0].nodes.push_back({"U2", "A 1"});
       },
       {"signal N1, node U2.\"A 1\": shape DIP_2 has no pin \"A 1\""}},
      {"first shape of a name holds the pins; first component of a name wins",
       [](fixture& f) {
         f.gencad.shapes.push_back(f.gencad.shapes[0]);
         // Pin 3 exists only in the second shape named DIP_2 and must not be found there. The
         // second U1 is reported for its own missing shape, yet the node U1.3 is still looked up
         // through the first U1, on DIP_2.
         f.gencad.shapes[1].pins = {pin("3")};
         f.gencad.components.push_back(component("U1", "SO_8"));
         f.gencad.signals[0].nodes.push_back({"U1", "3"});
       },
       {"component U1: no shape SO_8", "signal N1, node U1.3: shape DIP_2 has no pin 3"}},
      {"findings in pipeline order",
       [](fixture& f) {
         // One fault is placed in each stage, in another order than the findings come out. The
         // node U2.2 adds nothing, since its component has no shape to look the pin up in.
         f.gencad.signals[0].nodes[0].component = "X";
         f.gencad.components[1].shape = "";
         f.gencad.shapes[0].pins[1].name = "1";
         f.design.footprints[0].pins[0].top_pad.shape = 0;
         f.design.nets.emplace_back().name = "N1";
         f.design.error_log = {{"E:", 0, 1}};
       },
       {"E:N1", "footprint \"DIP 2\": pin 1 has no pad", "1 net without pins: N1",
        "shape DIP_2: 2 pins named 1", "component U2: no shape \"\"",
        "signal N1, node X.1: no component X"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fixture of its own, so no change carries over to the next.
    fixture f;
    c.change(f);
    EXPECT_EQ(f.findings(), c.findings);
  }
}

// The part index a net pin carries from reading points the node to its component when it
// names a component of the node's name; any other index must not change the findings.
TEST(ConsistencyReport, PartIndicesOfNetPinsDoNotChangeFindings) {
  const auto base = [] {
    fixture f;
    CadTypes::SHAPEtype one;
    one.name = "ONE";
    one.pins = {pin("9")};
    f.gencad.shapes.push_back(one);
    // Two components are named U1, on shapes with different pins. Following an index to the second
    // would look for pin 1 on ONE, which has only pin 9, and would give a false finding.
    f.gencad.components = {component("U1", "DIP_2"), component("U2", "ONE"),
                           component("U1", "ONE")};
    f.gencad.signals[0].nodes = {{"U1", "1"}, {"U2", "9"}, {"U9", "1"}};
    return f;
  };
  const std::vector<std::string> expected = {"signal N1, node U9.1: no component U9"};
  // Each number belongs to the node at the same place in the signal. In the third row, trusting
  // index 0 would look for U2's pin 9 on DIP_2 and would hide that U9 does not exist, so the name
  // has to be compared before an index is used.
  const std::vector<std::vector<std::int32_t>> hints = {
      {0, 1, -1},           // as read
      {2, 1, -1},           // a later component of the same name: the first one counts
      {0, 0, 0},            // components of other names
      {1, 2, 1},            // the same, one by one
      {7, -5, 2147483647},  // outside the components
      {0},                  // fewer net pins than nodes
  };
  // The design has no nets at this point, so this first check runs without part indices and sets
  // the result the others must match.
  EXPECT_EQ(base().findings(), expected);
  for (const auto& indices : hints) {
    SCOPED_TRACE(::testing::PrintToString(indices));
    fixture f = base();
    f.design.nets.emplace_back();
    for (const std::int32_t index : indices) {
      FPCBTypes::pintype p;
      p.part_index = index;
      f.design.nets[0].pins.push_back(p);
    }
    EXPECT_EQ(f.findings(), expected);
  }
}

// A design of many nodes is looked up in parts on threads of their own: its findings come in the
// signals' order, each signal's in its nodes' order, and every node is counted once.
TEST(ConsistencyReport, NodesOfALargeDesignGiveTheirFindingsInOrder) {
  fixture f;
  auto& signals = f.gencad.signals;
  // The fixture's own signal is removed so that the nodes counted are exactly 5000 * 50.
  signals.clear();
  constexpr int kSignals = 5000, kNodes = 50;  // 250,000 nodes: three parts
  std::vector<std::string> expected;
  for (int s = 0; s < kSignals; ++s) {
    const std::string name = "N" + std::to_string(s);
    auto& signal = signals.emplace_back();
    signal.name = name;
    // Both U1 and U2 stand on DIP_2, which has pin 1, so these nodes are consistent until the
    // faults below are set.
    for (int k = 0; k < kNodes; ++k) signal.nodes.push_back({k % 2 == 0 ? "U1" : "U2", "1"});
    // Faults at the start, in the middle and at the end, two in one signal.
    if (s == 0 || s == kSignals / 2 || s == kSignals - 1) {
      signal.nodes[3] = {"U7", "1"};
      signal.nodes[kNodes - 1] = {"U2", "5"};
      expected.push_back("signal " + name + ", node U7.1: no component U7");
      expected.push_back("signal " + name + ", node U2.5: shape DIP_2 has no pin 5");
    }
  }
  const consistency_report report = check_consistency(f.design, f.gencad);
  EXPECT_EQ(texts(report), expected);
  EXPECT_EQ(report.nodes, std::size_t{kSignals} * kNodes);
}

// The report holds its names itself, each once however many findings carry it: its texts read
// the same once the designs are gone, and in a copy once the report is gone too.
TEST(ConsistencyReport, HoldsEachNameOnceBeyondTheDesigns) {
  const std::string net(1000, 'N');
  // The optional lets the report outlive the fixture in the block below, and lets it be destroyed
  // before its copy is read.
  std::optional<consistency_report> report;
  {
    fixture f;
    f.gencad.signals[0].name = net;
    auto& nodes = f.gencad.signals[0].nodes;
    // These nodes give 100 findings for the missing component and 100 for the missing pin. The two
    // nodes from the fixture come first and stay consistent.
    for (int i = 0; i < 100; ++i) nodes.push_back({"U9", "1"});
    for (int i = 0; i < 100; ++i) nodes.push_back({"U1", "7"});
    report = check_consistency(f.design, f.gencad);
  }
  ASSERT_EQ(report->findings.size(), 200u);
  EXPECT_EQ(report->names.size(), 6u);  // the net, U9, 1, U1, 7 and DIP_2
  const consistency_report copy = *report;
  // The copy must not refer to anything the first report owned, which the texts below would show.
  report.reset();
  EXPECT_EQ(finding_text(copy, copy.findings.front()),
            "signal " + net + ", node U9.1: no component U9");
  EXPECT_EQ(finding_text(copy, copy.findings.back()),
            "signal " + net + ", node U1.7: shape DIP_2 has no pin 7");
}

TEST(ConsistencyReport, CountsLineAndFindings) {
  fixture f;
  f.gencad.signals[0].nodes.push_back({"U9", "1"});
  std::ostringstream out;
  progress::stream_sink console(out);
  print_report(check_consistency(f.design, f.gencad), console);
  EXPECT_EQ(out.str(),
            ">Checked: 1 shape, 2 components, 1 signal with 3 nodes: 1 finding\n"
            "  error: signal N1, node U9.1: no component U9\n");

  const fixture clean;
  // The console keeps writing to the same stream, so the first output is cleared before the second
  // is compared.
  out.str("");
  print_report(check_consistency(clean.design, clean.gencad), console);
  // Without findings the line of counts is still printed, with nothing after it.
  EXPECT_EQ(out.str(), ">Checked: 1 shape, 2 components, 1 signal with 2 nodes: 0 findings\n");
}

TEST(ConsistencyReport, ShowsTwentyFindingsThenCountsTheRestAlsoWhenQuiet) {
  consistency_report report;
  for (int i = 1; i <= 23; ++i) {
    // Findings are added directly, without a design, as only the printing is tested. 23 of them
    // are three more than are shown.
    report.add(finding_kind::missing_shape, 0, {"U" + std::to_string(i), "S"});
  }
  std::string expected;
  for (int i = 1; i <= 20; ++i)
    expected += "  error: component U" + std::to_string(i) + ": no shape S\n";
  expected += "  ... and 3 more\n";

  std::ostringstream out;
  // The second argument makes the sink quiet: the line of counts is left out, but the findings and
  // the number of those not shown still appear.
  progress::stream_sink quiet(out, true);
  print_report(report, quiet);
  EXPECT_EQ(out.str(), expected);

  // With exactly 20 findings nothing is held back, so the line that counts the rest must be gone
  // as well.
  report.findings.resize(20);
  out.str("");
  print_report(report, quiet);
  EXPECT_EQ(out.str(), expected.substr(0, expected.find("  ...")));
}

TEST(ConsistencyReport, ShowsErrorsBeforeTheNotesThatWouldHideThem) {
  consistency_report report;
  // The number serves as the count in the text, so each note can be told apart: the nineteenth
  // reads "board: 19 texts".
  for (int i = 1; i <= 25; ++i) report.add(finding_kind::not_carried, i, {"board", "text"});
  report.add(finding_kind::missing_shape, 0, {"U1", "S"});
  std::ostringstream out;
  progress::stream_sink quiet(out, true);
  print_report(report, quiet);
  const std::string text = out.str();
  const auto error = text.find("  error: component U1: no shape S\n");
  ASSERT_NE(error, std::string::npos) << text;
  // The findings keep their order, and the error takes the last of the 20 places. That leaves room
  // for notes 1 to 19, so note 20 is not shown, and 26 - 20 = 6 are counted as the rest.
  EXPECT_EQ(text.find("note: ", error), std::string::npos)
      << "the error comes after the notes shown";
  EXPECT_NE(text.find("board: 19 texts"), std::string::npos) << text;
  EXPECT_EQ(text.find("board: 20 texts"), std::string::npos) << text;
  EXPECT_NE(text.find("  ... and 6 more\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace Marvane
