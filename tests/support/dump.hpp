// A canonical text form of a whole FreePCB model, for comparing parsed designs in one go: one
// line per record, nested records indented by two blanks, texts quoted with C-style escapes.
// A footprint's package and an outline's contour, which only FreePCB 2 designs set, show only
// when set, so that a FreePCB 1 model reads as it always has.
#pragma once

#include <string>
#include <string_view>

#include "fpcb/FPCBTypes.hpp"

namespace FpcbIO {

std::string dump_design(const FPCBTypes::designtype& design);

// The parts of dump_design, for tests that look at one section.
std::string dump_footprints(const FPCBTypes::footprintsarray& footprints);
std::string dump_board_outlines(const FPCBTypes::area_array& outlines);
std::string dump_parts(const FPCBTypes::partsarray& parts);
std::string dump_nets(const FPCBTypes::netsarray& nets);

// `text` in double quotes; backslash, double quote, CR, LF and TAB escaped as in C, every other
// byte outside printable ASCII as \xNN.
std::string quoted_text(std::string_view text);

}  // namespace FpcbIO
