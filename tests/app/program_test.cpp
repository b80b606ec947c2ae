// The built program run as its users run it: from a shell without a terminal, and on a terminal
// answering its prompt.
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
    bool converted;                     // ">Starting" and ">Finished" show
  } cases[] = {
      {{"board.fpc"}, 0, {"     Marvane           ", " MARVANE filename.fpc"}, {}, true},
      {{"board.fpc", "--no-color", "copy.txt"}, 0, {}, {}, true},
      {{"-dash.fpc"}, 0, {}, {}, true},
      {{"--quiet", "board.fpc"}, 0, {}, {}, false},
      {{}, 2, {" MARVANE filename.fpc"}, {"marvane: no input file given or found"}, false},
      {{"missing.fpc", "out.cad"},
       2,
       {},
       {"marvane: file not found: missing.fpc\n", "marvane: no input file given or found"},
       false},
      {{"old.CAD"}, 1, {}, {"marvane: the output file old.CAD is the input file itself"}, false},
      {{"--help"}, 0, {"Usage: marvane", "--svg SVGFILE"}, {}, false},
      {{"--version"}, 0, {"marvane " MARVANE_VERSION "\n"}, {}, false},
      {{"--frobnicate"}, 2, {}, {"unknown option '--frobnicate'"}, false},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    const auto r = run_program(c.args, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (const auto& s : c.out) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
    for (const auto& s : c.err) EXPECT_TRUE(contains(r.err, s)) << s << "\n" << r.err;
    if (c.err.empty()) {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(contains(r.out, "\n \n>Starting\n"), c.converted) << r.out;
    EXPECT_EQ(contains(r.out, "\n>Finished\n"), c.converted) << r.out;
    // Standard output is no terminal: no colour sequences.
    EXPECT_FALSE(contains(r.out, "\x1b[")) << r.out;
  }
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
    bool converted;
  } cases[] = {
      {"typed name", {}, {"board.fpc\r"}, {prompt_block, "File name ["}, true},
      {"completed name", {}, {"boa\t\r"}, {"board.fpc"}, true},
      {"other type",
       {},
       {"\x14"
        "board.t\t\r"},
       {" File name [All files (*.*)]: board.txt"},
       true},
      {"asked again",
       {},
       {"nothing.fpc\r", "su\t\t\r"},
       {"nothing.fpc: file not found", "sub/other.fpc"},
       true},
      {"missing argument",
       {"missing.fpc"},
       {"board.fpc\r"},
       {"marvane: file not found: missing.fpc"},
       true},
      {"empty answer", {}, {"\r"}, {prompt_block}, false},
      {"end of input", {}, {"\x04"}, {prompt_block}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = run_on_terminal(c.args, dir.path(), c.answers, "File name [");
    ASSERT_FALSE(r.timed_out) << r.out;
    EXPECT_EQ(r.status, 0) << r.out;
    for (const auto& s : c.shown) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
    EXPECT_EQ(contains(r.out, ">Starting\r\n"), c.converted) << r.out;
    EXPECT_EQ(contains(r.out, ">Finished\r\n"), c.converted) << r.out;
    // The terminal is left in its own colours.
    const std::string reset = "\x1b[0m";
    EXPECT_EQ(r.out.substr(r.out.size() - reset.size()), reset) << r.out;
  }
}

}  // namespace
