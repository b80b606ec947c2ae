#include "app/front_end.hpp"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "process.hpp"

namespace front_end {
namespace {

using testing_support::scratch_dir;

// The output with each colour sequence shown as the attribute it sets, e.g. "<0E>".
std::string with_markers(std::string text) {
  // The order of the attributes does not matter: the restore sequence ends right after its 0,
  // where the others go on with a semicolon, so none is the beginning of another.
  for (int attribute : {console::kTitle, console::kCredit, console::kUsage, console::kPrompt,
                        console::kMessages, console::kRestore}) {
    const std::string sequence(console::colour_sequence(attribute));
    // A two-digit attribute needs four characters and the closing null; snprintf cuts a longer one
    // short instead of writing past the buffer.
    char marker[8];
    std::snprintf(marker, sizeof marker, "<%02X>", attribute);
    // The search goes on from the marker just put in, which holds no escape byte and so cannot
    // match again; the loop ends once each occurrence is replaced.
    for (std::size_t at = text.find(sequence); at != std::string::npos;
         at = text.find(sequence, at)) {
      text.replace(at, sequence.size(), marker);
    }
  }
  return text;
}

// The banner, usage and disclaimer as every full run shows them, with the disclaimer's own
// words checked for their form and left out.
std::string expected_opening() {
  // The credit comes from credit_text() itself, so a new version number does not break the
  // comparison. The last line is the placeholder that without_disclaimer puts in, and the two must
  // stay the same.
  return "\n<9F>     Marvane           <9B>" + credit_text() +
         "\n\n<03>  \n This program can also be run from the commandline:\n"
         " MARVANE filename.fpc filename.cad  or MARVANE filename.fpc\n  \n<disclaimer>\n";
}

// Cuts the disclaimer out by its shape: it begins at the first line that starts with a blank and
// an opening bracket and is six lines long. Text without such a block, as from a quiet run, comes
// back unchanged. A disclaimer of another length needs the count below changed.
std::string without_disclaimer(const std::string& text) {
  const std::size_t start = text.find("\n (");
  if (start == std::string::npos) return text;
  std::size_t end = start;
  // Starting from the line end before the block, each turn moves to the next line end, so after
  // six turns end is at the close of the sixth line. If the text stops earlier, end becomes npos
  // and nothing is cut.
  for (int i = 0; i < 6 && end != std::string::npos; ++i) end = text.find('\n', end + 1);
  if (end == std::string::npos) return text;
  const std::string block = text.substr(start + 1, end - start - 1);
  EXPECT_EQ(block.back(), ')') << block;
  EXPECT_NE(block.find("disclaimer"), std::string::npos) << block;
  EXPECT_NE(block.find("\"AS IS\""), std::string::npos) << block;
  // The line ends before and after the block are kept, so the placeholder stands on a line of its
  // own.
  return text.substr(0, start + 1) + "<disclaimer>" + text.substr(end);
}

// What a run that asks for a file shows before the dialog, starting with the change to the prompt
// colour. It is compared byte for byte, blanks included.
const std::string kPromptBlock =
    "<0A>\n Chose a FreePCB (.fpc) file to convert to GenCad 1.4\n"
    " Output file name will be : <filename .CAD )\n \n";

// One recorded call of the conversion: the paths after the front end has settled them, and the
// options it passed on.
struct call {
  std::string input, output;
  Marvane::run_options options;
};

// An environment whose conversion and file choice are recorded stand-ins.
struct fake {
  std::vector<call> conversions;
  std::vector<std::string> choices;  // what each file choice answers, in turn
  int choices_made = 0;
  std::string error;                  // thrown by the conversion, as a system error, when not empty
  Marvane::conversion_result result;  // what the conversion returns otherwise

  // Both functions hold a pointer to this fake, so it must outlive the environment and must not be
  // moved while that is in use.
  environment make(bool colours, bool interactive) {
    environment env;
    env.colours = colours;
    env.interactive = interactive;
    // Hands out the prepared answers in order; an empty text means that the user cancelled, and is
    // also the answer once the list is used up. choices_made counts the prepared answers handed
    // out.
    env.choose_file = [this](console::Console&) {
      return choices_made < static_cast<int>(choices.size()) ? choices[choices_made++] : "";
    };
    env.convert = [this](const std::string& in, const std::string& out, progress::sink& con,
                         const Marvane::run_options& options) {
      // Recorded before the error below can be thrown, so a failed conversion is listed too.
      conversions.push_back({in, out, options});
      con.text(">reading...");
      con.flush();
      // Thrown while the progress line is still open, which lets the failure test see that the
      // front end ends that line itself.
      if (!error.empty()) throw std::system_error(ENOENT, std::generic_category(), error);
      con.line(" done.");
      // The two leading blanks are what a labelled console replaces by the file's name, so the
      // tests expect the board's path, a colon and then the note.
      con.alert("  note: a finding");
      return result;
    };
    return env;
  }
};

struct run_result {
  int status;
  std::string out, err;
};

// Runs the front end once and returns its status with both outputs. A fake may be used for several
// runs; its recorded conversions then add up.
run_result run_with(fake& f, const std::vector<std::string>& args, bool colours = true,
                    bool interactive = true) {
  std::ostringstream out, err;
  const int status = run(args, out, err, f.make(colours, interactive));
  return {status, without_disclaimer(with_markers(out.str())), err.str()};
}

TEST(FrontEnd, CommandLineRunShowsTheWholeDialogue) {
  scratch_dir dir;
  const std::string board = dir.write("board.fpc");
  fake f;
  const run_result r = run_with(f, {board, dir.path() + "/out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, expected_opening() + " \n<0E>>Starting\n>reading... done.\n" + board +
                       ": note: a finding\n>Finished\n<07>");
  EXPECT_EQ(r.err, "");
  ASSERT_EQ(f.conversions.size(), 1u);
  EXPECT_EQ(f.conversions[0].input, board);
  // The extension given is replaced: out.txt becomes out.CAD.
  EXPECT_EQ(f.conversions[0].output, dir.path() + "/out.CAD");
  // The credit holds the version and must still be 46 characters wide, so a version of another
  // length has to be made up for inside credit_text().
  EXPECT_EQ(credit_text().size(), 46u);
  EXPECT_NE(credit_text().find(MARVANE_VERSION), std::string::npos);
}

TEST(FrontEnd, DialogRun) {
  scratch_dir dir;
  const std::string chosen = dir.write("chosen.fpc");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string answer;
    std::string expected_after_opening, expected_err;
  } cases[] = {
      {"cancelled", {}, "", kPromptBlock + " Cancelled: no design converted.\n<07>", ""},
      {"chosen",
       {},
       chosen,
       kPromptBlock + " \n<0E>>Starting\n>reading... done.\n" + chosen +
           ": note: a finding\n>Finished\n<07>",
       ""},
      // The missing file is reported, and the output named after it is kept.
      {"missing first argument",
       {dir.path() + "/missing.fpc", dir.path() + "/lost.cad"},
       chosen,
       "<07>" + kPromptBlock + " \n<0E>>Starting\n>reading... done.\n" + chosen +
           ": note: a finding\n>Finished\n<07>",
       "marvane: file not found: " + dir.path() + "/missing.fpc\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake f;
    // Even the empty answer of the cancelled case is an entry in the list, so choices_made is 1 in
    // each case.
    f.choices = {c.answer};
    const run_result r = run_with(f, c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, expected_opening() + c.expected_after_opening);
    EXPECT_EQ(r.err, c.expected_err);
    EXPECT_EQ(f.choices_made, 1);
    if (c.answer.empty()) {
      EXPECT_TRUE(f.conversions.empty());
    } else {
      ASSERT_EQ(f.conversions.size(), 1u);
      EXPECT_EQ(f.conversions[0].input, chosen);
      // With two arguments the output keeps the name given, lost.cad becoming lost.CAD, although
      // another input was chosen. Otherwise it is named after the chosen file, in the same folder.
      EXPECT_EQ(f.conversions[0].output,
                dir.path() + (c.args.size() == 2 ? "/lost.CAD" : "/chosen.CAD"));
    }
  }
}

TEST(FrontEnd, RunsThatConvertNothing) {
  scratch_dir dir;
  const std::string board = dir.write("board.fpc");
  const std::string cad_input = dir.write("board.CAD");
  const std::string txt_input = dir.write("board.txt");  // a design not refused as a file name
  // Status 2 stands for a run without a usable input, status 1 for a refused output path. Several
  // cases spell one file in two ways, such as /./board.cad for board.CAD, so comparing the paths
  // as plain text would not find the clash.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;  // the start of standard error
  } cases[] = {
      {"no argument, no terminal", {}, 2, "marvane: no input file given or found"},
      {"missing file, no terminal",
       {"missing.fpc"},
       2,
       "marvane: file not found: missing.fpc\nmarvane: no input file given or found"},
      {"output is the input", {cad_input}, 1, "marvane: the output file " + cad_input},
      {"output names the input",
       {cad_input, dir.path() + "/./board.cad"},
       1,
       "marvane: the output file " + dir.path() + "/./board.CAD"},
      {"picture replaces the input",
       {"--svg", txt_input, txt_input},
       1,
       "marvane: the picture file"},
      {"picture replaces the output",
       {"--svg", dir.path() + "/board.CAD", board},
       1,
       "marvane: the picture file"},
      {"report replaces the input",
       {"--report", txt_input, txt_input},
       1,
       "marvane: the report file"},
      {"picture and report in one file",
       {"--svg", dir.path() + "/both", "--report", dir.path() + "/./both", board},
       1,
       "marvane: the picture file " + dir.path() + "/both is also the report file"},
      {"board view replaces the output",
       {"--html", dir.path() + "/sub/../board.CAD", board},
       1,
       "marvane: the board view file " + dir.path() +
           "/sub/../board.CAD is the input or the output"},
      {"board view and report in one file",
       {"--report", dir.path() + "/view", "--html", dir.path() + "/./view", board},
       1,
       "marvane: the report file " + dir.path() + "/view is also the board view file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake f;
    // Without a terminal a missing file cannot lead to the dialog, so the run has to end with an
    // error.
    const run_result r = run_with(f, c.args, true, false);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    EXPECT_TRUE(f.conversions.empty());
    EXPECT_EQ(f.choices_made, 0);
    // Standard output ends in the terminal's own colours, without ">Starting".
    EXPECT_EQ(r.out.substr(r.out.size() - 4), "<07>");
    EXPECT_EQ(r.out.find(">Starting"), std::string::npos);
  }
}

TEST(FrontEnd, OptionsReachTheConversionAndTheConsole) {
  scratch_dir dir;
  const std::string board = dir.write("board.fpc");
  fake f;
  // Covers both ways to give an option its value: as the next argument, and after an equals sign.
  const run_result quiet = run_with(f, {"--quiet", "--strict", "--svg", "pic.svg", "--svg-theme",
                                        "dark", "--html=view.html", board});
  EXPECT_EQ(quiet.status, 0);
  // Quiet leaves only the alert, in the message colour, and the final reset; banner, usage and
  // progress are gone.
  EXPECT_EQ(quiet.out, "<0E>" + board + ": note: a finding\n<07>");
  ASSERT_EQ(f.conversions.size(), 1u);
  EXPECT_TRUE(f.conversions[0].options.strict);
  EXPECT_EQ(f.conversions[0].options.svg_path, "pic.svg");
  EXPECT_EQ(f.conversions[0].options.svg_theme, gencad_IO::svg_theme::dark);
  EXPECT_EQ(f.conversions[0].options.html_path, "view.html");

  const run_result plain = run_with(f, {"--no-color", board});
  // The first angle bracket is the placeholder's own, so no colour marker comes before it.
  EXPECT_EQ(plain.out.find('<'), plain.out.find("<disclaimer>"));
  EXPECT_NE(plain.out.find(">Finished\n"), std::string::npos);
  // The same fake serves both runs, so the second conversion has index 1. Its options are back at
  // their defaults, so nothing is carried over from the first run.
  ASSERT_EQ(f.conversions.size(), 2u);
  EXPECT_FALSE(f.conversions[1].options.strict);
  EXPECT_EQ(f.conversions[1].options.svg_path, "");
  EXPECT_EQ(f.conversions[1].options.svg_theme, gencad_IO::svg_theme::light);
}

TEST(FrontEnd, OptionsThatEndTheRunAtOnce) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--version"}, 0, "marvane " MARVANE_VERSION "\n", ""},
      {{"--bogus", "x.fpc"},
       2,
       "",
       "marvane: unknown option '--bogus'\nUsage: marvane [OPTION]... FILE.fpc [OUTPUT]\n"
       "Try 'marvane --help' for more information.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    fake f;
    const run_result r = run_with(f, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
  fake f;
  for (const char* help : {"-h", "--help"}) {
    const run_result r = run_with(f, {help, "x.fpc"});
    EXPECT_EQ(r.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the help comes first.
    EXPECT_EQ(r.out.rfind("Usage: marvane", 0), 0u) << r.out;
  }
  EXPECT_TRUE(f.conversions.empty());
}

// What the run ends with once the GenCAD file is written: the exit status says whether findings
// were asked to fail the run, and a step that failed after the file says that the file is there.
TEST(FrontEnd, AfterTheFileIsWritten) {
  scratch_dir dir;
  const std::string board = dir.write("board.fpc");
  const std::string report = dir.path() + "/report.json";
  Marvane::consistency_report found;
  // A single finding is enough for --fail-on-findings to end the run with status 3.
  found.add(Marvane::finding_kind::cut_short, 0, {"E"});
  const auto failed = [](const char* step, std::exception_ptr e) {
    return std::vector<Marvane::step_failure>{{step, std::move(e)}};
  };
  // The system error adds the system's own text to this message, which gives the ending "No such
  // file or directory" expected below.
  const auto no_folder = std::make_exception_ptr(
      std::system_error(ENOENT, std::generic_category(), "cannot write nodir/b.svg"));
  // A failed step outranks findings: the drawing case also asks to fail on findings, yet ends with
  // 1, not 3. Its report is still written, while a failed check leaves nothing to report and no
  // file.
  struct Case {
    const char* name;
    std::vector<std::string> options;
    Marvane::consistency_report report;
    bool checked;
    std::vector<Marvane::step_failure> failures;
    int status;
    std::string err;
    bool reported;  // the report file is written
  } cases[] = {
      {"findings", {}, found, true, {}, 0, "", false},
      {"findings failing the run", {"--fail-on-findings"}, found, true, {}, 3, "", false},
      {"no findings to fail the run", {"--fail-on-findings"}, {}, true, {}, 0, "", false},
      {"report", {"--report", report, "--fail-on-findings"}, found, true, {}, 3, "", true},
      {"drawing failed",
       {"--report", report, "--fail-on-findings"},
       found,
       true,
       failed("the drawing", no_folder),
       1,
       "marvane: GenCAD file written; the drawing failed: cannot write nodir/b.svg: No such file "
       "or directory\n",
       true},
      {"check failed",
       {"--report", report},
       {},
       false,
       failed("the check", std::make_exception_ptr(std::bad_alloc())),
       1,
       "marvane: GenCAD file written; the check failed: out of memory; the report was not "
       "written\n",
       false},
      {"report failed",
       {"--report", dir.path() + "/nodir/r.json"},
       found,
       true,
       {},
       1,
       "marvane: GenCAD file written; the report failed: cannot write " + dir.path() +
           "/nodir/r.json: No such file or directory\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one report path, so a file left by an earlier case would make the check for
    // its existence pass or fail wrongly.
    std::filesystem::remove(report);
    fake f;
    f.result.report = c.report;
    f.result.checked = c.checked;
    f.result.failures = c.failures;
    std::vector<std::string> args = c.options;
    args.push_back(board);
    const run_result r = run_with(f, args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    // Status 3 still counts as a finished run; only a failed step, status 1, keeps the closing
    // line away.
    EXPECT_EQ(r.out.find(">Finished") != std::string::npos, c.status != 1) << r.out;
    EXPECT_EQ(std::filesystem::exists(report), c.reported);
  }
}

// A report that leaves findings out for want of room says how many, and so does the console.
TEST(FrontEnd, WhatTheReportLeavesOutIsSaid) {
  scratch_dir dir;
  const std::string board = dir.write("board.fpc");
  const std::string report = dir.path() + "/report.json";
  fake f;  // a design of no bytes: its report holds 16 MB of findings' text
  f.result.checked = true;
  // The small finding comes first and fits. The second has a net name of 9 << 20, or 9,437,184,
  // characters and is left out, so one finding is listed and one is counted as unlisted.
  f.result.report.add(Marvane::finding_kind::missing_component, 0, {"GND", "U1", "1"});
  f.result.report.add(Marvane::finding_kind::missing_component, 0,
                      {std::string(std::size_t{9} << 20, 'N'), "U2", "1"});
  const run_result r = run_with(f, {"--report", report, board});
  // Leaving findings out is no failure: the run ends with 0 and the console gets a note.
  EXPECT_EQ(r.status, 0);
  const nlohmann::json json = nlohmann::json::parse(testing_support::read_file(report));
  ASSERT_EQ(json["findings"].size(), 1U);
  EXPECT_EQ(json["findings"][0]["names"]["component"], "U1");
  EXPECT_EQ(json["unlisted_findings"], 1);
  EXPECT_NE(r.out.find(board + ": note: the report leaves out the last 1 finding before this "
                               "one: more text than a report of a design of this size holds\n"),
            std::string::npos);
}

TEST(FrontEnd, AFailedConversionIsReportedWithItsPath) {
  scratch_dir dir;
  const std::string board = dir.write("board.fpc");
  const std::string output = dir.path() + "/out.CAD";
  // The first error text already names the output and is shown as it is; the second names no file,
  // so the input and output paths are put in front of it.
  struct Case {
    std::string thrown, err;
  } cases[] = {
      {"cannot create " + output, "marvane: cannot create " + output + ": "},
      {"disk trouble", "marvane: converting " + board + " to " + output + ": disk trouble: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.thrown);
    fake f;
    f.error = c.thrown;
    const run_result r = run_with(f, {board, output});
    EXPECT_EQ(r.status, 1);
    // Only the start is compared, because what follows the last colon is the system's wording for
    // the error code.
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    // The open progress line is ended, the colours reset, and nothing is said to be finished.
    const std::string tail = "<0E>>Starting\n>reading...\n<07>";
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
  }
}

}  // namespace
}  // namespace front_end
