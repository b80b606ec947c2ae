#include "convert/run_conversion.hpp"

#include <future>
#include <memory>

#include "convert/convert_board.hpp"
#include "convert/convert_devices.hpp"
#include "convert/convert_footprints.hpp"
#include "convert/convert_nets.hpp"
#include "convert/convert_parts.hpp"
#include "convert/report.hpp"
#include "fpcb/read_driver.hpp"
#include "gencad/gencad_IO.hpp"
#include "gencad/svg.hpp"

namespace Marvane {

CadTypes::GencadType convert_design(const header_facts& facts, const FPCBTypes::designtype& design,
                                    progress::sink& sink, storage::block room) {
  CadTypes::GencadType gencad;
  gencad.memory.set_advice(design.memory.advice());
  gencad.memory.take(std::move(room));
  convert_header(facts, design, gencad, sink);
  convert_board(design, gencad, sink);
  convert_footprints(design, gencad, sink);
  convert_devices(design, gencad, sink);
  convert_parts(design, gencad, sink);
  convert_nets(design, gencad, sink);
  return gencad;
}

void run_conversion(const std::string& input_path, const std::string& output_path,
                    progress::sink& sink, const run_options& options) {
  textstr::file_text file = FpcbIO::load_freepcb_file(input_path, sink, options.pages);
  auto design = std::make_unique<const FPCBTypes::designtype>(
      FpcbIO::read_loaded_file(file, sink, options.pages));
  // The text is read: the GenCAD model takes its pages, which need not be provided again.
  auto gencad = std::make_unique<const CadTypes::GencadType>(
      convert_design({input_path, options.file_date}, *design, sink, file.release()));
  // The check reads both models and the writer only the GenCAD one, so the two run side by side;
  // the FreePCB model goes as soon as the check is done with it, while the writer goes on.
  // Should the writer throw, leaving the scope waits for the check first: `checked` is destroyed
  // before the models, and the future of std::async waits for its task.
  consistency_report report;
  std::future<void> checked = std::async(std::launch::async, [&report, &design, &gencad] {
    report = check_consistency(*design, *gencad);
    design.reset();
  });
  gencad_IO::write_options write;
  write.strict = options.strict;
  gencad_IO::write_gencad(*gencad, output_path, sink, write);
  checked.get();
  print_report(report, sink);
  if (!options.svg_path.empty()) {
    sink.text(">drawing board to " + options.svg_path + "...");
    sink.flush();
    gencad_IO::write_board_svg(*gencad, options.svg_path);
    sink.line("done.");
  }
}

}  // namespace Marvane
