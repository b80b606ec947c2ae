/*
 * Reads whole design texts from start to end and checks both results: the model and the exact
 * progress text. Most tests go through read_text, which returns the two together, so that readings
 * of one text with other split sizes, piece sizes or line ends can be compared through
 * dump_design. The texts are a small design held in the code, damaged variants built on the spot,
 * and data files found under MARVANE_SOURCE_DIR. The ShippedExample tests at the end share one
 * reading of the example board, made before the first of them runs, and compare it with known
 * values.
 */
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fpcb/read_driver.hpp"
#include "fpcb/read_nets.hpp"
#include "fpcb/read_options.hpp"
#include "tests/fpcb/fixture.hpp"
#include "tests/support/dump.hpp"
#include "tests/support/read_file.hpp"
#include "text/progress.hpp"

namespace FpcbIO {
namespace {

using testing::crlf;

// A small design with one footprint and one board outline, and no parts or nets.
const std::string kDesign =
    "[options]\n"
    "project_name: \"amp\"\n"
    "n_copper_layers: 4\n"
    "\n"
    "[footprints]\n"
    "\n"
    "name: \"R\"\n"
    "  units: MIL\n"
    "  ref_text: 50 0 0 0 7\n"
    "  outline_polyline: 10 0 0\n"
    "    next_corner: 100 0 0\n"
    "  n_pins: 1\n"
    "    pin: \"GND_TAB\" 0 0 0 0\n"
    "      top_pad: 1 60 0 0 0\n"
    "\n"
    "[board]\n"
    "\n"
    "outline: 3 0\n"
    "  corner: 1 0 0 0\n"
    "  corner: 2 1000 0 1\n"
    "  corner: 3 0 1000 0\n"
    "\n"
    "[solder_mask_cutouts]\n"
    "\n"
    "[parts]\n"
    "\n"
    "[nets]\n"
    "\n"
    "[texts]\n"
    "\n"
    "[end]\n";

// The two results of one reading, kept together because a reading divided over threads has to
// match in the printed text as well as in the model.
struct run_result {
  FPCBTypes::designtype design;
  std::string console;
};

// The last two arguments decide how the work is divided: split_from is the text size from which
// sections are read side by side, net_piece the size of one piece of the nets section. Left out,
// they are the reader's own constants; tests pass 0 or SIZE_MAX to force one way or the other on
// texts of any length.
run_result read_text(std::string text, bool quiet = false,
                     std::size_t split_from = kSplitReadingFrom,
                     std::size_t net_piece = kNetPieceSize) {
  std::ostringstream out;
  progress::stream_sink console(out, quiet);
  // The file name is just a label here: it appears in the first progress line, and no file of that
  // name is opened.
  FPCBTypes::designtype design =
      read_freepcb_text(std::move(text), console, "demo.fpc", split_from, net_piece);
  return {std::move(design), out.str()};
}

TEST(ReadFreepcbText, SevenProgressLines) {
  const auto result = read_text(crlf(kDesign));
  EXPECT_EQ(result.console,
            ">Reading demo.fpc...\n"
            ">reading options...done.\n"
            ">reading footprints...done. 1 footprints found. \n"
            ">reading boardsection...done. 1 outline(s) found.\n"
            ">reading parts...done. 0 parts found.\n"
            ">reading nets...done. 0 nets found\n"
            ">File loaded, no errors found.\n");
  // The option is checked in both forms: as the raw string that lookup_option finds in
  // options_text, and as the number kept in options.
  EXPECT_EQ(lookup_option(result.design.options_text, "n_copper_layers:"), "4");
  EXPECT_EQ(result.design.options.n_copper_layers, 4);
  ASSERT_EQ(result.design.footprints.size(), 1u);
  // The pad width is 60 in a MIL footprint, so 60 * 25400 = 1524000 nm.
  EXPECT_EQ(result.design.footprints[0].pins[0].top_pad.width, 1524000);
  EXPECT_EQ(read_text(crlf(kDesign), true).console, "");
}

// Binary mode keeps the CR LF pairs as they are in the file on platforms that would translate
// them. A path that cannot be opened gives an empty string, which then shows in the expected
// values of the tests and not as an error here.
std::string read_data_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A FreePCB 2 design is told by its file version, and the console says so after the reading
// progress; a FreePCB 1 one (above) prints what it always has.
TEST(ReadFreepcbText, FreePcb2DesignSaysSo) {
  const std::string text = read_data_file(MARVANE_SOURCE_DIR "/tests/data/freepcb2_board.fpc");
  const auto result = read_text(text);
  EXPECT_EQ(result.console,
            ">Reading demo.fpc...\n"
            ">reading options...done.\n"
            ">reading footprints...done. 3 footprints found. \n"
            ">reading boardsection...done. 1 outline(s) found.\n"
            ">reading parts...done. 3 parts found.\n"
            ">reading nets...done. 4 nets found\n"
            ">FreePCB 2 design, file version 2.032\n"
            ">File loaded, no errors found.\n");
  EXPECT_EQ(result.design.options.format, FPCBTypes::dialect::freepcb2);
  EXPECT_EQ(result.design.options.file_version, "2.032");
  EXPECT_EQ(result.design.parts[0].package, "0805");
  // The model holds two outlines while the progress line above says 1, so the printed number must
  // not be taken for the size of this list.
  EXPECT_EQ(result.design.board_outlines.size(), 2u);
  EXPECT_EQ(result.design.nets[1].connects[0].segments[1].layer, 13);
  EXPECT_EQ(result.design.not_carried.size(), 6u);
  EXPECT_EQ(read_text(text, true).console, "");
  // A text without a file version is read as FreePCB 1.
  EXPECT_EQ(read_text(crlf(kDesign)).design.options.format, FPCBTypes::dialect::freepcb1);
}

// Big files have their footprints, board and parts read beside their nets: the model, the read
// errors and the progress text are those of reading the sections one after another, also with
// parts that share a ref, pins of parts that are missing, and errors in several nets.
TEST(ReadFreepcbText, SectionsReadSideBySideAsInTurn) {
  std::string example;
  {
    std::ifstream in(MARVANE_SOURCE_DIR "/examples/demo_board.fpc", std::ios::binary);
    example.assign(std::istreambuf_iterator<char>(in), {});
  }
  // R1 stands twice, at index 0 and 1, so a pin on R1 shows which of the two wins; Q9 is no part
  // at all, so its pin must stay unlinked. Both nets also declare more than they hold.
  const std::string faulty = crlf(
      "[options]\n[footprints]\nname: \"R\"\n  units: MIL\n  n_pins: 1\n"
      "    pin: \"1\" 0 0 0 0\n[board]\n[parts]\npart: R1\n  ref_text: 1 0 0 0 0 0 0\n"
      "  shape: \"R\"\n  pos: 0 0 0 0 0\npart: R1\n  shape: \"R\"\n  pos: 5 5 0 0 0\n"
      "[nets]\nnet: \"A\" 2 1 0 0 0 0 1\n  pin: 1 R1.1\n  pin: 2 Q9.1\n\n"
      "net: \"B\" 1 0 1 0 0 0 1\n  pin: 1 R1.1\n\n[texts]\n[end]\n");
  const std::string freepcb2 = read_data_file(MARVANE_SOURCE_DIR "/tests/data/freepcb2_board.fpc");
  for (const std::string& text : {example, faulty, crlf(kDesign), freepcb2, std::string()}) {
    for (const bool quiet : {false, true}) {
      // No text is as long as SIZE_MAX, so this reading takes the sections in turn; the threshold
      // 0 below sends even these short texts the other way. The first is the yardstick for the
      // second.
      const run_result in_turn = read_text(text, quiet, SIZE_MAX);
      const run_result side_by_side = read_text(text, quiet, 0);
      EXPECT_EQ(dump_design(side_by_side.design), dump_design(in_turn.design));
      // The progress lines must keep the order of the sections even when the threads finish in
      // another one.
      EXPECT_EQ(side_by_side.console, in_turn.console);
    }
  }
  const run_result faults = read_text(faulty, false, 0);
  // An ASSERT, because the lines below index the nets and would run past the end of a shorter
  // list.
  ASSERT_EQ(faults.design.nets.size(), 2u);
  EXPECT_EQ(faults.design.nets[0].pins[0].part_index, 1);  // the last R1
  EXPECT_EQ(faults.design.nets[0].pins[1].part_index, -1);
  EXPECT_EQ(faults.design.error_log.size(), 2u);
  // The errors are the check's findings: reading counts them only.
  EXPECT_TRUE(faults.console.ends_with(">File loaded, 2 errors found.\n")) << faults.console;
}

// Big nets sections are read in pieces, each on a thread of its own: the model and the progress
// text are those of a reading in one piece, wherever the cuts fall, also for damaged nets (faults,
// numbers that are none, count errors, net lines without a closing quote or a line end, nets
// without a body) and for net lines beyond what the text's size holds (the bound).
TEST(ReadFreepcbText, NetsReadInPiecesAsInOne) {
  const std::string damaged = crlf(
      "[options]\n[parts]\npart: U1\n  shape: \"R\"\n  pos: 0 0 0 0 0\n[nets]\n"
      "net: \"A\" 2 1 0 0 0 0 1\n  pin: 1 U1.1\n  pin: 2 Q9.1 extra\n  pin: 3\n"
      "  connect: 1 0 1 2 0\n    vtx: 1 0 0 12 0 -5 0 0\n    seg: 1 12 x 0 0\n"
      "    vtx: 2 1 1 12 0 0 0 0\n\n"
      "net: \"open 1 0 0 0 0 0 1\n  pin: 1 U1.2\n"
      "net: \"B\" 1 0 1 99999999999 0 0 1\nnet: \"\" 1 0 0 0 0 0 1\n  pin: 1 U1.3\n"
      "net: \"C\"D\" 0 0 2\n  area: 1 3 12 0\n    corner: 1 0 0 0 0\n\n"
      "net: \"E\" 1 2 0 0 0 0 1\n  connect: 1 0 1 1 0\n    vtx: 1\n    vtx: 2\n    seg: 1\n"
      "net: \"short\" 1\n  pin: 1 U1.4\n"
      "[texts]\n[end]\n");
  // A text crowded with nets: after 40 full net lines come 150 that take 9 bytes each, seven
  // characters and CR LF. That is more net lines than the bound drawn from the text's size lets
  // in. The loops write CR LF themselves, since crlf has already been applied to the start.
  std::string bound = crlf("[options]\n[nets]\n");
  for (int i = 0; i < 40; ++i) bound += "net: \"W" + std::to_string(i) + "\" 0 0 0 0 0 0 1\r\n";
  for (int i = 0; i < 150; ++i) bound += "net: \"\"\r\n";
  // Drops the sections after the nets and ends inside a net line that has neither its numbers nor
  // a line end, so the last piece has to cope with the bare end of the text.
  const std::string at_the_end = damaged.substr(0, damaged.find("[texts]")) + "net: \"Z\" 1";
  const std::string designs[] = {
      read_data_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc"),
      read_data_file(MARVANE_SOURCE_DIR "/tests/data/freepcb2_board.fpc"),
      damaged,
      at_the_end,
      bound,
      testing::without_section_markers(damaged),
  };
  for (const std::string& text : designs) {
    // Here the sections are read side by side but the nets in one piece. It is first compared with
    // the plain reading in turn, so that the comparisons in the loop below rest on that one too.
    const run_result in_one = read_text(text, false, 0, SIZE_MAX);
    EXPECT_EQ(dump_design(in_one.design), dump_design(read_text(text, false, SIZE_MAX).design));
    const std::size_t nets_at = text.find("[nets]");
    // The section is counted from its marker to the end of the text, including what follows the
    // nets. Without a marker the whole text counts, as in the last of the designs.
    const std::size_t section = text.size() - (nets_at == std::string::npos ? 0 : nets_at);
    for (std::size_t pieces = 2; pieces <= kMostNetPieces; ++pieces) {
      SCOPED_TRACE(text.substr(0, 40) + ", in " + std::to_string(pieces) + " pieces");
      // Rounded up so that the wanted number comes out: 100 bytes in 3 pieces gives (100 + 2) / 3
      // = 34, and 100 bytes in pieces of 34 are 3. Rounded down, 33 would leave one byte over for
      // a fourth.
      const std::size_t piece = (section + pieces - 1) / pieces;
      // Makes sure that the reading below really is cut into this many pieces; otherwise equal
      // dumps would say nothing about the cuts.
      ASSERT_EQ(net_pieces(section, piece), pieces);
      const run_result in_pieces = read_text(text, false, 0, piece);
      EXPECT_EQ(dump_design(in_pieces.design), dump_design(in_one.design));
      EXPECT_EQ(in_pieces.console, in_one.console);
    }
  }
  // These three lines guard the test's own texts: the damage and the bound must leave their
  // entries in the log, or the comparisons above would compare readings without any findings.
  EXPECT_NE(dump_design(read_text(damaged).design).find("kind=5"), std::string::npos);
  EXPECT_FALSE(read_text(damaged).design.error_log.empty());
  EXPECT_NE(dump_design(read_text(bound).design).find("kind=6"), std::string::npos);

  // A section is read in as many pieces as its size asks for, at most kMostNetPieces.
  EXPECT_EQ(net_pieces(0, kNetPieceSize), 1u);
  // A section of exactly one piece size is not cut; a single byte more makes it two.
  EXPECT_EQ(net_pieces(kNetPieceSize, kNetPieceSize), 1u);
  EXPECT_EQ(net_pieces(kNetPieceSize + 1, kNetPieceSize), 2u);
  // The size is 88 MiB. The expected 3 depends on kNetPieceSize, so a change of that constant can
  // call for another number here.
  EXPECT_EQ(net_pieces(std::size_t{88} << 20, kNetPieceSize), 3u);
  // Pieces of one byte would ask for SIZE_MAX of them; the cap decides instead.
  EXPECT_EQ(net_pieces(SIZE_MAX, 1), kMostNetPieces);
}

// A text holds a design when it holds any of a design's lines: a section marker, or a line that a
// reader finds by its own keyword. A design that lost all its markers still holds its lines, and
// the readers find them as they find them anywhere; its markers are noted missing.
TEST(ReadFreepcbText, DesignLinesWithoutMarkers) {
  const std::string demo = read_data_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc");
  std::string binary;
  // Since 167 is odd, i * 167 goes through all 256 byte values in each block of 256, and i / 256
  // shifts the sequence from block to block. The bytes are therefore varied but the same in every
  // run.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 167 + i / 256) % 256);
  struct Case {
    std::string what, text;
    bool holds;
  } cases[] = {
      {"the empty text", "", false},
      {"notes", "just some notes\r\nnothing: here\r\n", false},
      {"binary bytes", binary, false},
      {"a net line cut short", "net: \"N\" 1 0 0\r\n", true},
      {"one net line", "net: \"N\" 1 0 0 0 0 0 1\r\n", true},
      {"one part line", "part: U1\r\n", true},
      {"one marker", "[parts]\r\n", true},
      {"a design without its markers", testing::without_section_markers(demo), true},
  };
  progress::null_sink quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FPCBTypes::holds_design_lines(read_freepcb_text(c.text, quiet)), c.holds);
  }
  const FPCBTypes::designtype whole = read_freepcb_text(demo, quiet);
  // Row 7 of the table is the design without its markers; a row added before it moves this index.
  const FPCBTypes::designtype damaged = read_freepcb_text(cases[7].text, quiet);
  EXPECT_EQ(damaged.missing_markers.size(), 5u);
  EXPECT_EQ(damaged.parts.size(), whole.parts.size());
  EXPECT_EQ(damaged.nets.size(), whole.nets.size());
  // At least as many, not equally many: without the [footprints] marker the name lines are looked
  // for from the top, where a project_name line in the options also counts as one.
  EXPECT_GE(damaged.footprints.size(), whole.footprints.size());
}

// Files that went through other tools may end their lines with LF or CR alone, or mix them:
// they read exactly like the CR LF file.
TEST(ReadFreepcbText, AnyLineEndsReadLikeCrLf) {
  const std::string expected = dump_design(read_text(crlf(kDesign)).design);
  std::string cr_only = kDesign;
  for (char& c : cr_only) {
    if (c == '\n') c = '\r';
  }
  // The first half has CR LF and the second LF alone. The cut may fall inside a line, which does
  // no harm because crlf changes line ends and not the text between them.
  std::string mixed =
      crlf(kDesign.substr(0, kDesign.size() / 2)) + kDesign.substr(kDesign.size() / 2);
  struct Case {
    std::string name, text;
  } cases[] = {{"LF", kDesign}, {"CR", cr_only}, {"mixed", mixed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dump_design(read_text(c.text).design), expected);
  }
}

TEST(ReadFreepcbText, NothingAfterCtrlZIsRead) {
  const std::string text = crlf(kDesign);
  const std::size_t board = text.find("[board]");
  // The byte 0x1a is put right before [board]. The footprint ahead of it must be kept, while the
  // outline behind it is lost although its lines are still in the text.
  const auto result = read_text(text.substr(0, board) + '\x1a' + text.substr(board));
  EXPECT_EQ(result.design.footprints.size(), 1u);
  EXPECT_TRUE(result.design.board_outlines.empty());
}

TEST(ReadFreepcbFile, MissingFileReadsAsEmpty) {
  std::ostringstream out;
  progress::stream_sink console(out);
  const auto design = read_freepcb_file("/nonexistent/board.fpc", console);
  EXPECT_EQ(out.str(),
            ">Reading /nonexistent/board.fpc...\n"
            ">reading options...done.\n"
            ">reading footprints...done. 0 footprints found. \n"
            ">reading boardsection...done. 0 outline(s) found.\n"
            ">reading parts...done. 0 parts found.\n"
            ">reading nets...done. 0 nets found\n"
            ">File loaded, no errors found.\n");
  progress::null_sink quiet;
  EXPECT_EQ(dump_design(design), dump_design(read_freepcb_text("", quiet)));
  // The five markers are noted as missing, yet the console above reports no errors: the two are
  // kept apart, and a missing file passes as an empty design.
  EXPECT_EQ(design.missing_markers.size(), 5u);
}

TEST(ReadOptions, OptionsTextRunsUpToFootprints) {
  // "[options]" and its line end take 10 characters, so 489 more bring the marker to index 499. It
  // follows the filler on the same line, so it is also found away from the start of a line.
  const std::string filler(499 - 10, 'x');  // "[footprints]" starts at index 499
  struct Case {
    std::string name, text, expected;
  } cases[] = {
      {"from the top", "[options]\n" + filler + "[footprints]", "[options]\n" + filler},
      {"text before [options] is left out", "junk\n[options]\nkey: 1\n[footprints]\n",
       "[options]\nkey: 1\n"},
      {"without [options] everything before [footprints]", "key: 1\n[footprints]\n", "key: 1\n"},
      {"without [footprints] nothing", "[options]\nkey: 1\n", ""},
      {"[footprints] before [options]", "[footprints]\n[options]\nkey: 1\n", ""},
      {"[footprints] at the very start", "[footprints]\nkey: 1\n", ""},
      {"[footprints] right after [options]", "[options][footprints]", "[options]"},
      {"empty text", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // read_options runs alone here, without the driver, so the console holds its own line and
    // neither the opening nor the closing one.
    const auto result = testing::run_section(read_options, c.text);
    EXPECT_EQ(result.design.options_text, c.expected);
    EXPECT_EQ(result.console, ">reading options...done.\n");
  }
  // Checks the arithmetic of the filler, so that an edit to the first row cannot quietly move the
  // marker.
  EXPECT_EQ(cases[0].expected.size(), 499u);
}

}  // namespace
}  // namespace FpcbIO

namespace FpcbIO {
namespace {

// The tests of this suite share one reading of the example file. They must leave the design as it
// is, or the result of one would depend on which ran before it.
class ShippedExample : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The text is copied out of the stream because
  // the stream ends with this function.
  static void SetUpTestSuite() {
    std::ostringstream out;
    progress::stream_sink console(out);
    design_ = new FPCBTypes::designtype(
        read_freepcb_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc", console));
    console_ = new std::string(out.str());
  }
  // Frees what SetUpTestSuite made. The pointers are not cleared; a repeated run of the suite sets
  // them afresh before its tests use them.
  static void TearDownTestSuite() {
    delete design_;
    delete console_;
  }
  // Returns the first footprint of that name. An unknown name records a failure but still returns
  // an empty footprint, so the caller's ASSERT on the number of pins ends the test before a pin is
  // indexed.
  static const FPCBTypes::footprinttype& footprint(const std::string& name) {
    for (const auto& f : design_->footprints) {
      if (f.name == name) return f;
    }
    ADD_FAILURE() << "no footprint " << name;
    // Static, because the function returns a reference that has to outlive the call.
    static const FPCBTypes::footprinttype none;
    return none;
  }
  static FPCBTypes::designtype* design_;
  static std::string* console_;
};
FPCBTypes::designtype* ShippedExample::design_ = nullptr;
std::string* ShippedExample::console_ = nullptr;

TEST_F(ShippedExample, OptionsAndProgress) {
  // Compares the text up to the parts line, so the numbers of parts and nets in the example are
  // not fixed here; the closing line is looked for separately.
  EXPECT_EQ(console_->substr(0, console_->find(">reading parts")),
            ">Reading " MARVANE_SOURCE_DIR
            "/examples/demo_board.fpc...\n"
            ">reading options...done.\n"
            ">reading footprints...done. 6 footprints found. \n"
            ">reading boardsection...done. 1 outline(s) found.\n");
  EXPECT_NE(console_->find(">File loaded, no errors found.\n"), std::string::npos);
  // String options keep their quotes, both in the raw text and in the options field.
  EXPECT_EQ(lookup_option(design_->options_text, "project_name:"), "\"demo_board\"");
  EXPECT_EQ(lookup_option(design_->options_text, "n_copper_layers:"), "4");
  EXPECT_EQ(design_->options.project_name, "\"demo_board\"");
  EXPECT_EQ(design_->options.n_copper_layers, 4);
}

TEST_F(ShippedExample, Footprints) {
  std::string names;
  std::set<std::int32_t> shapes;
  for (const auto& f : design_->footprints) {
    names += f.name + " ";
    // In a sound file the declared count and the pins found agree. They are separate values, and
    // in a damaged file they can differ.
    ASSERT_EQ(f.pins.size(), static_cast<std::size_t>(f.n_pins)) << f.name;
    for (const auto& p : f.pins) {
      for (const auto* pad : {&p.top_pad, &p.inner_pad, &p.bottom_pad}) shapes.insert(pad->shape);
    }
  }
  EXPECT_EQ(names, "DIP8 SOT23 0805 HDR_1X3 TESTPOINT MTG_HOLE ");
  // The example uses each shape number from 0 to 6 on some pad, so a file that lost one would no
  // longer try that shape.
  EXPECT_EQ(shapes, (std::set<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));

  // MIL lengths with six decimals land on whole nanometres.
  const auto& dip = footprint("DIP8");
  ASSERT_EQ(dip.pins.size(), 8u);
  // 711200 is 28 mil and -7620000 is -300 mil at 25400 nm each. The width of 1600000 is no whole
  // number of mils: it takes 62.992126 mil, which gives 1600000.0004 before rounding.
  EXPECT_EQ(dip.pins[0].hole, 711200);
  EXPECT_EQ(dip.pins[0].top_pad.width, 1600000);
  EXPECT_EQ(dip.pins[0].top_pad.len1, 800000);
  EXPECT_EQ(dip.pins[3].y, -7620000);
  EXPECT_EQ(dip.pins[7].bottom_pad.shape, 5);
  ASSERT_EQ(dip.strokes.size(), 7u);
  EXPECT_EQ(dip.strokes[1].style, 2);
  EXPECT_EQ(dip.strokes[5].x2, -1016000);

  const auto& sot = footprint("SOT23");
  ASSERT_EQ(sot.pins.size(), 3u);
  EXPECT_EQ(sot.pins[0].x, -950000);
  EXPECT_EQ(sot.pins[0].angle, 90);
  EXPECT_EQ(sot.pins[0].inner_pad.shape, 0);
  EXPECT_EQ(sot.strokes.size(), 4u);  // two open polylines

  const auto& hole = footprint("MTG_HOLE");
  ASSERT_EQ(hole.pins.size(), 1u);
  EXPECT_EQ(hole.pins[0].name, "MOUNT1");
  EXPECT_EQ(hole.pins[0].inner_pad.width, 5080000);
  EXPECT_EQ(hole.pins[0].bottom_pad.shape, 1);
}

TEST_F(ShippedExample, BoardOutlineWithArcCorners) {
  ASSERT_EQ(design_->board_outlines.size(), 1u);
  const auto& outline = design_->board_outlines[0];
  // ncorners is the count declared on the outline line, corners the list actually read; the two
  // are checked separately.
  EXPECT_EQ(outline.ncorners, 8);
  ASSERT_EQ(outline.corners.size(), 8u);
  EXPECT_EQ(outline.corners[2].x, 50800000);
  EXPECT_EQ(outline.corners[2].y, 2540000);
  int arcs = 0;
  // Style 2 is counted as an arc here, which makes half of the eight corners.
  for (const auto& c : outline.corners) arcs += c.style == 2 ? 1 : 0;
  EXPECT_EQ(arcs, 4);
}

}  // namespace
}  // namespace FpcbIO
