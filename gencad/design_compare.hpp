// A GenCAD file compared with the design it was written of: every component placed, sided and
// turned as its part, every pin where the design's editor places it, every signal's nodes its
// net's pins, and (when the file's routes were read) every via and every piece of copper.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gencad/CadTypes.hpp"
#include "gencad/gencad_values.hpp"
#include "gencad/read_gencad.hpp"

namespace gencad_IO {

// Where the design places its parts and their pins, as the board editor does: a pin's board
// position is the part's position plus the footprint's pin position, mirrored about the y axis
// on the bottom and then turned clockwise by the part's angle.
struct design_places {
  struct part {
    std::int32_t x = 0, y = 0;
    std::int32_t angle = 0;  // degrees, clockwise
    bool bottom = false;
    std::int32_t footprint = -1;  // index into `footprints`; -1: none
  };
  struct point {
    std::int32_t x = 0, y = 0;
  };
  struct footprint {
    std::uint32_t first = 0, count = 0;  // its pins in `pins`
  };
  std::vector<part> parts;  // in the order of the design's parts
  std::vector<footprint> footprints;
  std::vector<point> pins;
};

// The names as a reader reads them back from the file: the names the writer had to change
// (`replaced`) as written, every other one as it stands.
class names_read_back {
 public:
  names_read_back() = default;
  names_read_back(const std::vector<replaced_name>& replaced, bool strict);
  // Not safe to share between threads: a name holding \" is noted as read at its first use.
  std::string_view operator()(std::string_view name) const;

 private:
  // Names the writer changed, and names held with \" (as the converter makes a repeated one):
  // each as read back.
  mutable std::unordered_map<std::string_view, std::string> changed_;
};

// How far a position may lie from the design's: 0.01 mil, in nanometres.
inline constexpr std::int32_t kPlaceTolerance = 254;

// What is compared: the components and their pins always.
struct compared_parts {
  bool signals = true;  // every signal's nodes
  bool routes = true;   // every via and every piece of copper
};

// Compares `file` (a reading of the GenCAD file) with `design`, the GenCAD model the conversion
// makes of the design, whose parts `places` places, component k being part k and shape k
// footprint k: adds each difference to `file.findings` at the line of the file's record (0
// where the file has none). Runs in time linear in the two designs when the file keeps the
// model's order, as the writer does, and its places and pins lie within the tolerance (the pins
// of a component are compared one by one only where they may not).
void compare_with_design(const CadTypes::GencadType& design, const design_places& places,
                         const names_read_back& names, gencad_reading& file,
                         compared_parts what = {});

}  // namespace gencad_IO
