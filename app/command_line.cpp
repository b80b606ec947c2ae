#include "app/command_line.hpp"

#include <algorithm>
#include <optional>
#include <tuple>

namespace front_end {

namespace {

constexpr std::string_view kUsage =
    "Usage: marvane [OPTION]... FILE.fpc [OUTPUT]\n"
    "  or:  marvane [OPTION]... [-o DIR] DESIGN.fpc|FOLDER...\n";

// The options that take a file name, as "--svg FILE" or "--svg=FILE" (or "-o DIR"). Those with
// a `beside` flag may go without it in a batch: each design's file then goes beside its output.
struct file_option {
  std::string_view name;
  std::string_view short_name;
  std::string command_line::*path;
  bool command_line::*beside;
};
constexpr file_option kFileOptions[] = {
    {"--svg", "", &command_line::svg_path, &command_line::svg_beside},
    {"--report", "", &command_line::report_path, &command_line::report_beside},
    {"--html", "", &command_line::html_path, &command_line::html_beside},
    {"--output-dir", "-o", &command_line::output_dir, nullptr}};

// The most conversions at once that -j takes; more are taken as this many.
constexpr int kMostJobs = 1000;

// True when `arg` is taken as an option: it begins with '-' and names no existing file; "-"
// alone is an ordinary name, as in most programs.
bool is_option(const std::string& arg, const std::function<bool(const std::string&)>& file_exists) {
  // The size test lets a lone "-" through as a name.
  return arg.size() >= 2 && arg[0] == '-' && !file_exists(arg);
}

// The number of "-j N", "-jN", "--jobs N" or "--jobs=N" at `args[i]`, moving `i` past a value
// given apart; sets `error` when there is none or it is no number of at least 1.
int jobs_value(const std::vector<std::string>& args, std::size_t& i, std::string& error) {
  const std::string& arg = args[i];
  const std::size_t prefix = arg.starts_with("--jobs") ? 6 : 2;
  std::string value;
  if (arg.size() > prefix) {
    value = arg.substr(prefix + (arg[prefix] == '=' ? 1 : 0));
  } else if (i + 1 < args.size()) {
    value = args[++i];
  }
  int n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') {
      n = 0;
      break;
    }
    n = std::min(kMostJobs, n * 10 + (c - '0'));
  }
  if (n < 1) {
    error = "option '" + arg.substr(0, prefix) + "' needs a number of conversions at once (1 or " +
            "more)" + (value.empty() ? std::string() : ", not '" + value + "'");
  }
  return n;
}

// The name of `arg`, an option with `option` before any '=', when only a conversion takes it;
// empty for an option that --check takes too.
std::string conversion_option_name(const std::string& arg, std::string_view option) {
  constexpr std::string_view kConversionOnly[] = {
      "--strict", "--svg", "--svg-theme", "--html", "--jobs", "--output-dir", "--no-verify"};
  if (arg == "-o" || arg.starts_with("-j")) return arg.substr(0, 2);
  for (const std::string_view name : kConversionOnly) {
    if (option == name) return std::string(name);
  }
  return {};
}

// The severity a --fail-on level names; none for another text.
std::optional<diagnostics::severity> level_named(std::string_view level) {
  for (const auto s : {diagnostics::severity::error, diagnostics::severity::warning,
                       diagnostics::severity::note}) {
    if (level == diagnostics::severity_name(s)) return s;
  }
  return std::nullopt;
}

// The value of the option args[i], `name` ("--fail-on"): attached ("--fail-on=error") or the
// next argument, which must not be an option. Sets `error`, saying that the option needs `what`,
// when there is none.
std::string option_value(const std::vector<std::string>& args, std::size_t& i,
                         std::string_view name, std::string_view what,
                         const std::function<bool(const std::string&)>& file_exists,
                         std::string& error) {
  const std::string& arg = args[i];
  std::string value;
  if (arg.size() > name.size()) {
    value = arg.substr(name.size() + 1);
  } else if (i + 1 < args.size() && is_option(args[i + 1], file_exists)) {
    error = "option '" + arg + "' needs " + std::string(what) + ", not the option '" + args[i + 1] +
            "'";
    return {};
  } else if (i + 1 < args.size()) {
    value = args[++i];
  }
  if (value.empty()) error = "option '" + std::string(name) + "' needs " + std::string(what);
  return value;
}

// Tells whether the file names make a batch and refuses what a batch cannot take; a single
// design's command line gets the error that an option without its file name left for it.
void settle_batch(command_line& cl, const std::function<bool(const std::string&)>& file_exists,
                  const std::function<bool(const std::string&)>& is_folder) {
  const auto folder = [&](const std::string& path) { return is_folder && is_folder(path); };
  const auto& files = cl.files;
  cl.batch =
      !cl.output_dir.empty() || (!files.empty() && folder(files[0])) || files.size() >= 3 ||
      (files.size() == 2 && is_design(files[0], file_exists) && is_design(files[1], file_exists));
  if (!cl.batch) {
    cl.error = cl.single_error;
    cl.svg_beside = cl.report_beside = cl.html_beside = false;
    return;
  }
  for (const std::string& f : files) {
    if (is_design(f, file_exists) || folder(f)) continue;
    cl.error = file_exists(f) ? "'" + f + "' is neither a FreePCB design (.fpc) nor a " +
                                    "folder: a batch of designs takes no OUTPUT (-o DIR puts " +
                                    "the outputs in DIR)"
                              : "file not found: " + f;
    return;
  }
  if (files.empty()) {
    cl.error = "no designs to convert: name them, or their folders, after -o DIR";
  }
  for (const auto& [option, path, each] : {std::tuple{"--svg", &cl.svg_path, "NAME.svg"},
                                           std::tuple{"--report", &cl.report_path, "NAME.json"},
                                           std::tuple{"--html", &cl.html_path, "NAME.html"}}) {
    if (cl.error.empty() && !path->empty()) {
      cl.error = std::string("option '") + option + "' takes no file name in a batch of " +
                 "designs: each design's goes beside its output, as " + each;
    }
  }
}

// The theme of "--svg-theme NAME" or "--svg-theme=NAME" at `args[i]`, moving `i` past a name
// given apart; sets `error` when there is none or it names no theme.
gencad_IO::svg_theme theme_value(const std::vector<std::string>& args, std::size_t& i,
                                 std::string& error) {
  constexpr std::string_view kOption = "--svg-theme";
  const std::string& arg = args[i];
  std::string name;
  if (arg.size() > kOption.size()) {
    name = arg.substr(kOption.size() + 1);
  } else if (i + 1 < args.size()) {
    name = args[++i];
  }
  const auto theme = gencad_IO::svg_theme_named(name);
  if (!theme) {
    error = "option '--svg-theme' needs light or dark" +
            (name.empty() ? std::string() : ", not '" + name + "'");
  }
  return theme.value_or(gencad_IO::svg_theme::light);
}

}  // namespace

command_line parse_command_line(const std::vector<std::string>& args,
                                const std::function<bool(const std::string&)>& file_exists,
                                const std::function<bool(const std::string&)>& is_folder) {
  command_line cl;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    const std::string& arg = args[i];
    const std::string_view option = std::string_view(arg).substr(0, arg.find('='));
    const file_option* with_file = nullptr;
    for (const auto& o : kFileOptions) {
      if (option == o.name || arg == o.short_name) with_file = &o;
    }
    const bool taken_as_option = !options_ended && is_option(arg, file_exists);
    if (taken_as_option && cl.conversion_option.empty()) {
      cl.conversion_option = conversion_option_name(arg, option);
    }
    if (!taken_as_option) {
      if (cl.files.size() == 1 && arg.empty()) {
        cl.error = "empty OUTPUT: name the GenCAD file, or leave OUTPUT out for FILE.CAD";
      } else if (cl.files.size() == 1 && arg == kStandardOutput && !options_ended) {
        // Not "-.CAD": the GenCAD file is read back once written, so it goes to a file.
        cl.error =
            "OUTPUT '-': the GenCAD file goes to a file, not to standard output; name it, or "
            "leave OUTPUT out for FILE.CAD";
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
    } else if (option == "--fail-on") {
      constexpr std::string_view kLevel = "a level (error, warning or note)";
      const std::string level = option_value(args, i, option, kLevel, file_exists, cl.error);
      cl.fail_on = level_named(level);
      if (cl.error.empty() && !cl.fail_on) {
        cl.error = "option '--fail-on' needs " + std::string(kLevel) + ", not '" + level + "'";
      }
    } else if (option == "--code-page") {
      const std::string page = option_value(
          args, i, option, "a code page (windows-1251, cp866, utf-8, ...)", file_exists, cl.error);
      if (!page.empty()) cl.code_page = page;
    } else if (arg.starts_with("-j") || option == "--jobs") {
      cl.jobs = jobs_value(args, i, cl.error);
    } else if (arg == "--check") {
      cl.check = true;
    } else if (arg == "--no-verify") {
      cl.no_verify = true;
    } else if (option == "--design") {
      cl.design_path = option_value(args, i, option, "a FreePCB design", file_exists, cl.error);
    } else if (option == "--svg-theme") {
      cl.svg_theme = theme_value(args, i, cl.error);
    } else if (with_file != nullptr) {
      std::string& path = cl.*(with_file->path);
      const std::string name = arg == with_file->short_name ? arg : std::string(option);
      // A name given apart must not be the next option, taken by mistake ("--svg --report"), nor
      // an existing design: mostly the option's own name was left out ("--svg board.fpc"), and
      // never wanted either way, as the picture or report would replace the design. Nor a
      // folder, which a batch converts the designs of.
      const bool attached = arg.size() > name.size();
      const bool follows = !attached && i + 1 < args.size();
      std::string missing;
      if (follows && is_option(args[i + 1], file_exists)) {
        missing = "option '" + arg + "' needs a file name, not the option '" + args[i + 1] + "'";
      } else if (follows && is_design(args[i + 1], file_exists)) {
        missing = "option '" + name + "' needs a file name of its own, not the FreePCB design '" +
                  args[i + 1] + "' (was its file name left out?)";
      } else if (follows && with_file->beside != nullptr && is_folder && is_folder(args[i + 1])) {
        missing = "option '" + name + "' needs a file name, not the folder '" + args[i + 1] + "'";
      } else if (!attached && !follows) {
        missing = "option '" + name + "' needs a file name";
      } else {
        path = attached ? arg.substr(name.size() + 1) : args[++i];
        if (path.empty()) {
          cl.error = "option '" + name + "' needs a file name";
        } else if (is_design(path, file_exists)) {
          cl.error = "option '" + name + "' needs a file name of its own, not the FreePCB " +
                     "design '" + path + "' (was its file name left out?)";
        }
      }
      // Without its file name, a picture or report goes beside each output of a batch; a
      // single design's command line is refused once it is known to be one.
      if (!missing.empty() && with_file->beside != nullptr) {
        cl.*(with_file->beside) = true;
        if (cl.single_error.empty()) cl.single_error = missing;
      } else if (!missing.empty()) {
        cl.error = missing;
      }
    } else {
      cl.error = "unknown option '" + arg + "'";
    }
  }
  if (cl.error.empty() && cl.check) {
    // A check converts nothing: no batch, nor what only a conversion takes.
    cl.error = cl.conversion_option.empty()
                   ? cl.single_error
                   : "option '" + cl.conversion_option + "' does not go with '--check', which " +
                         "converts nothing";
    cl.svg_beside = cl.report_beside = cl.html_beside = false;
  } else if (cl.error.empty() && !cl.design_path.empty()) {
    cl.error = "option '--design' goes with '--check'";
  } else if (cl.error.empty()) {
    settle_batch(cl, file_exists, is_folder);
  } else if (!cl.single_error.empty()) {
    cl.error = cl.single_error;  // what went wrong first
    cl.svg_beside = cl.report_beside = cl.html_beside = false;
  }
  if (cl.error.empty() && cl.svg_path == kStandardOutput && cl.report_path == kStandardOutput) {
    cl.error = "the picture and the report cannot both go to standard output ('-')";
  }
  if (cl.error.empty() && cl.html_path == kStandardOutput &&
      (cl.svg_path == kStandardOutput || cl.report_path == kStandardOutput)) {
    cl.error = std::string("the board view and the ") +
               (cl.svg_path == kStandardOutput ? "picture" : "report") +
               " cannot both go to standard output ('-')";
  }
  return cl;
}

bool has_design_extension(std::string_view path) {
  constexpr std::string_view kExtension = ".fpc";
  if (path.size() <= kExtension.size()) return false;
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    const char c = path[path.size() - kExtension.size() + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kExtension[i]) return false;
  }
  return true;
}

bool is_design(const std::string& path,
               const std::function<bool(const std::string&)>& file_exists) {
  return has_design_extension(path) && file_exists(path);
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
      "More than one design, a FOLDER (each .fpc file in it, not in its folders) or -o make\n"
      "a batch: each design is converted into DIR, or beside itself, several at once; one\n"
      "line a design as it finishes (what it wrote, the check's counts, \"verified\" when the\n"
      "file read back as the design says, findings by severity, its time), its findings\n"
      "after it, then a total. Two designs whose outputs would be one file are not both\n"
      "converted: the later one is refused.\n"
      "\n"
      "Options:\n"
      "  -q, --quiet         print only errors and findings\n"
      "  --no-color          print without colours (so does NO_COLOR=1 in the environment)\n"
      "  --strict            write GenCAD 1.4 to the letter: no CADID line, free texts always\n"
      "                      between double quotes; needed by strict readers (OpenBoardView's,\n"
      "                      for one), which refuse the whole file at the CADID line\n"
      "  --svg SVGFILE       also draw the converted board as an SVG picture in SVGFILE;\n"
      "                      in a batch --svg alone, each in NAME.svg beside its NAME.CAD\n"
      "  --svg-theme THEME   the picture's colours: light (the default; prints well) or\n"
      "                      dark\n"
      "  --report JSONFILE   also write every finding and the check's counts as JSON; in a\n"
      "                      batch --report alone, each in NAME.json beside its NAME.CAD\n"
      "  --html HTMLFILE     also write the board view in HTMLFILE: one page, whole in itself,\n"
      "                      to explore the board in a browser (parts, nets, layers, sides,\n"
      "                      findings); in a batch --html alone, each in NAME.html\n"
      "  -o, --output-dir DIR\n"
      "                      write a batch's files into DIR, made when it is missing\n"
      "  -j, --jobs N        convert N designs of a batch at once (default: one for each\n"
      "                      processor available; at most 64)\n"
      "  --fail-on LEVEL     exit with status 3 when the file was written with a finding of\n"
      "                      LEVEL or worse: error, warning or note (the least)\n"
      "  --fail-on-findings  the same as --fail-on note: status 3 for any finding\n"
      "  --code-page NAME    the code page the design's names are in, for showing them on\n"
      "                      the console, in the report and in the picture: windows-1252\n"
      "                      (the default), windows-1250 to -1258, cp866, koi8-r, utf-8, or\n"
      "                      any other name iconv knows; the GenCAD file keeps the bytes\n"
      "  --check             check FILE as a GenCAD 1.4 file from any tool, converting\n"
      "                      nothing: each finding as FILE:LINE: error|warning|note: ...,\n"
      "                      then the counts; --report writes the findings as JSON; takes\n"
      "                      no option that only a conversion takes (--svg, -o, ...)\n"
      "  --design FILE.fpc   with --check: also compare the GenCAD file with the design it\n"
      "                      was written of (so does naming FILE.fpc beside it)\n"
      "  --no-verify         do not read the GenCAD file written back to compare it with\n"
      "                      the design\n"
      "  -h, --help          print this help and exit\n"
      "  --version           print the version and exit\n"
      "  --                  take every argument after it as a file name\n"
      "\n"
      "An argument that names an existing file is always taken as a file name. SVGFILE,\n"
      "JSONFILE and HTMLFILE may not be an existing FreePCB design (.fpc). Any one of them\n"
      "may be - for standard output, which then carries that alone: everything else goes to\n"
      "standard error.\n"
      "Exit status: 0 converted (or the choice was cancelled), 1 the conversion failed or\n"
      "was refused (also when the GenCAD file was written but the check, the drawing, the\n"
      "board view or the report failed: the message then begins \"GenCAD file written;\"),\n"
      "2 wrong arguments or no design to convert or an unknown code page, 3 written with a\n"
      "finding of the level --fail-on names or worse, or errors found by --check. A batch\n"
      "exits with the worst of its "
      "designs': 1 over 3 over 0.\n";
  return text;
}

}  // namespace front_end
