#include "convert/convert_board.hpp"

#include "convert/geometry.hpp"

namespace Marvane {

// Nothing stands between the outlines: GenCAD has one board outline.
void convert_board(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                   progress::sink& sink) {
  sink.text(">converting boardsection...");
  sink.flush();
  gencad.board.outline.clear();
  for (const auto& outline : design.board_outlines) {
    append_geometry_to(gencad.board.outline, contour_to_geometry(outline.corners));
  }
  sink.line("done.");
}

}  // namespace Marvane
