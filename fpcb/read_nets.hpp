// The nets section: every net with its pins, connections (vertices and segments) and copper
// areas, and the count mismatches found on the way.
#pragma once

#include <string_view>

#include "fpcb/FPCBTypes.hpp"
#include "text/progress.hpp"

namespace FpcbIO {

// Appends the nets after "[nets]" in `text` (the whole file text with CR LF line ends) to
// `design.nets`, recording count mismatches as read errors, and prints its progress line. Net
// pins are linked to the parts already in `design`.
void read_nets(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink);

}  // namespace FpcbIO
