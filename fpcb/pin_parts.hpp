// The part of each net pin: the parts indexed by ref, and the pins of a design linked to them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "fpcb/FPCBTypes.hpp"
#include "memory/arena.hpp"

namespace FpcbIO {

// The parts by ref: each ref maps to its last part, as a pin's part is the last one with the
// pin's ref. A node per part, in an arena of the index's own. The index refers to the parts'
// refs, which must outlive it; once built it is only read, so threads may share it.
class part_index {
 public:
  part_index(const FPCBTypes::partsarray& parts, storage::pages advice) : memory_(advice) {
    refs_.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      refs_[parts[i].ref] = static_cast<std::int32_t>(i);
    }
  }

  bool empty() const { return refs_.empty(); }
  // The index of the last part with `ref`, or -1.
  std::int32_t find(std::string_view ref) const {
    const auto found = refs_.find(ref);
    return found == refs_.end() ? -1 : found->second;
  }

 private:
  using entry = std::pair<const std::string_view, std::int32_t>;
  using map = std::unordered_map<std::string_view, std::int32_t, std::hash<std::string_view>,
                                 std::equal_to<std::string_view>, storage::allocator<entry>>;
  storage::arena memory_;
  map refs_ = map(storage::allocator<entry>(&memory_));
};

// Sets the part index of every net pin of the design: the last part whose ref equals the pin's
// ref, or -1. For nets read before their parts (the reading driver reads them side by side);
// read_nets links the pins to the parts already in the design itself. Many pins are linked in
// two halves on two threads: each writes only the pins of its own nets, and both only read the
// parts' index; the call returns once both are done.
void link_net_pins(FPCBTypes::designtype& design);
// The same for `nets`, by the index `parts` of their design's parts.
void link_net_pins(std::span<FPCBTypes::nettype> nets, const part_index& parts);
// The same on the calling thread alone.
void link_pins(std::span<FPCBTypes::nettype> nets, const part_index& parts);

}  // namespace FpcbIO
