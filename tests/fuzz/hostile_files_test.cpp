// Files no editor writes: huge declared counts, floods of markers, missing line ends, garbage.
// Each must read and convert to a complete GenCAD text, with entries bounded by the file's size.
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "convert/finding_text.hpp"
#include "convert/report.hpp"
#include "convert/run_conversion.hpp"
#include "fpcb/read_driver.hpp"
#include "gencad/gencad_IO.hpp"
#include "text/progress.hpp"

namespace {

// Holds what each stage of one conversion leaves behind, so a test can check the design, the
// GenCAD data, the text and the console output of the same run.
struct converted {
  FPCBTypes::designtype design;
  CadTypes::GencadType gencad;
  std::string text;
  std::string console;
};

// Runs the stages in memory, each on the result of the one before. The text is made before the
// GenCAD data is moved into the result, and the console is read last, so it holds what reading and
// converting printed.
converted convert(const std::string& input) {
  std::ostringstream out;
  progress::stream_sink console(out);
  FPCBTypes::designtype design = FpcbIO::read_freepcb_text(input, console, "hostile.fpc");
  CadTypes::GencadType gencad = Marvane::convert_design({"hostile.fpc", ""}, design, console);
  std::string text = gencad_IO::gencad_text(gencad);
  return {std::move(design), std::move(gencad), std::move(text), out.str()};
}

// Takes a text as complete when the closing line of each section is there, followed by an empty
// line; the order of sections is not checked. The line ends around the name matter: without them
// $ENDPADSTACKS would also pass for $ENDPADS.
void expect_complete(const std::string& text) {
  for (const char* section :
       {"HEADER", "TRACKS", "LAYERS", "BOARD", "ARTWORKS", "PADS", "PADSTACKS", "SHAPES", "DEVICES",
        "COMPONENTS", "SIGNALS", "ROUTES", "TESTPINS", "POWERPINS", "MECH"}) {
    EXPECT_NE(text.find(std::string("\r\n$END") + section + "\r\n\r\n"), std::string::npos)
        << section;
  }
}

// Counts the pin entries really held, not the declared n_pins, since the held ones take the
// memory.
std::size_t pin_entries(const FPCBTypes::designtype& d) {
  std::size_t n = 0;
  for (const auto& f : d.footprints) n += f.pins.size();
  return n;
}

// Stops inside footprint F, so a test can go on with its own n_pins and pin lines.
const std::string kFootprintHead =
    "[options]\r\nn_copper_layers: 4\r\n[footprints]\r\n\r\nname: \"F\"\r\n  units: MIL\r\n"
    "  sel_rect: 0 0 10 10\r\n  ref_text: 10 0 0 0 1\r\n";

TEST(HostileFiles, HugePinCountsStayBounded) {
  const std::string input =
      kFootprintHead +
      "  n_pins: 2000000000\r\n    pin: \"1\" 28 0 0 0\r\n"
      "      top_pad: 1 60 0 0 0\r\n\r\n[board]\r\n[parts]\r\n[nets]\r\n[texts]\r\n";
  const converted c = convert(input);
  ASSERT_EQ(c.design.footprints.size(), 1u);
  // 2000000000 still fits a 32-bit int, so the declared count is kept as written while the entries
  // stay few.
  EXPECT_EQ(c.design.footprints[0].n_pins, 2000000000);
  EXPECT_GE(c.design.footprints[0].pins.size(), 1u);
  // The input has 228 bytes, so at most 1824 entries may be held for the two billion declared.
  EXPECT_LE(pin_entries(c.design), 8 * input.size());
  EXPECT_EQ(c.design.footprints[0].pins[0].name, "1");
  expect_complete(c.text);
}

TEST(HostileFiles, ManyFootprintsWithHugeCountsShareFewPinLines) {
  std::string input = "[footprints]\r\n";
  for (int i = 0; i < 2000; ++i) input += "name: \"F\"\r\n  n_pins: 2000000000\r\n";
  for (int i = 0; i < 2000; ++i) input += "    pin: \"P\" 1 0 0 0\r\n";
  const converted c = convert(input);
  EXPECT_EQ(c.design.footprints.size(), 2000u);
  // The bound covers all footprints together. The input has 110014 bytes, which allows 880112
  // entries; 2000 footprints each taking the 2000 pin lines would make 4000000.
  EXPECT_LE(pin_entries(c.design), 8 * input.size());
  expect_complete(c.text);
}

TEST(HostileFiles, NetDeclaringTwoBillionConnections) {
  const std::string bodyless =
      "[nets]\r\nnet: \"N\" 1 2000000000 2000000000 0 0 0 1\r\n[texts]\r\n";
  const std::string with_body =
      "[nets]\r\nnet: \"N\" 1 2000000000 2000000000 0 0 0 1\r\npin: 1 U1.1\r\n"
      "connect: 1 0 -1 1 0\r\nvtx: 1 0 0 12 0 0 0\r\nvtx: 2 100 0 12 0 0 0\r\nseg: 1 12 254000 0 "
      "0\r\n"
      "\r\n[texts]\r\n";
  // The input is a reference, so both strings above must outlive the cases.
  struct Case {
    const std::string& input;
    bool reported;
  } cases[] = {{bodyless, false}, {with_body, true}};
  for (const auto& [input, reported] : cases) {
    SCOPED_TRACE(input);
    const converted c = convert(input);
    ASSERT_EQ(c.design.nets.size(), 1u);
    EXPECT_LE(c.design.nets[0].connects.size() + c.design.nets[0].areas.size(), 8 * input.size());
    // A net without a body is not checked against its counts; one with a body is.
    EXPECT_EQ(c.console.find(">File loaded, no errors found.") == std::string::npos, reported);
    expect_complete(c.text);
  }
}

// What a file declares but cannot hold is left out, and the report says so.
TEST(HostileFiles, CountsBeyondTheFileAreFindings) {
  // One package of 1000 characters follows 100 part lines. A copy for each part would take 100000
  // characters, from a text of 2132.
  std::string shared_package = "[parts]\r\n";
  for (int i = 0; i < 100; ++i) shared_package += "part: R" + std::to_string(i) + "\r\n";
  shared_package += "  package: \"" + std::string(1000, 'P') + "\"\r\n  pos: 0 0 0 0 0\r\n";
  struct Case {
    std::string input;
    std::string finding;
  } cases[] = {
      {kFootprintHead + "  n_pins: 2000000000\r\n\r\n[board]\r\n",
       "footprint F: 2000000000 declared pins not in the file"},
      {"[nets]\r\nnet: \"N\" 1 2000000000 0 0 0 0 1\r\n[texts]\r\n",
       "net N: 2000000000 declared connections not in the file"},
      {shared_package, "the file declares more than it holds: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 80));
    const converted result = convert(c.input);
    bool found = false;
    const auto report = Marvane::check_consistency(result.design, result.gencad);
    for (const auto& f : report.findings) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // The last case needs it, as its expected text breaks off after the colon.
      found |= Marvane::finding_text(report, f).rfind(c.finding, 0) == 0;
    }
    EXPECT_TRUE(found);
  }
}

TEST(HostileFiles, HundredThousandPinMarkers) {
  std::string input = kFootprintHead + "  n_pins: 100000\r\n";
  // No line ends separate the markers, so the next double quote after each one belongs to the
  // following marker, and the last has none.
  for (int i = 0; i < 100000; ++i) input += "pin: \"";
  const converted c = convert(input);
  ASSERT_EQ(c.design.footprints.size(), 1u);
  EXPECT_LE(c.design.footprints[0].pins.size(), 100000u);
  expect_complete(c.text);
}

TEST(HostileFiles, NetsWithoutEmptyLinesKeepTheirOwnConnections) {
  std::string input = "[parts]\r\npart: U1\r\npos: 0 0 0 0 0\r\n[nets]\r\n";
  const int nets = 2000;
  for (int i = 0; i < nets; ++i) {
    input += "net: \"N" + std::to_string(i) +
             "\" 1 1 0 0 0 0 1\r\npin: 1 U1.1\r\n"
             "connect: 1 0 -1 1 0\r\nvtx: 1 0 0 12 0 0 0\r\nvtx: 2 100 0 12 0 0 0\r\n"
             "seg: 1 12 254000 0 0\r\n";
  }
  input += "[texts]\r\n";
  const converted c = convert(input);
  ASSERT_EQ(c.design.nets.size(), static_cast<std::size_t>(nets));
  for (const auto& n : c.design.nets) EXPECT_EQ(n.connects.size(), 1u) << n.name;
  // Each net holds one connection, so 2000 nets must give 2000 routes; a net lost on the way to
  // GenCAD would show here.
  EXPECT_EQ(c.gencad.routes.size(), static_cast<std::size_t>(nets));
  expect_complete(c.text);
}

TEST(HostileFiles, BoardOutlineWithoutCorners) {
  // The outline declares four corners, but the next section starts at once. The outline must still
  // be kept as an entry, with no corners, and give an empty GenCAD outline.
  const converted c =
      convert("[board]\r\noutline: 4 0\r\n[solder_mask_cutouts]\r\n[parts]\r\n[nets]\r\n");
  ASSERT_EQ(c.design.board_outlines.size(), 1u);
  EXPECT_TRUE(c.design.board_outlines[0].corners.empty());
  EXPECT_TRUE(c.gencad.board.outline.empty());
  expect_complete(c.text);
}

TEST(HostileFiles, FortyDigitNumbersSaturate) {
  // Forty digits overflow 64-bit integers too, so the reader has to clamp while it parses: to
  // INT32_MAX, or to INT32_MIN after a minus sign.
  const std::string big = "1234567890123456789012345678901234567890";
  const std::string input =
      kFootprintHead + "  n_pins: 1\r\n    pin: \"1\" " + big + " -" + big + " " + big + " " + big +
      "\r\n      top_pad: 3 " + big + " " + big + " -" + big +
      " 0\r\n\r\n[parts]\r\npart: U1\r\n"
      "shape: \"F\"\r\npos: " +
      big + " -" + big + " 1 " + big +
      " 0\r\n[nets]\r\n"
      "net: \"N\" 1 1 0 0 0 0 1\r\npin: 1 U1.1\r\nconnect: 1 0 -1 1 0\r\nvtx: 1 -" +
      big + " 0 12 0 " + big + " " + big + "\r\nvtx: 2 " + big + " 0 12 0 0 0\r\nseg: 1 12 " + big +
      " 0 0\r\n\r\n[texts]\r\n";
  const converted c = convert(input);
  ASSERT_EQ(c.design.footprints.size(), 1u);
  ASSERT_EQ(c.design.footprints[0].pins.size(), 1u);
  const auto& pin = c.design.footprints[0].pins[0];
  EXPECT_EQ(pin.hole, INT32_MAX);
  EXPECT_EQ(pin.x, INT32_MIN);
  ASSERT_EQ(c.design.parts.size(), 1u);
  EXPECT_EQ(c.design.parts[0].x, INT32_MAX);
  EXPECT_EQ(c.design.parts[0].y, INT32_MIN);
  ASSERT_EQ(c.gencad.components.size(), 1u);
  // With 25400 nanometres to a mil, 2147483647 / 25400 is 84546.600 to three decimals. INT32_MIN
  // is one unit further from zero and rounds to the same digits.
  EXPECT_NE(c.text.find("PLACE 84546.600 -84546.600"), std::string::npos);
  expect_complete(c.text);
}

TEST(HostileFiles, TwentyMegabyteLineWithoutLineEnd) {
  std::string input = "[options]\r\nproject_name: ";
  // 20 << 20 is 20971520 characters in one unfinished line. No footprint or net section follows,
  // yet the output must have all its sections.
  input.append(20u << 20, 'x');
  const converted c = convert(input);
  EXPECT_TRUE(c.design.footprints.empty());
  EXPECT_TRUE(c.design.nets.empty());
  expect_complete(c.text);
}

// FreePCB 2 files no editor writes: every board corner a contour of its own, a long package
// shared by many parts, a flood of texts and graphics. Entries and findings stay bounded by the
// file's size.
TEST(HostileFiles, FreePcb2Floods) {
  const std::string head = "[options]\r\nfile_version: 2.032\r\n[footprints]\r\n";
  std::string contours = head + "[board]\r\noutline: 0 0\r\n";
  // The last number of the corners alternates between 0 and 1, so the contours must come out the
  // same whichever value a corner carries.
  for (int i = 0; i < 50000; ++i) contours += "corner: 1 1 1 0 " + std::to_string(i % 2) + "\r\n";
  contours += "[solder_mask_cutouts]\r\n";

  // Copying this package into each of the 20000 parts below would take 400000000 characters, while
  // the whole text is about 840000 bytes long.
  std::string packages = head + "name: \"F\"\r\npackage: \"" + std::string(20000, 'P') +
                         "\"\r\n  ref_text: 1 0 0 0 1\r\n  n_pins: 0\r\n[board]\r\n[parts]\r\n";
  for (int i = 0; i < 20000; ++i) packages += "part: R\r\n  shape: \"F\"\r\n  pos: 0 0 0 0 0\r\n";

  std::string texts = head + "[graphics]\r\n";
  for (int i = 0; i < 50000; ++i) texts += "line: 2 0 7 1 -1\r\n";
  texts += "[texts]\r\n";
  for (int i = 0; i < 50000; ++i) texts += "text: \"t\" 0 0 0 0 0 1 1 0 0\r\n";

  for (const std::string& input : {contours, packages, texts}) {
    // Skips the head the three inputs share, so the trace shows where they differ.
    SCOPED_TRACE(input.substr(head.size(), 40));
    const converted c = convert(input);
    EXPECT_NE(c.console.find(">FreePCB 2 design, file version 2.032\n"), std::string::npos);
    // Adds characters to entries, because a long package or name copied many times outgrows the
    // file even when the number of entries is modest.
    std::size_t held = c.design.board_outlines.size() + c.design.not_carried.size();
    for (const auto& p : c.design.parts) held += p.package.size();
    for (const auto& f : c.design.not_carried) held += f.name.size();
    EXPECT_LE(held, 8 * input.size());
    expect_complete(c.text);
  }
  // Of the 50000 one-corner contours one becomes the board outline, which leaves 49999 cutouts.
  EXPECT_EQ(convert(contours).gencad.board.cutouts.size(), 49999u);
}

TEST(HostileFiles, GarbageEmptyAndMarkersOnly) {
  std::string garbage;
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (int i = 0; i < 1 << 20; ++i) {
    state = state * 1103515245u + 12345u;
    // Takes the top byte because the low bits of such a generator repeat quickly; the lowest just
    // alternates. The first state is 3554416254, which gives the byte 211.
    garbage.push_back(static_cast<char>(state >> 24));
  }
  const std::string markers =
      "[options]\r\n[footprints]\r\n[board]\r\n[solder_mask_cutouts]\r\n[parts]\r\n[nets]\r\n"
      "[texts]\r\n[end]\r\n";
  for (const std::string& input : {garbage, std::string(), markers, markers + markers}) {
    // The garbage cannot be printed usefully, but the four inputs differ in size, so the size
    // tells which one failed.
    SCOPED_TRACE(input.size());
    const converted c = convert(input);
    EXPECT_NE(c.console.find(">Reading hostile.fpc..."), std::string::npos);
    expect_complete(c.text);
  }
}

}  // namespace
