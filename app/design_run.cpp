/*
 * Runs the conversion of one design and turns whatever happens into an exit status, a failure text
 * and flags for the outputs that were written. convert_design_files() hands the conversion to
 * env.convert, then failures_after_writing() settles the picture, the board view and the report,
 * adding to the same design_run. Exceptions from the conversion and from what follows it are
 * caught and kept as text. refusal() is a separate check of the file names: the conversion does
 * not call it, so a caller that wants clashing names refused has to ask first.
 */
#include "app/design_run.hpp"

#include <cerrno>
#include <cstdint>
#include <new>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/paths.hpp"
#include "app/report_file.hpp"
#include "convert/finding_text.hpp"

namespace front_end {

namespace {

std::string failure_message(std::string_view what, const std::string& input,
                            const std::string& output) {
  if (what.find(input) != std::string_view::npos || what.find(output) != std::string_view::npos) {
    return std::string(what);
  }
  return "converting " + input + " to " + output + ": " + std::string(what);
}

// Writes the report the facts tell of to the report's file, or to `out` for "-". Returns how
// many findings it left out.
std::size_t write_report_file(const design_files& files, const report_facts& facts,
                              const environment& env, std::ostream& out) {
  if (files.report == kStandardOutput) return write_report(out, facts);
  return write_report(files.report, facts, env.temporaries);
}

// What failed once the GenCAD file was written, each part after "; "; empty when nothing did.
// Notes in `run` which of the picture, report and board view were written.
std::string failures_after_writing(const design_files& files, design_run& run,
                                   const environment& env, std::ostream& out, report_facts& facts,
                                   progress::sink& sink) {
  Marvane::conversion_result& result = run.result;
  std::string failed;
  bool drawn = !files.picture.empty(), viewed = !files.view.empty();
  // Steps are matched by their exact text, so these strings must agree with the names the
  // conversion gives them. A step of another name still adds to the message but changes neither
  // flag.
  for (const auto& f : result.failures) {
    failed += "; " + std::string(f.step) + " failed: " + error_text(f.error);
    if (f.step == "the drawing") drawn = false;
    if (f.step == "the board view") viewed = false;
  }
  const bool on_standard_output = files.picture == kStandardOutput || files.view == kStandardOutput;
  // Buffered output may fail only at the flush, so success is not claimed before it. With a failed
  // step already noted, the flush is skipped. EIO stands in when errno tells nothing.
  if (on_standard_output && result.failures.empty() && !out.flush()) {
    failed += std::string(files.picture == kStandardOutput ? "; the drawing" : "; the board view") +
              " failed: " + write_error_text(errno != 0 ? errno : EIO);
    drawn = viewed = false;
  }
  run.picture_written = drawn;
  run.view_written = viewed;
  // A report that was asked for but has no check behind it counts as a failure, so the run ends
  // with status 1.
  if (!files.report.empty() && !result.checked) {
    failed += "; the report was not written";
  } else if (!files.report.empty()) {
    try {
      facts.written = true;
      facts.report = &result.report;
      facts.findings_bound = Marvane::findings_text_bound(result.design_bytes);
      const std::size_t unlisted = write_report_file(files, facts, env, out);
      run.report_written = true;
      // What the report leaves out is said on the console, and counted with the findings.
      if (unlisted > 0) {
        // Added after the report is written, so the file does not list this finding, but the
        // --fail-on test that follows in convert_design_files() does see it.
        result.report.add(Marvane::finding_kind::unreported_findings,
                          static_cast<std::int64_t>(unlisted), {});
        sink.alert(
            Marvane::finding_line(result.report, result.report.findings.back(), facts.names));
        sink.flush();
      }
    } catch (...) {
      failed += "; the report failed: " + error_text(std::current_exception());
    }
  }
  return failed;
}

}  // namespace

// `error` must not be null. bad_alloc is caught ahead of its base class std::exception, or its
// fixed text would never be used.
std::string error_text(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

std::string write_error_text(int error) {
  return "cannot write standard output: " + std::generic_category().message(error);
}

std::string refusal(const design_files& files) {
  if (same_file(files.gencad, files.design)) {
    return "the output file " + files.gencad + " is the input file itself; not converting";
  }
  // The further outputs may be neither the design, the GenCAD file nor one another.
  const std::pair<std::string_view, const std::string*> extra[] = {
      {"picture", &files.picture}, {"report", &files.report}, {"board view", &files.view}};
  for (std::size_t i = 0; i < std::size(extra); ++i) {
    const auto& [what, path] = extra[i];
    if (path->empty() || *path == kStandardOutput) continue;
    std::string clash;
    if (same_file(*path, files.design) || same_file(*path, files.gencad)) {
      clash = "the input or the output file";
    }
    // Starting at i + 1 compares each pair once: picture with report and board view, then report
    // with board view. The first clash found ends the search.
    for (std::size_t j = i + 1; j < std::size(extra) && clash.empty(); ++j) {
      if (!extra[j].second->empty() && same_file(*path, *extra[j].second)) {
        clash = "also the " + std::string(extra[j].first) + " file";
      }
    }
    if (!clash.empty()) {
      return "the " + std::string(what) + " file " + *path + " is " + clash + "; not converting";
    }
  }
  return {};
}

design_run convert_design_files(const design_files& files, const command_line& cl,
                                progress::sink& sink, const environment& env, std::ostream& out,
                                const textstr::code_page& names) {
  design_run run;
  report_facts facts;
  facts.design = files.design;
  facts.gencad = files.gencad;
  facts.names = &names;
  try {
    Marvane::run_options options;
    options.strict = cl.strict;
    options.verify = !cl.no_verify;
    options.svg_path = files.picture;
    options.svg_theme = cl.svg_theme;
    options.temporaries = env.temporaries;
    options.names = &names;
    if (files.picture == kStandardOutput) {
      options.svg_path = "standard output";
      // The lambda holds `out` by reference, so it may be called only while the caller's stream
      // lives.
      options.svg_output = [&out](std::string_view piece) { write_standard_output(out, piece); };
    }
    options.html_path = files.view;
    if (files.view == kStandardOutput) {
      options.html_path = "standard output";
      options.html_output = [&out](std::string_view piece) { write_standard_output(out, piece); };
    }
    run.result = env.convert(files.design, files.gencad, sink, options);
  } catch (...) {
    // Nothing is marked as written on this path except, further down, the report.
    run.status = exit_status::failed;
    run.failure = failure_message(error_text(std::current_exception()), files.design, files.gencad);
    // The report says so too, for a script that reads it rather than the messages.
    if (!files.report.empty()) {
      facts.error = run.failure;
      try {
        write_report_file(files, facts, env, out);
        run.report_written = true;
      } catch (...) {
        run.failure += "; the report failed: " + error_text(std::current_exception());
      }
    }
    return run;
  }
  run.written = true;
  try {
    const std::string failed = failures_after_writing(files, run, env, out, facts, sink);
    // `failed` starts with "; ", which gives "GenCAD file written; the drawing failed: ...". A
    // failure takes precedence over findings: status 3 is set only when every requested output
    // succeeded.
    if (!failed.empty()) {
      run.status = exit_status::failed;
      run.failure = "GenCAD file written" + failed;
    } else if (cl.fail_on && run.result.report.holds(*cl.fail_on)) {
      run.status = exit_status::findings;
    }
  } catch (...) {
    run.status = exit_status::failed;
    run.failure = "GenCAD file written; " + error_text(std::current_exception());
  }
  return run;
}

}  // namespace front_end
