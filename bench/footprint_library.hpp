// The footprint library of a generated design: footprints of the kinds real boards carry (chip
// resistors, SOT, SOIC, QFP/QFN, BGA, DIP, headers, TO-220, mounting holes), in MIL and NM,
// with every pad shape, and the writer of the "[footprints]" section. Sizes are held in
// nanometres and written in the footprint's own units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/rng.hpp"
#include "bench/text_out.hpp"

namespace bench {

enum class family { chip, sot, soic, qfp, bga, dip, header, to220, mount_hole };
inline constexpr int kFamilies = 9;

// Pad shapes as the editor numbers them.
enum pad_shape { kNone = 0, kRound, kSquare, kRect, kRoundRect, kOval, kOctagon };

struct pad_spec {
  int shape = kNone;
  std::int32_t width = 0, len1 = 0, len2 = 0, radius = 0;
};

struct pin_spec {
  std::string name;
  std::int32_t hole = 0;  // 0 for a surface-mount pin
  std::int32_t x = 0, y = 0;
  int angle = 0;
  pad_spec top, inner, bottom;  // a surface-mount pin has no inner pad and an empty bottom pad
};

struct corner_spec {
  std::int32_t x = 0, y = 0;
  int style = 0;  // of the side leaving this corner: 0 straight, 1 clockwise, 2 counter-clockwise
};

struct polyline_spec {
  std::int32_t width = 0;
  std::vector<corner_spec> corners;  // the first is the start point
  bool closed = false;               // then the last corner's style is the closing side's
};

struct footprint_spec {
  std::string name;
  std::string package;
  family kind = family::chip;
  bool mil = false;                     // written in MIL, else in NM
  std::int32_t half_w = 0, half_h = 0;  // half the body size, for the selection rectangle
  std::vector<polyline_spec> outline;
  std::vector<pin_spec> pins;
};

// The corners of an axis-parallel box, counter-clockwise from its lower edge or, when
// `clockwise`, the other way round; with a radius its corners are quarter arcs.
std::vector<corner_spec> box_corners(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2, std::int32_t radius, bool clockwise);

// `count` footprints (at least one of each family), deterministic from `random`. Names are
// unique; later footprints are size variants of the earlier ones.
std::vector<footprint_spec> make_library(std::size_t count, rng& random);

// Writes the "[footprints]" section marker and every footprint, each followed by an empty line.
void write_footprints(const std::vector<footprint_spec>& library, text_out& out);

}  // namespace bench
