/*
 * Resolves each net pin's ref through a part index, on one thread or, from 65536 pins up, on two.
 */
#include "fpcb/pin_parts.hpp"

#include <future>
#include <span>

namespace FpcbIO {

void link_pins(std::span<FPCBTypes::nettype> nets, const part_index& parts) {
  for (FPCBTypes::nettype& net : nets) {
    for (FPCBTypes::net_pin& pin : net.pins) pin.part_index = parts.find(pin.ref.view());
  }
}

void link_net_pins(FPCBTypes::designtype& design) {
  // The temporary index lives until this call returns, after both threads have finished with it.
  link_net_pins(design.nets, part_index(design.parts, design.memory.advice()));
}

void link_net_pins(std::span<FPCBTypes::nettype> nets, const part_index& parts) {
  // Many pins are linked in two halves side by side; the index is only read.
  constexpr std::size_t kSplitFrom = std::size_t{1} << 16;
  std::size_t pins = 0;
  for (const FPCBTypes::nettype& net : nets) pins += net.pins.size();
  if (pins < kSplitFrom) {
    link_pins(nets, parts);
    return;
  }
  // Whole nets are split by pin count: with nets of 10, 70000 and 5 pins, `half` stops at 2.
  std::size_t half = 0, first_pins = 0;
  while (half < nets.size() && 2 * first_pins < pins) first_pins += nets[half++].pins.size();
  auto second = std::async(std::launch::async, [&] { link_pins(nets.subspan(half), parts); });
  link_pins(nets.first(half), parts);
  // Waits, and rethrows what the second half threw.
  second.get();
}

}  // namespace FpcbIO
