// The built program run as its users run it: from a shell without a terminal, and on a terminal
// answering its prompt.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.hpp"

namespace {

using testing_support::run_on_terminal;
using testing_support::run_program;
using testing_support::scratch_dir;

const char kDesign[] =
    "[options]\r\nproject_name: \"demo\"\r\n[footprints]\r\n[board]\r\n"
    "[parts]\r\n[nets]\r\n[texts]\r\n[end]\r\n";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Program, CommandLine) {
  scratch_dir dir;
  dir.write("board.fpc", kDesign);
  dir.write("-dash.fpc", kDesign);
  dir.write("old.CAD", kDesign);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> out, err;  // texts each stream contains
    bool started, finished;             // ">Starting" and ">Finished" show
    std::string written;                // the GenCAD file the run leaves, if any
  } cases[] = {
      {{"board.fpc"},
       0,
       {"     Marvane           ", " MARVANE filename.fpc"},
       {},
       true,
       true,
       "board.CAD"},
      {{"board.fpc", "--no-color", "copy.txt", "ignored"}, 0, {}, {}, true, true, "copy.CAD"},
      {{"-dash.fpc"}, 0, {}, {}, true, true, "-dash.CAD"},
      {{"--quiet", "board.fpc"}, 0, {}, {}, false, false, "board.CAD"},
      {{"board.fpc", "nodir/out.cad"}, 1, {}, {"nodir/out.CAD"}, true, false, ""},
      {{},
       2,
       {" MARVANE filename.fpc"},
       {"marvane: no input file given or found"},
       false,
       false,
       ""},
      {{"missing.fpc", "out.cad"},
       2,
       {},
       {"marvane: file not found: missing.fpc\n", "marvane: no input file given or found"},
       false,
       false,
       ""},
      {{"old.CAD"},
       1,
       {},
       {"marvane: the output file old.CAD is the input file itself"},
       false,
       false,
       ""},
      {{"--help"}, 0, {"Usage: marvane", "--svg SVGFILE"}, {}, false, false, ""},
      {{"--version"}, 0, {"marvane " MARVANE_VERSION "\n"}, {}, false, false, ""},
      {{"--frobnicate"}, 2, {}, {"unknown option '--frobnicate'"}, false, false, ""},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const std::string written = dir.path() + "/" + c.written;
    if (!c.written.empty()) std::filesystem::remove(written);
    const auto r = run_program(c.args, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (const auto& s : c.out) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
    for (const auto& s : c.err) EXPECT_TRUE(contains(r.err, s)) << s << "\n" << r.err;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(contains(r.out, "\n \n>Starting\n"), c.started) << r.out;
    EXPECT_EQ(contains(r.out, "\n>Finished\n"), c.finished) << r.out;
    if (!c.written.empty()) {
      EXPECT_TRUE(std::filesystem::is_regular_file(written));
    }
    // Standard output is no terminal: no colour sequences.
    EXPECT_FALSE(contains(r.out, "\x1b[")) << r.out;
  }
  EXPECT_EQ(read_file(dir.path() + "/old.CAD"), kDesign);
  const auto quiet = run_program({"--quiet", "board.fpc"}, dir.path());
  EXPECT_FALSE(contains(quiet.out, "Marvane")) << quiet.out;
}

// The answers typed at the prompt; Tab completes, Ctrl-T switches the file type.
TEST(Program, PromptOnATerminal) {
  scratch_dir dir;
  dir.write("board.fpc", kDesign);
  dir.write("board.txt", kDesign);
  dir.write("sub/other.fpc", kDesign);
  const std::string prompt_block =
      "\x1b[0;92;40m\r\n Chose a FreePCB (.fpc) file to convert to GenCad 1.4\r\n"
      " Output file name will be : <filename .CAD )\r\n \r\n";
  struct Case {
    const char* name;
    std::vector<std::string> args, answers;
    std::vector<std::string> shown;  // texts the terminal shows
    std::string written;             // the GenCAD file the run leaves; none when cancelled
  } cases[] = {
      {"typed name", {}, {"board.fpc\r"}, {prompt_block, "File name ["}, "board.CAD"},
      {"completed name", {}, {"boa\t\r"}, {"board.fpc"}, "board.CAD"},
      {"other type",
       {},
       {"\x14"
        "board.t\t\r"},
       {" File name [All files (*.*)]: board.txt"},
       "board.CAD"},
      {"asked again",
       {},
       {"nothing.fpc\r", "su\t\t\r"},
       {"nothing.fpc: file not found", "sub/other.fpc"},
       "sub/other.CAD"},
      {"missing argument",
       {"missing.fpc"},
       {"board.fpc\r"},
       {"marvane: file not found: missing.fpc"},
       "board.CAD"},
      {"empty answer", {}, {"\r"}, {prompt_block}, ""},
      {"end of input", {}, {"\x04"}, {prompt_block}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* cad : {"board.CAD", "sub/other.CAD"}) {
      std::filesystem::remove(dir.path() + "/" + cad);
    }
    const auto r = run_on_terminal(c.args, dir.path(), c.answers, "File name [");
    ASSERT_FALSE(r.timed_out) << r.out;
    EXPECT_EQ(r.status, 0) << r.out;
    for (const auto& s : c.shown) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
    const bool converted = !c.written.empty();
    EXPECT_EQ(contains(r.out, ">Starting\r\n"), converted) << r.out;
    EXPECT_EQ(contains(r.out, ">Finished\r\n"), converted) << r.out;
    if (converted) {
      EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/" + c.written));
    }
    // The terminal is left in its own colours.
    const std::string reset = "\x1b[0m";
    EXPECT_EQ(r.out.substr(r.out.size() - reset.size()), reset) << r.out;
  }
}

}  // namespace
