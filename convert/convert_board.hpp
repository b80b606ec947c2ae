// The board stage: the board outlines become the GenCAD board outline.
#pragma once

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "text/progress.hpp"

namespace Marvane {

// Every outline is closed on its own and they follow one another in file order.
void convert_board(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                   progress::sink& sink);

}  // namespace Marvane
