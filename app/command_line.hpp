// The program's command line: options and the input and output file names.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace front_end {

struct command_line {
  bool help = false;
  bool version = false;
  bool quiet = false;  // only errors and findings
  bool no_colour = false;
  bool strict = false;             // GenCAD 1.4 to the letter
  std::string svg_path;            // draw the converted board there when not empty
  std::vector<std::string> files;  // the arguments that are no options, in order
  std::string error;               // why the arguments cannot be used; empty when they can
};

// Sorts the arguments after the program name into options and file names. An argument that
// names an existing file is a file name even when it looks like an option, and every argument
// after "--" is a file name.
command_line parse_command_line(const std::vector<std::string>& args,
                                const std::function<bool(const std::string&)>& file_exists);

// The text --help prints.
std::string_view help_text();

}  // namespace front_end
