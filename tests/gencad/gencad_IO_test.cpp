/*
 * Checks how a GencadType design becomes GenCAD text and how that text reaches the disk. The
 * GencadText tests call gencad_text in memory and compare the result, whole or by fragments, with
 * literal text; all but the empty-design one start from small_design and change a few fields. The
 * WriteGencad tests run write_gencad or staged_file in a folder of their own, then look at the
 * output file and at what else is left in the folder. Many checks index into small_design by
 * position, so reordering its lists breaks tests far away from it.
 */
#include "gencad/gencad_IO.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "text/progress.hpp"

namespace gencad_IO {
namespace {

using namespace CadTypes;
namespace fs = std::filesystem;

// The expected texts are written with LF line ends for reading; the file has CR LF.
std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A carriage return goes in before each line feed without looking at what precedes it, so the
    // text passed in must have bare LF ends; a CR LF pair would come out as CR CR LF.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Ends with a blank line so that kClosingSections can be appended directly. The order of the
// sections is part of what is compared.
const char* const kEmptySections = R"($TRACKS
$ENDTRACKS

$LAYERS
$ENDLAYERS

$BOARD
$ENDBOARD

$ARTWORKS
$ENDARTWORKS

$PADS
$ENDPADS

$PADSTACKS
$ENDPADSTACKS

$SHAPES
$ENDSHAPES

$DEVICES
$ENDDEVICES

$COMPONENTS
$ENDCOMPONENTS

$SIGNALS
$ENDSIGNALS

$ROUTES
$ENDROUTES

)";

// The last three sections never have content.
const char* const kClosingSections = R"($TESTPINS
$ENDTESTPINS

$POWERPINS
$ENDPOWERPINS

$MECH
$ENDMECH

)";

TEST(GencadText, EmptyDesignGivesEveryEmptySection) {
  GencadType gencad;
  // Without a known unit the lengths would be whole nanometres and the origin below would read "0
  // 0" instead of "0.000 0.000". The intertrack value is no length and stays a plain integer.
  gencad.header.units = "THOU";
  const std::string expected = crlf(std::string(R"($HEADER
GENCAD 1.4
USER ""
DRAWING ""
REVISION ""
CADID ""
UNITS THOU
ORIGIN 0.000 0.000
INTERTRACK 0
$ENDHEADER

)") + kEmptySections + kClosingSections);
  EXPECT_EQ(gencad_text(gencad), expected);
}

// Lengths are in nanometres and 25400 of them make one thou, so the expected text can be checked
// by hand. The values are picked to reach both the ordinary lines and the ones left out or written
// specially.
GencadType small_design() {
  GencadType g;
  // User and revision already carry their quotes and must not be quoted twice. The drawing path
  // gets quotes for its blank, with its backslashes left single. The empty first attribute still
  // produces a line.
  g.header = {"\"Username\"",
              "C:\\boards\\demo board.fpc",
              "\"01/02/2024 10:00:00\"",
              "demo",
              "THOU",
              0,
              -25400,
              5,
              {"", "scale 1"}};
  // 254000 / 25400 gives 10.000 and 100000 / 25400 gives 3.937, rounded to three decimals. The
  // second name holds a blank, so it is quoted.
  g.tracks = {{"LD254", 254000}, {"LD 100", 100000}};
  g.board.thickness = 1600000;
  // Each kind of outline element uses its own number of values: a line four, an arc six, a circle
  // three (centre and radius), a rectangle four.
  g.board.outline = {{kLine, 0, 0, 2540000, 0},
                     {kArc, 2540000, 0, 2540000, 254000, 2540000, 127000}};
  g.board.attributes = {"material FR4"};
  g.board.cutouts = {{"slot", {{kCircle, 254000, 254000, 25400}}, {"deep"}}};
  g.board.masks = {{"M1", 6, {{kRectangle, 0, 0, 50800, 25400}}, {}}};
  // The fourth value picks a track by index: 0 gives LD254, while 7 lies past the two tracks and
  // is written as an empty quoted name. The flag gives FILLED YES or FILLED 0.
  g.artworks = {{"logo", 4, true, 0, {{kLine, 0, 0, 25400, 25400}}, {"glossy"}},
                {"mark", 5, false, 7, {}, {}}};
  // Shape code 2 is ROUND. Code 0 has no name, which leaves two blanks in a row in "PAD odd  0",
  // and an element of kind 0 comes out as an empty line.
  g.pads = {{"r1524", 2, 0, {{kCircle, 0, 0, 762000}}, {}}, {"odd", 0, 0, {{0}}, {}}};
  g.padstacks = {{"padstack0", 812800, {{"r1524", 3, 0, 0}, {"odd", 7, 90, 1}}}};
  // The height is written in millimetres whatever the header's unit is: 1500000 nm gives 1.5MM,
  // padded on the left. The second shape has an empty insert and height 0, and both of those lines
  // are left out.
  g.shapes = {{"DIP 8",
               {"kind dip"},
               {{kLine, -25400, 0, 25400, 0}},
               "TH",
               1500000,
               {{"F1", "padstack0", 0, 50800, 1, 0, 0}},
               {{"1", "padstack0", 0, 0, 3, 90, 0}, {"pin 2", "padstack0", 254000, 0, 3, 0, 2}},
               {{"logo", 12700, 0, 45, 1}}},
              {"EMPTY", {}, {}, "", 0, {}, {}, {}}};
  // Empty texts and a pin count of 0 drop their lines, so R_only is a single DEVICE line. Pin 1
  // has just a description and pin 2 just a function, giving one line each.
  g.devices = {{"100 nF_0805",
                "",
                "",
                "100 nF",
                "",
                "",
                "",
                "",
                "",
                "0805",
                2,
                {{"1", "anode", ""}, {"2", "", "k"}}},
               {"R_only", "", "", "", "", "", "", "", "", "", 0, {}}};
  // C1 has mirror code 2 and flip code 1, written MIRRORY FLIP, and its empty shape name still
  // appears as a pair of quotes. U1 has layer code 0, which falls through to the inner layers as
  // INNER-10.
  g.components = {{"C1",
                   "100 nF_0805",
                   2540000,
                   -1270000,
                   2,
                   180,
                   "",
                   2,
                   1,
                   {{"logo", 0, 0, 0, 0}},
                   {{"F1", "padstack0", 25400, 0, 2, 0, 0}},
                   {"x"}},
                  {"U1", "R_only", 0, 0, 0, 0, "DIP 8", 0, 0, {}, {}, {}}};
  g.signals = {{"GND", {{"C1", "1"}, {"U1", "pin 2"}}}, {"N$2", {}}};
  // The two pieces of GND share track and layer, yet both lines are repeated for each. A via's
  // last length is 15.000 for 381000 nm but a bare 0 for zero. N3 has neither pieces nor vias, so
  // no ROUTE line appears for it.
  g.routes = {{"GND",
               {{"LD254", 254000, 1, {{kLine, 0, 0, 254000, 0}}},
                {"LD254", 254000, 1, {{kLine, 254000, 0, 254000, 254000}}}},
               {{"padstack0", 254000, 508000, 3, 381000, "via1"}}},
              {"VCC", {}, {{"padstack0", 0, 0, 3, 0, "via2"}}},
              {"N3", {}, {}}};
  // These lists are filled on purpose: their sections must be written empty all the same.
  g.testpins.resize(2);
  g.powerpins.resize(1);
  return g;
}

TEST(GencadText, SmallDesignByteForByte) {
  // Blanks at line ends count here: the line for the empty attribute is "ATTRIBUTE" followed by
  // one blank. An editor that strips trailing blanks would make this test fail.
  const std::string expected = crlf(std::string(R"($HEADER
GENCAD 1.4
USER "Username"
DRAWING "C:\boards\demo board.fpc"
REVISION "01/02/2024 10:00:00"
CADID demo
UNITS THOU
ORIGIN 0.000 -1.000
INTERTRACK 5
ATTRIBUTE 
ATTRIBUTE scale 1
$ENDHEADER

$TRACKS
TRACK LD254 10.000
TRACK "LD 100" 3.937
$ENDTRACKS

$LAYERS
$ENDLAYERS

$BOARD
THICKNESS 62.992
LINE 0.000 0.000 100.000 0.000
ARC 100.000 0.000 100.000 10.000 100.000 5.000
ATTRIBUTE material FR4
CUTOUT slot
CIRCLE 10.000 10.000 1.000
ATTRIBUTE deep
MASK M1 SOLDERMASK_TOP
RECTANGLE 0.000 0.000 2.000 1.000
$ENDBOARD

$ARTWORKS
ARTWORK logo
LAYER SILKSCREEN_TOP
TRACK LD254
FILLED YES
LINE 0.000 0.000 1.000 1.000
ATTRIBUTE glossy
ARTWORK mark
LAYER SILKSCREEN_BOTTOM
TRACK ""
FILLED 0
$ENDARTWORKS

$PADS
PAD r1524 ROUND 0
CIRCLE 0.000 0.000 30.000
PAD odd  0

$ENDPADS

$PADSTACKS
PADSTACK padstack0 32.000
PAD r1524 ALL 0 0
PAD odd SOLDERMASK_BOTTOM 90 MIRRORX
$ENDPADSTACKS

$SHAPES
SHAPE "DIP 8"
ATTRIBUTE kind dip
LINE -1.000 0.000 1.000 0.000
INSERT TH
HEIGHT          1.5MM
FID F1 padstack0 0.000 2.000 TOP 0 0
PIN 1 padstack0 0.000 0.000 ALL 90 0
PIN "pin 2" padstack0 10.000 0.000 ALL 0 MIRRORY
ARTWORK logo 0.500 0.000 45 MIRRORX
SHAPE EMPTY
$ENDSHAPES

$DEVICES
DEVICE "100 nF_0805"
VALUE "100 nF"
PACKAGE 0805
PINCOUNT 2
PINDESC 1 anode
PINFUNCT 2 k
DEVICE R_only
$ENDDEVICES

$COMPONENTS
COMPONENT C1
DEVICE "100 nF_0805"
LAYER BOTTOM
ROTATION 180
PLACE 100.000 -50.000
SHAPE "" MIRRORY FLIP
ARTWORK logo 0.000 0.000 0 0
FID F1 padstack0 1.000 0.000 BOTTOM 0 0
ATTRIBUTE x
COMPONENT U1
DEVICE R_only
LAYER INNER-10
ROTATION 0
PLACE 0.000 0.000
SHAPE "DIP 8" 0 0
$ENDCOMPONENTS

$SIGNALS
SIGNAL GND
NODE C1 1
NODE U1 "pin 2"
SIGNAL N$2
$ENDSIGNALS

$ROUTES
ROUTE GND
LAYER TOP
TRACK LD254
LINE 0.000 0.000 10.000 0.000
LAYER TOP
TRACK LD254
LINE 10.000 0.000 10.000 10.000
VIA padstack0 10.000 20.000 ALL 15.000 via1
ROUTE VCC
VIA padstack0 0.000 0.000 ALL 0 via2
$ENDROUTES

)") + kClosingSections);
  EXPECT_EQ(gencad_text(small_design()), expected);
}

// Every place that writes a name or text of the design quotes one that holds a blank.
TEST(GencadText, NamesWithBlanksAreQuotedEverywhere) {
  // Pairs one change to small_design with a fragment the text must then contain. The track name
  // appears twice because artworks refer to tracks by index, so a single change shows both in the
  // track list and in the artwork.
  struct Case {
    std::function<void(GencadType&)> name;  // sets one name or text to "a b"
    // Takes in enough of the neighbouring text to tie the match to one place. DEVICE, for example,
    // is written both in the device list and under a component, and what follows it ($ENDDEVICES
    // or LAYER) tells the two apart.
    std::string line;
  } cases[] = {
      {[](GencadType& g) { g.header.user = "a b"; }, "USER \"a b\""},
      {[](GencadType& g) { g.header.revision = "a b"; }, "REVISION \"a b\""},
      {[](GencadType& g) { g.header.cadid = "a b"; }, "CADID \"a b\""},
      {[](GencadType& g) { g.tracks[0].name = "a b"; }, "TRACK \"a b\" 10.000"},
      {[](GencadType& g) { g.tracks[0].name = "a b"; }, "TRACK \"a b\"\r\nFILLED YES"},
      {[](GencadType& g) { g.board.cutouts[0].name = "a b"; }, "CUTOUT \"a b\""},
      {[](GencadType& g) { g.board.masks[0].name = "a b"; }, "MASK \"a b\" SOLDERMASK_TOP"},
      {[](GencadType& g) { g.artworks[0].name = "a b"; }, "ARTWORK \"a b\"\r\nLAYER"},
      {[](GencadType& g) { g.shapes[0].artworks[0].name = "a b"; }, "ARTWORK \"a b\" 0.500"},
      {[](GencadType& g) { g.pads[0].name = "a b"; }, "PAD \"a b\" ROUND 0"},
      {[](GencadType& g) { g.padstacks[0].name = "a b"; }, "PADSTACK \"a b\" 32.000"},
      {[](GencadType& g) { g.padstacks[0].pads[0].pad = "a b"; }, "PAD \"a b\" ALL 0 0"},
      {[](GencadType& g) { g.shapes[1].name = "a b"; }, "SHAPE \"a b\"\r\n"},
      {[](GencadType& g) { g.shapes[0].insert = "a b"; }, "INSERT \"a b\""},
      {[](GencadType& g) { g.shapes[0].pins[0].name = "a b"; }, "PIN \"a b\" padstack0 0.000"},
      {[](GencadType& g) { g.shapes[0].fids[0].padstack = "a b"; }, "FID F1 \"a b\" 0.000"},
      {[](GencadType& g) { g.devices[1].name = "a b"; }, "DEVICE \"a b\"\r\n$ENDDEVICES"},
      {[](GencadType& g) { g.devices[1].part = "a b"; }, "PART \"a b\""},
      {[](GencadType& g) { g.devices[1].type = "a b"; }, "TYPE \"a b\""},
      {[](GencadType& g) { g.devices[1].style = "a b"; }, "STYLE \"a b\""},
      {[](GencadType& g) { g.devices[1].ntol = "5 %"; }, "NTOL \"5 %\""},
      {[](GencadType& g) { g.devices[1].ptol = "a\"b"; }, "PTOL \"a\\\"b\""},
      {[](GencadType& g) { g.devices[1].volts = "a b"; }, "VOLTS \"a b\""},
      {[](GencadType& g) { g.devices[1].desc = "a b"; }, "DESC \"a b\""},
      {[](GencadType& g) { g.devices[0].pininfo[0].pin = "a b"; }, "PINDESC \"a b\" anode"},
      {[](GencadType& g) { g.devices[0].pininfo[0].desc = "a b"; }, "PINDESC 1 \"a b\""},
      {[](GencadType& g) { g.devices[0].pininfo[1].funct = "a b"; }, "PINFUNCT 2 \"a b\""},
      {[](GencadType& g) { g.components[1].name = "a b"; }, "COMPONENT \"a b\""},
      {[](GencadType& g) { g.components[1].device = "a b"; }, "DEVICE \"a b\"\r\nLAYER"},
      {[](GencadType& g) { g.signals[1].name = "a b"; }, "SIGNAL \"a b\""},
      {[](GencadType& g) { g.signals[0].nodes[0].component = "a b"; }, "NODE \"a b\" 1"},
      {[](GencadType& g) { g.routes[0].name = "a b"; }, "ROUTE \"a b\""},
      {[](GencadType& g) { g.routes[0].routs[0].track = "a b"; }, "TOP\r\nTRACK \"a b\"\r\n"},
      {[](GencadType& g) { g.routes[1].vias[0].padstack = "a b"; }, "VIA \"a b\" 0.000"},
      {[](GencadType& g) { g.routes[1].vias[0].via_name = "a b"; }, "ALL 0 \"a b\""},
      {[](GencadType& g) { g.routes[1].vias[0].via_name = ""; }, "ALL 0 \"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh design per case, so that an "a b" set by an earlier case cannot satisfy a later
    // search.
    GencadType g = small_design();
    c.name(g);
    EXPECT_NE(gencad_text(g).find(c.line), std::string::npos);
  }
}

TEST(GencadText, KeywordsAttributesAndLeftOutLinesStayAsTheyAre) {
  GencadType g = small_design();
  // The unit is still printed as given, without quotes in spite of its blank.
  g.header.units = "MM 2";  // not a unit: lengths fall back to nanometres
  // Attributes go out verbatim, with blanks and double quotes neither quoted nor escaped.
  g.header.attributes = {"a b \"c\""};
  // With the value and the first pin's description emptied, the VALUE and PINDESC lines vanish,
  // while PINCOUNT stays 2 because it is a stored number and not a count of the lines written.
  g.devices[0].value = "";
  g.devices[0].pininfo[0].desc.clear();
  const std::string text = gencad_text(g);
  EXPECT_NE(text.find("\r\nUNITS MM 2\r\nORIGIN 0 -25400\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nATTRIBUTE a b \"c\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("DEVICE \"100 nF_0805\"\r\nPACKAGE 0805\r\nPINCOUNT 2\r\nPINFUNCT 2 k\r\n"),
            std::string::npos);
}

TEST(GencadText, StrictQuotesFreeTextsAndDropsCadid) {
  GencadType g = small_design();
  g.header.user = "";
  g.header.drawing = "demo.fpc";
  // Fills in each optional field, so that no line of the device is left out and the quoting can be
  // seen on all of them. The single pin has both a description and a function and therefore gives
  // two lines. The tolerances stay bare even in strict output.
  g.devices[1] = {"R_only", "RC0805", "R",          "10k",  "SMD", "5%",
                  "5%",     "50",     "thick film", "0805", 2,     {{"1", "end", "pass"}}};
  write_options strict;
  strict.strict = true;
  const std::string text = gencad_text(g, strict);
  // UNITS must follow REVISION directly, which shows that the CADID line is gone without leaving
  // an empty line in its place.
  EXPECT_NE(text.find(crlf(R"($HEADER
GENCAD 1.4
USER ""
DRAWING "demo.fpc"
REVISION "01/02/2024 10:00:00"
UNITS THOU
)")),
            std::string::npos);
  EXPECT_EQ(text.find("CADID"), std::string::npos);
  EXPECT_NE(text.find(crlf(R"(DEVICE R_only
PART "RC0805"
TYPE "R"
VALUE "10k"
STYLE "SMD"
NTOL 5%
PTOL 5%
VOLTS "50"
DESC "thick film"
PACKAGE "0805"
PINCOUNT 2
PINDESC 1 "end"
PINFUNCT 1 "pass"
)")),
            std::string::npos);
  // Names keep the ordinary rule, and texts the ordinary rule already quotes stay as they are.
  EXPECT_NE(text.find(crlf("DEVICE \"100 nF_0805\"\nVALUE \"100 nF\"\nPACKAGE \"0805\"\n")),
            std::string::npos);
  // The device name is quoted here because of its blank, not because of the strict option; C1 and
  // the pin name 1 have no such reason and stay bare.
  EXPECT_NE(text.find("\r\nCOMPONENT C1\r\nDEVICE \"100 nF_0805\"\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nPIN 1 padstack0 "), std::string::npos);

  // Without the option the same design keeps its CADID and writes plain texts bare.
  const std::string ordinary = gencad_text(g);
  // Same design as in the strict half, so the option alone accounts for the differences.
  EXPECT_NE(ordinary.find("\r\nCADID demo\r\n"), std::string::npos);
  EXPECT_NE(ordinary.find("\r\nDRAWING demo.fpc\r\n"), std::string::npos);
  EXPECT_NE(ordinary.find("\r\nPART RC0805\r\n"), std::string::npos);
}

// What strict readers refuse is written otherwise in strict output, and as it was by default.
TEST(GencadText, StrictOutputForStrictReaders) {
  GencadType g = small_design();
  // A dollar sign is legal in an ordinary bare name but makes strict output quote it. R$X is set
  // on the device and on the component that uses it, since both places must be written alike.
  g.routes[0].name = "GND$1";
  g.devices[1].name = "R$X";
  g.components[1].device = "R$X";
  // A double quote cannot stay in a strict name and becomes a single one: C"1 is written C'1. The
  // signal's node gets the same name, so the reference must still match the component after the
  // change.
  g.components[0].name = "C\"1";
  g.signals[0].nodes[0].component = "C\"1";
  // A device's part text is mostly its name: the name changed is reported once.
  g.devices[0].name = g.devices[0].part = g.components[0].device = "D\"0";
  // Lists the same places for both modes. Strict output turns the blanks of shape and pin names
  // into underscores and ends the CUTOUT line with a blank; ordinary output quotes such names and
  // escapes the inner quote instead.
  struct Case {
    bool strict;
    std::vector<std::string> lines;
  } cases[] = {
      {true,
       {"SIGNAL \"N$2\"", "ROUTE \"GND$1\"", "DEVICE \"R$X\"\r\n$ENDDEVICES",
        "DEVICE \"R$X\"\r\nLAYER", "CUTOUT slot \r\n", "COMPONENT C'1", "NODE C'1 1",
        "SHAPE DIP_8\r\n", "NODE U1 pin_2"}},
      {false,
       {"SIGNAL N$2", "ROUTE GND$1", "DEVICE R$X\r\n$ENDDEVICES", "CUTOUT slot\r\n",
        "COMPONENT \"C\\\"1\"", "NODE \"C\\\"1\" 1", "SHAPE \"DIP 8\"\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strict);
    std::vector<replaced_name> replaced;
    const std::string text = gencad_text(g, {.strict = c.strict}, &replaced);
    for (const std::string& line : c.lines) {
      // The line break put in front makes the match start at the beginning of a line.
      EXPECT_NE(text.find("\r\n" + line), std::string::npos) << line;
    }
    const auto quote = std::find_if(replaced.begin(), replaced.end(),
                                    [](const replaced_name& r) { return r.name == "C\"1"; });
    // The changed name must be reported in strict output and must be absent from the report
    // otherwise, because escaping the quote loses nothing.
    EXPECT_EQ(quote != replaced.end(), c.strict);
    if (quote != replaced.end()) {
      EXPECT_EQ(quote->changes, name_change::double_quotes);
    }
    // This name stands in three fields of the design, yet the report may hold it once.
    EXPECT_EQ(std::count_if(replaced.begin(), replaced.end(),
                            [](const replaced_name& r) { return r.name == "D\"0"; }),
              c.strict ? 1 : 0);
  }
}

// A name whose bytes are replaced may come out as another name is written: it is suffixed past
// every name the design writes, at any place, and past the other changed names; each change is
// reported once, with the field written.
TEST(GencadText, NamesWrittenAlikeStayApart) {
  write_options strict;
  strict.strict = true;
  // Each entry puts the plain name "a?b" at one place. The first component's name and the first
  // node's component are not among them, because the loop below overwrites those two.
  const std::function<void(GencadType&)> places[] = {
      [](GencadType& g) { g.tracks[0].name = "a?b"; },
      [](GencadType& g) { g.board.cutouts[0].name = "a?b"; },
      [](GencadType& g) { g.board.masks[0].name = "a?b"; },
      [](GencadType& g) { g.artworks[0].name = "a?b"; },
      [](GencadType& g) { g.pads[0].name = "a?b"; },
      [](GencadType& g) { g.padstacks[0].name = "a?b"; },
      [](GencadType& g) { g.padstacks[0].pads[0].pad = "a?b"; },
      [](GencadType& g) { g.shapes[1].name = "a?b"; },
      [](GencadType& g) { g.shapes[0].insert = "a?b"; },
      [](GencadType& g) { g.shapes[0].pins[0].name = "a?b"; },
      [](GencadType& g) { g.shapes[0].fids[0].padstack = "a?b"; },
      [](GencadType& g) { g.shapes[0].artworks[0].name = "a?b"; },
      [](GencadType& g) { g.devices[1].name = "a?b"; },
      [](GencadType& g) { g.devices[0].pininfo[0].pin = "a?b"; },
      [](GencadType& g) { g.components[1].name = "a?b"; },
      [](GencadType& g) { g.components[1].device = "a?b"; },
      [](GencadType& g) { g.components[1].shape = "a?b"; },
      [](GencadType& g) { g.components[0].artworks[0].name = "a?b"; },
      [](GencadType& g) { g.components[0].fids[0].name = "a?b"; },
      [](GencadType& g) { g.signals[1].name = "a?b"; },
      [](GencadType& g) { g.signals[0].nodes[1].component = "a?b"; },
      [](GencadType& g) { g.signals[0].nodes[1].pin = "a?b"; },
      [](GencadType& g) { g.routes[0].name = "a?b"; },
      [](GencadType& g) { g.routes[0].routs[0].track = "a?b"; },
      [](GencadType& g) { g.routes[1].vias[0].padstack = "a?b"; },
      [](GencadType& g) { g.routes[1].vias[0].via_name = "a?b"; },
  };
  for (std::size_t k = 0; k < std::size(places); ++k) {
    SCOPED_TRACE(k);
    GencadType g = small_design();
    places[k](g);
    // The control byte in the middle is written as a question mark, which would give "a?b", the
    // name already taken at the place under test. The result therefore has to become "a?b_2".
    const std::string changed{'a', '\x01', 'b'};
    g.components[0].name = changed;
    // The node refers to the component by name, so both must get the same suffix or the connection
    // would be lost.
    g.signals[0].nodes[0].component = changed;
    std::vector<replaced_name> replaced;
    const std::string text = gencad_text(g, strict, &replaced);
    EXPECT_NE(text.find("\r\nCOMPONENT a?b_2\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nNODE a?b_2 1\r\n"), std::string::npos);
    // The design's names with blanks are changed too: each named once.
    const auto is_changed = [&](const replaced_name& r) { return r.name == changed; };
    // Asserted, not merely expected: the next line dereferences the search result, which would be
    // the end iterator if the name had not been reported.
    ASSERT_EQ(std::count_if(replaced.begin(), replaced.end(), is_changed), 1);
    const replaced_name& r = *std::find_if(replaced.begin(), replaced.end(), is_changed);
    // Both reasons are kept as bits of one value: the byte replaced and the suffix added.
    EXPECT_EQ(r.changes, name_change::control_bytes | name_change::suffixed);
    EXPECT_EQ(r.written, "a?b_2");
  }

  // Many names that all come out "A??" (and one quoted): one try each, all apart. Texts that are
  // no names may come out alike.
  GencadType g = small_design();
  // The last two bytes count k in base 128 from 128 up, so the 300 names differ while both bytes
  // come out as question marks. For k = 299 they are 171 and 130.
  for (int k = 0; k < 300; ++k) {
    g.components.push_back(g.components[1]);
    g.components.back().name = {'A', static_cast<char>(128 + k % 128),
                                static_cast<char>(128 + k / 128)};
  }
  g.components.back().name = g.components.back().name.str() + " x";
  // Tolerances are texts and not names, so nothing refers to them and two equal results need no
  // suffix.
  g.devices[1].ntol = std::string{'\xb1', '5'};
  g.devices[1].ptol = g.devices[1].ntol;
  std::vector<replaced_name> replaced;
  const std::string text = gencad_text(g, strict, &replaced);
  EXPECT_NE(text.find("\r\nCOMPONENT A??\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nCOMPONENT A??_299\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nCOMPONENT A??_x\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nNTOL ?5\r\nPTOL ?5\r\n"), std::string::npos);
  std::set<std::string> written;
  for (const replaced_name& r : replaced) {
    if ((r.changes & name_change::suffixed) != 0) written.insert(r.written.str());
  }
  EXPECT_EQ(written.size(), 298u);
}

// A fresh folder per test, removed afterwards.
class WriteGencad : public ::testing::Test {
 protected:
  // mkdtemp overwrites the six X characters in place, which is why it is given the string's own
  // buffer; the pattern then holds the real folder name.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "marvane_gencad_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The error code overload keeps a failed clean-up from throwing out of the test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Lists paths relative to the test folder, subfolders included. The tests compare this set to
  // show that no temporary file stays behind.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) {
      names.insert(fs::relative(e.path(), dir_).string());
    }
    return names;
  }

  // Read in binary so that CR LF survives. A file that cannot be opened gives an empty string, not
  // an error.
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static void put(const fs::path& path, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
  }

  fs::path dir_;
};

// Over a megabyte of text, so the file is written in several chunks.
GencadType big_design() {
  GencadType g = small_design();
  SIGNALtype s;
  s.name = "BUS";
  // A node line with a six-digit number takes 22 bytes, as in NODE U100000 "pin 7" with its line
  // end, so the whole list comes to a little over 4 million bytes.
  for (int i = 0; i < 200000; ++i) s.nodes.push_back({"U" + std::to_string(i), "pin 7"});
  g.signals.push_back(s);
  return g;
}

TEST_F(WriteGencad, ReplacesTheOutputWithTheWholeText) {
  const fs::path output = dir_ / "board.CAD";
  put(output, "old");
  const GencadType gencad = big_design();
  std::ostringstream log;
  progress::stream_sink console(log);
  write_gencad(gencad, output.string(), console);
  EXPECT_EQ(log.str(), ">writing GENCAD file....done.\n");
  const std::string text = contents(output);
  // Guards the test itself: if the design shrank, the writing in chunks would no longer be
  // exercised.
  EXPECT_GT(text.size(), std::size_t{2} << 20);
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of text on a mismatch.
  EXPECT_TRUE(text == gencad_text(gencad)) << "the file differs from gencad_text";
  EXPECT_EQ(entries(), std::set<std::string>{"board.CAD"});
}

// The caller hears once the whole text is in the file, before it replaces the output, and may
// take the thread that lets go of the file replaced; the output is the whole text either way.
TEST_F(WriteGencad, SaysWhenWrittenAndHandsOnTheReplacedFilesThread) {
  const fs::path output = dir_ / "board.CAD";
  const GencadType gencad = big_design();
  for (const bool replacing : {true, false}) {
    SCOPED_TRACE(replacing);
    fs::remove(output);
    if (replacing) put(output, "old");
    // Declared before the options that point to it, so it outlives the call. Were the test to end
    // early, its destructor would join the thread.
    std::jthread letting_go;
    int told = 0;
    write_options options;
    options.letting_go = &letting_go;
    // At the moment of the call the output path must still show its former state: the old contents
    // when replacing, no file otherwise.
    options.written = [&](const std::vector<replaced_name>&) {
      ++told;
      EXPECT_EQ(fs::exists(output) ? contents(output) : "", replacing ? "old" : "");
    };
    progress::null_sink quiet;
    write_gencad(gencad, output.string(), quiet, options);
    EXPECT_EQ(told, 1);
    // There is a thread to hand over just when an old file was replaced; with nothing to let go
    // of, the object stays empty.
    EXPECT_EQ(letting_go.joinable(), replacing);
    if (letting_go.joinable()) letting_go.join();
    EXPECT_TRUE(contents(output) == gencad_text(gencad)) << "the file differs from gencad_text";
    EXPECT_EQ(entries(), std::set<std::string>{"board.CAD"});
  }
}

TEST_F(WriteGencad, FailureLeavesNothingBehind) {
  put(dir_ / "plain", "a file, not a folder");
  fs::create_directory(dir_ / "taken.CAD");
  // The three ways to fail are a folder that does not exist, a parent that is a plain file, and an
  // output path that is itself a folder.
  struct Case {
    std::string output;  // relative to the test folder
  } cases[] = {
      {"missing/board.CAD"},
      {"plain/board.CAD"},
      {"taken.CAD"},
  };
  const std::set<std::string> before = entries();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string output = (dir_ / c.output).string();
    std::ostringstream log;
    progress::stream_sink console(log);
    try {
      write_gencad(small_design(), output, console);
      ADD_FAILURE() << "no error";
    } catch (const std::system_error& e) {
      // The message must name the path the caller asked for, not the temporary file's.
      EXPECT_NE(std::string(e.what()).find(output), std::string::npos) << e.what();
    }
    // The opening words are logged before the failure, and the closing "done." must not follow.
    EXPECT_EQ(log.str(), ">writing GENCAD file....");
    EXPECT_EQ(entries(), before);
  }
}

// Whoever removes temporary files on a signal is told of the temporary file before it is made
// and again once it is, so that a signal in between still finds it.
class recording_temporaries final : public gencad_IO::temporary_files {
 public:
  // Remembers the path so that the later calls, which receive just the ticket, can look whether
  // the file exists. The 7 is an arbitrary ticket that has to come back unchanged.
  int enter(const std::string& path) noexcept override {
    path_ = path;
    return note("enter", 7);
  }
  void created(int ticket) noexcept override { note("created", ticket); }
  void leave(int ticket) noexcept override { note("leave", ticket); }
  std::vector<std::string> calls;

 private:
  int note(const char* call, int ticket) {
    // The inner parentheses build a std::string first; call and " " are both C strings and could
    // not be added to each other.
    calls.push_back(call + (" " + std::to_string(ticket)) +
                    (fs::exists(path_) ? " made" : " not made"));
    return ticket;
  }
  fs::path path_;
};

TEST_F(WriteGencad, TemporaryNotedBeforeItIsMade) {
  for (const bool committed : {true, false}) {
    SCOPED_TRACE(committed);
    recording_temporaries temporaries;
    {
      // Lives in a block of its own so that its destructor has run before the checks. Committed or
      // not, the temporary path must no longer exist by the time leave is called.
      gencad_IO::staged_file file((dir_ / (committed ? "a.CAD" : "b.CAD")).string(), &temporaries);
      file.write("text");
      if (committed) file.commit();
    }
    EXPECT_EQ(temporaries.calls,
              (std::vector<std::string>{"enter 7 not made", "created 7 made", "leave 7 not made"}));
    EXPECT_EQ(fs::exists(dir_ / (committed ? "a.CAD" : "b.CAD")), committed);
  }
}

// A file of several times the 8 MB handed to the disk at once, synced meanwhile on a thread of
// its own: committed, it holds the whole text; not committed, it goes and the output stays.
TEST_F(WriteGencad, LargeFileSyncedAsItIsWritten) {
  const fs::path output = dir_ / "large.CAD";
  std::string piece(std::size_t{1} << 20, 'x');
  // Puts a letter at each 64th byte that varies with the offset (a at 0, m at 64), so that shifted
  // data would differ from the piece.
  for (std::size_t k = 0; k < piece.size(); k += 64) piece[k] = static_cast<char>('a' + k % 26);
  for (const bool committed : {false, true}) {
    SCOPED_TRACE(committed);
    put(output, "old");
    {
      // Twenty pieces of 1 MiB go in. When commit is not called, leaving the block must discard
      // them all.
      gencad_IO::staged_file file(output.string());
      for (int k = 0; k < 20; ++k) file.write(piece);
      if (committed) file.commit();
    }
    const std::string text = contents(output);
    if (committed) {
      // Asserted because substr below throws if the text is shorter than 19 pieces.
      ASSERT_EQ(text.size(), 20 * piece.size());
      EXPECT_TRUE(text.substr(19 * piece.size()) == piece);
    } else {
      EXPECT_EQ(text, "old");
    }
    EXPECT_EQ(entries(), std::set<std::string>{"large.CAD"});
  }
}

// A write that fails midway (the file-size limit reached) leaves the old output as it was.
TEST_F(WriteGencad, FailureMidwayKeepsTheOldOutput) {
  const fs::path output = dir_ / "board.CAD";
  put(output, "old contents");
  const GencadType gencad = big_design();
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  // The file-size limit applies to a whole process, so the failing write runs in a child and the
  // test process keeps its own limits. The child reports back through the pipe.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_ends[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    // 64 KiB is far less than the text, so the limit is reached partway. With SIGXFSZ ignored, the
    // write returns an error instead of ending the child.
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::ostringstream log;
    progress::stream_sink console(log);
    std::string message = "no error";
    try {
      write_gencad(gencad, output.string(), console);
    } catch (const std::system_error& e) {
      message = e.what();
    }
    message += "|" + log.str();
    // The child must then leave through _exit: returning from here would run TearDown and remove
    // the folder the parent still has to inspect.
    [[maybe_unused]] auto n = ::write(pipe_ends[1], message.data(), message.size());
    ::_exit(0);
  }
  ::close(pipe_ends[1]);
  std::string message;
  char buffer[4096];
  // Reads until end of file, which comes only once all write ends are closed; that is why the
  // parent has closed its own copy first. Reading before waitpid also means the child cannot stall
  // on a full pipe.
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(message.find("cannot write " + output.string() + ": File too large"), std::string::npos)
      << message;
  // Everything from the bar on is the child's log: the opening words without "done.".
  EXPECT_EQ(message.substr(message.find('|')), "|>writing GENCAD file....");
  EXPECT_EQ(contents(output), "old contents");
  EXPECT_EQ(entries(), std::set<std::string>{"board.CAD"});
}

}  // namespace
}  // namespace gencad_IO
