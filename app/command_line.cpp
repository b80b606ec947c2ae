#include "app/command_line.hpp"

#include <optional>
#include <utility>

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

// The options that take another value, given the same ways, and what the value is.
constexpr std::string_view kFailOn = "--fail-on", kCodePage = "--code-page";
constexpr std::pair<std::string_view, std::string_view> kValueOptions[] = {
    {kFailOn, "a level (error, warning or note)"}, {kCodePage, "a code page"}};

// The severity a --fail-on level names; none for another text.
std::optional<diagnostics::severity> level_named(std::string_view level) {
  for (const auto s : {diagnostics::severity::error, diagnostics::severity::warning,
                       diagnostics::severity::note}) {
    if (level == diagnostics::severity_name(s)) return s;
  }
  return std::nullopt;
}

// True when `arg` is taken as an option: it begins with '-' and names no existing file; "-"
// alone is an ordinary name, as in most programs.
bool is_option(const std::string& arg, const std::function<bool(const std::string&)>& file_exists) {
  return arg.size() >= 2 && arg[0] == '-' && !file_exists(arg);
}

// True when `path` names an existing FreePCB design: a file ending in ".fpc", in any case.
bool is_design(const std::string& path,
               const std::function<bool(const std::string&)>& file_exists) {
  constexpr std::string_view kExtension = ".fpc";
  if (path.size() <= kExtension.size()) return false;
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    const char c = path[path.size() - kExtension.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kExtension[i]) return false;
  }
  return file_exists(path);
}

}  // namespace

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
    std::string_view value_is;  // what the option's value is, for an option that takes one
    for (const auto& [name, what] : kValueOptions) {
      if (option == name) value_is = what;
    }
    if (with_file != nullptr) value_is = "a file name";
    // The option's value: attached ("--svg=FILE") or the next argument, which must not be an
    // option, taken by mistake ("--svg --report"). Sets the error when there is none.
    const auto take_value = [&]() -> std::string {
      const bool attached = arg.size() > option.size();
      if (attached) return arg.substr(option.size() + 1);
      if (i + 1 < args.size() && is_option(args[i + 1], file_exists)) {
        cl.error = "option '" + arg + "' needs " + std::string(value_is) + ", not the option '" +
                   args[i + 1] + "'";
        return {};
      }
      return i + 1 < args.size() ? args[++i] : std::string();
    };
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
      cl.fail_on = diagnostics::severity::note;
    } else if (option == kFailOn) {
      const std::string level = take_value();
      cl.fail_on = level_named(level);
      if (cl.error.empty() && !cl.fail_on) {
        cl.error = "option '--fail-on' needs a level (error, warning or note)";
        if (!level.empty()) cl.error += ", not '" + level + "'";
      }
    } else if (option == kCodePage) {
      const std::string page = take_value();
      if (!page.empty()) cl.code_page = page;
      if (cl.error.empty() && page.empty()) {
        cl.error = "option '--code-page' needs a code page (windows-1251, cp866, utf-8, ...)";
      }
    } else if (with_file != nullptr) {
      std::string& path = cl.*(with_file->path);
      path = take_value();
      if (!cl.error.empty()) {
        // Said by take_value.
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
      "  --fail-on LEVEL     exit with status 3 when the file was written with a finding of\n"
      "                      LEVEL or worse: error, warning or note (the least)\n"
      "  --fail-on-findings  the same as --fail-on note: status 3 for any finding\n"
      "  --code-page NAME    the code page the design's names are in, for showing them on\n"
      "                      the console, in the report and in the picture: windows-1252\n"
      "                      (the default), windows-1250 to -1258, cp866, koi8-r, utf-8, or\n"
      "                      any other name iconv knows; the GenCAD file keeps the bytes\n"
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
      "no design to convert or an unknown code page, 3 written with a finding of the level\n"
      "--fail-on names or worse.\n";
  return text;
}

}  // namespace front_end
