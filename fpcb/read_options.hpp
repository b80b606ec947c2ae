// The options section: the text before "[footprints]", and the options the conversion uses.
#pragma once

#include <string>
#include <string_view>

#include "fpcb/FPCBTypes.hpp"
#include "text/progress.hpp"

namespace FpcbIO {

// Cuts the options section out of `text` (the whole file text with CR LF line ends) into
// `design.options_text` and reads its project name, copper layer count and file version (with
// the dialect it tells) into `design.options`, printing its progress line.
void read_options(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink);

// The value of an option key (given with its colon, as "n_copper_layers:") in the options text:
// the text between the first and second colon of the key's line, blanks collapsed and trimmed.
// An absent key gives the empty text; `line` receives the key's whole line.
std::string lookup_option(std::string_view options_text, std::string_view key,
                          std::string* line = nullptr);

}  // namespace FpcbIO
