// The in-memory form of one FreePCB design, as the readers fill it.
// Lengths and coordinates are integer nanometres, angles whole degrees, codes as in the file,
// except that the layers and pad shapes of FreePCB 2 designs are held in FreePCB 1 codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/short_text.hpp"

namespace FPCBTypes {

// One straight or arc segment of a footprint outline.
struct stroketype {
  std::int32_t width = 0;
  std::int32_t x1 = 0, y1 = 0;
  std::int32_t x2 = 0, y2 = 0;
  std::int32_t style = 0;  // 0 straight; other values select an arc direction
};
using strokesarray = std::vector<stroketype>;

// One pad of a pin; all zero when the pin has no such pad line.
struct padtype {
  std::int32_t shape = 0;  // 1 round, 2 square, 3 rect, 4 rounded rect, 5 oval, 6 octagon
  std::int32_t width = 0;  // extent along y
  std::int32_t len1 = 0;   // extent from the pin origin towards -x
  std::int32_t len2 = 0;   // extent from the pin origin towards +x
  std::int32_t radius = 0;
};

// One footprint pin. The name is held whole: nets and parts refer to pins by their whole names.
struct padstacktype {
  std::string name;
  std::int32_t hole = 0;
  std::int32_t x = 0, y = 0;
  std::int32_t angle = 0;
  padtype top_pad, inner_pad, bottom_pad;
};
using padstackarray = std::vector<padstacktype>;

struct footprinttype {
  std::string name;     // held whole
  std::string package;  // FreePCB 2 only: the footprint's package, which its parts take
  std::int32_t sel_rect_x1 = 0, sel_rect_y1 = 0, sel_rect_x2 = 0, sel_rect_y2 = 0;
  std::int32_t ref_text_height = 0, ref_text_x = 0, ref_text_y = 0, ref_text_angle = 0,
               ref_text_width = 0;
  std::int32_t n_pins = 0;
  strokesarray strokes;
  padstackarray pins;
};
using footprintsarray = std::vector<footprinttype>;

struct parttype {
  std::string ref;
  std::string package;
  std::string value;
  std::string shape;
  std::int32_t side = 0;  // 0 top, anything else bottom
  std::int32_t x = 0, y = 0;
  std::int32_t angle = 0;
};
using partsarray = std::vector<parttype>;

// One pin line of a net. A design has several pins per part: their names are kept compact.
struct pintype {
  std::int32_t part_index = -1;  // last part whose ref equals `ref`, or -1
  textstr::short_text ref;
  textstr::short_text pin_name;
};
using pin_array = std::vector<pintype>;

struct segmenttype {
  std::int32_t layer = 0;  // FreePCB 1 layer number: 12 top copper, 13 bottom, 14 and up inner
  std::int32_t width = 0;
};

struct vertextype {
  std::int32_t x = 0, y = 0;
  std::int32_t pad_layer = 0;
  std::int32_t force_via = 0;
  std::int32_t via_width = 0;  // above 0: the vertex carries a via
  std::int32_t via_hole = 0;
  std::int32_t tee_id = 0;
};

// A chain of vertices joined by segments; segment k runs from vertex k to vertex k + 1.
struct connecttype {
  std::int32_t start_pin = 0, end_pin = 0, nsegs = 0, locked = 0;
  std::vector<segmenttype> segments;
  std::vector<vertextype> vertices;
};
using connectarray = std::vector<connecttype>;

struct cornertype {
  std::int32_t x = 0, y = 0;
  std::int32_t style = 0;        // above 0: the edge to the next corner is an arc
  std::int32_t end_contour = 0;  // 1 marks the last corner of a closed contour
};
using cornerstype = std::vector<cornertype>;

// One copper area of a net, or one board outline. A FreePCB 2 board outline of several
// contours is held as one entry per contour, in file order.
struct areatype {
  std::int32_t ncorners = 0;
  std::int32_t layer = 0;
  std::int32_t hatch = 0;
  std::int32_t contour = 0;  // board outline: 0 the edge, above 0 a cut-out of the one before
  cornerstype corners;
};
using area_array = std::vector<areatype>;

struct nettype {
  std::string name;
  std::int32_t npins = 0, nconnects = 0, nareas = 0;
  std::int32_t width = 0, via_width = 0, via_hole = 0;
  std::int32_t visible = 0;
  connectarray connects;
  area_array areas;
  pin_array pins;
};
using netsarray = std::vector<nettype>;

// One thing a design holds that the conversion cannot carry over as it is.
struct omission {
  std::string_view role;  // what `name` names: "footprint" or "net" (literals); empty for the board
  std::string name;
  std::string message;  // the whole finding in words, names included
};

// The editor line that wrote a design, told by its "file_version:" option.
enum class dialect : std::uint8_t {
  freepcb1,  // FreePCB 1.x, the development line included
  freepcb2,  // FreePCB 2: file versions 2 and up
};

// The options the conversion uses, read once from the options section.
struct optionstype {
  std::string project_name;          // the value of "project_name:" as it stands, quotes included
  std::int32_t n_copper_layers = 0;  // the value of "n_copper_layers:"
  std::string file_version;          // the value of "file_version:", empty when absent
  dialect format = dialect::freepcb1;
};

// Everything one read of a design file yields.
struct designtype {
  footprintsarray footprints;
  partsarray parts;
  netsarray nets;
  area_array board_outlines;
  std::string options_text;
  optionstype options;
  std::string read_errors;             // the last read error; empty when there was none
  std::vector<std::string> error_log;  // every read error, in the order found
  // What the design holds that the conversion cannot carry over as it is, one finding each,
  // section by section (FreePCB 2 designs only: a FreePCB 1 run reports what it always has).
  std::vector<omission> not_carried;
  std::string current_net;  // the net being read, used in error texts
};

}  // namespace FPCBTypes
