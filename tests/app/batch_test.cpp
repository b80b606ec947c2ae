// Many designs in one run, through the built program: what each command line writes, prints and
// exits with; that a batch writes the very files single runs write; that the number of
// conversions at once changes nothing but the order of the lines.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.hpp"

namespace {

using testing_support::contains;
using testing_support::read_file;
using testing_support::run_on_terminal;
using testing_support::run_program;
using testing_support::scratch_dir;

const char kEmpty[] =
    "[options]\r\nproject_name: \"empty\"\r\n[footprints]\r\n[board]\r\n[parts]\r\n[nets]\r\n"
    "[texts]\r\n[end]\r\n";

// A design whose parts have no shape: an error a part.
std::string with_missing_shapes(int parts) {
  std::string design = "[options]\r\n[footprints]\r\n[board]\r\n[parts]\r\n";
  for (int i = 1; i <= parts; ++i) {
    design += "part: R" + std::to_string(i) + "\r\n  shape: \"NONE\"\r\n  pos: 0 0 0 0 0\r\n\r\n";
  }
  return design + "[nets]\r\n[texts]\r\n[end]\r\n";
}

// The designs the tests convert: d/ holds three and a folder of its own, e/ one of the same
// name as one in d/.
void write_designs(const scratch_dir& dir) {
  dir.write("d/a.fpc", read_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc"));
  dir.write("d/b.fpc", read_file(MARVANE_SOURCE_DIR "/tests/data/freepcb2_board.fpc"));
  dir.write("d/c.FPC", with_missing_shapes(3));
  dir.write("d/notes.txt", "not a design");
  dir.write("d/inner/x.fpc", kEmpty);
  dir.write("e/a.fpc", kEmpty);
  dir.write("bad.fpc", "no design at all\n");
  std::filesystem::create_directory(dir.path() + "/empty");
}

// The output with the times of the lines left out, which alone differ from run to run.
std::string without_times(const std::string& out) {
  static const std::regex time(R"(\(\d+\.\d\d s\)|in \d+\.\d\d s)");
  return std::regex_replace(out, time, "(T)");
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Batch, CommandLines) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> out, err;   // texts each stream contains
    std::vector<std::string> written;    // files the run leaves
    std::vector<std::string> unwritten;  // files it does not
  } cases[] = {
      // Two designs are two designs, never a design and its output.
      {{"d/a.fpc", "e/a.fpc"},
       0,
       {"\n>Starting 2 designs, ",
        "\nd/a.fpc: written d/a.CAD; 6 shapes, 10 components, 7 signals with 25 nodes, "
        "verified; 2 warnings, 1 note (T)\nd/a.fpc: note: board: 1 text not carried over\n",
        "\ne/a.fpc: written e/a.CAD; 0 shapes, 0 components, 0 signals with 0 nodes, verified; "
        "no findings (T)\n",
        "\n>Converted 2 designs (T): 2 written; 2 warnings, 1 note\n>Finished\n"},
       {},
       {"d/a.CAD", "e/a.CAD"},
       {}},
      // A folder: its designs, whatever the case of ".fpc", not those of its folders.
      {{"-o", "out/new", "--svg", "--report", "-j", "2", "d"},
       0,
       {"\nd/c.FPC: written out/new/c.CAD, out/new/c.svg, out/new/c.json; 0 shapes, 3 "
        "components, 0 signals with 0 nodes, verified; 3 errors, 1 note (T)\n"
        "d/c.FPC: error: component R1: no shape NONE\n",
        "\n>Converted 3 designs (T): 3 written; 3 errors, 5 warnings, 7 notes\n"},
       {},
       {"out/new/a.CAD", "out/new/a.svg", "out/new/a.json", "out/new/b.CAD", "out/new/b.json",
        "out/new/c.CAD"},
       {"d/a.CAD", "out/new/x.CAD", "out/new/notes.CAD", "d/inner/x.CAD"}},
      // Two designs of one output: the later one is refused, the earlier converted.
      {{"--output-dir=out/same", "d/a.fpc", "e", "d/a.fpc"},
       1,
       {"\ne/a.fpc: not converted\n",
        "\n>Converted 3 designs (T): 1 written, 2 failed; 2 warnings, 1 note\n"},
       {"marvane: e/a.fpc: not converted: its output out/same/a.CAD is that of d/a.fpc, named "
        "before it\n"},
       {"out/same/a.CAD"},
       {}},
      // The worst of the designs: a failure over findings over none.
      {{"--fail-on-findings", "d/a.fpc", "e/a.fpc"}, 3, {}, {}, {}, {}},
      {{"--fail-on", "warning", "d/a.fpc", "e/a.fpc"}, 3, {}, {}, {}, {}},
      {{"--fail-on=error", "d/a.fpc", "e/a.fpc"}, 0, {}, {}, {}, {}},
      {{"--fail-on", "error", "d"}, 3, {}, {}, {}, {}},
      // Not read back: the line says nothing of it; the board view beside each output.
      {{"--no-verify", "--html", "d/a.fpc", "e/a.fpc"},
       0,
       {"\nd/a.fpc: written d/a.CAD, d/a.html; 6 shapes, 10 components, 7 signals with 25 "
        "nodes; 2 warnings, 1 note (T)\n"},
       {},
       {"d/a.html", "e/a.html"},
       {}},
      {{"--html", "-", "d/a.fpc", "e/a.fpc"}, 2, {}, {"takes no file name"}, {}, {}},
      {{"--design", "d/a.fpc", "d/b.fpc", "e/a.fpc"},
       2,
       {},
       {"marvane: option '--design' goes with '--check'\n"},
       {},
       {"d/b.CAD"}},
      {{"--fail-on-findings", "e/a.fpc", "bad.fpc", "d/a.fpc"},
       1,
       {"\nbad.fpc: failed, nothing written (T)\n", "3 designs (T): 2 written, 1 failed"},
       {"marvane: bad.fpc: not a FreePCB design"},
       {"e/a.CAD"},
       {"bad.CAD"}},
      // Quiet: the findings after their design's name, nothing else.
      {{"-q", "d/c.FPC", "e/a.fpc"},
       0,
       {"d/c.FPC: error: component R1: no shape NONE\n"},
       {},
       {},
       {}},
      // A folder without designs is said; no design at all is no batch.
      {{"empty", "e"}, 0, {}, {"marvane: no FreePCB designs (.fpc) in the folder empty\n"}, {}, {}},
      {{"empty"}, 2, {}, {"marvane: no designs to convert\n"}, {}, {}},
      {{"-o", "bad.fpc/x", "e"},
       1,
       {},
       {"marvane: cannot make the output folder bad.fpc/x"},
       {},
       {}},
      {{"--svg", "pic.svg", "d/a.fpc", "e/a.fpc"},
       2,
       {},
       {"marvane: option '--svg' takes no file name in a batch of designs"},
       {},
       {"pic.svg", "d/a.CAD"}},
      {{"--report", "-", "d/a.fpc", "e/a.fpc"}, 2, {}, {"takes no file name"}, {}, {}},
      {{"d/a.fpc", "e/a.fpc", "copy.cad"}, 2, {}, {"marvane: file not found: copy.cad\n"}, {}, {}},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    scratch_dir dir;
    write_designs(dir);
    const auto r = run_program(c.args, dir.path());
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    const std::string out = without_times(r.out);
    for (const auto& s : c.out) EXPECT_TRUE(contains(out, s)) << s << "\n" << out;
    for (const auto& s : c.err) EXPECT_TRUE(contains(r.err, s)) << s << "\n" << r.err;
    if (c.err.empty() && c.status != 1) {
      EXPECT_EQ(r.err, "");
    }
    for (const auto& f : c.written) {
      EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/" + f)) << f;
    }
    for (const auto& f : c.unwritten)
      EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + f)) << f;
    const bool quiet = c.args[0] == "-q";
    // The banner once, or not at all when quiet.
    const bool refused = contains(r.err, "Usage: marvane");
    EXPECT_EQ(count_of(r.out, "     Marvane           "), quiet || refused ? 0u : 1u);
    if (quiet) {
      EXPECT_FALSE(contains(r.out, "written")) << r.out;
    }
  }
}

// A batch writes the very files that a single run of each design writes, and -j 2 the same files
// and lines as -j 1 (in the order they finish: -j 1 in the order named).
TEST(Batch, WritesWhatSingleRunsWrite) {
  scratch_dir dir;
  write_designs(dir);
  for (int i = 0; i < 6; ++i)
    dir.write("d/many" + std::to_string(i) + ".fpc", with_missing_shapes(i));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() + "/d")) {
    if (e.is_regular_file() && e.path().extension() != ".txt") {
      names.push_back(e.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  const auto files_of = [&](const std::string& name) {
    std::vector<std::string> contents;
    for (const char* ext : {".CAD", ".svg", ".json", ".html"}) {
      contents.push_back(read_file(dir.path() + "/out/" + name + ext));
    }
    return contents;
  };
  std::vector<std::vector<std::string>> single;
  std::filesystem::create_directory(dir.path() + "/out");
  for (const std::string& name : names) {
    const std::string design = "d/" + name + (name == "c" ? ".FPC" : ".fpc");
    const auto r =
        run_program({"-q", "--svg", "out/" + name + ".svg", "--report", "out/" + name + ".json",
                     "--html", "out/" + name + ".html", design, "out"},
                    dir.path());
    ASSERT_NE(r.status, 1) << r.err;
    single.push_back(files_of(name));
    ASSERT_FALSE(single.back()[0].empty()) << name;
  }
  std::string lines_one_at_a_time;
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(jobs);
    std::filesystem::remove_all(dir.path() + "/out");
    const auto r =
        run_program({"-j", jobs, "--svg", "--report", "--html", "-o", "out", "d"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(files_of(names[i]), single[i]) << names[i];
    }
    std::vector<std::string> lines = lines_of(without_times(r.out));
    if (lines_one_at_a_time.empty()) {
      // One at a time: each design's line and findings, in the order of the names.
      std::size_t last = 0;
      for (const std::string& name : names) {
        const auto at = r.out.find("\nd/" + name + ".");
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        last = at;
      }
    }
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines) {
      if (!line.starts_with(">Starting")) sorted += line + "\n";
    }
    if (lines_one_at_a_time.empty()) {
      lines_one_at_a_time = sorted;
    } else {
      EXPECT_EQ(sorted, lines_one_at_a_time);
    }
  }
}

// On a terminal a progress bar stands below the lines while the batch runs, and is gone at the
// end; not when quiet, nor off a terminal.
TEST(Batch, ProgressBarOnATerminal) {
  scratch_dir dir;
  write_designs(dir);
  const auto r = run_on_terminal({"-j", "1", "d", "e"}, dir.path(), {}, "File name [");
  ASSERT_FALSE(r.timed_out) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string bar = "[..............................] 0 of 4 designs";
  ASSERT_TRUE(contains(r.out, bar)) << r.out;
  EXPECT_TRUE(contains(r.out, " of 4 designs, about ")) << r.out;
  // Each line first clears the bar.
  EXPECT_TRUE(contains(r.out, bar + "\r" + std::string(bar.size(), ' ') + "\r")) << r.out;
  EXPECT_TRUE(contains(r.out, "\r\n>Converted 4 designs in ")) << r.out;
  // On a narrow terminal the bar is narrower, so that it stays on one line, which the next
  // line can clear.
  const auto narrow = run_on_terminal({"-j", "1", "d", "e"}, dir.path(), {}, "File name [", 40);
  const std::string narrow_bar = "[" + std::string(22, '.') + "] 0 of 4 designs";  // 39 wide
  EXPECT_TRUE(contains(narrow.out, narrow_bar + "\r" + std::string(39, ' ') + "\r")) << narrow.out;
  const auto quiet = run_on_terminal({"-q", "d", "e"}, dir.path(), {}, "File name [");
  EXPECT_FALSE(contains(quiet.out, " of 4 designs")) << quiet.out;
  EXPECT_FALSE(contains(run_program({"d", "e"}, dir.path()).out, " of 4 designs"));
}

}  // namespace
