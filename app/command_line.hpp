// The program's command line: options and the input and output file names.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gencad/svg_style.hpp"
#include "text/severity.hpp"

namespace front_end {

struct command_line {
  bool help = false;
  bool version = false;
  bool quiet = false;  // only errors and findings
  bool no_colour = false;
  bool strict = false;  // GenCAD 1.4 to the letter
  // Exit status 3 when the file is written with a finding of this severity or worse; none:
  // findings do not change the status.
  std::optional<diagnostics::severity> fail_on;
  std::string code_page = "windows-1252";  // the code page of the design's names
  bool check = false;                      // check FILE as a GenCAD file instead of converting
  bool no_verify = false;                  // do not read the file written back
  std::string design_path;                 // with check: the design to compare the GenCAD file with
  // The first option given that only a conversion takes ("--svg", "-o", ...); --check, which
  // converts nothing, refuses it.
  std::string conversion_option;
  std::string svg_path;     // draw the converted board there when not empty ("-": standard output)
  std::string report_path;  // write the check's findings there as JSON when not empty (or "-")
  std::string html_path;    // write the board view there when not empty (or "-")
  std::string output_dir;   // -o: the folder the batch's outputs go to, when not empty
  // The picture's colours: light for paper and for pages beside other documents, which is most
  // of where a picture goes, or dark for a screen.
  gencad_IO::svg_theme svg_theme = gencad_IO::svg_theme::light;
  int jobs = 0;  // -j: conversions at once in a batch; 0 for one per processor
  // --svg or --report without a file name: in a batch, each design's picture or report goes
  // beside its output.
  bool svg_beside = false;
  bool report_beside = false;
  bool html_beside = false;
  // A batch: more than one design, a folder or -o. Else FILE.fpc and OUTPUT, at most.
  bool batch = false;
  std::vector<std::string> files;  // the arguments that are no options, in order
  std::string error;               // why the arguments cannot be used; empty when they can
  // What an option without its file name is in a single design's command line; the first.
  std::string single_error;
};

// The picture's or report's file name that stands for standard output.
// True when `path` ends in ".fpc", in any case: the name of a FreePCB design.
bool has_design_extension(std::string_view path);

inline constexpr std::string_view kStandardOutput = "-";

// The exit statuses of the program.
namespace exit_status {
inline constexpr int done = 0;      // converted, or the choice of a design was cancelled
inline constexpr int failed = 1;    // the conversion failed or was refused
inline constexpr int unusable = 2;  // unusable arguments, or no design to convert
inline constexpr int findings = 3;  // written with a finding of the --fail-on level or worse;
                                    // errors found by --check
}  // namespace exit_status

// Sorts the arguments after the program name into options and file names. An argument that
// names an existing file is a file name even when it looks like an option, and every argument
// after "--" is a file name. The picture's, report's or board view's file may not be an existing
// FreePCB design (a name ending in ".fpc"): that is mostly the option's own file name left out.
// The file names make a batch when -o is given, when the first names a folder, when there are
// three or more, or two that are both existing designs: then each must be a design or a folder.
// With --check no batch is made, and an option that only a conversion takes is refused.
command_line parse_command_line(const std::vector<std::string>& args,
                                const std::function<bool(const std::string&)>& file_exists,
                                const std::function<bool(const std::string&)>& is_folder = {});

// True when `path` names an existing FreePCB design: a file ending in ".fpc", in any case.
bool is_design(const std::string& path, const std::function<bool(const std::string&)>& file_exists);

// The usage line that --help begins with and that unusable arguments are answered with.
std::string_view usage_line();

// The text --help prints.
std::string_view help_text();

}  // namespace front_end
