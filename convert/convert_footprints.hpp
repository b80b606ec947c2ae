// The pieces of the footprint stage: FreePCB footprints become GenCAD shapes whose pins refer
// to padstacks of the catalogue.
#pragma once

#include <cstdint>
#include <string>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "text/progress.hpp"

namespace Marvane {

// Every footprint becomes a shape; its pads and padstacks enter the catalogue. Shapes are named
// as make_shape names them, made distinct by make_shape_names_distinct.
void convert_footprints(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                        progress::sink& sink);

// One element per stroke, in stroke order: a LINE, or an ARC where the style asks for one and
// the chord allows a quarter circle. Nothing is joined or closed.
CadTypes::Geoarray strokes_to_geometry(const FPCBTypes::strokesarray& strokes);

// A shape pin on the top layer, unmirrored, rotated by the pin's angle.
CadTypes::pintype make_pin(const std::string& name, const std::string& padstack, std::int32_t x,
                           std::int32_t y, std::int32_t angle);

// A shape named after the footprint (see shape_name) with its outline and pins.
CadTypes::SHAPEtype make_shape(const std::string& name, const FPCBTypes::strokesarray& strokes,
                               CadTypes::pinarraytype pins);

}  // namespace Marvane
