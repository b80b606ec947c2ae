// Readable test failures for GenCAD model records, and a short way to write a LINE.
#pragma once

#include <cstdint>
#include <ostream>

#include "gencad/CadTypes.hpp"

namespace CadTypes {

// GoogleTest finds this by argument type, so it must stay in the namespace of Geotype. An unlisted
// kind is printed as its number.
inline void PrintTo(const Geotype& g, std::ostream* os) {
  switch (g.kind) {
    case kLine:
      *os << "LINE";
      break;
    case kArc:
      *os << "ARC";
      break;
    case kCircle:
      *os << "CIRCLE";
      break;
    case kRectangle:
      *os << "RECTANGLE";
      break;
    default:
      *os << "kind " << g.kind;
      break;
  }
  *os << " " << g.p1 << " " << g.p2 << " " << g.p3 << " " << g.p4 << " " << g.p5 << " " << g.p6;
}

// Has to share the namespace of padspostype for the same lookup.
inline void PrintTo(const padspostype& p, std::ostream* os) {
  *os << "{" << p.pad << " layer " << p.layer << " rot " << p.rotation << " mirror " << p.mirror
      << "}";
}

// Sets the last two values to zero, as the expected outlines need for an exact match.
inline Geotype line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  return {kLine, x1, y1, x2, y2, 0, 0};
}

}  // namespace CadTypes
