// The built program run as its users run it: from a shell without a terminal, and on a terminal
// answering its prompt.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "process.hpp"

namespace {

using testing_support::contains;
using testing_support::read_file;
using testing_support::run_on_terminal;
using testing_support::run_program;
using testing_support::scratch_dir;

const char kDesign[] =
    "[options]\r\nproject_name: \"demo\"\r\n[footprints]\r\n[board]\r\n"
    "[parts]\r\n[nets]\r\n[texts]\r\n[end]\r\n";

// The argument cases: which design, which output, and which arguments are refused.
TEST(Program, CommandLine) {
  scratch_dir dir;
  dir.write("board.fpc", kDesign);
  dir.write("-dash.fpc", kDesign);
  dir.write("old.CAD", kDesign);
  dir.write("outdir/keep");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> out, err;  // texts each stream contains
    bool started, finished;             // ">Starting" and ">Finished" show
    std::string written;                // the GenCAD file the run leaves, if any
  } cases[] = {
      {{"board.fpc"},
       0,
       {"     Marvane           ", " MARVANE filename.fpc", "\n>Written: board.CAD\n>Finished\n"},
       {},
       true,
       true,
       "board.CAD"},
      {{"board.fpc", "--no-color", "copy.txt"},
       0,
       {">Written: copy.CAD\n"},
       {},
       true,
       true,
       "copy.CAD"},
      {{"board.fpc", "outdir"},
       0,
       {">Written: outdir/board.CAD\n"},
       {},
       true,
       true,
       "outdir/board.CAD"},
      {{"board.fpc", "copy.txt", "third"},
       2,
       {},
       {"marvane: file not found: copy.txt\n"
        "Usage: marvane [OPTION]... FILE.fpc [OUTPUT]\n"},
       false,
       false,
       ""},
      {{"outdir", "out.cad"}, 2, {}, {"marvane: file not found: out.cad\n"}, false, false, ""},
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
      {{"--svg", "--report", "r.json", "board.fpc"},
       2,
       {},
       {"marvane: option '--svg' needs a file name, not the option '--report'\n"},
       false,
       false,
       ""},
      {{"board.fpc", ""},
       2,
       {},
       {"marvane: empty OUTPUT: name the GenCAD file, or leave OUTPUT out for FILE.CAD\n"},
       false,
       false,
       ""},
      // A design after --svg or --report is a file name left out, not the picture's or report's.
      {{"--svg", "board.fpc"},
       2,
       {},
       {"marvane: option '--svg' needs a file name of its own, not the FreePCB design "
        "'board.fpc' (was its file name left out?)\n"},
       false,
       false,
       ""},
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
  for (const char* design : {"/old.CAD", "/board.fpc"}) {
    EXPECT_EQ(read_file(dir.path() + design), kDesign) << design;
  }
  for (const char* quiet_option : {"--quiet", "-q"}) {
    const auto quiet = run_program({quiet_option, "board.fpc"}, dir.path());
    EXPECT_FALSE(contains(quiet.out, "Marvane")) << quiet.out;
  }
}

// What a script or CI job gets from a design with findings: each finding as compilers print
// theirs, quiet or not; every finding (not only the twenty printed) in the JSON report; exit
// status 3 for a finding of the --fail-on level or worse.
TEST(Program, FindingsForScripts) {
  scratch_dir dir;
  std::string design = "[options]\r\n[footprints]\r\n[board]\r\n[parts]\r\n";
  for (int i = 1; i <= 25; ++i) {
    design += "part: R" + std::to_string(i) + "\r\n  shape: \"F \xe9\"\r\n  pos: 0 0 0 0 0\r\n\r\n";
  }
  dir.write("many.fpc", design + "[nets]\r\n[texts]\r\n[end]\r\n");
  dir.write("board.fpc", kDesign);

  const auto r = run_program({"--quiet", "--fail-on-findings", "--report", "many.json", "many.fpc"},
                             dir.path());
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_TRUE(contains(r.out, "many.fpc: error: component R1: no shape F_\u00e9\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "many.fpc: ... and 5 more\n")) << r.out;
  const auto report = nlohmann::json::parse(read_file(dir.path() + "/many.json"));
  EXPECT_EQ(report["format"], 1);
  EXPECT_EQ(report["design"], "many.fpc");
  EXPECT_EQ(report["gencad"], "many.CAD");
  EXPECT_EQ(report["written"], true);
  EXPECT_EQ(report["checked"],
            nlohmann::json::parse(R"({"shapes": 0, "components": 25, "signals": 0, "nodes": 0,
                                      "read_back": "verified", "findings": 25, "errors": 25,
                                      "warnings": 0, "notes": 0})"));
  ASSERT_EQ(report["findings"].size(), 25u);
  // Names in the design's code page come out as UTF-8.
  EXPECT_EQ(report["findings"][24],
            nlohmann::json::parse(R"({"kind": "missing_shape", "severity": "error", "count": 1,
      "message": "component R25: no shape F_\u00e9",
      "names": {"component": "R25", "shape": "F_\u00e9"}})"));

  // Without findings: status 0 and an empty list; without the option, findings do not fail.
  const auto clean =
      run_program({"--fail-on-findings", "--report=board.json", "board.fpc"}, dir.path());
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(nlohmann::json::parse(read_file(dir.path() + "/board.json"))["findings"],
            nlohmann::json::array());
  ASSERT_EQ(run_program({"--no-verify", "--report=board.json", "board.fpc"}, dir.path()).status, 0);
  EXPECT_EQ(nlohmann::json::parse(read_file(dir.path() + "/board.json"))["checked"]["read_back"],
            "skipped");
  EXPECT_EQ(run_program({"many.fpc"}, dir.path()).status, 0);

  // A design that fails to convert says so in its report too.
  const auto failed =
      run_program({"--report", "lost.json", "board.fpc", "nodir/x.cad"}, dir.path());
  EXPECT_EQ(failed.status, 1);
  const auto lost = nlohmann::json::parse(read_file(dir.path() + "/lost.json"));
  EXPECT_EQ(lost["written"], false);
  EXPECT_EQ(lost["checked"], nullptr);
  EXPECT_TRUE(contains(lost["error"].get<std::string>(), "nodir/x.CAD")) << lost;
}

// --fail-on LEVEL: status 3 for a finding of that severity or worse, 0 for milder ones; each
// finding printed with its severity after the design's name.
TEST(Program, FailOnLevels) {
  scratch_dir dir;
  const std::string head = "[options]\r\n[footprints]\r\n";
  const std::string tail = "[board]\r\n[parts]\r\n[nets]\r\n[texts]\r\n[end]\r\n";
  dir.write("notes.fpc", head +
                             "[board]\r\n[parts]\r\n[nets]\r\nnet: \"EMPTY\" 0 0 0 0 0 0 1\r\n"
                             "\r\n[texts]\r\n[end]\r\n");
  dir.write("warns.fpc",
            head + "name: \"F\"\r\n  n_pins: 1\r\n    pin: \"1\" 0 0 0 0\r\n\r\n" + tail);
  dir.write("errors.fpc", head +
                              "[board]\r\n[parts]\r\npart: R1\r\n  shape: \"NONE\"\r\n"
                              "  pos: 0 0 0 0 0\r\n\r\n[nets]\r\n[texts]\r\n[end]\r\n");
  const std::map<std::string, std::string> printed = {
      {"notes.fpc", "notes.fpc: note: 1 net without pins: EMPTY\n"},
      {"warns.fpc", "warns.fpc: warning: footprint F: pin 1 has no pad\n"},
      {"errors.fpc", "errors.fpc: error: component R1: no shape NONE\n"},
  };
  struct Case {
    std::vector<std::string> options;
    int notes, warns, errors;  // the status for each design
  } cases[] = {
      {{}, 0, 0, 0},
      {{"--fail-on", "note"}, 3, 3, 3},
      {{"--fail-on-findings"}, 3, 3, 3},
      {{"--fail-on=warning"}, 0, 3, 3},
      {{"--fail-on", "error"}, 0, 0, 3},
  };
  for (const auto& c : cases) {
    for (const auto& [design, status] :
         {std::pair{"notes.fpc", c.notes}, {"warns.fpc", c.warns}, {"errors.fpc", c.errors}}) {
      SCOPED_TRACE(std::string(design) + " " + ::testing::PrintToString(c.options));
      std::vector<std::string> args = c.options;
      args.push_back(design);
      const auto r = run_program(args, dir.path());
      EXPECT_EQ(r.status, status) << r.out << r.err;
      EXPECT_TRUE(contains(r.out, "\n" + printed.at(design))) << r.out;
    }
  }
  const auto wrong = run_program({"--fail-on", "fatal", "errors.fpc"}, dir.path());
  EXPECT_EQ(wrong.status, 2);
  EXPECT_TRUE(contains(wrong.err,
                       "marvane: option '--fail-on' needs a level (error, warning or "
                       "note), not 'fatal'\n"))
      << wrong.err;
}

// A design in the Windows code page of Cyrillic: its names read as the designer wrote them on
// the console and in the report once the code page is named, its GenCAD bytes as they were.
TEST(Program, NamesInTheDesignsCodePage) {
  scratch_dir dir;
  const std::string name =
      "\xca\xd3"
      "202\xcd(rus)";  // КУ202Н(rus) in Windows-1251
  // The part on a shape of its own is drawn in the picture, its name a text there.
  dir.write("rus.fpc",
            "[options]\r\n[footprints]\r\nname: \"F\"\r\n  n_pins: 1\r\n    pin: \"1\" 0 0 0 0\r\n"
            "      top_pad: 1 60 0 0 0\r\n\r\n[board]\r\n[parts]\r\npart: " +
                name + "\r\n  shape: \"NONE\"\r\n  pos: 0 0 0 0 0\r\n\r\npart: \xca\xd3" +
                "1\r\n  shape: \"F\"\r\n  pos: 0 0 0 0 0\r\n\r\n[nets]\r\n[texts]\r\n[end]\r\n");
  struct Case {
    std::vector<std::string> options;
    std::string shown, drawn;
  } cases[] = {
      {{"--code-page", "windows-1251"},
       "\u041a\u0423"
       "202\u041d(rus)",
       ">&#x41a;&#x423;1<"},
      {{"--code-page=CP1251"},
       "\u041a\u0423"
       "202\u041d(rus)",
       ">&#x41a;&#x423;1<"},
      {{},
       "\u00ca\u00d3"
       "202\u00cd(rus)",
       ">&#xca;&#xd3;1<"},  // Windows-1252 unless told otherwise
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    std::vector<std::string> args = c.options;
    for (const char* a : {"--report", "rus.json", "--svg", "rus.svg", "rus.fpc"}) {
      args.emplace_back(a);
    }
    const auto r = run_program(args, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "\nrus.fpc: error: component " + c.shown + ": no shape NONE\n"))
        << r.out;
    const auto report = nlohmann::json::parse(read_file(dir.path() + "/rus.json"));
    EXPECT_EQ(report["findings"][0]["names"]["component"], c.shown);
    EXPECT_TRUE(contains(read_file(dir.path() + "/rus.CAD"), "COMPONENT " + name + "\r\n"));
    EXPECT_TRUE(contains(read_file(dir.path() + "/rus.svg"), c.drawn));
  }
  const auto unknown = run_program({"--code-page", "klingon", "rus.fpc"}, dir.path());
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(contains(unknown.err, "marvane: unknown code page 'klingon'")) << unknown.err;
  EXPECT_EQ(unknown.out, "");
}

// The answers typed at the prompt; Tab completes, Ctrl-T switches the file type.
TEST(Program, PromptOnATerminal) {
  scratch_dir dir;
  dir.write("board.fpc", kDesign);
  dir.write("board.txt", kDesign);
  dir.write("sub/other.fpc", kDesign);
  const std::string prompt_block =
      "\x1b[0;92m\r\n Chose a FreePCB (.fpc) file to convert to GenCad 1.4\r\n"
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
      {"missing argument before the output, which is kept",
       {"missing.fpc", "kept.txt"},
       {"board.fpc\r"},
       {"marvane: file not found: missing.fpc", ">Written: kept.CAD\r\n"},
       "kept.CAD"},
      {"empty answer", {}, {"\r"}, {prompt_block}, ""},
      {"end of input",
       {},
       {"\x04"},
       {prompt_block, "\r\n Cancelled: no design converted.\r\n"},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* cad : {"board.CAD", "sub/other.CAD", "kept.CAD"}) {
      std::filesystem::remove(dir.path() + "/" + cad);
    }
    const auto r = run_on_terminal(c.args, dir.path(), c.answers, "File name [");
    ASSERT_FALSE(r.timed_out) << r.out;
    EXPECT_EQ(r.status, 0) << r.out;
    for (const auto& s : c.shown) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
    const bool converted = !c.written.empty();
    EXPECT_EQ(contains(r.out, ">Starting\r\n"), converted) << r.out;
    EXPECT_EQ(contains(r.out, ">Finished\r\n"), converted) << r.out;
    EXPECT_EQ(contains(r.out, "\n Cancelled: no design converted.\r\n"), !converted) << r.out;
    if (converted) {
      EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/" + c.written));
    }
    // The terminal is left in its own colours.
    const std::string reset = "\x1b[0m";
    EXPECT_EQ(r.out.substr(r.out.size() - reset.size()), reset) << r.out;
  }
}

// Colours on a terminal: the banner's blue background is the only background ever set; the
// console's black is the terminal's own, so light terminals stay readable.
TEST(Program, ColoursLeaveTheBackgroundToTheTerminal) {
  scratch_dir dir;
  dir.write("board.fpc", kDesign);
  const auto r = run_on_terminal({"board.fpc"}, dir.path(), {}, "File name [");
  ASSERT_FALSE(r.timed_out) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* shown : {"\x1b[0;97;104m     Marvane", "\x1b[0;36m", "\x1b[0;93m>Starting"}) {
    EXPECT_TRUE(contains(r.out, shown)) << shown << "\n" << r.out;
  }
  std::size_t backgrounds = 0;
  for (std::size_t at = r.out.find("\x1b["); at != std::string::npos;
       at = r.out.find("\x1b[", at + 1)) {
    const std::string sequence = r.out.substr(at, r.out.find('m', at) + 1 - at);
    EXPECT_EQ(sequence.find(";40"), std::string::npos) << sequence;
    EXPECT_EQ(sequence.find("[40"), std::string::npos) << sequence;
    if (sequence.find(";10") != std::string::npos) ++backgrounds;
  }
  EXPECT_EQ(backgrounds, 2u);  // the banner's title and credit
}

}  // namespace
