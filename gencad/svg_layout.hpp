// Where things go in the board's picture: its groups in drawing order, and where a component's
// name is written.
#pragma once

#include <algorithm>
#include <cstddef>

#include "gencad/svg_design.hpp"
#include "gencad/svg_path.hpp"

namespace gencad_IO::svg_layout {

// The groups of the drawing in the order they are drawn, each later one over the earlier.
enum group : std::size_t {
  board_group,
  first_layer_group,  // areas, runs, pads and outlines of the inner, bottom and top sides
  drills_group = first_layer_group + 4 * kSides,
  bottom_names_group,
  top_names_group,
  kGroups
};
enum layer_part : std::size_t { areas_part, runs_part, pads_part, outlines_part, kParts };

inline std::size_t layer_group(std::size_t s, layer_part part) {
  return first_layer_group + kParts * s + part;
}

// Where a component's name goes, and how large.
struct name_place {
  point at;
  double size = 1e6;  // nanometres
};

// A top component's name goes in the middle of what it draws; a bottom one's under that, so that
// the names of a top and a bottom component at one place (as often under a chip) do not
// overprint.
inline name_place place_name(point origin, const box& extent, board_side side) {
  if (extent.empty()) return {origin};
  const double shorter = std::min(extent.max_x - extent.min_x, extent.max_y - extent.min_y);
  const double size = std::clamp(shorter * 0.35, 0.3e6, 2.5e6);
  const double x = (extent.min_x + extent.max_x) / 2;
  if (side == bottom_side) return {{x, extent.min_y - 0.7 * size}, size};
  return {{x, (extent.min_y + extent.max_y) / 2}, size};
}

}  // namespace gencad_IO::svg_layout
