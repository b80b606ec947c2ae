// `marvane --check` run as its users run it: each finding compiler style, the counts, the exit
// status, and the JSON report.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "process.hpp"

namespace {

using testing_support::contains;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::scratch_dir;

// A file that holds together but for a CADID line (6) and a node on a pin its shape lacks (39).
const char kBroken[] =
    "$HEADER\r\nGENCAD 1.4\r\nUSER \"u\"\r\nDRAWING \"d\"\r\nREVISION \"r\"\r\nCADID x\r\n"
    "UNITS THOU\r\nORIGIN 0 0\r\nINTERTRACK 0\r\n$ENDHEADER\r\n$TRACKS\r\nTRACK T1 10\r\n"
    "$ENDTRACKS\r\n$PADS\r\nPAD P1 ROUND 0\r\n$ENDPADS\r\n$PADSTACKS\r\nPADSTACK S1 0\r\n"
    "PAD P1 TOP 0 0\r\n$ENDPADSTACKS\r\n$SHAPES\r\nSHAPE SH1\r\nPIN 1 S1 0 0 TOP 0 0\r\n"
    "$ENDSHAPES\r\n$DEVICES\r\nDEVICE D1\r\n$ENDDEVICES\r\n$COMPONENTS\r\nCOMPONENT U1\r\n"
    "DEVICE D1\r\nLAYER TOP\r\nROTATION 0\r\nPLACE 0 0\r\nSHAPE SH1 0 0\r\n$ENDCOMPONENTS\r\n"
    "$SIGNALS\r\nSIGNAL N1\r\nNODE U1 1\r\nNODE U1 2\r\n$ENDSIGNALS\r\n$ROUTES\r\nROUTE N1\r\n"
    "VIA S1 0 0 ALL 0 v1\r\n$ENDROUTES\r\n";

TEST(CheckProgram, Runs) {
  scratch_dir dir;
  dir.write("broken.CAD", kBroken);
  dir.write("demo_board.fpc", read_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc"));
  ASSERT_EQ(run_program({"--strict", "demo_board.fpc", "strict.CAD"}, dir.path()).status, 0);
  ASSERT_EQ(run_program({"demo_board.fpc", "plain.CAD"}, dir.path()).status, 0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> out, err;  // texts each stream contains
  } cases[] = {
      {{"--check", "broken.CAD"},
       3,
       {"broken.CAD:6: warning: CADID is no header line of GenCAD 1.4: OpenBoardView refuses the "
        "file (the strict parser skips it)\n"
        "broken.CAD:39: error: signal N1 has a node on pin 2 of component U1, whose shape SH1 "
        "has no such pin\n"
        "broken.CAD: 1 shape, 1 component, 1 signal, 2 nodes, 1 route, 1 via: 1 error, 1 "
        "warning, 0 notes\n"},
       {}},
      {{"--check", "--quiet", "broken.CAD"}, 3, {"broken.CAD:39: error: "}, {}},
      {{"--check", "strict.CAD"},
       0,
       {"strict.CAD: 6 shapes, 10 components, 7 signals, 25 nodes, 6 routes, 3 vias: 0 errors, "
        "0 warnings, 0 notes\n"},
       {}},
      {{"--check", "none.CAD"}, 2, {}, {"marvane: file not found: none.CAD\n"}},
      // A check converts nothing: no batch, nor an option that only a conversion takes.
      {{"--check", "plain.CAD", "strict.CAD", "broken.CAD"},
       2,
       {},
       {"marvane: option '--check' takes one GenCAD file (and its design)\n"}},
      {{"--check", "-o", "out", "plain.CAD"},
       2,
       {},
       {"marvane: option '-o' does not go with '--check', which converts nothing\n"}},
      {{"--check", "plain.CAD", "--svg", "p.svg"},
       2,
       {},
       {"marvane: option '--svg' does not go with '--check', which converts nothing\n"}},
      {{"-j2", "--check", "--no-verify", "plain.CAD"}, 2, {}, {"option '-j' does not go with"}},
      // The default output warns of the CADID line, which only --fail-on warning fails on.
      {{"--check", "plain.CAD"}, 0, {" 0 errors, 10 warnings"}, {}},
      {{"--check", "--fail-on", "warning", "plain.CAD"}, 3, {" 0 errors, 10 warnings"}, {}},
      {{"--check", "--fail-on", "warning", "strict.CAD"}, 0, {}, {}},
      // A design is not read as a GenCAD file.
      {{"--check", "demo_board.fpc"},
       2,
       {},
       {"marvane: option '--check' takes a GenCAD file, not the FreePCB design 'demo_board.fpc' "
        "(converting it checks it)\n"}},
      {{"--check", "--design", "plain.CAD", "demo_board.fpc"},
       2,
       {},
       {"marvane: option '--check' takes a GenCAD file, not the FreePCB design 'demo_board.fpc'"}},
      // The report replaces neither the file checked nor its design.
      {{"--check", "--report", "plain.CAD", "plain.CAD"},
       1,
       {},
       {"marvane: the report file plain.CAD is the file checked or its design; not checking\n"}},
      {{"--check", "--report", "./plain.CAD", "strict.CAD", "--design", "plain.CAD"},
       1,
       {},
       {"marvane: the report file ./plain.CAD is the file checked or its design; not "
        "checking\n"}},
      {{"--check", "broken.CAD", "strict.CAD"},
       2,
       {},
       {"marvane: option '--check' takes one GenCAD file (and its design)\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    testing_support::expect_run(run_program(c.args, dir.path()), c.status, c.out, c.err);
  }
  EXPECT_TRUE(read_file(dir.path() + "/plain.CAD").starts_with("$HEADER"));
  // Findings that cannot be printed fail the check, whatever it found.
  for (const char* file : {"strict.CAD", "broken.CAD"}) {
    SCOPED_TRACE(file);
    testing_support::expect_run(
        run_program(
            {"--check", file}, dir.path(),
            {.file_size_limit = -1, .signal = 0, .signal_on_file = "", .out_file = "/dev/full"}),
        1, {}, {"marvane: cannot write standard output: No space left on device\n"});
  }
  const std::string quiet = run_program({"--check", "--quiet", "broken.CAD"}, dir.path()).out;
  EXPECT_FALSE(contains(quiet, "1 error")) << quiet;
}

// The strict output of the example, edited as a tool or a hand might edit it: each edit is named
// as the difference it makes from the design, at the line of the record that differs.
TEST(CheckProgram, ComparedWithTheDesign) {
  scratch_dir dir;
  dir.write("demo_board.fpc", read_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc"));
  ASSERT_EQ(run_program({"--strict", "demo_board.fpc", "strict.CAD"}, dir.path()).status, 0);
  const std::string written = read_file(dir.path() + "/strict.CAD");
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;  // each text replaced once
    std::vector<std::string> errors;                         // each a line printed
  } cases[] = {
      {"as written", {}, {}},
      {"a component moved",
       {{"PLACE 500.000 1000.000", "PLACE 500.100 1000.000"}},
       {"edited.CAD:220: error: component U1 is placed at (500.100, 1000.000), where the design "
        "has it at (500.000, 1000.000)\n"}},
      {"a component turned",
       {{"ROTATION 0\r\nPLACE 500.000", "ROTATION 90\r\nPLACE 500.000"}},
       {"edited.CAD:220: error: component U1 is turned by ROTATION 90 and mirror 0, where the "
        "design turns it 0 degrees clockwise on the top\n"}},
      {"a node swapped between signals",
       {{"SIGNAL GND\r\nNODE U1 1", "SIGNAL GND\r\nNODE J1 1"},
        {"SIGNAL VIN\r\nNODE J1 1", "SIGNAL VIN\r\nNODE U1 1"}},
       {"edited.CAD:283: error: signal GND: pin 1 of component U1, a pin of the design's net, is "
        "not among its nodes\n",
        "edited.CAD:283: error: signal GND: node J1 1 is no pin of the design's net\n",
        "edited.CAD:291: error: signal VIN: pin 1 of component J1, a pin of the design's net, is "
        "not among its nodes\n",
        "edited.CAD:291: error: signal VIN: node U1 1 is no pin of the design's net\n"}},
      {"a via dropped",
       {{"VIA padstack8 1360.630 660.630 ALL 15.000 via1\r\n", ""}},
       {"edited.CAD:318: error: route GND: the design's via at (1360.630, 660.630) is not in the "
        "file\n"}},
      {"a pin renamed",
       {{"PIN 2 padstack1 0.000 -100.000", "PIN 2A padstack1 0.000 -100.000"}},
       {"edited.CAD:220: error: component U1: pin 2 of its footprint is not in shape DIP8\n"}},
      {"a pin moved in its shape",
       {{"PIN 2 padstack1 0.000 -100.000", "PIN 2 padstack1 0.000 -101.000"}},
       {"edited.CAD:220: error: component U1: pin 2 is at (500.000, 899.000), where the design "
        "places it at (500.000, 900.000)\n"}},
      {"a track moved",
       {{"LINE 500.000 1000.000 500.000 1200.000", "LINE 501.000 1000.000 500.000 1200.000"}},
       {"edited.CAD:318: error: route GND: the design's LINE 500.000 1000.000 500.000 1200.000 "
        "on layer TOP, 10.000 wide is not in its runs\n"}},
      {"a run on the other layer",
       {{"LAYER TOP\r\nTRACK LD254\r\nLINE 500.000 1000.000",
         "LAYER BOTTOM\r\nTRACK LD254\r\nLINE 500.000 1000.000"}},
       {"edited.CAD:318: error: route GND: the design's LINE 500.000 1000.000 500.000 1200.000 "
        "on layer TOP, 10.000 wide is not in its runs (and 1 more)\n"}},
      {"a run of another width",
       {{"TRACK LD254\r\nLINE 500.000 1000.000", "TRACK LD508\r\nLINE 500.000 1000.000"}},
       {"edited.CAD:318: error: route GND: the design's LINE 500.000 1000.000 500.000 1200.000 "
        "on layer TOP, 10.000 wide is not in its runs (and 1 more)\n"}},
      {"a component renamed",
       {{"COMPONENT U1\r\n", "COMPONENT U9\r\n"}},
       {"edited.CAD: error: part U1 of the design is no component of the file\n",
        "edited.CAD:220: error: component U9 is no part of the design\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = written;
    for (const auto& [from, to] : c.edits) {
      const std::size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    dir.write("edited.CAD", text);
    const auto r =
        run_program({"--check", "--quiet", "edited.CAD", "--design", "demo_board.fpc"}, dir.path());
    std::vector<std::string> errors;
    for (std::size_t at = 0; at < r.out.size();) {
      const std::size_t end = r.out.find('\n', at) + 1;
      const std::string line = r.out.substr(at, end - at);
      if (contains(line, ": error: ")) errors.push_back(line);
      at = end;
    }
    // The check of the file itself may name what the edit broke too (a node on the pin renamed).
    for (const std::string& e : c.errors) {
      EXPECT_NE(std::find(errors.begin(), errors.end(), e), errors.end()) << e << r.out;
    }
    if (c.errors.empty()) {
      EXPECT_TRUE(errors.empty()) << r.out;
    }
    EXPECT_EQ(r.status, c.errors.empty() ? 0 : 3) << r.out << r.err;
  }
  // The design may be named beside the file, in either order.
  for (const auto& args : {std::vector<std::string>{"--check", "demo_board.fpc", "strict.CAD"},
                           std::vector<std::string>{"--check", "strict.CAD", "demo_board.fpc"}}) {
    testing_support::expect_run(run_program(args, dir.path()), 0, {" 0 errors, 0 warnings"}, {});
  }
  testing_support::expect_run(
      run_program({"--check", "strict.CAD", "--design", "none.fpc"}, dir.path()), 2, {},
      {"marvane: design not found: none.fpc\n"});
}

// A design of many parts of a footprint of many pins, its file's components moved and its
// shape's pins moved back, each within the tolerance, but not both: the pins are compared one by
// one, as many as a check of a file of this size compares, and the rest are named.
TEST(CheckProgram, PinsComparedWithinABound) {
  constexpr int kPins = 5000, kParts = 5000;
  std::string design = "[options]\r\n[footprints]\r\nname: \"F\"\r\n  units: MIL\r\n  n_pins: " +
                       std::to_string(kPins) + "\r\n";
  for (int p = 1; p <= kPins; ++p) {
    design += "    pin: \"" + std::to_string(p) + "\" 28 " + std::to_string(p) +
              " 0 0\r\n      top_pad: 1 60 0 0 0\r\n";
  }
  design += "\r\n[board]\r\n[parts]\r\n";
  for (int p = 0; p < kParts; ++p) {
    design += "part: U" + std::to_string(p) + "\r\nshape: \"F\"\r\npos: 0 0 0 0 0\r\n\r\n";
  }
  design += "[nets]\r\n[texts]\r\n[end]\r\n";
  scratch_dir dir;
  dir.write("many.fpc", design);
  ASSERT_EQ(run_program({"--quiet", "--strict", "many.fpc", "many.CAD"}, dir.path()).status, 0);
  // Every x of a PLACE line 0.006 mil more, of a PIN line 0.005 mil less.
  const std::string written = read_file(dir.path() + "/many.CAD");
  std::string edited;
  for (std::size_t at = 0; at < written.size();) {
    const std::size_t end = written.find('\n', at) + 1;
    std::string line = written.substr(at, end - at);
    at = end;
    const bool place = line.starts_with("PLACE "), pin = line.starts_with("PIN ");
    if (place || pin) {
      std::size_t x = 0;
      for (int blanks = place ? 1 : 3; blanks > 0; --blanks) x = line.find(' ', x) + 1;
      const std::size_t x_end = line.find(' ', x);
      char moved[32];
      std::snprintf(moved, sizeof moved, "%.3f",
                    std::stod(line.substr(x, x_end - x)) + (place ? 0.006 : -0.005));
      line.replace(x, x_end - x, moved);
    }
    edited += line;
  }
  dir.write("many.CAD", edited);
  testing_support::expect_run(
      run_program({"--check", "many.CAD", "--design", "many.fpc"}, dir.path()), 0,
      {": warning: the pins of 1005 components, from component U3995 on, are not compared with "
       "the design's: more pins than a check of a file of this size compares\n",
       " 0 errors, 1 warning, 0 notes\n"},
      {});
}

TEST(CheckProgram, Report) {
  scratch_dir dir;
  dir.write("broken.CAD", kBroken);
  const auto r = run_program({"--check", "--report", "broken.json", "broken.CAD"}, dir.path());
  EXPECT_EQ(r.status, 3) << r.err;
  const auto report = nlohmann::json::parse(read_file(dir.path() + "/broken.json"));
  EXPECT_EQ(report["gencad"], "broken.CAD");
  EXPECT_EQ(report["checked"], nlohmann::json::parse(R"({"shapes": 1, "components": 1,
      "signals": 1, "nodes": 2, "routes": 1, "vias": 1, "errors": 1, "warnings": 1, "notes": 0})"));
  ASSERT_EQ(report["findings"].size(), 2u);
  EXPECT_EQ(report["findings"][1], nlohmann::json::parse(R"({"line": 39, "severity": "error",
      "kind": "missing_pin",
      "message": "signal N1 has a node on pin 2 of component U1, whose shape SH1 has no such pin"
      })"));
  EXPECT_EQ(report["not_listed"], nlohmann::json::object());
  // The names of the messages, on the console and in the report, read in the code page given
  // (Windows-1252 by default): here a component named in Windows-1251.
  std::string cyrillic = kBroken;
  for (std::size_t at; (at = cyrillic.find(" U1")) != std::string::npos;) {
    cyrillic.replace(at, 3, " \xd0\x31");
  }
  dir.write("cyrillic.CAD", cyrillic);
  for (const auto& [page, name] :
       {std::pair<std::string, std::string>{"", "\u00d01"}, {"windows-1251", "\u04201"}}) {
    SCOPED_TRACE(page);
    std::vector<std::string> args = {"--check", "--report", "-", "cyrillic.CAD"};
    if (!page.empty()) args.insert(args.begin(), {"--code-page", page});
    const auto read = run_program(args, dir.path());
    const std::string message =
        "signal N1 has a node on pin 2 of component " + name + ", whose shape SH1 has no such pin";
    EXPECT_TRUE(contains(read.err, "cyrillic.CAD:39: error: " + message + "\n")) << read.err;
    const nlohmann::json found = nlohmann::json::parse(read.out)["findings"];
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const nlohmann::json& f) {
      return f["message"] == message;
    })) << read.out;
  }
  // On standard output the report is alone there; the findings go to standard error.
  const auto piped = run_program({"--check", "--report", "-", "broken.CAD"}, dir.path());
  EXPECT_EQ(piped.status, 3);
  EXPECT_EQ(nlohmann::json::parse(piped.out), report);
  EXPECT_TRUE(contains(piped.err, "broken.CAD:39: error: ")) << piped.err;
}

}  // namespace
