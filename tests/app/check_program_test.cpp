// `marvane --check` run as its users run it: each finding compiler style, the counts, the exit
// status, and the JSON report.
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
      {{"--check", "broken.CAD", "strict.CAD"},
       2,
       {},
       {"marvane: option '--check' takes one GenCAD file\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    testing_support::expect_run(run_program(c.args, dir.path()), c.status, c.out, c.err);
  }
  const std::string quiet = run_program({"--check", "--quiet", "broken.CAD"}, dir.path()).out;
  EXPECT_FALSE(contains(quiet, "1 error")) << quiet;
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
  // On standard output the report is alone there; the findings go to standard error.
  const auto piped = run_program({"--check", "--report", "-", "broken.CAD"}, dir.path());
  EXPECT_EQ(piped.status, 3);
  EXPECT_EQ(nlohmann::json::parse(piped.out), report);
  EXPECT_TRUE(contains(piped.err, "broken.CAD:39: error: ")) << piped.err;
}

}  // namespace
