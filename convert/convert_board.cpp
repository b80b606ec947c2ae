#include "convert/Marvane.hpp"
#include "convert/geometry.hpp"

namespace Marvane {

// Every outline is closed on its own and they follow one another in file order, with nothing
// between them: GenCAD has one board outline.
void convert_board(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                   console::Console& console) {
  console.text(">converting boardsection...");
  console.flush();
  gencad.board.outline.clear();
  for (const auto& outline : design.board_outlines) {
    append_geometry_to(gencad.board.outline, contour_to_geometry(outline.corners));
  }
  console.line("done.");
}

}  // namespace Marvane
