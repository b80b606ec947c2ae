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
  CadTypes::GencadType gencad;
  consistency_report report;
  {
    const FPCBTypes::designtype design = FpcbIO::read_freepcb_file(input_path, console);
    gencad = convert_design(input_path, design, console);
    report = check_consistency(design, gencad);
  }  // the FreePCB model is not needed for writing
  gencad_IO::write_options write;
  write.strict = options.strict;
  gencad_IO::write_gencad(gencad, output_path, console, write);
  print_report(report, console);
  if (!options.svg_path.empty()) {
    console.text(">drawing board to " + options.svg_path + "...");
    console.flush();
    gencad_IO::write_board_svg(gencad, options.svg_path);
    console.line("done.");
  }
}

}  // namespace Marvane
