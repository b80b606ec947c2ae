#include "app/command_line.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace front_end {
namespace {

// A dump of the parsed line, so that one comparison shows every difference.
std::string dump(const command_line& cl) {
  std::string s;
  if (cl.help) s += "help ";
  if (cl.version) s += "version ";
  if (cl.quiet) s += "quiet ";
  if (cl.no_colour) s += "no-colour ";
  if (cl.strict) s += "strict ";
  if (cl.fail_on) s += "fail-on=" + std::string(diagnostics::severity_name(*cl.fail_on)) + " ";
  if (cl.code_page != "windows-1252") s += "code-page=" + cl.code_page + " ";
  if (!cl.svg_path.empty()) s += "svg=" + cl.svg_path + " ";
  if (!cl.report_path.empty()) s += "report=" + cl.report_path + " ";
  for (const auto& f : cl.files) s += "[" + f + "]";
  if (!cl.error.empty()) s += " error: " + cl.error;
  return s;
}

TEST(ParseCommandLine, Table) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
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
       " error: option '--svg' needs a file name, not the option '--report'"},
      {{"--report", "-x.json", "board.fpc"},
       " error: option '--report' needs a file name, not the option '-x.json'"},
      {{"--svg", "--strict", "board.fpc"}, "svg=--strict [board.fpc]", true},
      {{"--svg", "-", "board.fpc"}, "svg=- [board.fpc]"},
      {{"--svg=--report", "board.fpc"}, "svg=--report [board.fpc]"},
      {{"--svg", "", "board.fpc"}, " error: option '--svg' needs a file name"},
      // An existing design after a file option is the option's name left out.
      {{"--svg", "board.fpc"},
       "svg=board.fpc  error: option '--svg' needs a file name of its own, not the FreePCB "
       "design 'board.fpc' (was its file name left out?)"},
      {{"board.fpc", "--report=old.FPC"},
       "report=old.FPC [board.fpc] error: option '--report' needs a file name of its own, not "
       "the FreePCB design 'old.FPC' (was its file name left out?)"},
      {{"board.fpc", ""},
       "[board.fpc] error: empty OUTPUT: name the GenCAD file, or leave OUTPUT out for "
       "FILE.CAD"},
      {{"board.fpc", "out.cad", "third", "fourth"},
       "[board.fpc][out.cad] error: too many arguments: 'third' after FILE.fpc and OUTPUT"},
      {{"--", "a", "b", "-c"}, "[a][b] error: too many arguments: '-c' after FILE.fpc and OUTPUT"},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += "'" + a + "' ";
    SCOPED_TRACE(trace);
    const auto exists = [&](const std::string& p) {
      return p == "board.fpc" || p == "-odd.fpc" || p == "old.FPC" ||
             (c.strict_is_a_file && p == "--strict");
    };
    EXPECT_EQ(dump(parse_command_line(c.args, exists)), c.expected);
  }
}

TEST(HelpText, NamesEveryOption) {
  for (const char* option :
       {"--quiet", "--no-color", "--strict", "--svg", "--report", "--fail-on", "--fail-on-findings",
        "--code-page", "--help", "--version", "NO_COLOR"}) {
    EXPECT_NE(help_text().find(option), std::string_view::npos) << option;
  }
}

}  // namespace
}  // namespace front_end
