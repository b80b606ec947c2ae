// FreePCB 2 designs (file versions 2 and up) and how they are brought into the model, which
// holds layers and pad shapes in the codes of FreePCB 1. The section readers read the lines
// that FreePCB 2 writes differently (pin lines, footprint packages, board contours); the rest
// is settled here once every section is read.
#pragma once

#include <cstdint>
#include <string_view>

#include "fpcb/FPCBTypes.hpp"

namespace FpcbIO {

// The dialect of a design by the value of its "file_version:" option: FreePCB 2 from major
// version 2 on, FreePCB 1 for any other version and without the option.
FPCBTypes::dialect dialect_of(std::string_view file_version);

// The FreePCB 1 number of a FreePCB 2 layer: rat line 9 -> 6, silk 10/11 -> 7/8, through pad
// 12 -> 11, copper 15/16 -> 12/13, inner copper 17 and up -> 14 and up. The layers FreePCB 1
// has no counterpart of (the editor's own layers 0 to 6, the notes 7/8, the views 13/14, and
// anything else) give kNoLayer.
inline constexpr std::int32_t kNoLayer = -1;
std::int32_t freepcb1_layer(std::int32_t layer);

// Settles a FreePCB 2 design read from `text`: layers renumbered as freepcb1_layer gives, pads
// of shapes FreePCB 1 does not know made rectangles of their size, and every part without a
// package of its own given its footprint's. Records in `design.not_carried` what is changed on
// the way or cannot be carried over: those pads; footprint texts; solder mask cut-outs,
// graphics and board texts; segments and copper areas on layers without a GenCAD layer (which
// the conversion leaves out).
void settle_freepcb2(std::string_view text, FPCBTypes::designtype& design);

// Records in `design.not_carried` what a FreePCB 1 design read from `text` holds that GenCAD
// has no place for, as settle_freepcb2 does: footprint texts, solder mask cut-outs, graphics,
// segments and copper areas on layers without a GenCAD layer (which the conversion leaves out),
// and board texts.
void note_freepcb1(std::string_view text, FPCBTypes::designtype& design);

}  // namespace FpcbIO
