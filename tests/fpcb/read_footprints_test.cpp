/*
 * Checks how footprints come out of a design text: names, lengths in nanometres, outline strokes,
 * pins and their pads. Most tests build a short text, give it CR LF line ends and pass it to read
 * or read_freepcb2, which run read_footprints alone in one of the two dialects. The outcome is
 * compared through dump_footprints or through short strings built here, which show a whole list in
 * one comparison. Scaling, outlines and pads are also tested directly through scale_length,
 * read_outline and read_pad. The last test sets a limit on the memory that false pin counts can
 * take.
 */
#include "fpcb/read_footprints.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fpcb/fixture.hpp"
#include "tests/support/dump.hpp"

namespace FpcbIO {
namespace {

using testing::crlf;

// Leaves the design's format at its default, so the text is read as FreePCB 1.
testing::section_result read(std::string_view text) {
  return testing::run_section(read_footprints, text);
}

TEST(ReadFootprints, MilAndNanometreFootprints) {
  // The first footprint is in MIL and the second in NM, so a unit carried over from one to the
  // next would show. The second pin of DIP2 and the pin of SMD have no inner_pad or bottom_pad
  // line.
  const std::string text = crlf(
      "[options]\n"
      "project_name: \"amp\"\n"
      "\n"
      "[footprints]\n"
      "\n"
      "name: \"DIP2\"\n"
      "  units: MIL\n"
      "  sel_rect: -50 -50 350 150\n"
      "  ref_text: 50 0 100 0 7\n"
      "  outline_polyline: 10 -40 -40\n"
      "    next_corner: 340 -40 0\n"
      "    next_corner: 340 140 1\n"
      "    close_polyline: 0\n"
      "  outline_polyline: 5 0 0\n"
      "    next_corner: 10 0 0\n"
      "    close_polyline: 2\n"
      "  n_pins: 2\n"
      "    pin: \"1\" 28 0 -100 0\n"
      "      top_pad: 2 60 30 30 0 0\n"
      "      inner_pad: 1 60 0 0 0\n"
      "      bottom_pad: 1 60 0 0 0\n"
      "    pin: \"2\" 28 300 0 90\n"
      "      top_pad: 5 60 30 12.5 0\n"
      "\n"
      "name: \"SMD\"\n"
      "  units: NM\n"
      "  sel_rect: 0 0 1000 500\n"
      "  ref_text: 1000000 0 0 0 100000\n"
      "  n_pins: 1\n"
      "    pin: \"1\" 0 -762000 0 270\n"
      "      top_pad: 4 1000000 500000 500000 250000\n"
      "\n"
      "[board]\n");
  const auto result = read(text);
  EXPECT_EQ(result.console, ">reading footprints...done. 2 footprints found. \n");
  // Lengths are multiplied by the unit, -50 * 25400 = -1270000, while angles, shapes and styles
  // stay as written. A stroke takes its style from the line that ends it: the corner "340 140 1"
  // gives style 1 to the stroke that runs up to it. close_polyline adds the stroke back to the
  // start. Pads without a line of their own are zero throughout.
  EXPECT_EQ(dump_footprints(result.design.footprints),
            "footprints count=2\n"
            "  footprint \"DIP2\" sel_rect_x1=-1270000 sel_rect_y1=-1270000 sel_rect_x2=8890000 "
            "sel_rect_y2=3810000 ref_text_height=1270000 ref_text_x=0 ref_text_y=2540000 "
            "ref_text_angle=0 ref_text_width=177800 n_pins=2\n"
            "    stroke width=254000 x1=-1016000 y1=-1016000 x2=8636000 y2=-1016000 style=0\n"
            "    stroke width=254000 x1=8636000 y1=-1016000 x2=8636000 y2=3556000 style=1\n"
            "    stroke width=254000 x1=8636000 y1=3556000 x2=-1016000 y2=-1016000 style=0\n"
            "    stroke width=127000 x1=0 y1=0 x2=254000 y2=0 style=0\n"
            "    stroke width=127000 x1=254000 y1=0 x2=0 y2=0 style=2\n"
            "    pin \"1\" hole=711200 x=0 y=-2540000 angle=0\n"
            "      top_pad shape=2 width=1524000 len1=762000 len2=762000 radius=0\n"
            "      inner_pad shape=1 width=1524000 len1=0 len2=0 radius=0\n"
            "      bottom_pad shape=1 width=1524000 len1=0 len2=0 radius=0\n"
            "    pin \"2\" hole=711200 x=7620000 y=0 angle=90\n"
            "      top_pad shape=5 width=1524000 len1=762000 len2=317500 radius=0\n"
            "      inner_pad shape=0 width=0 len1=0 len2=0 radius=0\n"
            "      bottom_pad shape=0 width=0 len1=0 len2=0 radius=0\n"
            "  footprint \"SMD\" sel_rect_x1=0 sel_rect_y1=0 sel_rect_x2=1000 sel_rect_y2=500 "
            "ref_text_height=1000000 ref_text_x=0 ref_text_y=0 ref_text_angle=0 "
            "ref_text_width=100000 n_pins=1\n"
            "    pin \"1\" hole=0 x=-762000 y=0 angle=270\n"
            "      top_pad shape=4 width=1000000 len1=500000 len2=500000 radius=250000\n"
            "      inner_pad shape=0 width=0 len1=0 len2=0 radius=0\n"
            "      bottom_pad shape=0 width=0 len1=0 len2=0 radius=0\n");
}

TEST(ReadFootprints, UnitsAndScaling) {
  // One length is read under different units lines. The unit name has to match in capitals, though
  // a blank after it does no harm: "mil", "mm", "MILS" and a missing line leave the number
  // unscaled. MM multiplies by 1000000, so 0.0001 becomes 100. Halves go to the even neighbour, so
  // 1.5 and 2.5 both give 2.
  struct Case {
    std::string units_line, value;
    std::int32_t expected;
  } cases[] = {
      {"units: MIL", "12.5", 317500},
      {"units: MIL", "62.992126", 1600000},
      {"units: MIL ", "1", 25400},
      {"units: MM", "1.5", 1500000},  // millimetre footprints are not read as nanometres
      {"units: MM", "0.0001", 100},
      {"units: NM", "0.5", 0},
      {"units: NM", "1.5", 2},
      {"units: NM", "2.5", 2},
      {"units: NM", "-2.5", -2},
      {"units: mil", "3", 3},
      {"units: mm", "3", 3},
      {"units: MILS", "3", 3},
      {"", "3", 3},
      {"units: NM", "12.5x", 125},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units_line + " / " + c.value);
    // For the row without units this leaves a line of two blanks, which must be passed over like
    // an empty one.
    const auto result = read(crlf("[footprints]\nname: \"F\"\n  " + c.units_line +
                                  "\n  sel_rect: " + c.value + " 0 0 0\n  n_pins: 0\n"));
    ASSERT_EQ(result.design.footprints.size(), 1u);
    EXPECT_EQ(result.design.footprints[0].sel_rect_x1, c.expected);
  }
}

TEST(ScaleLength, RoundsHalfToEvenAndSaturates) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // The limits matter because converting a double outside the range of the integer type is
  // undefined in C++. Values too large or too small, infinities included, stop at the nearest
  // limit. NaN compares false with both limits, so it needs a result of its own, which is 0. The
  // row 2147483647.4 still fits: it rounds down to the largest value.
  struct Case {
    double value;
    std::int32_t factor, expected;
  } cases[] = {
      {0.5, 1, 0},
      {1.5, 1, 2},
      {-0.5, 1, 0},
      {-1.5, 1, -2},
      {0.1, 25400, 2540},
      {2147483647.4, 1, kMax},
      {1e12, 25400, kMax},
      {-1e12, 25400, kMin},
      {std::numeric_limits<double>::infinity(), 1, kMax},
      {-std::numeric_limits<double>::infinity(), 1, kMin},
      {std::nan(""), 25400, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(scale_length(c.value, c.factor), c.expected);
  }
}

// The pin names of every footprint read, "name: pin pin ..." per footprint, placeholders as "".
std::string pin_names(const FPCBTypes::footprintsarray& footprints) {
  // Each name is put in quotes, so that an empty pin name can be told from no pin at all.
  std::string out;
  for (const auto& f : footprints) {
    out += f.name + ":";
    for (const auto& p : f.pins) out += " \"" + p.name + "\"";
    out += "\n";
  }
  return out;
}

// A footprint's pins are the pin lines among its own lines, whatever count it declares: it never
// takes another footprint's pins, nor loses its own.
TEST(ReadFootprints, PinCountsAgainstPinLines) {
  // The number in the expected text is the declared count, kept as written even when it is wrong:
  // -3 stays -3, and a missing line gives 0. The names after it are the pins really found. In the
  // third row the pin line behind [board] belongs to no footprint, so A declares 4 and has three.
  struct Case {
    std::string name, text, expected;  // each footprint: name, declared count, pins
  } cases[] = {
      {"short of pins: the next footprint's pins are its own",
       "name: \"A\"\n ref_text: 0\n n_pins: 3\n pin: \"a1\" 0 0 0 0\n pin: \"a2\" 0 0 0 0\n"
       "name: \"B\"\n ref_text: 0\n n_pins: 2\n pin: \"b1\" 0 0 0 0\n pin: \"b2\" 0 0 0 0\n",
       "A 3: \"a1\" \"a2\"\nB 2: \"b1\" \"b2\"\n"},
      {"more pin lines than declared",
       "name: \"A\"\n ref_text: 0\n n_pins: 2\n pin: \"1\" 0 0 0 0\n pin: \"2\" 0 0 0 0\n pin: "
       "\"3\" 0 0 0 0\nname: \"B\"\n ref_text: 0\n n_pins: 1\n pin: \"b1\" 0 0 0 0\n",
       "A 2: \"1\" \"2\" \"3\"\nB 1: \"b1\"\n"},
      {"last footprint short of pins lacks the rest",
       "name: \"A\"\n ref_text: 0\n n_pins: 4\n pin: \"1\" 0 0 0 0\n pin: \"2\" 0 0 0 0\n pin: "
       "\"3\" 0 0 0 0\n[board]\n pin: \"4\" 0 0 0 0\n",
       "A 4: \"1\" \"2\" \"3\"\n"},
      {"zero, negative and missing counts",
       "name: \"A\"\n ref_text: 0\n n_pins: 0\n pin: \"1\" 0 0 0 0\nname: \"B\"\n ref_text: 0\n "
       "n_pins: -3\n pin: \"1\" 0 0 0 0\nname: \"C\"\n ref_text: 0\nname: \"D\"\n ref_text: 0\n"
       " n_pins: 1\n",
       "A 0: \"1\"\nB -3: \"1\"\nC 0:\nD 1:\n"},
      {"without ref_text the count is the footprint's own",
       "name: \"A\"\n ref_text: 0\n n_pins: 1\n pin: \"a1\" 0 0 0 0\n"
       "name: \"B\"\n n_pins: 2\n pin: \"b1\" 0 0 0 0\n pin: \"b2\" 0 0 0 0\n",
       "A 1: \"a1\"\nB 2: \"b1\" \"b2\"\n"},
      {"pin lines before n_pins are the footprint's too",
       "name: \"A\"\n ref_text: 0\n pin: \"x\" 0 0 0 0\n n_pins: 1\n pin: \"y\" 0 0 0 0\n",
       "A 1: \"x\" \"y\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    // The marker is put in front here, so the rows hold footprint lines alone.
    for (const auto& f : read(crlf("[footprints]\n" + c.text)).design.footprints) {
      out += f.name + " " + std::to_string(f.n_pins) + ":";
      for (const auto& p : f.pins) out += " \"" + p.name + "\"";
      out += "\n";
    }
    EXPECT_EQ(out, c.expected);
  }
}

TEST(ReadFootprints, PinNamesAndTheirPads) {
  const std::string long_name(39, 'P');
  // The three pads have the different shapes 1, 2 and 3, so a pad stored in the wrong place shows
  // at once. Names lose the blanks at both ends and keep one blank between words. An empty name is
  // still a pin with pads.
  struct Case {
    std::string pin_line, name;
    std::int32_t top, inner, bottom;
  } cases[] = {
      {"pin: \"1\" 0 0 0 0", "1", 1, 2, 3},
      {"pin: \"12345\" 0 0 0 0", "12345", 1, 2, 3},
      {"pin: \"GND_TAB\" 0 0 0 0", "GND_TAB", 1, 2, 3},
      {"pin: \"" + long_name + "\" 0 0 0 0", long_name, 1, 2, 3},
      {"pin: \"A.3\" 0 0 0 0", "A.3", 1, 2, 3},
      {"pin: \"\" 0 0 0 0", "", 1, 2, 3},
      {"pin: \"  two   words \" 0 0 0 0", "two words", 1, 2, 3},
      // Without the closing quote on its line the pin has no pads.
      {"pin: \"OPEN 0 0 0 0", "OPEN 0 0 0 0", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin_line);
    // The second footprint, G, marks the end of the first. It also shows that an open quote does
    // not run on: the name stops at its line end, and G is still found.
    const auto result = read(crlf("[footprints]\nname: \"F\"\n n_pins: 1\n " + c.pin_line +
                                  "\n  top_pad: 1 10 5 5 0\n  inner_pad: 2 10 5 5 0\n"
                                  "  bottom_pad: 3 10 5 5 0\n\nname: \"G\"\n"));
    ASSERT_EQ(result.design.footprints.size(), 2u);
    ASSERT_EQ(result.design.footprints[0].pins.size(), 1u);
    const auto& pin = result.design.footprints[0].pins[0];
    EXPECT_EQ(pin.name, c.name);
    EXPECT_EQ(pin.top_pad.shape, c.top);
    EXPECT_EQ(pin.inner_pad.shape, c.inner);
    EXPECT_EQ(pin.bottom_pad.shape, c.bottom);
  }
}

// Sets the dialect by hand before the reading, because no options section is read here that could
// set it. read_footprints looks at this field of the design, so setting it afterwards would have
// no effect on the footprints.
testing::section_result read_freepcb2(std::string_view text) {
  return testing::run_section(
      [](std::string_view t, FPCBTypes::designtype& design, progress::sink& console) {
        design.options.format = FPCBTypes::dialect::freepcb2;
        read_footprints(t, design, console);
      },
      text);
}

// FreePCB 2 writes the package on the footprint, more lines about it, more numbers on its
// outline and text lines, and a quoted description at the end of every pin line.
TEST(ReadFootprints, FreePcb2Footprint) {
  // The text mixes in what FreePCB 2 adds: value_text, centroid and text lines, which must not
  // become strokes, and three more numbers on the outline_polyline line. HOLE has no package and
  // is followed by a part that has one.
  const std::string text = crlf(
      "[footprints]\n"
      "\n"
      "name: \"RC0805\"\n"
      "author: \"Ivex\"\n"
      "package: \"0805 \"\n"
      "description: \"X=1 Y=1.3\"\n"
      "  units: NM\n"
      "  sel_rect: -1938100 -1038100 1938100 1038100\n"
      "  ref_text: 900000 -2100000 -900000 270 100000\n"
      "  value_text: 750000 400000 -1100000 270 80000\n"
      "  centroid: 0 0 0 0\n"
      "  text: \"+\" 1000000 -620000 -2060000 0 100000 0 4\n"
      "  outline_polyline: 25400 -1600000 750000 1 0 4\n"
      "    next_corner: 1600000 750000 0\n"
      "    close_polyline: 0\n"
      "  n_pins: 2\n"
      "    pin: \"1\" 0 -1000000 0 0 \"\"\n"
      "      top_pad: 3 1300000 500000 500000 0\n"
      "    pin: \"2\" 0 1000000 0 90 \"cathode\"\n"
      "      top_pad: 4 1300000 500000 500000 100000\n"
      "\n"
      "name: \"HOLE\"\n"
      "  units: MIL\n"
      "  ref_text: 50 0 0 0 7\n"
      "  n_pins: 0\n"
      "\n"
      "[board]\n"
      "[parts]\n"
      "part: H1\n"
      "  package: \"NOT A FOOTPRINT'S\"\n");
  const auto result = read_freepcb2(text);
  EXPECT_EQ(result.console, ">reading footprints...done. 2 footprints found. \n");
  // The package loses the blank at its end, "0805 " to "0805". HOLE has no package line in the
  // dump, so the part's package was not taken for it. The descriptions behind the pin numbers
  // leave the angles as they are, 0 and 90.
  EXPECT_EQ(dump_footprints(result.design.footprints),
            "footprints count=2\n"
            "  footprint \"RC0805\" sel_rect_x1=-1938100 sel_rect_y1=-1038100 sel_rect_x2=1938100 "
            "sel_rect_y2=1038100 ref_text_height=900000 ref_text_x=-2100000 ref_text_y=-900000 "
            "ref_text_angle=270 ref_text_width=100000 n_pins=2\n"
            "    package \"0805\"\n"
            "    stroke width=25400 x1=-1600000 y1=750000 x2=1600000 y2=750000 style=0\n"
            "    stroke width=25400 x1=1600000 y1=750000 x2=-1600000 y2=750000 style=0\n"
            "    pin \"1\" hole=0 x=-1000000 y=0 angle=0\n"
            "      top_pad shape=3 width=1300000 len1=500000 len2=500000 radius=0\n"
            "      inner_pad shape=0 width=0 len1=0 len2=0 radius=0\n"
            "      bottom_pad shape=0 width=0 len1=0 len2=0 radius=0\n"
            "    pin \"2\" hole=0 x=1000000 y=0 angle=90\n"
            "      top_pad shape=4 width=1300000 len1=500000 len2=500000 radius=100000\n"
            "      inner_pad shape=0 width=0 len1=0 len2=0 radius=0\n"
            "      bottom_pad shape=0 width=0 len1=0 len2=0 radius=0\n"
            "  footprint \"HOLE\" sel_rect_x1=0 sel_rect_y1=0 sel_rect_x2=0 sel_rect_y2=0 "
            "ref_text_height=1270000 ref_text_x=0 ref_text_y=0 ref_text_angle=0 "
            "ref_text_width=177800 n_pins=0\n");
  // Read as FreePCB 1, the footprint has no package.
  EXPECT_EQ(read(text).design.footprints[0].package, "");
}

// A FreePCB 2 pin's pads are on the lines below its pin line, whatever its description holds.
TEST(ReadFootprints, FreePcb2PinDescriptions) {
  // The third description holds text that looks like pad lines, with shapes 5 and 6. The expected
  // 1 and 3 come from the real lines below, so a search for "top_pad:" that started inside the pin
  // line would fail here. A description that is never closed does no harm, but an open quote on
  // the pin's name costs it its pads, as in FreePCB 1.
  struct Case {
    std::string pin_line;
    std::int32_t top, bottom;
  } cases[] = {
      {"pin: \"1\" 0 0 0 0 \"\"", 1, 3},
      {"pin: \"1\" 0 0 0 0 \"anode, 2 A\"", 1, 3},
      {"pin: \"1\" 0 0 0 0 \"top_pad: 5 1 1 1 1 bottom_pad: 6 1 1 1 1\"", 1, 3},
      {"pin: \"1\" 0 0 0 0", 1, 3},
      {"pin: \"1\" 0 0 0 0 \"never closed", 1, 3},
      {"pin: \"OPEN 0 0 0 0", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pin_line);
    const auto result =
        read_freepcb2(crlf("[footprints]\nname: \"F\"\n n_pins: 1\n " + c.pin_line +
                           "\n  top_pad: 1 10 5 5 0\n  bottom_pad: 3 10 5 5 0\n\nname: \"G\"\n"));
    ASSERT_EQ(result.design.footprints.size(), 2u);
    ASSERT_EQ(result.design.footprints[0].pins.size(), 1u);
    const auto& pin = result.design.footprints[0].pins[0];
    EXPECT_EQ(pin.top_pad.shape, c.top);
    EXPECT_EQ(pin.bottom_pad.shape, c.bottom);
  }
  // The last pin of a file without a line end after it has no pad lines.
  const auto last =
      read_freepcb2(crlf("[footprints]\nname: \"F\"\n n_pins: 1\n") + " pin: \"1\" 0 0 0 0 \"\"");
  // The pin itself is still read although its line has no end; its pads keep shape 0.
  ASSERT_EQ(last.design.footprints[0].pins.size(), 1u);
  EXPECT_EQ(last.design.footprints[0].pins[0].top_pad.shape, 0);
}

// A footprint's package is its own "package:" line only: one without takes none from the
// footprint after it, nor from a part.
TEST(ReadFootprints, FreePcb2PackagesStayWithTheirFootprint) {
  // A is followed by a footprint with a package, and C, the last one, by a part with a package, so
  // both ways of taking a foreign one are tried.
  const auto result =
      read_freepcb2(crlf("[footprints]\nname: \"A\"\n units: NM\nname: \"B\"\npackage: \"SO 8\"\n"
                         "name: \"C\"\n[board]\n[parts]\npart: U1\n package: \"DIP8\"\n"));
  std::string packages;
  for (const auto& f : result.design.footprints) packages += f.name + "=" + f.package + ";";
  // The blank inside "SO 8" belongs to the name and is kept.
  EXPECT_EQ(packages, "A=;B=SO 8;C=;");
}

TEST(ReadFootprints, LongFootprintNameIsKeptWhole) {
  // 300 characters, to show that the name is not cut to a fixed length.
  const std::string name(300, 'N');
  const auto result = read(crlf("[footprints]\nname: \"" + name + "\"\n"));
  ASSERT_EQ(result.design.footprints.size(), 1u);
  EXPECT_EQ(result.design.footprints[0].name, name);
}

TEST(ReadFootprints, WithoutSectionMarkerNameLinesAreFoundFromTheTop) {
  // "project_name:" ends in "name:", and that is enough for the search: with no marker to start
  // from, the options line yields a footprint called "amp".
  const auto result = read(crlf("[options]\nproject_name: \"amp\"\nunits: MIL\n"));
  EXPECT_EQ(result.console, ">reading footprints...done. 1 footprints found. \n");
  ASSERT_EQ(result.design.footprints.size(), 1u);
  EXPECT_EQ(result.design.footprints[0].name, "amp");
}

TEST(ReadFootprints, EmptyTextFindsNothing) {
  const auto result = read("");
  // The count is printed even when there is nothing to read.
  EXPECT_EQ(result.console, ">reading footprints...done. 0 footprints found. \n");
  EXPECT_TRUE(result.design.footprints.empty());
}

// Writes one line per stroke, as width, start, end and style: "2 (0,0)-(5,0) 0".
std::string strokes_text(const FPCBTypes::strokesarray& strokes) {
  std::string out;
  for (const auto& s : strokes) {
    out += std::to_string(s.width) + " (" + std::to_string(s.x1) + "," + std::to_string(s.y1) +
           ")-(" + std::to_string(s.x2) + "," + std::to_string(s.y2) + ") " +
           std::to_string(s.style) + "\n";
  }
  return out;
}

TEST(ReadOutline, Table) {
  // An open polyline gets no stroke back to its start. One closed right after its start gives a
  // single stroke of no length, (3,4)-(3,4), and keeps the style of the closing line. Corner and
  // closing lines count only once a polyline has begun; unknown lines in between are passed over.
  // The last corner of the fourth row is read although the text ends without a line end.
  struct Case {
    std::string name, region, expected;
  } cases[] = {
      {"no outline", "ref_text: 1 2 3 4 5\n  next_corner: 1 1 0\n", ""},
      {"open polyline", "ref_text: 1\n outline_polyline: 2 0 0\n  next_corner: 5 0 0\n  ",
       "2 (0,0)-(5,0) 0\n"},
      {"closed right after its start",
       "ref_text: 1\n outline_polyline: 2 3 4\n close_polyline: 1\n", "2 (3,4)-(3,4) 1\n"},
      {"lines before the first polyline are passed over",
       "ref_text: 1\n next_corner: 9 9 0\n close_polyline: 0\n outline_polyline: 1 0 0\n"
       " junk: 1 2\n next_corner: 0 7 2",
       "1 (0,0)-(0,7) 2\n"},
      {"blank separated fields, tabs and odd indentation",
       "ref_text: 1\n\toutline_polyline:  1   2 3\n\t\tnext_corner:\t4 5 0\n", "1 (2,3)-(4,5) 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The factor 1 leaves the numbers as they are written, so the table shows the order of the
    // points and nothing of the scaling.
    EXPECT_EQ(strokes_text(read_outline(1, crlf(c.region))), c.expected);
  }
}

TEST(ReadPad, FieldsAndMissingFields) {
  // The numbers are shape, width, len1, len2 and radius; the sixth on the line is not used. The
  // lengths are scaled, 30.5 * 25400 = 774700, and the shape is not.
  const FPCBTypes::padtype pad = read_pad(25400, "top_pad: 3 60 30.5 30 10 0");
  EXPECT_EQ(pad.shape, 3);
  EXPECT_EQ(pad.width, 1524000);
  EXPECT_EQ(pad.len1, 774700);
  EXPECT_EQ(pad.len2, 762000);
  EXPECT_EQ(pad.radius, 254000);
  // A line that stops early leaves the remaining fields at 0. Blanks before the keyword and
  // between the numbers do not matter.
  const FPCBTypes::padtype partial = read_pad(1, "  bottom_pad:  1 60");
  EXPECT_EQ(partial.shape, 1);
  EXPECT_EQ(partial.width, 60);
  EXPECT_EQ(partial.len1, 0);
  EXPECT_EQ(partial.radius, 0);
}

// Without any "ref_text:" line, every footprint reads its outline from the top of the text up to
// the first "n_pins:", each in its own units: a long options section must not cut that short.
// Its pins are those of its own lines: here only the first has any.
TEST(ReadFootprints, FootprintsWithoutRefTextAllReadTheFirstOutline) {
  std::string text = "[options]\n";
  // Puts roughly 1900 bytes of options in front of the first outline, so that a search limited to
  // a short stretch from the top would miss it.
  for (int i = 0; i < 60; ++i) text += "layer_info: \"layer " + std::to_string(i) + "\" 1 2 3 4\n";
  text +=
      "[footprints]\n"
      "name: \"FIRST\"\n units: NM\n outline_polyline: 1 0 0\n  next_corner: 5 0 0\n"
      "  close_polyline: 0\n n_pins: 2\n  pin: \"1\" 0 0 0 0\n   top_pad: 1 9 0 0 0\n"
      "  pin: \"2\" 0 1 0 0\n   top_pad: 2 9 0 0 0\n\n";
  for (int i = 0; i < 20; ++i) {
    // Even numbers are in MIL and odd ones in NM. FIRST stands before them in the list, so F0 is
    // at index 1 and the MIL footprints have the odd indices.
    text += "name: \"F" + std::to_string(i) + "\"\n units: " + (i % 2 == 0 ? "MIL" : "NM") + "\n\n";
  }
  const auto result = read(crlf(text));
  const auto& footprints = result.design.footprints;
  ASSERT_EQ(footprints.size(), 21u);
  EXPECT_EQ(footprints[0].pins.size(), 2u);
  // Takes the footprint by value and gives the copy a common name, so that two dumps differ only
  // where something besides the name does.
  const auto dump_as = [](FPCBTypes::footprinttype f, const std::string& name) {
    f.name = name;
    return dump_footprints({f});
  };
  FPCBTypes::footprinttype first = footprints[0];
  // The later footprints have no pin lines and no n_pins. With the pins and the count of the first
  // one removed, the rest of it must equal the NM footprints exactly.
  first.pins.clear();
  first.n_pins = 0;
  const std::string in_nm = dump_as(first, "FIRST");
  const std::string in_mil = dump_as(footprints[1], "F0");
  // The same outline in MIL: width 1 becomes 25400 and the corner at 5 becomes 127000. Without
  // this check, footprints that had all lost their outlines could still match each other.
  EXPECT_NE(in_mil.find("stroke width=25400 x1=0 y1=0 x2=127000"), std::string::npos);
  for (std::size_t i = 1; i < footprints.size(); ++i) {
    SCOPED_TRACE(footprints[i].name);
    // Odd indices are compared with the MIL dump and even ones with the NM dump, each renamed to
    // the name that its dump was made with.
    EXPECT_EQ(dump_as(footprints[i], i % 2 == 1 ? "F0" : "FIRST"), i % 2 == 1 ? in_mil : in_nm);
  }
}

// Declared pin counts cannot make the model grow faster than the file: pins beyond the pin
// lines are missing, not empty entries, and pins read again or copied are bounded in bytes.
TEST(ReadFootprints, HugePinCountsStayBoundedByTheText) {
  // The largest 32-bit count is declared for a single pin line. Reserving or filling by that count
  // would need an enormous amount of memory; the list has to grow with the lines found.
  const auto single =
      read(crlf("[footprints]\nname: \"A\"\n n_pins: 2147483647\n"
                " pin: \"1\" 0 0 0 0\n"));
  ASSERT_EQ(single.design.footprints.size(), 1u);
  EXPECT_EQ(pin_names(single.design.footprints), "A: \"1\"\n");

  std::string text = "[footprints]\n";
  // 2000 footprints that declare 1000 pins each would make two million entries, from a text of
  // about 180,000 bytes.
  for (int i = 0; i < 2000; ++i) text += "name: \"F\"\n ref_text: 0\n n_pins: 1000\n";
  // Every footprint is short of pins; the far pin lines are the last one's alone.
  text += std::string(100000, ' ') + "\n pin: \"1\" 0 0 0 0\n pin: \"2\" 0 0 0 0\n";
  text = crlf(text);
  const auto many = read(text);
  ASSERT_EQ(many.design.footprints.size(), 2000u);
  // The first footprint does not reach over the others for the pin lines at the end, however many
  // pins it declares.
  EXPECT_EQ(pin_names({many.design.footprints[0]}), "F:\n");
  EXPECT_EQ(pin_names({many.design.footprints.back()}), "F: \"1\" \"2\"\n");
  std::size_t entries = 0;
  for (const auto& f : many.design.footprints) entries += f.pins.size();
  // Measured in bytes and not in entries, since one entry takes far more room than a count in the
  // file. The limit grows with the text: four times its size and a fixed 256.
  EXPECT_LE(entries * sizeof(FPCBTypes::padstacktype), 4 * text.size() + 256);

  // Footprints without their own lines share the first one's pins: copies are bounded too.
  std::string shared = "name: \"A\"\n n_pins: 2000\n pin: \"" + std::string(1000, 'P') + "\"\n";
  // One pin has a name of 1000 characters, and 2000 footprints of 11 bytes each follow. A copy of
  // the pin in each of them would hold two million characters of names, while the text is about
  // 23,000 bytes long and the limit below about 92,000.
  for (int i = 0; i < 2000; ++i) shared += "name: \"B\"\n";
  shared = crlf(shared);
  const auto copies = read(shared);
  ASSERT_EQ(copies.design.footprints.size(), 2001u);
  // The limit must not cost the first footprint the one pin that is on its own lines.
  EXPECT_EQ(copies.design.footprints[0].pins.size(), 1u);
  std::size_t held = 0;
  for (const auto& f : copies.design.footprints) {
    // The characters of the name are added to the size of the entry, because sizeof does not count
    // what a string keeps outside itself. Short names held inside the string are counted twice,
    // which only makes the check stricter.
    for (const auto& p : f.pins) held += sizeof p + p.name.size();
  }
  EXPECT_LE(held, 4 * shared.size() + 256);
}

}  // namespace
}  // namespace FpcbIO
