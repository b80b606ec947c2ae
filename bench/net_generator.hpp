// The nets of a generated design: pins of neighbouring parts grouped into signal nets, power nets
// per region of the board with copper planes, and every connection routed (or left as a
// ratline) between the real positions of its pins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/design_generator.hpp"
#include "bench/footprint_library.hpp"
#include "bench/rng.hpp"
#include "bench/text_out.hpp"

namespace bench {

struct placed_part {
  std::string ref;
  std::int32_t footprint = -1;  // index into the library; -1 for a part without a footprint
  std::int32_t x = 0, y = 0;
  int side = 0;              // 0 top, 1 bottom
  int angle = 0;             // 0, 90, 180 or 270, clockwise
  std::uint32_t region = 0;  // parts of one region share power nets and planes
};

// Writes the "[nets]" section marker and every net, each followed by one empty line, and adds
// what it wrote to `summary`.
void write_nets(const std::vector<footprint_spec>& library, const std::vector<placed_part>& parts,
                rng& random, text_out& out, design_summary& summary);

}  // namespace bench
