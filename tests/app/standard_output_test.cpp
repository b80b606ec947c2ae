// The picture or the report written to standard output ("-"): standard output carries that alone,
// the dialogue goes to standard error.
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

// A first run writes report, picture and board view to files. Later runs send one of them at a
// time to "-", and what standard output then holds must match the file, so a single line of
// dialogue mixed in would fail the comparison.
TEST(StandardOutput, CarriesThePictureOrTheReportAlone) {
  scratch_dir dir;
  const std::string demo = read_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc");
  dir.write("board.fpc", demo);
  // The same report and picture as written to files.
  ASSERT_EQ(
      run_program({"-q", "--report", "r.json", "--svg", "p.svg", "--html", "v.html", "board.fpc"},
                  dir.path())
          .status,
      0);

  // The report is compared as parsed JSON, so spacing does not matter. Dialogue text before or
  // after it would make the parse throw.
  const auto report = run_program({"--report", "-", "board.fpc"}, dir.path());
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(nlohmann::json::parse(report.out),
            nlohmann::json::parse(read_file(dir.path() + "/r.json")));
  EXPECT_TRUE(contains(report.err, "     Marvane")) << report.err;
  // The GenCAD file is still written as board.CAD beside the input; "-" redirects the report
  // alone.
  EXPECT_TRUE(contains(report.err, ">Written: board.CAD\n>Finished\n")) << report.err;

  // The joined spelling "--svg=-" must work like the two-word form used for the report. The
  // picture is compared byte for byte.
  const auto picture = run_program({"--svg=-", "board.fpc"}, dir.path());
  EXPECT_EQ(picture.status, 0) << picture.err;
  EXPECT_EQ(picture.out, read_file(dir.path() + "/p.svg"));
  EXPECT_TRUE(contains(picture.err, ">drawing board to standard output...done.\n")) << picture.err;

  const auto view = run_program({"--html", "-", "board.fpc"}, dir.path());
  EXPECT_EQ(view.status, 0) << view.err;
  EXPECT_EQ(view.out, read_file(dir.path() + "/v.html"));
  EXPECT_TRUE(contains(view.err, ">writing board view to standard output...done.\n")) << view.err;

  // Two outputs for the one stream are refused with status 2, and the empty standard output shows
  // that neither was begun.
  const auto both = run_program({"--svg", "-", "--report", "-", "board.fpc"}, dir.path());
  EXPECT_EQ(both.status, 2);
  EXPECT_EQ(both.out, "");
  EXPECT_TRUE(contains(both.err, "the picture and the report cannot both go to standard output"))
      << both.err;
  const auto two = run_program({"--report=-", "--html=-", "board.fpc"}, dir.path());
  EXPECT_EQ(two.status, 2);
  EXPECT_TRUE(contains(two.err, "the board view and the report cannot both go to standard output"))
      << two.err;

  // Standard output that cannot be written fails the run after the GenCAD file is written.
  for (const char* what : {"--report", "--svg", "--html"}) {
    SCOPED_TRACE(what);
    // On Linux, /dev/full opens normally but fails writes with "No space left on device", so the
    // error appears only once the program writes.
    const auto full = run_program(
        {what, "-", "board.fpc"}, dir.path(),
        {.file_size_limit = -1, .signal = 0, .signal_on_file = "", .out_file = "/dev/full"});
    EXPECT_EQ(full.status, 1) << full.err;
    // The match stops after "the " because the next words depend on which output was asked for.
    EXPECT_TRUE(contains(full.err, "marvane: GenCAD file written; the ")) << full.err;
    EXPECT_TRUE(contains(full.err, "failed: cannot write standard output: No space left on device"))
        << full.err;
  }
}

}  // namespace
