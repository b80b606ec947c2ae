// The parts section: every placed part with its package, value, footprint and position.
#pragma once

#include <string_view>

#include "fpcb/FPCBTypes.hpp"
#include "text/progress.hpp"

namespace FpcbIO {

// Appends the parts after "[parts]" in `text` (the whole file text with CR LF line ends) to
// `design.parts`, printing its progress line.
void read_parts(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink);

}  // namespace FpcbIO
