// Writes a realistic FreePCB design of about a requested size, the same bytes for the same seed:
// the sections in the editor's order with CR LF line ends, a footprint library in MIL and NM, a
// four-layer board with an arc-cornered outline, parts on both sides at the four right angles,
// and nets whose pins all name placed parts and their footprints' pins, with routed and
// unrouted connections, vias and copper areas with holes.
#pragma once

#include <cstdint>
#include <string>

#include "bench/text_out.hpp"

namespace bench {

struct design_request {
  std::uint64_t target_bytes = 100'000'000;
  std::uint64_t seed = 1;
  std::string project_name = "bench";
};

// What was written, for the caller's report and for checking a reader against.
struct design_summary {
  std::uint64_t footprints = 0, parts = 0, nets = 0, net_pins = 0, connections = 0, vertices = 0,
                vias = 0, areas = 0, area_corners = 0, board_outlines = 0;
};

design_summary generate_design(const design_request& request, text_out& out);

}  // namespace bench
