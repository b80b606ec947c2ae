#include "convert/convert_board.hpp"

#include "convert/geometry.hpp"
#include "text/numbers.hpp"

namespace Marvane {

// Nothing stands between the outlines: GenCAD has one board outline. A cut-out contour
// (FreePCB 2) is closed on its own too, but becomes a cut-out of the board, named cutout1,
// cutout2, ... in file order.
void convert_board(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                   progress::sink& sink) {
  sink.text(">converting boardsection...");
  sink.flush();
  gencad.board.outline.clear();
  gencad.board.cutouts.clear();
  const std::int64_t tolerance = board_arc_tolerance(design.options.format);
  for (const auto& outline : design.board_outlines) {
    if (outline.contour > 0) {
      CadTypes::Cutouttype& cutout = gencad.board.cutouts.emplace_back();
      cutout.name = "cutout";
      textstr::append_int(cutout.name, static_cast<std::int64_t>(gencad.board.cutouts.size()));
      cutout.geometry = contour_to_geometry(outline.corners, tolerance);
      continue;
    }
    append_geometry_to(gencad.board.outline, contour_to_geometry(outline.corners, tolerance));
  }
  sink.line("done.");
}

}  // namespace Marvane
