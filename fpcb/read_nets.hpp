// The nets section: every net with its pins, connections (vertices and segments) and copper
// areas, and the count mismatches found on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "fpcb/FPCBTypes.hpp"
#include "fpcb/pin_parts.hpp"
#include "text/progress.hpp"

namespace FpcbIO {

// Appends the nets after "[nets]" in `text` (the whole file text with CR LF line ends) to
// `design.nets`, recording count mismatches as read errors, and prints its progress line. Net
// pins are linked to the parts already in `design`.
//
// A section of more than `piece_size` characters is read in net_pieces(...) pieces, each on a
// thread of its own (the first on the calling thread) into a storage of its own, then joined in
// order: the model is the one a reading in one piece makes. The threads share the text and the
// parts, which they only read. A design that holds nets already is read in one piece.
//
// Nets read before their parts have their pins linked to the parts that `parts_later`, when
// given, returns the index of once they are read (it waits until then, and may be called on any
// of the reading threads): each piece's nets on the piece's thread once read, those of a reading
// in one piece at its end (link_net_pins).
using parts_index_later = std::function<const part_index&()>;
void read_nets(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink,
               std::size_t piece_size = SIZE_MAX, const parts_index_later& parts_later = {});

// The most pieces a nets section is read in, and the number of pieces of at most `piece_size`
// characters (at least 1) a section of `section` characters is read in.
inline constexpr std::size_t kMostNetPieces = 4;
std::size_t net_pieces(std::size_t section, std::size_t piece_size);

}  // namespace FpcbIO
