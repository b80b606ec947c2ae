#include "convert/run_conversion.hpp"

#include <cstdint>
#include <exception>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "convert/board_page.hpp"
#include "convert/convert_board.hpp"
#include "convert/convert_devices.hpp"
#include "convert/convert_footprints.hpp"
#include "convert/convert_nets.hpp"
#include "convert/convert_parts.hpp"
#include "convert/finding_text.hpp"
#include "convert/report.hpp"
#include "convert/verify.hpp"
#include "fpcb/read_driver.hpp"
#include "gencad/gencad_IO.hpp"
#include "gencad/svg.hpp"
#include "text/file_text.hpp"

namespace Marvane {

CadTypes::GencadType convert_design(const header_facts& facts, const FPCBTypes::designtype& design,
                                    progress::sink& sink, storage::block room) {
  CadTypes::GencadType gencad;
  gencad.memory.set_advice(design.memory.advice());
  gencad.memory.take(std::move(room));
  convert_header(facts, design, gencad, sink);
  convert_board(design, gencad, sink);
  convert_footprints(design, gencad, sink);
  // What the parts become, and which signals are renamed, is worked out on threads of their own
  // while the nets' signals and routes are made (which need nothing of it), and the devices and
  // components are made from it after them; the stages' lines are said in order. Should the nets'
  // conversion throw, leaving the scope waits for the threads, which read the design and the
  // shapes.
  auto planned = std::async(std::launch::async, [&design, &gencad] {
    return std::make_unique<const parts_plan>(design, gencad.shapes);
  });
  auto signals_named = std::async(std::launch::async, [&design] { return renamed_nets(design); });
  progress::text_sink nets_said;
  convert_net_records(design, gencad, nets_said);
  rename_signals(signals_named.get(), gencad);
  const auto plan = planned.get();
  sink.text(">converting devices...");
  sink.flush();
  plan->add_devices(design, gencad);
  sink.line("done.");
  sink.text(">converting parts...");
  sink.flush();
  plan->add_components(design, gencad);
  sink.line("done.");
  name_renamed_components(design, gencad);
  nets_said.pass_on(sink);
  return gencad;
}

void refuse_non_design(const std::string& input_path, const FPCBTypes::designtype& design) {
  if (FPCBTypes::holds_design_lines(design)) return;
  std::string markers;
  for (const std::string_view marker : FPCBTypes::kSectionMarkers) {
    markers += markers.empty() ? "" : ", ";
    markers += marker;
  }
  throw textstr::input_refused(input_path + ": not a FreePCB design, as it has none of the " +
                               "section markers " + markers + "; nothing written");
}

namespace {

// Each difference the read-back found, as a finding.
void add_differences(consistency_report& report, const gencad_IO::check_findings& differences) {
  std::size_t n = 0;
  for (const gencad_IO::check_finding& f : differences.kept()) {
    report.add(finding_kind::read_back_differs, 0,
               {"line " + std::to_string(f.line) + ": " + gencad_IO::check_text(f)});
    ++n;
  }
  report.read_back =
      n == 0 ? consistency_report::read_back::verified : consistency_report::read_back::differs;
}

}  // namespace

void add_picture_cut(consistency_report& report, const gencad_IO::picture_cut& cut,
                     progress::sink& sink, const textstr::code_page* names) {
  const struct {
    finding_kind kind;
    std::size_t count;
    std::string_view first;
  } left_out[] = {
      {finding_kind::undrawn_signals, cut.signals, cut.first_signal},
      {finding_kind::undrawn_components, cut.components, cut.first_component},
      {finding_kind::undrawn_shapeless, cut.shapeless, cut.first_shapeless},
  };
  for (const auto& what : left_out) {
    if (what.count == 0) continue;
    report.add(what.kind, static_cast<std::int64_t>(what.count), {what.first});
    sink.alert(finding_line(report, report.findings.back(), names));
  }
  sink.flush();
}

conversion_result run_conversion(const std::string& input_path, const std::string& output_path,
                                 progress::sink& sink, const run_options& options) {
  // The file the output replaces is let go of on a thread of its own, joined last.
  std::jthread replaced_gone;
  textstr::file_text file = FpcbIO::load_freepcb_file(input_path, sink, options.pages);
  const std::uint64_t design_bytes = file.text().size();
  auto design = std::make_unique<const FPCBTypes::designtype>(
      FpcbIO::read_loaded_file(file, sink, options.pages));
  refuse_non_design(input_path, *design);
  // The text is read: the GenCAD model takes its pages, which need not be provided again.
  auto gencad = std::make_unique<CadTypes::GencadType>(
      convert_design({input_path, options.file_date}, *design, sink, file.release()));
  // The check reads both models and the writer only the GenCAD one, so the two run side by side;
  // the FreePCB model goes as soon as the check is done with it, while the writer goes on. The
  // board view's board, most of the page, and its pins' nets need only the GenCAD model: they
  // are made on a thread of their own from the start; the check's thread makes the text of the
  // check's findings once it is done, and the page is finished once all are known.
  // Should the writer throw, leaving the scope waits for those threads first: their futures are
  // destroyed before the models and the view, and the future of std::async waits for its task.
  // The file is read back while it is written (see verify.hpp): the parts' places are taken on
  // the check's thread before the FreePCB model goes, and the reading waits for that thread.
  gencad_IO::design_places places;
  std::unique_ptr<board_page_writer> view;
  if (!options.html_path.empty()) {
    view = std::make_unique<board_page_writer>(*gencad, options.html_path, options.temporaries,
                                               options.html_output, options.names,
                                               page_bounds_of(design_bytes));
  }
  // A page handed to `html_output` (standard output) is written on this thread alone: the
  // console's streams are not for two threads (standard error flushes standard output first).
  const bool page_here = view && options.html_output;
  std::future<void> page_board;
  if (view) {
    page_board = std::async(std::launch::async, [&view, page_here] {
      if (!page_here) view->start();
      view->link_pins();
    });
  }
  consistency_report report;
  const std::shared_future<void> checked =
      std::async(std::launch::async, [&report, &design, &gencad, &view, &places, &options] {
        std::exception_ptr failed;
        try {
          if (options.verify) places = place_parts(*design);
          report = check_consistency(*design, *gencad);
        } catch (...) {
          failed = std::current_exception();
        }
        design.reset();
        if (view && !failed) view->take_findings(report);
        if (failed) std::rethrow_exception(failed);
      }).share();
  // The reading back takes its memory once the FreePCB model's is given back. Made after the
  // check, it is gone before: leaving the scope waits for it, and so for the check.
  read_back verifying(*gencad, places, options.strict);
  // The reading back begins once the writer has handed on its whole text (its pieces' buffers
  // gone) as well as once the check is done. Made after the reading, the promise goes before it:
  // a writer that failed leaves it unkept, which ends the wait.
  std::promise<void> all_written;
  const std::shared_future<void> text_written = all_written.get_future().share();
  const std::shared_future<void> read_from =
      std::async(std::launch::deferred, [checked, text_written] {
        checked.wait();
        text_written.wait();
      }).share();
  gencad_IO::write_options write;
  write.strict = options.strict;
  write.temporaries = options.temporaries;
  write.letting_go = &replaced_gone;
  if (options.verify) {
    write.before_signals = [&verifying, read_from](
                               const std::string& path, std::uint64_t size,
                               const std::vector<gencad_IO::replaced_name>& replaced) {
      verifying.start(path, size, replaced, read_from);
    };
  }
  // Without a picture or a board view nothing reads the signals and routes once the writer and
  // the check are done with them, which are most of the model's records: they go on a thread
  // of their own while the file is synced. Not when the writer changed names: those it gives
  // back may be views into them (and a copy of them all could be as large as the records).
  std::future<void> routing_gone;
  const bool let_routing_go = options.svg_path.empty() && !view;
  write.written = [&routing_gone, &gencad, &all_written, let_routing_go,
                   checked](const std::vector<gencad_IO::replaced_name>& replaced) {
    all_written.set_value();
    if (!let_routing_go || !replaced.empty()) return;
    routing_gone = std::async(std::launch::async, [&gencad, checked] {
      checked.wait();
      gencad->routes.clear();
      gencad->signals.clear();
    });
  };
  const auto replaced = gencad_IO::write_gencad(*gencad, output_path, sink, write);

  // The GenCAD file is complete from here on: what fails now is returned with the step it
  // failed in, and the steps that do not depend on it still run.
  conversion_result result;
  result.design_bytes = design_bytes;
  try {
    checked.get();
    add_replaced_names(report, replaced);
    if (verifying.started()) add_differences(report, verifying.differences());
    print_report(report, sink, options.names);
    result.report = std::move(report);
    result.checked = true;
  } catch (...) {
    result.failures.push_back({"the check", std::current_exception()});
  }
  sink.line(">Written: " + output_path);
  if (!options.svg_path.empty()) {
    try {
      sink.text(">drawing board to " + options.svg_path + "...");
      sink.flush();
      const std::uint64_t bound = gencad_IO::picture_bound(design_bytes);
      const gencad_IO::picture_cut cut =
          options.svg_output
              ? gencad_IO::draw_board_svg(*gencad, options.svg_output, bound, options.svg_theme,
                                          options.names)
              : gencad_IO::write_board_svg(*gencad, options.svg_path, options.temporaries, bound,
                                           options.svg_theme, options.names);
      sink.line("done.");
      add_picture_cut(result.report, cut, sink, options.names);
    } catch (...) {
      result.failures.push_back({"the drawing", std::current_exception()});
    }
  }
  if (view) {
    try {
      sink.text(">writing board view to " + options.html_path + "...");
      sink.flush();
      page_board.wait();
      if (page_here) view->start();
      // What the page leaves out is among the findings it lists.
      const std::size_t unpinned = view->unpinned();
      if (unpinned > 0) {
        result.report.add(finding_kind::unpinned_components, static_cast<std::int64_t>(unpinned),
                          {view->first_unpinned()});
      }
      view->finish(result.report, result.checked);
      sink.line("done.");
      if (view->unlisted() > 0) {
        result.report.add(finding_kind::unlisted_findings,
                          static_cast<std::int64_t>(view->unlisted()), {});
      }
      const std::size_t added = (unpinned > 0 ? 1 : 0) + (view->unlisted() > 0 ? 1 : 0);
      for (std::size_t k = result.report.findings.size() - added; k < result.report.findings.size();
           ++k) {
        sink.alert(finding_line(result.report, result.report.findings[k], options.names));
      }
      sink.flush();
    } catch (...) {
      result.failures.push_back({"the board view", std::current_exception()});
    }
  }
  return result;
}

}  // namespace Marvane
