// The board section: the board outlines, each a list of corners.
#pragma once

#include <string_view>

#include "fpcb/FPCBTypes.hpp"
#include "text/progress.hpp"

namespace FpcbIO {

// Appends the outlines found between "[board]" and "[solder_mask_cutouts]" in `text` (the whole
// file text with CR LF line ends) to `design.board_outlines`, printing its progress line.
void read_board(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink);

}  // namespace FpcbIO
