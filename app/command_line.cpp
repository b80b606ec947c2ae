#include "app/command_line.hpp"

namespace front_end {

namespace {

constexpr std::string_view kUsage = "Usage: marvane [OPTION]... FILE.fpc [OUTPUT]\n";

// The options that take a file name, as "--svg FILE" or "--svg=FILE".
struct file_option {
  std::string_view name;
  std::string command_line::*path;
};
constexpr file_option kFileOptions[] = {{"--svg", &command_line::svg_path},
                                        {"--report", &command_line::report_path}};

// True when `arg` is taken as an option: it begins with '-' and names no existing file; "-"
// alone is an ordinary name, as in most programs.
bool is_option(const std::string& arg, const std::function<bool(const std::string&)>& file_exists) {
  return arg.size() >= 2 && arg[0] == '-' && !file_exists(arg);
}

// True when `path` names an existing FreePCB design.
bool is_design(const std::string& path,
               const std::function<bool(const std::string&)>& file_exists) {
  return has_design_extension(path) && file_exists(path);
}

}  // namespace

bool has_design_extension(std::string_view path) {
  constexpr std::string_view kExtension = ".fpc";
  if (path.size() <= kExtension.size()) return false;
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    const char c = path[path.size() - kExtension.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kExtension[i]) return false;
  }
  return true;
}

command_line parse_command_line(const std::vector<std::string>& args,
                                const std::function<bool(const std::string&)>& file_exists) {
  command_line cl;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    const std::string& arg = args[i];
    const std::string_view option = std::string_view(arg).substr(0, arg.find('='));
    const file_option* with_file = nullptr;
    for (const auto& o : kFileOptions) {
      if (option == o.name) with_file = &o;
    }
    if (options_ended || !is_option(arg, file_exists)) {
      if (cl.files.size() == 2) {
        cl.error = "too many arguments: '" + arg + "' after FILE.fpc and OUTPUT";
      } else if (cl.files.size() == 1 && arg.empty()) {
        cl.error = "empty OUTPUT: name the GenCAD file, or leave OUTPUT out for FILE.CAD";
      } else {
        cl.files.push_back(arg);
      }
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "-h" || arg == "--help") {
      cl.help = true;
    } else if (arg == "--version") {
      cl.version = true;
    } else if (arg == "-q" || arg == "--quiet") {
      cl.quiet = true;
    } else if (arg == "--no-color") {
      cl.no_colour = true;
    } else if (arg == "--strict") {
      cl.strict = true;
    } else if (arg == "--fail-on-findings") {
      cl.fail_on_findings = true;
    } else if (arg == "--check") {
      cl.check = true;
    } else if (arg == "--no-verify") {
      cl.no_verify = true;
    } else if (option == "--design") {
      if (arg.size() > option.size()) {
        cl.design_path = arg.substr(option.size() + 1);
      } else if (i + 1 < args.size()) {
        cl.design_path = args[++i];
      }
      if (cl.design_path.empty()) cl.error = "option '--design' needs a FreePCB design";
    } else if (with_file != nullptr) {
      std::string& path = cl.*(with_file->path);
      // A name given apart must not be the next option, taken by mistake ("--svg --report").
      const bool attached = arg.size() > option.size();
      const bool option_follows =
          !attached && i + 1 < args.size() && is_option(args[i + 1], file_exists);
      if (attached) {
        path = arg.substr(option.size() + 1);
      } else if (i + 1 < args.size() && !option_follows) {
        path = args[++i];
      }
      if (option_follows) {
        cl.error = "option '" + arg + "' needs a file name, not the option '" + args[i + 1] + "'";
      } else if (path.empty()) {
        cl.error = "option '" + std::string(option) + "' needs a file name";
      } else if (is_design(path, file_exists)) {
        // Mostly the option's own name was left out ("--svg board.fpc"); never wanted either way,
        // as the picture or report would replace the design.
        cl.error = "option '" + std::string(option) + "' needs a file name of its own, not the " +
                   "FreePCB design '" + path + "' (was its file name left out?)";
      }
    } else {
      cl.error = "unknown option '" + arg + "'";
    }
  }
  if (cl.error.empty() && cl.svg_path == kStandardOutput && cl.report_path == kStandardOutput) {
    cl.error = "the picture and the report cannot both go to standard output ('-')";
  }
  return cl;
}

std::string_view usage_line() {
  return kUsage;
}

std::string_view help_text() {
  static const std::string text =
      std::string(kUsage) +
      "Converts the FreePCB design FILE.fpc into a GenCAD 1.4 file: OUTPUT, or FILE beside\n"
      "the design, with its extension replaced by .CAD; an OUTPUT that is a folder gets\n"
      "FILE.CAD inside it. Without FILE, or when FILE does not exist, asks for the design\n"
      "on the terminal. Prints the path written and what the check of the result found.\n"
      "\n"
      "Options:\n"
      "  -q, --quiet         print only errors and findings\n"
      "  --no-color          print without colours (so does NO_COLOR=1 in the environment)\n"
      "  --strict            write GenCAD 1.4 to the letter: no CADID line, free texts always\n"
      "                      between double quotes; needed by strict readers (OpenBoardView's,\n"
      "                      for one), which refuse the whole file at the CADID line\n"
      "  --svg SVGFILE       also draw the converted board as an SVG picture in SVGFILE\n"
      "  --report JSONFILE   also write every finding and the check's counts as JSON\n"
      "  --fail-on-findings  exit with status 3 when the file was written with findings\n"
      "  --check             check FILE as a GenCAD 1.4 file from any tool, converting\n"
      "                      nothing: each finding as FILE:LINE: error|warning|note: ...,\n"
      "                      then the counts; --report writes the findings as JSON\n"
      "  --design FILE.fpc   with --check: also compare the GenCAD file with the design it\n"
      "                      was written of (so does naming FILE.fpc beside it)\n"
      "  --no-verify         do not read the GenCAD file written back to compare it with\n"
      "                      the design\n"
      "  -h, --help          print this help and exit\n"
      "  --version           print the version and exit\n"
      "  --                  take every argument after it as a file name\n"
      "\n"
      "An argument that names an existing file is always taken as a file name. SVGFILE and\n"
      "JSONFILE may not be an existing FreePCB design (.fpc). SVGFILE or JSONFILE - is\n"
      "standard output, which then carries that alone: everything else goes to standard error.\n"
      "Exit status: 0 converted (or the choice was cancelled), 1 the conversion failed or\n"
      "was refused (also when the GenCAD file was written but the check, the drawing or the\n"
      "report failed: the message then begins \"GenCAD file written;\"), 2 wrong arguments or\n"
      "no design to convert, 3 written with findings under --fail-on-findings, or errors\n"
      "found by --check.\n";
  return text;
}

}  // namespace front_end
