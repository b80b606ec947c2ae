#include "app/command_line.hpp"

namespace front_end {

namespace {

constexpr std::string_view kSvgOption = "--svg";

}  // namespace

command_line parse_command_line(const std::vector<std::string>& args,
                                const std::function<bool(const std::string&)>& file_exists) {
  command_line cl;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    const std::string& arg = args[i];
    // "-" alone is an ordinary name, as in most programs.
    if (options_ended || arg.size() < 2 || arg[0] != '-' || file_exists(arg)) {
      cl.files.push_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "-h" || arg == "--help") {
      cl.help = true;
    } else if (arg == "--version") {
      cl.version = true;
    } else if (arg == "--quiet") {
      cl.quiet = true;
    } else if (arg == "--no-color") {
      cl.no_colour = true;
    } else if (arg == "--strict") {
      cl.strict = true;
    } else if (arg == kSvgOption || arg.starts_with("--svg=")) {
      if (arg == kSvgOption) {
        if (i + 1 == args.size()) {
          cl.error = "option '--svg' needs a file name";
          break;
        }
        cl.svg_path = args[++i];
      } else {
        cl.svg_path = arg.substr(kSvgOption.size() + 1);
      }
      if (cl.svg_path.empty()) cl.error = "option '--svg' needs a file name";
    } else {
      cl.error = "unknown option '" + arg + "'";
    }
  }
  return cl;
}

std::string_view help_text() {
  return "Usage: marvane [OPTION]... FILE.fpc [OUTPUT]\n"
         "Converts the FreePCB design FILE.fpc into a GenCAD 1.4 file: OUTPUT, or FILE beside\n"
         "the design, with its extension replaced by .CAD. Without FILE, or when FILE does not\n"
         "exist, asks for the design on the terminal.\n"
         "\n"
         "Options:\n"
         "  --quiet        print only errors and findings\n"
         "  --no-color     print without colours (so does NO_COLOR=1 in the environment)\n"
         "  --strict       write GenCAD 1.4 to the letter: no CADID line, free texts always\n"
         "                 between double quotes\n"
         "  --svg SVGFILE  also draw the converted board as an SVG picture in SVGFILE\n"
         "  -h, --help     print this help and exit\n"
         "  --version      print the version and exit\n"
         "  --             take every argument after it as a file name\n"
         "\n"
         "An argument that names an existing file is always taken as a file name.\n"
         "Exit status: 0 converted (or the choice was cancelled), 1 the conversion failed,\n"
         "2 wrong options or no design to convert.\n";
}

}  // namespace front_end
