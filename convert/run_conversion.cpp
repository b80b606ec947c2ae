#include <future>
#include <memory>

#include "convert/Marvane.hpp"
#include "convert/report.hpp"
#include "fpcb/FpcbIO.hpp"
#include "gencad/gencad_IO.hpp"
#include "gencad/svg.hpp"

namespace Marvane {

CadTypes::GencadType convert_design(const std::string& input_path,
                                    const FPCBTypes::designtype& design,
                                    console::Console& console) {
  CadTypes::GencadType gencad;
  convert_header(input_path, design, gencad, console);
  convert_board(design, gencad, console);
  convert_footprints(design, gencad, console);
  convert_devices(design, gencad, console);
  convert_parts(design, gencad, console);
  convert_nets(design, gencad, console);
  return gencad;
}

void run_conversion(const std::string& input_path, const std::string& output_path,
                    console::Console& console, const run_options& options) {
  auto design =
      std::make_unique<const FPCBTypes::designtype>(FpcbIO::read_freepcb_file(input_path, console));
  auto gencad =
      std::make_unique<const CadTypes::GencadType>(convert_design(input_path, *design, console));
  // The check reads both models and the writer only the GenCAD one, so the two run side by side;
  // the FreePCB model goes as soon as the check is done with it, while the writer goes on (unless
  // it is left to the exit, as the GenCAD model then is once everything is written). Should
  // the writer throw, leaving the scope waits for the check first: `checked` is destroyed before
  // the models, and the future of std::async waits for its task.
  const bool leave = options.leave_models_to_exit;
  consistency_report report;
  std::future<void> checked = std::async(std::launch::async, [&report, &design, &gencad, leave] {
    report = check_consistency(*design, *gencad);
    if (leave) {
      static_cast<void>(design.release());
    } else {
      design.reset();
    }
  });
  gencad_IO::write_options write;
  write.strict = options.strict;
  gencad_IO::write_gencad(*gencad, output_path, console, write);
  checked.get();
  print_report(report, console);
  if (!options.svg_path.empty()) {
    console.text(">drawing board to " + options.svg_path + "...");
    console.flush();
    gencad_IO::write_board_svg(*gencad, options.svg_path);
    console.line("done.");
  }
  if (leave) static_cast<void>(gencad.release());
}

}  // namespace Marvane
