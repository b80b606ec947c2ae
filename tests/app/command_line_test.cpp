/*
 * Checks how a list of arguments is parsed, and that the help text mentions the options. The
 * parsed struct is flattened by `dump` into one string, which a table row states in full, so a
 * flag set by mistake fails a row just as a missing one does. What exists on disk matters to the
 * parser, so the test passes it two predicates that answer from fixed names in place of real files
 * and folders. A new option needs a line in `dump`, rows in the table and an entry in the help
 * test.
 */
#include "app/command_line.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace front_end {
namespace {

// A dump of the parsed line, so that one comparison shows every difference.
std::string dump(const command_line& cl) {
  // Pieces are added in the fixed order below, not the order of the arguments: `board.fpc --quiet
  // out.cad` gives "quiet [board.fpc][out.cad]". The expected strings rely on this order and on
  // the blank after each word, so changing either means changing the rows.
  std::string s;
  if (cl.help) s += "help ";
  if (cl.version) s += "version ";
  if (cl.quiet) s += "quiet ";
  if (cl.no_colour) s += "no-colour ";
  if (cl.strict) s += "strict ";
  // `fail_on` is empty unless a level was asked for, so it is tested before it is dereferenced.
  // `--fail-on-findings` shows up here as "fail-on=note", the same as `--fail-on note`.
  if (cl.fail_on) s += "fail-on=" + std::string(diagnostics::severity_name(*cl.fail_on)) + " ";
  // Printed only when it differs from the default, which keeps the default out of the other rows.
  // The name appears as it was typed: KOI8-R stays in capitals.
  if (cl.code_page != "windows-1252") s += "code-page=" + cl.code_page + " ";
  if (!cl.svg_path.empty()) s += "svg=" + cl.svg_path + " ";
  if (!cl.report_path.empty()) s += "report=" + cl.report_path + " ";
  // Set when `--svg` stands without a file name in a batch. The path is then empty, so
  // "svg-beside" appears without "svg=". The next line does the same for the report.
  if (cl.svg_beside) s += "svg-beside ";
  if (cl.report_beside) s += "report-beside ";
  if (cl.batch) s += "batch ";
  if (!cl.output_dir.empty()) s += "out=" + cl.output_dir + " ";
  // Zero stands for no number given. It cannot be confused with a user's choice, since the table
  // expects `-j0` to be an error.
  if (cl.jobs != 0) s += "jobs=" + std::to_string(cl.jobs) + " ";
  if (cl.svg_theme != gencad_IO::svg_theme::light) s += "dark ";
  // Brackets keep the names apart and make an empty one visible: a single empty argument gives
  // "[]", while no arguments give an empty string.
  for (const auto& f : cl.files) s += "[" + f + "]";
  // Goes last and brings its own leading blank, so an error with nothing before it starts with a
  // blank, and one straight after a flag has two, as in "batch out=out  error: ...". What was
  // parsed besides the error is still printed, so rows also fix how much of the line is kept.
  if (!cl.error.empty()) s += " error: " + cl.error;
  return s;
}

// Each row is one command line with its whole expected dump. Where an option is repeated the last
// one counts: `--jobs=2000 -j4 --jobs 7` gives "jobs=7".
TEST(ParseCommandLine, Table) {
  struct Case {
    // The arguments alone, without the program's name in front.
    std::vector<std::string> args;
    std::string expected;
    // False unless a row sets it, so it has to stay the last member for the shorter rows to
    // initialise correctly. The same argument `--strict` gives "[--strict]" with it and "strict "
    // without.
    bool strict_is_a_file = false;  // a file named "--strict" exists
  } cases[] = {
      {{}, ""},
      {{"board.fpc"}, "[board.fpc]"},
      {{"board.fpc", "out.cad"}, "[board.fpc][out.cad]"},
      {{"--fail-on-findings", "--report", "r.json", "--report=s.json", "board.fpc"},
       "fail-on=note report=s.json [board.fpc]"},
      {{"--fail-on", "error", "--code-page=cp866", "board.fpc"},
       "fail-on=error code-page=cp866 [board.fpc]"},
      {{"--fail-on=warning", "--code-page", "KOI8-R", "board.fpc"},
       "fail-on=warning code-page=KOI8-R [board.fpc]"},
      {{"--fail-on", "note", "--fail-on-findings"}, "fail-on=note "},
      {{"--fail-on", "errors", "board.fpc"},
       " error: option '--fail-on' needs a level (error, warning or note), not 'errors'"},
      {{"--fail-on"}, " error: option '--fail-on' needs a level (error, warning or note)"},
      {{"--fail-on", "--strict", "board.fpc"},
       " error: option '--fail-on' needs a level (error, warning or note), not the option "
       "'--strict'"},
      {{"--code-page=", "board.fpc"},
       " error: option '--code-page' needs a code page (windows-1251, cp866, utf-8, ...)"},
      {{"--quiet", "--no-color", "--strict", "board.fpc"}, "quiet no-colour strict [board.fpc]"},
      {{"board.fpc", "--quiet", "out.cad"}, "quiet [board.fpc][out.cad]"},
      {{"--svg", "pic.svg", "board.fpc"}, "svg=pic.svg [board.fpc]"},
      {{"--svg=pic.svg", "board.fpc"}, "svg=pic.svg [board.fpc]"},
      {{"-q", "--svg", "new.fpc", "board.fpc"}, "quiet svg=new.fpc [board.fpc]"},
      {{"-h"}, "help "},
      {{"--help", "board.fpc"}, "help [board.fpc]"},
      {{"--version"}, "version "},
      // Existing files win over options; "--" ends the options; "-" is a name.
      {{"-odd.fpc"}, "[-odd.fpc]"},
      {{"--strict"}, "[--strict]", true},
      {{"--strict"}, "strict "},
      {{"--", "--quiet", "-x"}, "[--quiet][-x]"},
      {{"-"}, "[-]"},
      {{""}, "[]"},
      // Errors.
      {{"--bogus", "board.fpc"}, " error: unknown option '--bogus'"},
      {{"-x"}, " error: unknown option '-x'"},
      {{"board.fpc", "--svg"}, "[board.fpc] error: option '--svg' needs a file name"},
      {{"--svg="}, " error: option '--svg' needs a file name"},
      {{"--report"}, " error: option '--report' needs a file name"},
      {{"--report="}, " error: option '--report' needs a file name"},
      {{"--svgx"}, " error: unknown option '--svgx'"},
      // A file option's name given apart is no option: "--svg=NAME" gives any name.
      {{"--svg", "--report", "r.json", "board.fpc"},
       "report=r.json [board.fpc] error: option '--svg' needs a file name, not the option "
       "'--report'"},
      {{"--report", "-x.json", "board.fpc"},
       " error: option '--report' needs a file name, not the option '-x.json'"},
      {{"--svg", "--strict", "board.fpc"}, "svg=--strict [board.fpc]", true},
      {{"--svg", "-", "board.fpc"}, "svg=- [board.fpc]"},
      {{"--svg=--report", "board.fpc"}, "svg=--report [board.fpc]"},
      {{"--svg", "", "board.fpc"}, " error: option '--svg' needs a file name"},
      // An existing design after a file option is the option's name left out.
      {{"--svg", "board.fpc"},
       "[board.fpc] error: option '--svg' needs a file name of its own, not the FreePCB "
       "design 'board.fpc' (was its file name left out?)"},
      {{"board.fpc", "--report=old.FPC"},
       "report=old.FPC [board.fpc] error: option '--report' needs a file name of its own, not "
       "the FreePCB design 'old.FPC' (was its file name left out?)"},
      {{"board.fpc", ""},
       "[board.fpc] error: empty OUTPUT: name the GenCAD file, or leave OUTPUT out for "
       "FILE.CAD"},
      {{"board.fpc", "-"},
       "[board.fpc] error: OUTPUT '-': the GenCAD file goes to a file, not to standard output; "
       "name it, or leave OUTPUT out for FILE.CAD"},
      {{"board.fpc", "--", "-"}, "[board.fpc][-]"},
      // More than two file names make a batch, which takes designs and folders only.
      {{"board.fpc", "out.cad", "third"},
       "batch [board.fpc][out.cad][third] error: file not found: out.cad"},
      {{"--", "board.fpc", "old.FPC", "-odd.fpc"}, "batch [board.fpc][old.FPC][-odd.fpc]"},
      {{"board.fpc", "old.CAD"}, "[board.fpc][old.CAD]"},
      {{"board.fpc", "old.CAD", "old.FPC"},
       "batch [board.fpc][old.CAD][old.FPC] error: 'old.CAD' is neither a FreePCB design (.fpc) "
       "nor a folder: a batch of designs takes no OUTPUT (-o DIR puts the outputs in DIR)"},
      // Two existing designs, a folder first, or -o make a batch; a design and a folder do not.
      {{"board.fpc", "old.FPC"}, "batch [board.fpc][old.FPC]"},
      {{"dir", "board.fpc"}, "batch [dir][board.fpc]"},
      {{"board.fpc", "dir"}, "[board.fpc][dir]"},
      {{"-o", "out", "board.fpc"}, "batch out=out [board.fpc]"},
      {{"--output-dir=out", "-j", "3", "dir"}, "batch out=out jobs=3 [dir]"},
      {{"--jobs=2000", "-j4", "--jobs", "7", "board.fpc"}, "jobs=7 [board.fpc]"},
      {{"-j0", "board.fpc"},
       " error: option '-j' needs a number of conversions at once (1 or more), not '0'"},
      {{"--jobs", "x", "board.fpc"},
       " error: option '--jobs' needs a number of conversions at once (1 or more), not 'x'"},
      {{"board.fpc", "-j"},
       "[board.fpc] error: option '-j' needs a number of conversions at "
       "once (1 or more)"},
      {{"--svg-theme", "dark", "board.fpc"}, "dark [board.fpc]"},
      {{"--svg-theme=dark", "--svg-theme=light", "board.fpc"}, "[board.fpc]"},
      {{"--svg-theme", "Dark", "board.fpc"},
       " error: option '--svg-theme' needs light or dark, not 'Dark'"},
      {{"board.fpc", "--svg-theme"}, "[board.fpc] error: option '--svg-theme' needs light or dark"},
      {{"--svg-theme=", "board.fpc"}, " error: option '--svg-theme' needs light or dark"},
      {{"-o"}, " error: option '-o' needs a file name"},
      {{"-o", "board.fpc"},
       " error: option '-o' needs a file name of its own, not the FreePCB design 'board.fpc' (was "
       "its file name left out?)"},
      {{"-o", "out"},
       "batch out=out  error: no designs to convert: name them, or their folders, "
       "after -o DIR"},
      // In a batch, --svg and --report without a file name put each design's file beside its
      // output; with one they are refused. A folder after them is no file name either.
      {{"--svg", "--report", "board.fpc", "old.FPC"},
       "svg-beside report-beside batch [board.fpc][old.FPC]"},
      {{"board.fpc", "old.FPC", "--report"}, "report-beside batch [board.fpc][old.FPC]"},
      {{"--report", "dir"}, "report-beside batch [dir]"},
      {{"--svg", "pic.svg", "dir"},
       "svg=pic.svg batch [dir] error: option '--svg' takes no file name in a batch of designs: "
       "each design's goes beside its output, as NAME.svg"},
      {{"board.fpc", "--report", "dir"},
       "[board.fpc][dir] error: option '--report' needs a file name, not the folder 'dir'"},
  };
  for (const auto& c : cases) {
    // Quotes around each argument let an empty one, or one holding blanks, be seen in a failure
    // message.
    std::string trace;
    for (const auto& a : c.args) trace += "'" + a + "' ";
    SCOPED_TRACE(trace);
    // Stands in for the disk. Names not listed here do not exist, which is why the batch row with
    // out.cad expects "file not found", while old.CAD gets as far as being refused as neither a
    // design nor a folder.
    const auto exists = [&](const std::string& p) {
      return p == "board.fpc" || p == "-odd.fpc" || p == "old.FPC" || p == "old.CAD" ||
             (c.strict_is_a_file && p == "--strict");
    };
    // The one folder is "dir", and `exists` above answers false for it, so the parser learns of it
    // through this predicate.
    const auto folder = [](const std::string& p) { return p == "dir"; };
    // An EXPECT rather than an ASSERT, so a failing row does not keep the later ones from running.
    EXPECT_EQ(dump(parse_command_line(c.args, exists, folder)), c.expected);
  }
}

// The list is kept by hand and also holds texts that are no options: the names a batch gives its
// files and the NO_COLOR variable.
TEST(HelpText, NamesEveryOption) {
  for (const char* option :
       {"--quiet", "--no-color", "--strict", "--svg", "--svg-theme", "--report", "--fail-on",
        "--fail-on-findings", "--code-page", "--output-dir", "--jobs", "NAME.svg", "NAME.json",
        "--help", "--version", "NO_COLOR"}) {
    // The search is for exact text, capitals included, and the option is printed on failure
    // because the loop has no trace of its own.
    EXPECT_NE(help_text().find(option), std::string_view::npos) << option;
  }
}

}  // namespace
}  // namespace front_end
