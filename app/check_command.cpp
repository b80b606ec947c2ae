#include "app/check_command.hpp"

#include <exception>
#include <future>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "app/check_report_file.hpp"
#include "app/command_line.hpp"
#include "app/console.hpp"
#include "app/design_run.hpp"
#include "app/front_end.hpp"
#include "app/paths.hpp"
#include "app/report_file.hpp"
#include "convert/verify.hpp"
#include "gencad/check_gencad.hpp"
#include "memory/given_back.hpp"
#include "text/file_text.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace front_end {

namespace {

using textstr::counted;

void print_findings(console::Console& con, const std::string& path,
                    const gencad_IO::check_findings& found, const textstr::code_page& names) {
  for (const gencad_IO::check_finding& f : found.kept()) {
    const std::string_view severity =
        diagnostics::severity_name(gencad_IO::row_of(f.kind).severity);
    // A difference from the design may be about a record the file lacks: it has no line.
    const std::string at =
        f.line == 0 ? std::string() : textstr::joined({":", std::to_string(f.line)});
    con.alert(path + at + ": " + std::string(severity) + ": " + gencad_IO::check_text(f, &names));
  }
  for (const gencad_IO::check_kind_row& row : gencad_IO::kCheckKinds) {
    const std::size_t n = found.count(row.kind);
    if (n <= found.listed(row.kind)) continue;
    con.alert(path + ": note: " + counted(n - found.listed(row.kind), "more finding") +
              " of the kind " + std::string(row.json_name) + " not listed");
  }
}

// Lets the records of a reading go on a thread of their own, while the findings are printed:
// a big design's are many, spread over much memory. Waited for when it goes; without a thread to
// be had, they go at once.
class records_gone {
 public:
  explicit records_gone(gencad_IO::gencad_reading&& reading) {
    auto held = std::make_unique<gencad_IO::gencad_reading>(std::move(reading));
    try {
      gone_ = std::async(std::launch::async, [held = std::move(held)]() mutable { held.reset(); });
    } catch (const std::system_error&) {
      // The task, and the records with it, went already.
    }
  }
  records_gone(const records_gone&) = delete;
  records_gone& operator=(const records_gone&) = delete;
  ~records_gone() {
    if (gone_.valid()) gone_.wait();
  }

 private:
  std::future<void> gone_;
};

}  // namespace

int run_check(const check_request& request, std::ostream& out, std::ostream& err,
              gencad_IO::temporary_files* temporaries) {
  // A report on standard output has it to itself: the findings go to standard error.
  const bool data_out = request.report_path == kStandardOutput;
  console::Console con(data_out ? err : out, false, request.quiet);
  console::Console errors(err);
  const std::string& path = request.path;
  if (!file_exists(path)) {
    errors.alert("marvane: " +
                 std::string(is_directory(path) ? "is a directory: " : "file not found: ") + path);
    return exit_status::unusable;
  }
  // The report may replace neither the file checked nor its design, however the paths name them.
  const std::string& report_path = request.report_path;
  if (!report_path.empty() && report_path != kStandardOutput &&
      (same_file(report_path, path) ||
       (!request.design_path.empty() && same_file(report_path, request.design_path)))) {
    errors.alert("marvane: the report file " + report_path +
                 " is the file checked or its design; not checking");
    return exit_status::failed;
  }
  const textstr::code_page default_names;
  const textstr::code_page& names = request.names != nullptr ? *request.names : default_names;
  bool error_found = false;
  try {
    // Read whole: a Ctrl-Z in a GenCAD file is a control byte like any other.
    const textstr::file_text file(path, textstr::kMostFromPipe, storage::pages::advised,
                                  textstr::ctrl_z::kept);
    // The text is read once: the memory of what the check has read past goes back meanwhile.
    // The runs' drawings are kept for a comparison with the design alone.
    gencad_IO::check_options options;
    options.read_past = [](std::string_view part) {
      storage::give_back_pages(part.data(), part.size());
    };
    options.run_drawings = !request.design_path.empty();
    gencad_IO::gencad_reading reading =
        gencad_IO::check_gencad(file.text(), gencad_IO::kSideBySideFrom, options);
    if (!request.design_path.empty()) {
      if (!file_exists(request.design_path)) {
        errors.alert("marvane: design not found: " + request.design_path);
        return exit_status::unusable;
      }
      Marvane::compare_with_design_file(request.design_path, reading);
      reading.findings.sort_by_line();
    }
    const gencad_IO::check_counts counts = gencad_IO::count_records(reading.design);
    const gencad_IO::check_findings found = std::move(reading.findings);
    const records_gone gone(std::move(reading));
    print_findings(con, path, found, names);
    using diagnostics::severity;
    con.line(path + ": " + counted(counts.shapes, "shape") + ", " +
             counted(counts.components, "component") + ", " + counted(counts.signals, "signal") +
             ", " + counted(counts.nodes, "node") + ", " + counted(counts.routes, "route") + ", " +
             counted(counts.vias, "via") + ": " + counted(found.count(severity::error), "error") +
             ", " + counted(found.count(severity::warning), "warning") + ", " +
             counted(found.count(severity::note), "note"));
    con.flush();
    // Severities run from error to note: "or worse" is at most the level's.
    const severity level = request.fail_on.value_or(severity::error);
    for (const severity s : {severity::error, severity::warning, severity::note}) {
      if (s <= level && found.count(s) > 0) error_found = true;
    }
    if (data_out) {
      write_standard_output(out, check_report_json(path, found, counts, names));
      if (!out.flush()) throw std::runtime_error("cannot write standard output");
    } else if (!request.report_path.empty()) {
      gencad_IO::staged_file report(request.report_path, temporaries);
      report.write(check_report_json(path, found, counts, names));
      report.commit();
    }
  } catch (...) {
    con.flush();
    errors.alert("marvane: checking " + path + ": " + error_text(std::current_exception()));
    return exit_status::failed;
  }
  // Findings that could not be printed are no check passed.
  con.flush();
  if (con.failure() != 0) {
    errors.alert("marvane: " + write_error_text(con.failure()));
    return exit_status::failed;
  }
  return error_found ? exit_status::findings : exit_status::done;
}

}  // namespace front_end
