// The board of a GenCAD design as data for the board view, a page that draws it in a browser: a
// JSON object's members, lengths in the design's own nanometres, every record referred to by its
// place in its list. The page places each pin by its component and shape as the GenCAD file
// does, so that what it shows is the file's board.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gencad/CadTypes.hpp"
#include "text/code_page.hpp"

namespace gencad_IO {

// Copper areas are carried as runs of their outlines on a track of this width (10 µm).
inline constexpr std::int32_t kAreaTrackWidth = 10000;

// True when `run` is the outline of a copper area: a run of the area track's width whose every
// contour (lines and arcs joined end to start, either way round) closes, the first the area's
// edge, the others its holes.
bool is_area_outline(const CadTypes::rout& run);

// Writes the members of the board's JSON object, each after a comma (so that the caller opens
// the object with a member of its own), handing the text out in pieces of about 64 KB to `put`,
// in order. Strings are UTF-8 with '<' escaped: the text can stand inside an HTML script
// element. The long lists of whole numbers, marked (ints) below, are each one string of base64
// holding the numbers four bytes each, least significant first (an Int32Array's bytes), held
// within the 32-bit range. A geometry is a list of steps, each an operation and its numbers:
//   0 x y        move to (x, y)         1 x y        line to (x, y)
//   2 x y cx cy  arc counter-clockwise about (cx, cy) to (x, y), the whole circle when (x, y) is
//                where it starts
//   5 x y cx cy  arc clockwise about (cx, cy) to (x, y): an arc of a contour that runs clockwise
//   3 cx cy r    circle                 4 x y w h    rectangle from its lower-left corner
// Lines and arcs that join (one starting or ending where the one before ended) are steps of one
// contour, which ends where it comes back to its start.
// The members:
//   "title"     the header's drawing
//   "board"     the outline's geometry; "cutouts" a geometry for each cut-out
//   "pads"      for each pad [shape code, geometry]
//   "stacks"    for each padstack [drill, then pad, layer, rotation, mirror for each of its pads
//               found in the design]
//   "shapes"    for each shape [name, outline geometry, [pin names],
//               [x, y, layer, rotation, mirror, padstack (-1 when missing) for each pin]]
//   "devices"   for each device [name, value, package]
//   "parts"     {"names": [...], "devices": (ints) device or -1, "shapes": (ints) shape or -1,
//                "places": (ints) x, y, layer, rotation, mirror, flip for each component}
//   "nets"      {"names": [...], "nodes": (ints) node count}: the signals in order, then a net
//               for each name of routes that no signal has; a route belongs to the signal at its
//               own place when that one has its name, else to the first signal of its name
//   "runs"      (ints) net, layer, width, the count of numbers of its steps, then the steps, for
//               each run that is no area
//   "areas"     (ints) net, layer, the count, then the steps, for each copper area outline (a
//               run marked as an area, or one is_area_outline takes for one)
//   "vias"      (ints) net, x, y, padstack (-1 when missing), drill for each via
// Where names repeat, the first record of a name is the one referred to. The nets of the pins
// follow apart (write_pin_nets), as they can be found on another thread meanwhile.
// Names not UTF-8 already are read in `names` (Windows-1252 when null).
void write_board_data(const CadTypes::GencadType& gencad,
                      const std::function<void(std::string_view)>& put,
                      const textstr::code_page* names = nullptr);

// The member "pinNets": (ints) the nets of the pins, as pin_nets (board_index.hpp) finds them.
// The page follows it with "pinnedParts", the count of components whose pins those are, when
// that is not all of them (pinned_components).
void write_pin_nets(const std::vector<std::int32_t>& nets,
                    const std::function<void(std::string_view)>& put);

}  // namespace gencad_IO
