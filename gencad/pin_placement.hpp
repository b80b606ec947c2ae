// Where a pin lies once its part is placed, the two ways a board can be read: as a GenCAD reader
// places a shape's pin (mirror, then ROTATION counter-clockwise) and as the board editor places a
// footprint's pin (mirrored on the bottom, then turned clockwise). The read-back compares the two.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "gencad/CadTypes.hpp"

namespace gencad_IO::pin_placement {

// A turn of the plane, mirrors included: a point p goes to (xx px + xy py, yx px + yy py).
struct turn {
  double xx = 1, xy = 0, yx = 0, yy = 1;
};

// The cosine and sine of `degrees`, exact for the quarter turns.
inline std::array<double, 2> cos_sin(std::int64_t degrees) {
  const std::int64_t a = ((degrees % 360) + 360) % 360;
  if (a % 90 == 0) {
    constexpr std::array<std::array<double, 2>, 4> kQuarters = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    return kQuarters[static_cast<std::size_t>(a / 90)];
  }
  const double r = static_cast<double>(a) * std::numbers::pi / 180.0;
  return {std::cos(r), std::sin(r)};
}

// As a GenCAD reader places a shape: mirrored in the shape's frame, then turned
// counter-clockwise by the ROTATION.
inline turn gencad_turn(std::int32_t rotation, std::int32_t mirror) {
  const auto [c, s] = cos_sin(rotation);
  const double mx = mirror == CadTypes::mirror::mirrory ? -1 : 1;
  const double my = mirror == CadTypes::mirror::mirrorx ? -1 : 1;
  return {c * mx, -s * my, s * mx, c * my};
}

// As the board editor places a footprint: mirrored about the y axis on the bottom, then turned
// clockwise by the part's angle.
inline turn design_turn(std::int32_t angle, bool bottom) {
  const auto [c, s] = cos_sin(angle);
  const double sx = bottom ? -1 : 1;
  return {c * sx, s, -s * sx, c};
}

inline bool same_turn(const turn& a, const turn& b) {
  constexpr double kEps = 1e-9;
  return std::abs(a.xx - b.xx) < kEps && std::abs(a.xy - b.xy) < kEps &&
         std::abs(a.yx - b.yx) < kEps && std::abs(a.yy - b.yy) < kEps;
}

struct spot {
  double x, y;
};

inline spot placed(std::int32_t x, std::int32_t y, const turn& t, std::int32_t px,
                   std::int32_t py) {
  return {x + t.xx * px + t.xy * py, y + t.yx * px + t.yy * py};
}

}  // namespace gencad_IO::pin_placement
