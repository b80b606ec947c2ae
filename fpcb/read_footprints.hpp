// The footprints section: every footprint with its units, outline strokes and pins with their
// pads, all lengths scaled to nanometres.
#pragma once

#include <cstdint>
#include <string_view>

#include "fpcb/FPCBTypes.hpp"
#include "text/progress.hpp"

namespace FpcbIO {

class number_check;

// Appends the footprints after "[footprints]" in `text` (the whole file text with CR LF line
// ends) to `design.footprints`, printing its progress line.
void read_footprints(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink);

// The pieces of the footprint reader that are worth calling on their own.

// Nanometres per footprint unit for a units word: "MIL" 25400, "MM" 1000000, anything else 1
// (the word is compared exactly, so "mil" is 1).
std::int32_t units_factor(std::string_view units_word);

// A footprint length in nanometres: `value` times `factor`, rounded to the nearest integer with
// halves to even, saturated to the 32-bit range (NaN gives 0); `clamped` says whether it was.
std::int32_t scale_length(double value, std::int32_t factor);
std::int32_t scale_length(double value, std::int32_t factor, bool& clamped);

// The outline strokes in `region` (the text from a footprint's "ref_text:" line up to its
// "n_pins:" line): one stroke per "next_corner:" and "close_polyline:" line after the first
// "outline_polyline:" line. The strokes take their memory where `where` does; the numbers'
// faults are noted in `check` when given.
FPCBTypes::strokesarray read_outline(std::int32_t factor, std::string_view region,
                                     const storage::allocator<std::byte>& where = {},
                                     number_check* check = nullptr);

// One pad from a pad line "key: shape width len1 len2 radius ...".
FPCBTypes::padtype read_pad(std::int32_t factor, std::string_view line,
                            number_check* check = nullptr);

}  // namespace FpcbIO
