// The body of one net: the connection lines with their vertex and segment lines, and the copper
// area lines with their corner lines, that follow the net's line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fpcb/FPCBTypes.hpp"
#include "fpcb/number_check.hpp"
#include "memory/arena.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {

// The text up to and with its last CR (empty without one): every line in it ends with a CR.
inline std::string_view whole_lines(std::string_view text) {
  const std::size_t last_cr = text.rfind(textstr::CR);
  return last_cr == std::string_view::npos ? std::string_view{} : text.substr(0, last_cr + 1);
}

// The connections whose lines start at index `body_start` of `text` or after it, at most about
// `declared` of them reserved ahead (the count is untrusted), their arrays taking their memory
// from `where`. The scan ends at the end of `text` (the caller passes the text up to the end of
// the net's lines), or at an empty line or an area line that follows a connection's vertex and
// segment lines. Their numbers' faults are noted in `check`; `mismatches` grows by the number of
// connections whose vertex and segment lines are not as many as they declare.
FPCBTypes::connect_array read_connects(std::string_view text, std::size_t body_start,
                                       std::int32_t declared, number_check& check,
                                       std::int64_t& mismatches,
                                       const storage::allocator<std::byte>& where);

// The copper areas whose lines start at index `body_start` of `text` or after it, as
// read_connects reads connections: the scan ends at the end of `text` or at an empty line that
// follows an area's corner lines, and an empty line at `body_start` means the net has none.
// `mismatches` grows by the number of areas whose corner lines are not as many as they declare.
// (The walk is read_connects' own, kept apart: its items are of one kind and only an empty line
// ends it.)
FPCBTypes::area_array read_areas(std::string_view text, std::size_t body_start, number_check& check,
                                 std::int64_t& mismatches,
                                 const storage::allocator<std::byte>& where);

}  // namespace FpcbIO
