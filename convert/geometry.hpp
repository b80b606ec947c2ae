// Outline geometry: FreePCB corner lists (straight sides and quarter arcs) to GenCAD LINE and
// ARC elements. Every ARC that leaves here runs counter-clockwise about its centre.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"

namespace Marvane {

// A value computed in 64 bits, brought into the 32-bit range of the models.
inline std::int32_t saturate(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// 64-bit, since a chord between two 32-bit points can span more than the 32-bit range.
struct offset {
  std::int64_t ox = 0, oy = 0;
};

CadTypes::Geoarray append_geometry(const CadTypes::Geoarray& first,
                                   const CadTypes::Geoarray& second);
// Appends `second` to `first` in place (what append_geometry gives, without the copy).
void append_geometry_to(CadTypes::Geoarray& first, const CadTypes::Geoarray& second);

// The offset of a quarter arc's centre from its start point, for an end point at (dx, dy).
offset arc_centre(std::int32_t style, std::int64_t dx, std::int64_t dy);

// An ARC whose radii differ by more than `tolerance` (nm; 0: any difference) becomes a LINE;
// any other ARC gets its ends in counter-clockwise order. Other kinds are left alone.
void normalise_arc(CadTypes::Geotype& element, std::int64_t tolerance = 0);

// The ARC from (x1, y1) to (x2, y2) with the centre arc_centre gives for `style`, normalised
// with `tolerance`: a LINE when the chord allows no quarter circle.
CadTypes::Geotype arc_element(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                              std::int32_t style, std::int64_t tolerance = 0);

// How much the two legs of a board corner's quarter arc may differ (nm) and the arc still be
// the circle the editor draws: FreePCB 2's coordinates carry a few nanometres of noise, up to
// 1 µm; FreePCB 1's are exact.
inline std::int64_t board_arc_tolerance(FPCBTypes::dialect format) {
  return format == FPCBTypes::dialect::freepcb2 ? 1000 : 0;
}

// True when the side from `from` to `to` is an arc corner (an arc style, neither leg zero) that
// its legs make no quarter circle of within `tolerance`: an ellipse's, written as a LINE.
bool elliptical_corner(const FPCBTypes::cornertype& from, const FPCBTypes::cornertype& to,
                       std::int64_t tolerance);

// One closed contour, one element per corner (end_contour is not looked at); arcs normalised
// with `tolerance`.
CadTypes::Geoarray contour_to_geometry(const FPCBTypes::cornerstype& corners,
                                       std::int64_t tolerance = 0);

// Every contour of a corner list whose contours end at end_contour marks of 1; corners after
// the last mark are dropped. The elements take their memory where `where` does.
CadTypes::Geoarray contours_to_geometry(const FPCBTypes::cornerstype& corners,
                                        const storage::allocator<std::byte>& where = {});

}  // namespace Marvane
