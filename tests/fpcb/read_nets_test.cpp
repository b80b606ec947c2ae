#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fpcb/read_driver.hpp"
#include "fpcb/read_nets.hpp"
#include "tests/support/read_file.hpp"
#include "text/progress.hpp"

namespace FpcbIO {
namespace {

using FPCBTypes::designtype;

// These four texts are compared whole, with the net name straight after the colon, so their uneven
// spacing has to match what error_text returns.
const std::string kVertices =
    "Error reading nets: number segments/ vertices does not match in net :";
const std::string kCorners = "Error reading copper areas : number areas does not match in net :";
const std::string kConnects = "Error reading nets: number of connections does not match in net :";
const std::string kAreas = "Error reading nets: number of areas does not match in net :";

using FPCBTypes::error_text;

// Every error logged, a run of one error as that many texts.
std::vector<std::string> error_texts(const designtype& d) {
  std::vector<std::string> texts;
  // An entry with times 2 becomes two equal texts, so the expected lists can name one text per
  // error without regard to how the log groups them.
  for (const auto& e : d.error_log) texts.insert(texts.end(), e.times, error_text(d, e));
  return texts;
}

// The place of a ref in part_refs is the part_index its pins should get: with {"R1", "U1"}, pin
// U1.3 points at 1. Without part_refs the design has no parts.
designtype read(const std::string& text, std::vector<std::string> part_refs = {},
                std::string* progress = nullptr) {
  std::ostringstream out;
  progress::stream_sink console(out);
  designtype design;
  for (auto& ref : part_refs) design.parts.emplace_back().ref = ref;
  read_nets(text, design, console);
  if (progress != nullptr) *progress = out.str();
  return design;
}

// The connections and areas of a net as "c<vertices>/<segments>" and "a<corners>" words.
std::string shape_of(const FPCBTypes::nettype& net) {
  // Each word ends in a blank, so expected strings do too. Connections come before areas whatever
  // their order in the text, since a net holds them in two lists.
  std::string s;
  for (const auto& c : net.connects) {
    s += "c" + std::to_string(c.vertices.size()) + "/" + std::to_string(c.segments.size()) + " ";
  }
  for (const auto& a : net.areas) s += "a" + std::to_string(a.corners.size()) + " ";
  return s;
}

TEST(ReadNets, WellFormedNet) {
  // The parts are listed in the reverse order of the pins, so the indexes 1 and 0 expected below
  // can come only from a lookup by ref, not from a pin's position.
  const designtype d = read(
      "[nets]\r\nnet: \"GND\" 2 2 1 254000 600000 300000 1\r\npin: 1 U1.3\r\npin: 2 R1.1\r\n"
      "connect: 1 0 1 2 0\r\nvtx: 1 100 200 12 0 0 0 0\r\nseg: 1 12 254000 0 0\r\n"
      "vtx: 2 300 400 0 1 600000 300000 5\r\nseg: 2 13 0 0 0\r\nvtx: 3 500 600 13 0 0 0 0 7\r\n"
      "connect: 2 1 -1 0 1\r\nvtx: 1 7 8 12 0 0 0 0 1 2\r\n"
      "area: 1 4 12 1\r\ncorner: 1 0 0 0 0\r\ncorner: 2 10 0 1 0\r\ncorner: 3 10 10 0 0\r\n"
      "corner: 4 0 10 0 1\r\n\r\n[texts]\r\n",
      {"R1", "U1"});
  ASSERT_EQ(d.nets.size(), 1u);
  const auto& n = d.nets[0];
  EXPECT_EQ(n.name, "GND");
  EXPECT_EQ((std::vector<int>{n.npins, n.nconnects, n.nareas, n.width, n.via_width, n.via_hole,
                              n.visible}),
            (std::vector<int>{2, 2, 1, 254000, 600000, 300000, 1}));
  ASSERT_EQ(n.pins.size(), 2u);
  EXPECT_EQ(n.pins[0].ref.str() + "." + n.pins[0].pin_name.str(), "U1.3");
  EXPECT_EQ(n.pins[0].part_index, 1);
  EXPECT_EQ(n.pins[1].part_index, 0);

  // Asserted rather than expected, because the lines below index into these lists and would run
  // past their ends if an entry were missing.
  ASSERT_EQ(shape_of(n), "c3/2 c1/0 a4 ");
  const auto& c = n.connects[0];
  EXPECT_EQ((std::vector<int>{c.start_pin, c.end_pin, c.nsegs, c.locked}),
            (std::vector<int>{0, 1, 2, 0}));
  const auto& v = c.vertices[1];
  EXPECT_EQ((std::vector<int>{v.x, v.y, v.pad_layer, v.force_via, v.via_width, v.via_hole}),
            (std::vector<int>{300, 400, 0, 1, 600000, 300000}));
  // The ninth number is a tee id only when the line holds exactly nine.
  EXPECT_EQ(c.vertices[0].tee_id, 0);
  // Counting the leading index, the first two vertex lines hold eight numbers, the third nine,
  // ending in 7, and the one of the second connection ten. Just the third gets an id.
  EXPECT_EQ(c.vertices[1].tee_id, 0);
  EXPECT_EQ(c.vertices[2].tee_id, 7);
  EXPECT_EQ(n.connects[1].vertices[0].tee_id, 0);
  EXPECT_EQ(c.segments[0].layer, 12);
  EXPECT_EQ(c.segments[0].width, 254000);
  EXPECT_EQ(c.segments[1].layer, 13);
  EXPECT_EQ(n.connects[1].end_pin, -1);

  const auto& a = n.areas[0];
  EXPECT_EQ((std::vector<int>{a.ncorners, a.layer, a.hatch}), (std::vector<int>{4, 12, 1}));
  EXPECT_EQ((std::vector<int>{a.corners[1].x, a.corners[1].y, a.corners[1].style,
                              a.corners[3].end_contour}),
            (std::vector<int>{10, 0, 1, 1}));
  EXPECT_TRUE(d.error_log.empty());
}

// Each fault read past as "kind count".
std::vector<std::string> faults_of(const designtype& d) {
  using what = FPCBTypes::read_fault::what;
  std::vector<std::string> out;
  for (const auto& f : d.faults) {
    const char* kind = f.kind == what::short_net_line     ? "short"
                       : f.kind == what::quoted_net_name  ? "quoted"
                       : f.kind == what::unnamed_net      ? "unnamed"
                       : f.kind == what::extra_pin_fields ? "extra"
                       : f.kind == what::unread_pin_lines ? "unread pins"
                       : f.kind == what::unread_net_lines ? "unclosed"
                       : f.kind == what::unread_nets      ? "unread nets"
                                                          : "other";
    out.push_back(std::string(kind) + " " + std::to_string(f.count));
  }
  return out;
}

// A damaged net line is read as far as it soundly can be, and its faults are said.
TEST(ReadNets, NetLines) {
  struct Case {
    std::string line;
    std::vector<std::string> net;  // name, npins, visible; empty: the line is passed over
    std::vector<std::string> faults;
  } cases[] = {
      {"net: \"A\" 1 0 0 0 0 0 1", {"A", "1", "1"}, {}},
      {"net: \"  A   B \" 1 0 0 0 0 0 1  ", {"A B", "1", "1"}, {}},
      // More than seven numbers (FreePCB's development line writes nine): the first seven count.
      {"net: \"A\" 1 0 0 0 0 0 1 9", {"A", "1", "1"}, {}},
      {"net: \"A\" 1 0 0 0 0 0 1 203200 0", {"A", "1", "1"}, {}},
      {"net: \"A\" 1 0 0 0 0 0 1 x y z 1 2 3 4 5", {"A", "1", "1"}, {}},
      {"net: \"A\"  1  0 0 0 0 0 1 9 9", {"A", "1", "1"}, {}},
      // Fewer than seven: those missing read as 0, a blank at the end adds none.
      {"net: \"A\" 1 0 0 0 0 1", {"A", "1", "0"}, {"short 6"}},
      {"net: \"A\" 1 0 0 0 0 1 ", {"A", "1", "0"}, {"short 6"}},
      {"net: \"A\"", {"A", "0", "0"}, {"short 0"}},
      {"net: \"\" 1 0 0 0 0 0 1", {"", "1", "1"}, {"unnamed 0"}},
      {"net: \"\" 1 0 0 0 0 0 1 9 9", {"", "1", "1"}, {"unnamed 0"}},
      // A double quote in the name: the name runs to the line's last one.
      {"net: \"A\"B\" 1 0 0 0 0 0 1", {"A\"B", "1", "1"}, {"quoted 0"}},
      {"net: \"A\" \"1 0 0 0 0 0 1", {"A\"", "1", "1"}, {"quoted 0"}},
      {"net: \"\"\" 1 0", {"\"", "1", "0"}, {"quoted 0", "short 2"}},
      // Without the quote that ends the name no name can be read.
      {"net: \"A 1 0 0 0 0 0 1", {}, {"unclosed 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string progress;
    const designtype d = read("[nets]\r\n" + c.line + "\r\n\r\n[texts]\r\n", {}, &progress);
    ASSERT_EQ(d.nets.size(), c.net.empty() ? 0u : 1u);
    if (!c.net.empty()) {
      EXPECT_EQ(d.nets[0].name, c.net[0]);
      EXPECT_EQ(std::to_string(d.nets[0].npins), c.net[1]);
      EXPECT_EQ(std::to_string(d.nets[0].visible), c.net[2]);
    }
    EXPECT_EQ(progress, ">reading nets...done. " + std::to_string(d.nets.size()) + " nets found\n");
    EXPECT_TRUE(d.error_log.empty());
    EXPECT_EQ(faults_of(d), c.faults);
  }
}

// A net line without its counts of connections and areas takes them from the net's lines; with
// them, its lines are checked against them.
TEST(ReadNets, ShortNetLineCountsAsItsLinesHold) {
  const std::string body =
      "pin: 1 U1.1\r\nconnect: 1 0 -1 1 0\r\nvtx: 1 0 0 12 0 0 0 0\r\nseg: 1 12 100 0 0\r\n"
      "vtx: 2 5 0 0 0 0 0 0\r\narea: 1 1 12 1\r\ncorner: 1 0 0 0 1\r\n\r\n[texts]\r\n";
  struct Case {
    std::string numbers;
    std::vector<int> counts;  // npins, nconnects, nareas
    std::size_t errors;
  } cases[] = {
      {"", {1, 1, 1}, 0},
      {" 4", {4, 1, 1}, 0},
      {" 1 0", {1, 0, 1}, 0},  // declares no connection: none read, none a fault
      {" 1 1 3", {1, 1, 3}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numbers);
    const designtype d = read("[nets]\r\nnet: \"N\"" + c.numbers + "\r\n" + body, {"U1"});
    ASSERT_EQ(d.nets.size(), 1u);
    const auto& n = d.nets[0];
    EXPECT_EQ((std::vector<int>{n.npins, n.nconnects, n.nareas}), c.counts);
    EXPECT_EQ(n.pins.size(), 1u);
    EXPECT_EQ(shape_of(n), c.counts[1] == 0 ? "a1 " : "c2/1 a1 ");
    EXPECT_EQ(d.error_log.size(), c.errors);
  }
}

// Net lines cut short take less room than whole ones: beyond the nets a text of their size
// holds as whole lines, they are counted, not read.
TEST(ReadNets, ShortNetLinesBeyondTheTextsRoomAreCounted) {
  std::string text = "[nets]\r\n";
  for (int i = 0; i < 100; ++i) text += "net: \"\"\r\n";
  const designtype d = read(text);
  const std::size_t held = text.size() / 24 + 16;
  EXPECT_EQ(d.nets.size(), held);
  ASSERT_FALSE(d.faults.empty());
  EXPECT_EQ(faults_of(d).back(), "unread nets " + std::to_string(100 - held));

  std::string whole = "[nets]\r\n";
  for (int i = 0; i < 100; ++i) whole += "net: \"\" 0 0 0 0 0 0 0\r\n";
  EXPECT_EQ(read(whole).nets.size(), 100u);
}

TEST(ReadNets, Pins) {
  struct Case {
    std::string line;
    std::vector<std::string> pin;  // ref, pin name, part index; empty: no pin
    std::vector<std::string> faults;
  } cases[] = {
      {"pin: 1 U1.3", {"U1", "3", "1"}, {}},
      {"pin: U1.3", {}, {"unread pins 1"}},
      {"pin:", {}, {"unread pins 1"}},
      {"pin: 1 2 U1.3", {}, {"unread pins 1"}},
      {"pin: 1 U1.3 2", {"U1", "3", "1"}, {"extra 1"}},
      {"pin: 1 U1.3 ", {"U1", "3", "1"}, {}},
      {"pin: 1 U1.A.3", {"U1", "A.3", "1"}, {}},  // the pin name keeps its full stops
      {"pin: 1 U4", {"U4", "", "-1"}, {}},
      {"pin: 1 R1.2", {"R1", "2", "2"}, {}},  // the last part named R1
      {"pin: 1 r1.2", {"r1", "2", "-1"}, {}},
      {"pin: 7 J1.A:B", {"J1", "A", "-1"}, {}},
      {"  pin:   3   U1.GND_TAB  ", {"U1", "GND_TAB", "1"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const designtype d =
        read("[nets]\r\nnet: \"N\" 1 0 0 0 0 0 1\r\n" + c.line + "\r\n\r\n[texts]\r\n",
             {"R1", "U1", "R1"});
    ASSERT_EQ(d.nets.size(), 1u);
    EXPECT_EQ(faults_of(d), c.faults);
    const auto& pins = d.nets[0].pins;
    ASSERT_EQ(pins.size(), c.pin.empty() ? 0u : 1u);
    if (c.pin.empty()) continue;
    EXPECT_EQ(pins[0].ref, c.pin[0]);
    EXPECT_EQ(pins[0].pin_name, c.pin[1]);
    EXPECT_EQ(std::to_string(pins[0].part_index), c.pin[2]);
  }
}

// FreePCB's development line (1.355) writes nine numbers on a net line, ten on a vertex line
// and seven on a segment line: its nets read as those of a release.
TEST(ReadNets, DevelopmentLineNets) {
  // The ten and seven numbers named above leave out the leading index. With it these vertex lines
  // hold eleven, so they differ from the nine-number form that carries a tee id. J2 has no part
  // here, yet its pin must still be read.
  const designtype d = read(
      "[nets]\r\nnet: \"VBUS\" 2 1 0 0 508000 304800 1 203200 0\r\n"
      "  pin: 1 J1.1\r\n  pin: 2 J2.1\r\n  connect: 1 0 1 1 0\r\n"
      "    vtx: 1 2540000 5080000 11 0 0 0 0 0 0 -2\r\n"
      "    seg: 1 12 254000 0 0 -2 203200 -2\r\n"
      "    vtx: 2 12700000 5080000 11 0 0 0 0 0 0 -2\r\n\r\n[texts]\r\n",
      {"J1"});
  ASSERT_EQ(d.nets.size(), 1u);
  const auto& n = d.nets[0];
  EXPECT_EQ((std::vector<int>{n.npins, n.nconnects, n.nareas, n.width, n.via_width, n.via_hole,
                              n.visible}),
            (std::vector<int>{2, 1, 0, 0, 508000, 304800, 1}));
  ASSERT_EQ(n.pins.size(), 2u);
  EXPECT_EQ(n.pins[0].part_index, 0);
  ASSERT_EQ(shape_of(n), "c2/1 ");
  EXPECT_EQ(n.connects[0].segments[0].layer, 12);
  EXPECT_EQ(n.connects[0].segments[0].width, 254000);
  EXPECT_EQ(n.connects[0].vertices[1].x, 12700000);
  EXPECT_EQ(n.connects[0].vertices[1].pad_layer, 11);
  EXPECT_TRUE(d.error_log.empty());
}

// Bodies of a net named N declaring the given counts, each read alone.
TEST(ReadNets, CountChecks) {
  // A connection passes when it has as many segments as it declares and one vertex more: here one
  // segment and two vertices. Lines are counted as entries even when their numbers are cut short,
  // as in "vtx: 1".
  const std::string con =
      "connect: 1 0 1 1 0\r\nvtx: 1 0 0 0 0 0 0 0\r\nvtx: 2 1 1 0 0 0 0 0\r\n"
      "seg: 1 12 0 0 0\r\n";
  const std::string area = "area: 1 2 12 0\r\ncorner: 1 0 0 0 0\r\ncorner: 2 5 5 0 1\r\n";
  // The two counts are the connections and the areas declared. Lists stop early at a truly empty
  // line: with two connections declared, con, an empty line and con again give one connection and
  // a kConnects error, while a line holding blanks lets the second through. Corners stop at a
  // foreign line too, so a pin line after the first of three corners leaves one and logs kCorners.
  struct Case {
    std::string name, counts, body, shape;
    std::vector<std::string> errors;
  } cases[] = {
      {"counts match", "2 1", "pin: 1 U1.1\r\n" + con + con + area + "\r\n", "c2/1 c2/1 a2 ", {}},
      {"vertex and segment lines in any mix",
       "1 0",
       "connect: 1 0 1 2 0\r\nseg: 1 12 0\r\nvtx: 1 0 0 0 0 0 0\r\nvtx: 2 0 0 0 0 0 0\r\n"
       "seg: 2 12 0\r\nvtx: 3 0 0 0 0 0 0\r\n\r\n",
       "c3/2 ",
       {}},
      {"one vertex short",
       "1 0",
       "connect: 1 0 1 2 0\r\nvtx: 1\r\nseg: 1\r\nvtx: 2\r\nseg: 2\r\n",
       "c2/2 ",
       {kVertices + "N"}},
      {"one segment short, checked per connection",
       "2 0",
       "connect: 1 0 1 1 0\r\nvtx: 1\r\nvtx: 2\r\nconnect: 2 0 1 1 0\r\nvtx: 1\r\nvtx: 2\r\n\r\n",
       "c2/0 c2/0 ",
       {kVertices + "N", kVertices + "N"}},
      {"an empty line ends the connections", "2 0", con + "\r\n" + con, "c2/1 ", {kConnects + "N"}},
      {"a line of blanks does not", "2 0", con + "  \r\n" + con, "c2/1 c2/1 ", {}},
      {"an area line ends the connections", "2 1", con + area + con, "c2/1 a2 ", {kConnects + "N"}},
      {"no connection line anywhere", "1 0", "pin: 1 U1.1\r\n", "", {kConnects + "N"}},
      {"no area line anywhere", "0 1", "pin: 1 U1.1\r\n", "", {kAreas + "N"}},
      {"areas are found past connections and blank lines",
       "1 1",
       con + "seg: 9\r\n\r\n" + area,
       "c2/2 a2 ",
       {kVertices + "N"}},
      {"an empty first body line hides the areas", "0 1", "\r\n" + area, "", {kAreas + "N"}},
      {"corner count",
       "0 2",
       "area: 1 3 12 0\r\ncorner: 1 0 0 0 0\r\npin: 1 U1.1\r\narea: 2 1 12 0\r\n"
       "corner: 1 0 0 0 1\r\n",
       "a1 a1 ",
       {kCorners + "N"}},
      {"an empty line ends the areas", "0 2", area + "\r\n" + area, "a2 ", {kAreas + "N"}},
      {"errors in order: per connection, connections, per area, areas",
       "2 2",
       "connect: 1 0 1 1 0\r\nvtx: 1\r\n\r\narea: 1 3 12 0\r\ncorner: 1\r\n\r\n",
       "c1/0 a1 ",
       {kVertices + "N", kConnects + "N", kCorners + "N", kAreas + "N"}},
      {"negative counts read nothing and are reported",
       "-1 -2",
       con + area,
       "",
       {kConnects + "N", kAreas + "N"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts of "2 1" make the line net: "N" 1 2 1 0 0 0 1. The pin count stays 1 although several
    // bodies have no pin line, and no error is expected for that. Bodies without a last empty line
    // run straight into [texts], which must add nothing.
    const designtype d =
        read("[nets]\r\nnet: \"N\" 1 " + c.counts + " 0 0 0 1\r\n" + c.body + "[texts]\r\n");
    ASSERT_EQ(d.nets.size(), 1u);
    EXPECT_EQ(shape_of(d.nets[0]), c.shape);
    EXPECT_EQ(error_texts(d), c.errors);
  }
}

// A net without a body has none of the connections and areas it declares: no entries are made
// for them, whatever their count.
TEST(ReadNets, NetsWithoutBody) {
  // The huge counts guard against sizing a list from the declared number: 2147483647 entries would
  // exhaust memory, and 99999999999 does not even fit in 32 bits.
  struct Case {
    std::string name, text;
  } cases[] = {
      {"next net line follows at once",
       "[nets]\r\nnet: \"N\" 0 2 1 0 0 0 1\r\nnet: \"M\" 0 0 0 0 0 0 1\r\n\r\n[texts]\r\n"},
      {"[texts] follows at once", "[nets]\r\nnet: \"N\" 0 1 2 0 0 0 1\r\n[texts]\r\n"},
      {"the net line ends the file", "[nets]\r\nnet: \"N\" 0 1 0 0 0 0 1\r\n"},
      // Taking the body from the start of the text would give this net the pins of others.
      {"the net line has no line end", "[x]\r\npin: 1 U1.1\r\n[nets]\r\nnet: \"N\" 0 1 0 0 0 0 1"},
      {"negative counts", "[nets]\r\nnet: \"N\" 0 -3 -1 0 0 0 1\r\n[texts]"},
      {"huge counts", "[nets]\r\nnet: \"N\" 0 2147483647 99999999999 0 0 0 1\r\n[texts]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const designtype d = read(c.text);
    ASSERT_GE(d.nets.size(), 1u);
    // The flag sets these nets apart from those in CountChecks, where a body with too few
    // connections or areas is an error. Here the same shortfall leaves the log empty.
    EXPECT_TRUE(d.nets[0].bodyless);
    EXPECT_EQ(shape_of(d.nets[0]), "");
    EXPECT_TRUE(d.nets[0].pins.empty());
    EXPECT_TRUE(d.error_log.empty());
  }
}

// Each net reads only its own lines: a connection or area list that runs straight into the next
// net line ends there.
TEST(ReadNets, NetsKeepTheirOwnLines) {
  // Net A puts its area before its connection and B the other way round, so a connection list and
  // an area list each run into a following net line. Both orders must give one of each.
  const std::string text =
      "[nets]\r\nnet: \"A\" 1 1 1 0 0 0 1\r\npin: 1 U1.1\r\n"
      "area: 1 1 12 0\r\ncorner: 1 0 0 0 1\r\nconnect: 1 0 0 0 0\r\nvtx: 1 0 0 0 0 0 0 0\r\n"
      "net: \"B\" 1 1 1 0 0 0 1\r\npin: 1 U2.1\r\n"
      "connect: 1 0 0 0 0\r\nvtx: 1 0 0 0 0 0 0 0\r\narea: 1 1 12 0\r\ncorner: 1 0 0 0 1\r\n"
      "net: \"C\" 1 0 0 0 0 0 1\r\npin: 1 U3.1\r\n";
  for (const std::string tail : {"\r\n[texts]\r\n", ""}) {
    SCOPED_TRACE(tail.empty() ? "without [texts]" : "with [texts]");
    const designtype d = read(text + tail);
    ASSERT_EQ(d.nets.size(), 3u);
    EXPECT_EQ(shape_of(d.nets[0]), "c1/0 a1 ");
    EXPECT_EQ(shape_of(d.nets[1]), "c1/0 a1 ");
    EXPECT_EQ(shape_of(d.nets[2]), "");
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_EQ(d.nets[i].pins.size(), 1u);
      // Nets 0, 1 and 2 own U1, U2 and U3. A pin search that began at the top of the text would
      // find U1 for all three.
      EXPECT_EQ(d.nets[i].pins[0].ref, "U" + std::to_string(i + 1));
    }
    EXPECT_TRUE(d.error_log.empty());
  }
}

TEST(ReadNets, EveryErrorIsLogged) {
  const designtype d = read(
      "[nets]\r\nnet: \"FIRST\" 0 1 0 0 0 0 1\r\npin: 1 U1.1\r\n\r\n"
      "net: \"OK\" 0 0 0 0 0 0 1\r\npin: 1 U1.2\r\n\r\n"
      "net: \"SECOND\" 0 0 1 0 0 0 1\r\npin: 1 U1.3\r\n\r\n[texts]\r\n");
  // The net between the two faulty ones meets its counts. Its place there shows that reading goes
  // on after an error and that each text carries the name of its own net.
  EXPECT_EQ(error_texts(d), (std::vector<std::string>{kConnects + "FIRST", kAreas + "SECOND"}));
}

TEST(ReadNets, ProgressLine) {
  std::string text = "[nets]\r\n";
  for (int i = 0; i < 25; ++i) {
    text += "net: \"N" + std::to_string(i) + "\" 1 0 0 0 0 0 1\r\npin: 1 U1.1\r\n\r\n";
  }
  std::string progress;
  EXPECT_EQ(read(text + "[texts]\r\n", {}, &progress).nets.size(), 25u);
  // The whole console text is compared, so 25 nets must still give a single line with the total.
  EXPECT_EQ(progress, ">reading nets...done. 25 nets found\n");
}

// A long net name repeated in many faulty connections is logged once, with the count: the log
// never grows with the square of the file; the error's text stays exact.
TEST(ReadNets, ErrorLogStaysProportionalToTheText) {
  const std::string name(4000, 'X');
  std::string text = "[nets]\r\nnet: \"" + name + "\" 0 1000 0 0 0 0 1\r\n";
  // Each connection declares one segment and has no vertex, so all 1000 fail the same check, while
  // the declared 1000 connections are met and add no second error. The text is about 24,000
  // characters; one stored message per failure would take over 4,000,000.
  for (int i = 0; i < 1000; ++i) text += "connect: 1 0 0 1 0\r\n";
  const designtype d = read(text + "\r\n[texts]\r\n");
  ASSERT_EQ(d.nets.size(), 1u);
  EXPECT_EQ(d.nets[0].connects.size(), 1000u);
  ASSERT_EQ(d.error_log.size(), 1u);
  EXPECT_EQ(error_text(d, d.error_log[0]), kVertices + name);
  EXPECT_EQ(d.error_log[0].times, 1000);
}

// The shipped example is what a real board looks like: every count it declares is met, every pin
// names a placed part, and it carries vias, ratlines of width 0 and copper areas with holes.
TEST(ReadNets, ShippedExampleReadsWhole) {
  std::ostringstream out;
  progress::stream_sink console(out);
  const designtype d = read_freepcb_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc", console);
  // The three lines are searched for as one run, so nothing may be printed between them, while
  // other output may stand before or after.
  EXPECT_NE(out.str().find(">reading parts...done. 10 parts found.\n"
                           ">reading nets...done. 7 nets found\n"
                           ">File loaded, no errors found.\n"),
            std::string::npos);
  int vias = 0, ratlines = 0, holes = 0, bottom_parts = 0;
  for (const auto& part : d.parts) bottom_parts += part.side != 0 ? 1 : 0;
  for (const auto& net : d.nets) {
    SCOPED_TRACE(net.name);
    EXPECT_EQ(net.pins.size(), static_cast<std::size_t>(net.npins));
    EXPECT_EQ(net.connects.size(), static_cast<std::size_t>(net.nconnects));
    EXPECT_EQ(net.areas.size(), static_cast<std::size_t>(net.nareas));
    for (const auto& pin : net.pins) {
      // This must stop the test on failure: -1 cast to std::size_t becomes a huge index in the
      // next line.
      ASSERT_GE(pin.part_index, 0) << pin.ref;
      EXPECT_EQ(d.parts[static_cast<std::size_t>(pin.part_index)].ref, pin.ref);
      EXPECT_FALSE(pin.pin_name.empty());
    }
    for (const auto& c : net.connects) {
      for (const auto& v : c.vertices) vias += v.via_width > 0 ? 1 : 0;
      for (const auto& s : c.segments) ratlines += s.width == 0 ? 1 : 0;
    }
    for (const auto& a : net.areas) {
      EXPECT_EQ(a.corners.size(), static_cast<std::size_t>(a.ncorners));
      int contours = 0;
      for (const auto& corner : a.corners) contours += corner.end_contour == 1 ? 1 : 0;
      // One contour is the outline and the others are holes, so an area with three closing corners
      // adds 2. An area with no closing corner would take 1 away.
      holes += contours - 1;
    }
  }
  // These need only be above zero, so the example may be redrawn as long as it keeps one of each;
  // its 10 parts and 7 nets are fixed by the text above.
  EXPECT_GT(bottom_parts, 0);
  EXPECT_GT(vias, 0);
  EXPECT_GT(ratlines, 0);
  EXPECT_GT(holes, 0);
}

}  // namespace
}  // namespace FpcbIO
