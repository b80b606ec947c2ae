/*
 * Runs whole conversions and looks at what they leave behind: console text, files on disk,
 * returned failures and findings, and where the models' memory comes from. The fixture gives its
 * tests a scratch directory with a small board file, which a test may overwrite before calling
 * run_conversion. The picture test instead hands ready-made cuts to add_picture_cut, and the
 * storage test reads two sample boards, converts them in memory and walks the arrays of both
 * models.
 */
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "convert/run_conversion.hpp"
#include "fpcb/read_driver.hpp"
#include "text/progress.hpp"

namespace Marvane {
namespace {

class RunConversion : public ::testing::Test {
 protected:
  // Clears the directory first, since a run that died under the same process id may have left
  // files in it. The unnamed stream closes at the end of its statement, so the board is complete
  // on disk before the test body reads it.
  void SetUp() override {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::ofstream(input_, std::ios::binary)
        << "[options]\r\n[footprints]\r\n[board]\r\n[parts]\r\n[nets]\r\n[end]\r\n";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Must stay declared ahead of the three paths below, which are built from it in declaration
  // order. The process id keeps test processes running at the same time out of each other's files.
  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("marvane_run_" + std::to_string(::getpid()));
  const std::string input_ = (dir_ / "board.fpc").string();
  const std::string output_ = (dir_ / "board.CAD").string();
  const std::string svg_ = (dir_ / "board.svg").string();
};

TEST_F(RunConversion, ReportFollowsTheWriterAndTheDrawingFollowsTheReport) {
  std::ostringstream out;
  progress::stream_sink console(out);
  run_conversion(input_, output_, console, {.strict = false, .svg_path = svg_, .file_date = ""});
  const std::string text = out.str();
  const auto writer = text.find(">writing GENCAD file....done.\n");
  ASSERT_NE(writer, std::string::npos) << text;
  // 30 is the length of the line searched for, newline included. Comparing the whole remainder
  // fixes the order of the three steps and fails on any extra output between or after them.
  EXPECT_EQ(text.substr(writer + 30),
            ">Checked: 0 shapes, 0 components, 0 signals with 0 nodes: 0 findings, verified\n"
            ">Written: " +
                output_ + "\n>drawing board to " + svg_ + "...done.\n");
  EXPECT_TRUE(std::filesystem::exists(output_));
  EXPECT_TRUE(std::filesystem::exists(svg_));
}

TEST_F(RunConversion, NoDrawingWithoutAPathAndNothingQuietWithoutFindings) {
  std::ostringstream out;
  // The second argument makes the sink quiet. The options are left at their defaults here, which
  // must mean no drawing.
  progress::stream_sink quiet(out, true);
  run_conversion(input_, output_, quiet);
  EXPECT_EQ(out.str(), "");
  EXPECT_FALSE(std::filesystem::exists(svg_));
}

// The check runs beside the writer: a writer that fails must leave it finished before the
// models go (the sanitizer build would see it read freed memory), and nothing is reported.
TEST_F(RunConversion, OutputThatCannotBeWrittenStopsTheRunCleanly) {
  // Replaces the empty board from SetUp, as opening the stream truncates the file. One part joined
  // to one net gives the check some records to go through while the writer fails.
  std::ofstream(input_, std::ios::binary)
      << "[options]\r\n[footprints]\r\nname: \"R\"\r\n  units: MIL\r\n  n_pins: 1\r\n"
         "    pin: \"1\" 0 0 0 0\r\n[board]\r\n[parts]\r\npart: R1\r\n  shape: \"R\"\r\n"
         "  pos: 0 0 0 0 0\r\n[nets]\r\nnet: \"N\" 1 0 0 0 0 0 1\r\n  pin: 1 R1.1\r\n\r\n"
         "[texts]\r\n[end]\r\n";
  std::ostringstream out;
  progress::stream_sink console(out);
  // The directory "missing" is not created, so the output file cannot be opened.
  const std::string output = (dir_ / "missing" / "board.CAD").string();
  EXPECT_THROW(run_conversion(input_, output, console), std::system_error);
  EXPECT_EQ(out.str().find(">Checked"), std::string::npos) << out.str();
}

// Once the GenCAD file is complete, a failure no longer propagates: it comes back with its step,
// and the check's findings with it.
TEST_F(RunConversion, DrawingThatCannotBeWrittenComesBackAfterTheFile) {
  // R1 asks for shape "R" while the footprints section is empty, which gives the single
  // missing_shape finding expected below.
  std::ofstream(input_, std::ios::binary) << "[options]\r\n[footprints]\r\n[board]\r\n[parts]\r\n"
                                             "part: R1\r\n  shape: \"R\"\r\n[nets]\r\n[end]\r\n";
  std::ostringstream out;
  progress::stream_sink console(out);
  const std::string svg = (dir_ / "missing" / "board.svg").string();
  const conversion_result result =
      run_conversion(input_, output_, console, {.strict = false, .svg_path = svg, .file_date = ""});
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_EQ(result.failures[0].step, "the drawing");
  // The stored exception is thrown again to test its type and text; one of another type would
  // leave the test and fail it. Position 0 means that the message starts with the path, whatever
  // the system adds after it.
  try {
    std::rethrow_exception(result.failures[0].error);
  } catch (const std::system_error& e) {
    EXPECT_EQ(std::string(e.what()).find("cannot write " + svg), 0u) << e.what();
  }
  EXPECT_TRUE(result.checked);
  ASSERT_EQ(result.report.findings.size(), 1u);
  EXPECT_EQ(result.report.findings[0].kind(), finding_kind::missing_shape);
  EXPECT_TRUE(std::filesystem::exists(output_));
  EXPECT_NE(out.str().find(">Written: " + output_ + "\n"), std::string::npos) << out.str();
}

// What the picture leaves out is a finding of its own kind, printed as the check's are.
TEST(AddPictureCut, AFindingForEachKindLeftOut) {
  const std::string bound = " on: more than a picture of a design of this size holds\n";
  struct Expected {
    finding_kind kind;
    std::int64_t count;
    std::string_view name;
  };
  struct Case {
    // The fields run: signals left out, components left out, first signal, first component, then
    // the count and first name of those without a shape. So {1, 2, "N 1", "R1", 0, {}} gives a
    // signal finding of 1, then a component finding of 2. The name with a space is quoted in print
    // but kept bare in the report.
    gencad_IO::picture_cut cut;
    std::vector<Expected> findings;
    std::string printed;
  } cases[] = {
      {{}, {}, ""},
      {{0, 3, {}, "U7", 0, {}},
       {{finding_kind::undrawn_components, 3, "U7"}},
       "  note: the picture leaves out 3 components, from U7" + bound},
      {{1, 2, "N 1", "R1", 0, {}},
       {{finding_kind::undrawn_signals, 1, "N 1"}, {finding_kind::undrawn_components, 2, "R1"}},
       "  note: the picture leaves out the runs and vias of 1 signal, from \"N 1\"" + bound +
           "  note: the picture leaves out 2 components, from R1" + bound},
      {{0, 0, {}, {}, 2, "P9"},
       {{finding_kind::undrawn_shapeless, 2, "P9"}},
       "  note: the picture leaves out 2 components without a shape, the first P9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.printed);
    consistency_report report;
    std::ostringstream out;
    // Quiet silences progress, yet the notes on findings must still be printed.
    progress::stream_sink quiet(out, true);
    add_picture_cut(report, c.cut, quiet);
    EXPECT_EQ(out.str(), c.printed);
    ASSERT_EQ(report.findings.size(), c.findings.size());
    for (std::size_t k = 0; k < c.findings.size(); ++k) {
      EXPECT_EQ(report.findings[k].kind(), c.findings[k].kind);
      EXPECT_EQ(report.findings[k].count(), c.findings[k].count);
      EXPECT_EQ(report.name(report.findings[k], 0), c.findings[k].name);
    }
  }
}

// Notes the arrays that hold records but take their memory from no model's storage.
class storage_walk {
 public:
  // An array with no capacity has taken no memory and passes whatever its allocator. Otherwise a
  // null from() means that no model storage stands behind it. The set keeps one entry per label,
  // however many arrays of that label fail.
  template <class Array>
  void check(const Array& array, const char* what) {
    if (array.capacity() != 0 && array.get_allocator().from() == nullptr) outside_.insert(what);
  }
  const std::set<std::string>& outside() const { return outside_; }

 private:
  std::set<std::string> outside_;
};

// The records of a design read (its nets beside the other sections or after them; FreePCB 1 and
// 2), and those per net and per part of the GenCAD model converted from it, come from the
// models' storage.
TEST(ModelStorage, RecordsComeFromTheModelsOwnStorage) {
  for (const char* path : {MARVANE_SOURCE_DIR "/examples/demo_board.fpc",
                           MARVANE_SOURCE_DIR "/tests/data/freepcb2_board.fpc"}) {
    std::ifstream in(path, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // The two extremes of the threshold cover both ways of reading the nets.
    for (const std::size_t split_from : {std::size_t{0}, SIZE_MAX}) {
      progress::null_sink console;
      const FPCBTypes::designtype design = FpcbIO::read_freepcb_text(text, console, "", split_from);
      // Without nets, the loops below would have almost nothing to visit and would pass without
      // testing much.
      ASSERT_FALSE(design.nets.empty());
      const CadTypes::GencadType gencad = convert_design({"demo.fpc", ""}, design, console);
      storage_walk walk;
      walk.check(design.footprints, "footprints");
      for (const auto& f : design.footprints) {
        walk.check(f.strokes, "strokes");
        walk.check(f.pins, "footprint pins");
      }
      walk.check(design.parts, "parts");
      walk.check(design.board_outlines, "board outlines");
      for (const auto& outline : design.board_outlines) walk.check(outline.corners, "corners");
      walk.check(design.nets, "nets");
      for (const auto& net : design.nets) {
        walk.check(net.pins, "net pins");
        walk.check(net.connects, "connects");
        walk.check(net.areas, "areas");
        for (const auto& c : net.connects) {
          walk.check(c.segments, "segments");
          walk.check(c.vertices, "vertices");
        }
        for (const auto& a : net.areas) walk.check(a.corners, "area corners");
      }
      walk.check(gencad.components, "components");
      walk.check(gencad.signals, "signals");
      for (const auto& signal : gencad.signals) walk.check(signal.nodes, "nodes");
      walk.check(gencad.routes, "routes");
      for (const auto& route : gencad.routes) {
        walk.check(route.routs, "routs");
        walk.check(route.vias, "vias");
        for (const auto& run : route.routs) walk.check(run.geometry, "rout geometry");
      }
      EXPECT_EQ(walk.outside(), std::set<std::string>{}) << path << " " << split_from;
    }
  }
}

}  // namespace
}  // namespace Marvane
