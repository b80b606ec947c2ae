#include "app/front_end.hpp"

#include <sys/ioctl.h>
#include <unistd.h>
#include <cerrno>
#include <exception>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "app/batch.hpp"
#include "app/check_command.hpp"
#include "app/command_line.hpp"
#include "app/design_run.hpp"
#include "app/file_choice.hpp"
#include "app/file_date.hpp"
#include "app/paths.hpp"
#include "app/process_setup.hpp"
#include "app/report_file.hpp"

namespace front_end {

namespace {

// The prefix in credit_text takes 34 of these columns, which leaves 12 for the version; a longer
// one would be cut.
constexpr std::size_t kCreditWidth = 46;

constexpr std::string_view kDisclaimer[] = {
    " (Freeware disclaimer:",
    "  the author takes no responsibility for any damage resulting from the use of",
    "  this program and gives no warranty or representation, express or implied,",
    "  including any implied warranty of merchantability or of fitness for a",
    "  particular purpose. The software is provided \"AS IS\", and whoever uses it",
    "  takes on all the risks of doing so.)",
};

void write_banner(console::Console& con) {
  con.line();
  con.set_attribute(console::kTitle);
  con.text("     Marvane           ");
  con.flush();
  con.set_attribute(console::kCredit);
  con.line(credit_text());
  con.line();
  con.set_attribute(console::kUsage);
  con.line("  ");
  con.line(" This program can also be run from the commandline:");
  con.line(" MARVANE filename.fpc filename.cad  or MARVANE filename.fpc");
  con.line("  ");
  for (std::string_view line : kDisclaimer) con.line(line);
}

void write_prompt_block(console::Console& con) {
  con.set_attribute(console::kPrompt);
  con.line();
  con.line(" Chose a FreePCB (.fpc) file to convert to GenCad 1.4");
  con.line(" Output file name will be : <filename .CAD )");
  con.line(" ");
}

// Errors go to standard error in the terminal's own colours, after whatever standard output
// holds, so the two streams read in order on one terminal.
void report(console::Console& con, console::Console& errors, std::string_view message) {
  // Has to come first, or the message would continue a half-written progress line when both
  // streams share a terminal.
  con.end_open_line();
  con.set_attribute(console::kRestore);
  // Besides the text, this sends the pending return to the terminal's own colours, which otherwise
  // waits for the next text on this console.
  con.flush();
  errors.alert("marvane: " + std::string(message));
  errors.flush();
}

// Ends a run that printed on `con`. Standard output that could not be written fails the run
// (status 1 in place of 0 or 3), said after what the run did: `written` tells that the GenCAD
// file was.
int finish(console::Console& con, console::Console& errors, int status, bool written = false) {
  con.set_attribute(console::kRestore);
  // Buffered text may fail only when it is flushed, so the failure is asked for after this.
  con.flush();
  if (con.failure() == 0) return status;
  errors.alert(std::string("marvane: ") + (written ? "GenCAD file written; " : "") +
               write_error_text(con.failure()));
  errors.flush();
  // Statuses 1 and 2 already report a failure and are kept.
  return status == exit_status::done || status == exit_status::findings ? exit_status::failed
                                                                        : status;
}

}  // namespace

std::string credit_text() {
  std::string credit = "   FreePCB to GenCAD 1.4, version " MARVANE_VERSION;
  // Pads with blanks, so the coloured band is equally wide for any version that fits.
  credit.resize(kCreditWidth, ' ');
  return credit;
}

environment system_environment() {
  environment env;
  env.colours = console::colours_wanted(STDOUT_FILENO);
  env.interactive = ::isatty(STDIN_FILENO) == 1;
  env.choose_file = file_choice::choose_file;
  env.terminal = ::isatty(STDOUT_FILENO) == 1;
  env.columns = [] {
    winsize size{};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 ? std::size_t{size.ws_col} : 0;
  };
  env.convert = [](const std::string& input, const std::string& output, progress::sink& con,
                   const Marvane::run_options& options) {
    Marvane::run_options run = options;
    run.file_date = file_modification_text(input);
    return Marvane::run_conversion(input, output, con, run);
  };
  env.temporaries = &process_setup::prepare(env.colours);
  return env;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return run(args, out, err, system_environment());
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const environment& env) {
  console::Console errors(err);
  const command_line cl = parse_command_line(args, file_exists, is_directory);
  if (!cl.error.empty()) {
    errors.alert("marvane: " + cl.error);
    const std::string_view usage = usage_line();
    errors.alert(usage.substr(0, usage.find('\n')));
    errors.alert("Try 'marvane --help' for more information.");
    return exit_status::unusable;
  }
  if (cl.help || cl.version) {
    // The program's own text, lines and all: straight to the stream.
    out << (cl.help ? help_text() : "marvane " MARVANE_VERSION "\n");
    if (!out.flush()) {
      errors.alert("marvane: " + write_error_text(errno != 0 ? errno : EIO));
      return exit_status::failed;
    }
    return exit_status::done;
  }
  // The code page names are shown in: one iconv knows, or the arguments are unusable.
  std::unique_ptr<const textstr::code_page> names;
  try {
    names = std::make_unique<const textstr::code_page>(cl.code_page);
  } catch (const std::invalid_argument& e) {
    errors.alert("marvane: " + std::string(e.what()));
    return exit_status::unusable;
  }

  if (cl.check) {
    // The design may be named beside the GenCAD file, in either order, in place of --design.
    std::vector<std::string> files = cl.files;
    std::string design = cl.design_path;
    if (files.size() == 2 && design.empty()) {
      const auto is_fpc = [](const std::string& f) { return has_design_extension(f); };
      if (is_fpc(files[0]) != is_fpc(files[1])) {
        design = is_fpc(files[0]) ? files[0] : files[1];
        files.erase(files.begin() + (is_fpc(files[0]) ? 0 : 1));
      }
    }
    if (files.size() != 1) {
      errors.alert("marvane: option '--check' takes one GenCAD file (and its design)");
      return exit_status::unusable;
    }
    if (has_design_extension(files[0])) {
      // A design read as GenCAD is all errors: most likely the two were swapped, or the design
      // was to be checked, which its conversion does.
      errors.alert("marvane: option '--check' takes a GenCAD file, not the FreePCB design '" +
                   files[0] + "' (converting it checks it)");
      return exit_status::unusable;
    }
    return run_check({files[0], cl.report_path, design, cl.quiet, cl.fail_on, names.get()}, out,
                     err, env.temporaries);
  }

  // A picture or report on standard output leaves it to that alone: the dialogue goes to
  // standard error, without colours.
  const bool data_out = cl.svg_path == kStandardOutput || cl.report_path == kStandardOutput ||
                        cl.html_path == kStandardOutput;
  console::Console con(data_out ? err : out, env.colours && !cl.no_colour && !data_out, cl.quiet);
  write_banner(con);
  if (cl.batch) return finish(con, errors, run_batch(cl, con, errors, env, *names));

  std::string input;
  if (!cl.files.empty() && file_exists(cl.files[0])) {
    input = cl.files[0];
  } else {
    if (!cl.files.empty()) {
      report(con, errors,
             (is_directory(cl.files[0]) ? "is a directory: " : "file not found: ") + cl.files[0]);
    }
    if (!env.interactive || !env.choose_file) {
      report(con, errors,
             "no input file given or found; name an existing FreePCB (.fpc) file on the "
             "command line");
      return finish(con, errors, exit_status::unusable);
    }
    write_prompt_block(con);
    con.flush();
    input = env.choose_file(con);
    if (!file_exists(input)) {
      con.line(" Cancelled: no design converted.");
      return finish(con, errors, exit_status::done);
    }
  }

  const design_files files{input, output_file_name(input, cl.files.size() >= 2 ? cl.files[1] : ""),
                           cl.svg_path, cl.report_path, cl.html_path};
  if (const std::string refused = refusal(files); !refused.empty()) {
    report(con, errors, refused);
    return finish(con, errors, exit_status::failed);
  }

  con.line(" ");
  con.set_attribute(console::kMessages);
  con.line(">Starting");
  con.flush();
  // Findings read as compilers print them, after the design's name: a log of many runs says
  // which design each is of.
  con.label_alerts(input);
  const design_run run = convert_design_files(files, cl, con, env, out, *names);
  if (!run.failure.empty()) {
    report(con, errors, run.failure);
    return finish(con, errors, run.status);
  }
  con.line(">Finished");
  return finish(con, errors, run.status, true);
}

}  // namespace front_end
