// The shipped example converted by the built program, compared byte for byte with the reviewed
// GenCAD file. Only the REVISION line, which holds the file's modification time in the user's
// date form, is masked.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "process.hpp"

namespace {

using testing_support::read_file;
using testing_support::run_program;
using testing_support::scratch_dir;

// Replaces the text of the REVISION line by "*"; a line that does not hold a quoted, non-empty
// text is left as it is, so that it shows in the comparison.
std::string mask_revision(std::string cad) {
  const std::string key = "\r\nREVISION \"";
  const std::size_t start = cad.find(key);
  if (start == std::string::npos) return cad;
  const std::size_t text = start + key.size();
  const std::size_t end = cad.find("\r\n", text);
  if (end == std::string::npos || end < text + 2 || cad[end - 1] != '"') return cad;
  return cad.replace(text, end - 1 - text, "*");
}

TEST(EndToEnd, ShippedExampleGivesTheReviewedFile) {
  scratch_dir dir;
  dir.write("demo_board.fpc", read_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc"));
  const auto r = run_program({"demo_board.fpc"}, dir.path());
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  // The example holds together: no read error, and every node names a pin of a placed shape.
  // Its board text has no place in GenCAD, and two of its connections are left to route.
  EXPECT_NE(r.out.find(">File loaded, no errors found.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" 25 nodes: 3 findings, verified\n"
                       "demo_board.fpc: note: board: 1 text not carried over\n"
                       "demo_board.fpc: warning: net GND: 1 of 4 connections not routed\n"
                       "demo_board.fpc: warning: net +5V: 1 of 4 connections not routed\n"),
            std::string::npos)
      << r.out;

  const std::string expected = read_file(MARVANE_SOURCE_DIR "/tests/data/demo_board.CAD");
  ASSERT_NE(expected.find("\r\nREVISION \"*\"\r\n"), std::string::npos);
  EXPECT_EQ(mask_revision(read_file(dir.path() + "/demo_board.CAD")), expected);
}

// A FreePCB 2 design: package on the footprint, described pin lines, the layer numbers of
// FreePCB 2, a board outline with a cut-out contour, and what has no GenCAD counterpart
// (footprint and board texts, graphics, a solder mask cut-out, a notes-layer segment, a pad
// shape FreePCB 1 does not know) named in the report; its mounting hole is no finding.
TEST(EndToEnd, FreePcb2DesignGivesTheReviewedFile) {
  scratch_dir dir;
  dir.write("freepcb2_board.fpc", read_file(MARVANE_SOURCE_DIR "/tests/data/freepcb2_board.fpc"));
  const auto r =
      run_program({"--no-color", "--report", "freepcb2.json", "freepcb2_board.fpc"}, dir.path());
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(">reading nets...done. 4 nets found\n"
                       ">FreePCB 2 design, file version 2.032\n"
                       ">File loaded, no errors found.\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(
      r.out.find(
          ">Checked: 3 shapes, 3 components, 4 signals with 4 nodes: 8 findings, verified\n"
          "freepcb2_board.fpc: warning: footprint RC0805: pads of shape 9 carried over as "
          "rectangles of their size\n"
          "freepcb2_board.fpc: note: footprint RC0805: 1 text not carried over\n"
          "freepcb2_board.fpc: note: board: 1 solder mask cut-out not carried over\n"
          "freepcb2_board.fpc: note: board: 2 graphic lines not carried over\n"
          "freepcb2_board.fpc: warning: net NOTES: 1 segment on FreePCB 2 layer 7 not carried "
          "over (no GenCAD layer)\n"
          "freepcb2_board.fpc: note: board: 1 text not carried over\n"
          "freepcb2_board.fpc: warning: net VCC: 1 of 2 connections not routed\n"
          "freepcb2_board.fpc: note: 2 nets without pins: N000001, NOTES\n>"),
      std::string::npos)
      << r.out;

  // For scripts, each such finding names the footprint or net it is about.
  const auto report = nlohmann::json::parse(read_file(dir.path() + "/freepcb2.json"));
  ASSERT_EQ(report["findings"].size(), 8u);
  EXPECT_EQ(
      report["findings"][1],
      nlohmann::json::parse(R"({"kind": "footprint_not_carried", "severity": "note", "count": 1,
      "message": "footprint RC0805: 1 text not carried over", "names": {"footprint": "RC0805"}})"));
  EXPECT_EQ(report["findings"][2],
            nlohmann::json::parse(R"({"kind": "not_carried", "severity": "note", "count": 1,
      "message": "board: 1 solder mask cut-out not carried over",
      "names": {"board": "timer2"}})"));
  EXPECT_EQ(report["findings"][4]["kind"], "net_not_carried");
  EXPECT_EQ(report["findings"][4]["names"], nlohmann::json::parse(R"({"net": "NOTES"})"));

  const std::string expected = read_file(MARVANE_SOURCE_DIR "/tests/data/freepcb2_board.CAD");
  ASSERT_NE(expected.find("\r\nREVISION \"*\"\r\n"), std::string::npos);
  EXPECT_EQ(mask_revision(read_file(dir.path() + "/freepcb2_board.CAD")), expected);
}

// FreePCB's development line writes longer net, vertex and segment lines and pin lines inside
// the parts; its nets become signals and routes as a release's do.
TEST(EndToEnd, DevelopmentLineDesignKeepsItsNets) {
  scratch_dir dir;
  dir.write("dev.fpc",
            "[options]\r\nversion: 1.355\r\nfile_version: 1.355\r\nn_copper_layers: 2\r\n"
            "[footprints]\r\nname: \"PAD\"\r\n  units: NM\r\n  n_pins: 1\r\n"
            "    pin: \"1\" 0 0 0 0\r\n      top_pad: 1 1500000 0 0 0\r\n\r\n"
            "[board]\r\n[solder_mask_cutouts]\r\n[parts]\r\n"
            "part: J1\r\n  shape: \"PAD\"\r\n  pos: 2540000 5080000 0 0 0\r\n"
            "  pin: 1 2540000 5080000\r\n\r\n"
            "part: J2\r\n  shape: \"PAD\"\r\n  pos: 12700000 5080000 0 0 0\r\n"
            "  pin: 1 12700000 5080000\r\n\r\n"
            "[nets]\r\nnet: \"VBUS\" 2 1 0 0 508000 304800 1 203200 0\r\n"
            "  pin: 1 J1.1\r\n  pin: 2 J2.1\r\n  connect: 1 0 1 1 0\r\n"
            "    vtx: 1 2540000 5080000 11 0 0 0 0 0 0 -2\r\n"
            "    seg: 1 12 254000 0 0 -2 203200 -2\r\n"
            "    vtx: 2 12700000 5080000 11 0 0 0 0 0 0 -2\r\n\r\n[texts]\r\n[end]\r\n");
  const auto r = run_program({"--no-color", "dev.fpc"}, dir.path());
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("FreePCB 2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" 1 signal with 2 nodes: 0 findings, verified\n"), std::string::npos)
      << r.out;
  const std::string cad = read_file(dir.path() + "/dev.CAD");
  EXPECT_NE(cad.find("\r\nSIGNAL VBUS\r\nNODE J1 1\r\nNODE J2 1\r\n"), std::string::npos);
  EXPECT_NE(cad.find("\r\nROUTE VBUS\r\nLAYER TOP\r\nTRACK LD254\r\n"
                     "LINE 100.000 200.000 500.000 200.000\r\n"),
            std::string::npos)
      << cad;
}

}  // namespace
