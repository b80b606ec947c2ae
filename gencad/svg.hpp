// A picture of a GenCAD design as an SVG drawing: the board as the GenCAD file describes it,
// seen from the top, y growing upward. SVG user units are millimetres, with y negated.
#pragma once

#include <string>

#include "gencad/CadTypes.hpp"
#include "gencad/staged_file.hpp"

namespace gencad_IO {

// The whole drawing: board outline and cut-outs, then inner, bottom and top layers (each later
// one drawn over the earlier), drill holes, and the reference names of the components.
// Elements carry data-net, data-pin ("REF.PIN"), data-via and data-ref attributes.
std::string board_svg(const CadTypes::GencadType& gencad);

// Writes board_svg(gencad) to `path` through a temporary file renamed into place, so that the
// file appears complete or not at all. Failures throw std::system_error naming the path.
// `temporaries`, when given, is told of the temporary file while it exists.
void write_board_svg(const CadTypes::GencadType& gencad, const std::string& path,
                     temporary_files* temporaries = nullptr);

}  // namespace gencad_IO
