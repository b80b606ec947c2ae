// The program as users run it, on a board big enough for the models' storage to take blocks of
// huge pages provided ahead of use: what it writes must be what the same conversion writes
// inside this test process with plain pages.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/file_date.hpp"
#include "bench/design_generator.hpp"
#include "convert/run_conversion.hpp"
#include "tests/app/process.hpp"
#include "text/progress.hpp"

namespace {

using testing_support::read_file;

TEST(BigDesign, TheProgramWritesWhatTheStagesBuild) {
  bench::design_request request;
  request.target_bytes = 3'000'000;  // the text and the net model take mapped blocks
  request.seed = 7;
  bench::text_out design;
  bench::generate_design(request, design);
  testing_support::scratch_dir dir;
  const std::string input = dir.write("big.fpc", design.buffered());

  const testing_support::process_result run =
      testing_support::run_program({input, dir.path() + "/program.CAD"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // A design this big is read in two parts side by side; their progress reads as one run's.
  EXPECT_NE(run.out.find(">reading parts...done. "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("\\x0a"), std::string::npos) << run.out;

  progress::null_sink console;
  Marvane::run_options options;
  options.file_date = front_end::file_modification_text(input);
  options.pages = storage::pages::plain;
  Marvane::run_conversion(input, dir.path() + "/in_process.CAD", console, options);

  const std::string written = read_file(dir.path() + "/program.CAD");
  EXPECT_GT(written.size(), 1'000'000u);
  EXPECT_TRUE(written == read_file(dir.path() + "/in_process.CAD"));
}

}  // namespace
