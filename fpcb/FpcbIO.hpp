// Reading a FreePCB design file into the FreePCB model.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/console.hpp"
#include "fpcb/FPCBTypes.hpp"

namespace FpcbIO {

// Loads the design at `path` and reads it, printing the reading progress. A path at which no
// file exists reads as the empty text; a file that cannot be read throws std::system_error.
FPCBTypes::designtype read_freepcb_file(const std::string& path, console::Console& console);

// Reads a design from the text of a file as loaded (the Ctrl-Z cut and the line-end repair are
// applied here), printing the reading progress; `path` is the name shown in the first line.
//
// A text of `split_from` characters or more has its footprints, board and parts read beside its
// nets, on a second thread; the model and the progress text are the same either way.
inline constexpr std::size_t kSplitReadingFrom = std::size_t{1} << 20;
FPCBTypes::designtype read_freepcb_text(std::string_view text, console::Console& console,
                                        std::string_view path = {},
                                        std::size_t split_from = kSplitReadingFrom);

// The section readers, in the order the driver runs them. Each appends to `design` and writes
// its progress line. `text` is the whole file text with CR LF line ends.
void read_options(std::string_view text, FPCBTypes::designtype& design, console::Console& console);
void read_footprints(std::string_view text, FPCBTypes::designtype& design,
                     console::Console& console);
void read_board(std::string_view text, FPCBTypes::designtype& design, console::Console& console);
void read_parts(std::string_view text, FPCBTypes::designtype& design, console::Console& console);
void read_nets(std::string_view text, FPCBTypes::designtype& design, console::Console& console);

// Sets the part index of every net pin of the design: the last part whose ref equals the pin's
// ref, or -1. read_nets does this itself for the parts read before it.
void link_net_pins(FPCBTypes::designtype& design);

// The value of an option key (given with its colon, as "n_copper_layers:") in the options text:
// the text between the first and second colon of the key's line, blanks collapsed and trimmed.
// An absent key gives the empty text; `line` receives the key's whole line.
std::string lookup_option(std::string_view options_text, std::string_view key,
                          std::string* line = nullptr);

// The angle brought into 0 to 359 degrees.
std::int32_t normalize_angle(std::int32_t angle);

}  // namespace FpcbIO
