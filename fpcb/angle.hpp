// Angles as the design holds them: whole degrees, any value the file gives.
#pragma once

#include <cstdint>

namespace FpcbIO {

// The angle brought into 0 to 359 degrees.
inline std::int32_t normalize_angle(std::int32_t angle) {
  const std::int32_t a = angle % 360;  // as adding or subtracting 360 until in range
  return a < 0 ? a + 360 : a;
}

}  // namespace FpcbIO
