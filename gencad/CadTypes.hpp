// The in-memory form of one GenCAD 1.4 design, filled by the conversion stages and read by
// the writer. Lengths and coordinates are integer nanometres; angles whole degrees.
// Arrays are named `<record>_array`. Beside a record's or array's name stands the name it was
// first described by (`PADstacktype` for a padstack, `pintype` for a shape's pin, `SHAPEStype`,
// ...), kept so that both trace to it (ARCHITECTURE.md, "Names of the models").
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "memory/model_storage.hpp"
#include "text/short_text.hpp"

namespace CadTypes {

// Drawing element kinds.
inline constexpr std::int32_t kLine = 1001;       // p1,p2 start; p3,p4 end
inline constexpr std::int32_t kArc = 1002;        // p1,p2 start; p3,p4 end; p5,p6 centre (CCW)
inline constexpr std::int32_t kCircle = 1003;     // p1,p2 centre; p3 radius
inline constexpr std::int32_t kRectangle = 1004;  // p1,p2 lower-left corner; p3 width; p4 height

struct Geotype {
  std::int32_t kind = 0;
  std::int32_t p1 = 0, p2 = 0, p3 = 0, p4 = 0, p5 = 0, p6 = 0;
  bool operator==(const Geotype&) const = default;
};
using geo_array = storage::vector<Geotype>;
using Geoarray = geo_array;

using attribute_array = storage::vector<std::string>;
using Attributestype = attribute_array;

struct HEADERtype {
  std::string user;
  std::string drawing;
  std::string revision;
  std::string cadid;
  std::string units;  // "INCH", "THOU", "MM" or "MM100"; selects the writer's length scale
  std::int32_t origin_x = 0, origin_y = 0;
  std::int32_t intertrack = 0;
  attribute_array attributes;
};

struct Trackdef {
  std::string name;
  std::int32_t width = 0;
};
using track_array = storage::vector<Trackdef>;
using TRACKStype = track_array;

struct Cutouttype {
  std::string name;
  geo_array geometry;
  attribute_array attributes;
  auto arrays() { return std::tie(geometry, attributes); }
};
using cutout_array = storage::vector<Cutouttype>;

struct Masktype {
  std::string name;
  std::int32_t layer = 0;
  geo_array geometry;
  attribute_array attributes;
  auto arrays() { return std::tie(geometry, attributes); }
};
using mask_array = storage::vector<Masktype>;

struct BOARDtype {
  std::int32_t thickness = 0;  // 0 or less: not given
  geo_array outline;
  attribute_array attributes;
  cutout_array cutouts;
  mask_array masks;
};

struct Artworktype {
  std::string name;
  std::int32_t layer = 0;
  bool filled = false;
  std::int32_t track = 0;  // index into the design's tracks
  geo_array geometry;
  attribute_array attributes;
  auto arrays() { return std::tie(geometry, attributes); }
};
using artwork_array = storage::vector<Artworktype>;
using ARTWORKStype = artwork_array;

struct PADtype {
  std::string name;
  std::int32_t shape = 0;  // pad shape code
  std::int32_t drill = 0;  // written as a plain integer
  geo_array geometry;
  attribute_array attributes;
  auto arrays() { return std::tie(geometry, attributes); }
};
using pad_array = storage::vector<PADtype>;
using PADStype = pad_array;

// One pad of a padstack, placed on a layer.
struct padspostype {
  std::string pad;
  std::int32_t layer = 0;
  std::int32_t rotation = 0;
  std::int32_t mirror = 0;
  bool operator==(const padspostype&) const = default;
};
using padspos_array = storage::vector<padspostype>;
using padsposarray = padspos_array;

// One padstack of the design: a drill and the pads around it, layer by layer, that pins and vias
// refer to by name. (Not a FreePCB footprint pin, which the conversion makes one from.)
struct padstack_def {
  std::string name;
  std::int32_t drill = 0;
  padspos_array pads;
  auto arrays() { return std::tie(pads); }
};
using padstack_array = storage::vector<padstack_def>;
using PADstacktype = padstack_def;
using PADSTACKStype = padstack_array;

// A pin or fiducial of a shape or component, placed in its frame (not a pin of a net, which is a
// signal's node here).
struct shape_pin {
  std::string name;
  std::string padstack;
  std::int32_t x = 0, y = 0;
  std::int32_t layer = 0;
  std::int32_t rotation = 0;
  std::int32_t mirror = 0;
};
using shape_pin_array = storage::vector<shape_pin>;
using pintype = shape_pin;
using pinarraytype = shape_pin_array;

struct ARTPOStype {
  std::string name;
  std::int32_t x = 0, y = 0;
  std::int32_t rotation = 0;
  std::int32_t mirror = 0;
};
using artpos_array = storage::vector<ARTPOStype>;

struct SHAPEtype {
  std::string name;
  attribute_array attributes;
  geo_array geometry;
  std::string insert;
  std::int32_t height = 0;  // 0 or less: not given
  shape_pin_array fids;
  shape_pin_array pins;
  artpos_array artworks;
  auto arrays() { return std::tie(attributes, geometry, fids, pins, artworks); }
};
using shape_array = storage::vector<SHAPEtype>;
using SHAPEStype = shape_array;

struct pininfotype {
  std::string pin, desc, funct;
};
using pininfo_array = storage::vector<pininfotype>;

// A design may hold a device for every part: its texts are kept in 16 bytes each.
struct DEVICEtype {
  textstr::short_text name, part, type, value, style, ntol, ptol, volts, desc, package;
  std::int32_t pincount = 0;
  pininfo_array pininfo;
  auto arrays() { return std::tie(pininfo); }
};
using device_array = storage::vector<DEVICEtype>;
using DEVICEStype = device_array;

// One for every part: its names are kept in 16 bytes each.
struct COMPONENTtype {
  textstr::short_text name;
  textstr::short_text device;
  std::int32_t x = 0, y = 0;
  std::int32_t layer = 0;
  std::int32_t rotation = 0;
  textstr::short_text shape;
  std::int32_t mirror = 0;
  std::int32_t flip = 0;
  artpos_array artworks;
  shape_pin_array fids;
  attribute_array attributes;
  auto arrays() { return std::tie(artworks, fids, attributes); }
};
using component_array = storage::vector<COMPONENTtype>;
using COMPONENTStype = component_array;

// One node of a signal; a design has several per component: their names are kept compact.
struct nodetype {
  textstr::short_text component;
  textstr::short_text pin;
};
using node_array = storage::vector<nodetype>;

struct SIGNALtype {
  textstr::short_text name;
  node_array nodes;
  auto arrays() { return std::tie(nodes); }
};
using signal_array = storage::vector<SIGNALtype>;
using SIGNALStype = signal_array;

struct rout {
  textstr::short_text track;
  std::int32_t width = 0;  // carried, not written
  std::int32_t layer = 0;
  Geoarray geometry;
  bool area = false;  // the outline of a copper area: carried, not written
  auto arrays() { return std::tie(geometry); }
};
using rout_array = storage::vector<rout>;

struct via {
  textstr::short_text padstack;
  std::int32_t x = 0, y = 0;
  std::int32_t layer = 0;
  std::int32_t drill = 0;
  textstr::short_text via_name;
};
using via_array = storage::vector<via>;

// The routing of one net: its runs and its vias.
struct routed_net {
  textstr::short_text name;
  rout_array routs;
  via_array vias;
  auto arrays() { return std::tie(routs, vias); }
};
using routed_net_array = storage::vector<routed_net>;
using routnettype = routed_net;
using ROUTESNETStype = routed_net_array;

struct testpintype {};
struct powerpintype {};
using testpin_array = storage::vector<testpintype>;
using powerpin_array = storage::vector<powerpintype>;
using TESTPINStype = testpin_array;
using POWERPINStype = powerpin_array;

// The arrays take their memory from the design's own storage; a record made in one of them has
// the arrays it names in `arrays()` take theirs there too. Moved, never assigned (see
// model_storage).
struct GencadType {
  storage::model_storage memory;  // first: made before the arrays, gone after them
  HEADERtype header;
  track_array tracks{memory.get()};
  BOARDtype board;
  artwork_array artworks{memory.get()};
  pad_array pads{memory.get()};
  padstack_array padstacks{memory.get()};
  shape_array shapes{memory.get()};
  device_array devices{memory.get()};
  component_array components{memory.get()};
  signal_array signals{memory.get()};
  routed_net_array routes{memory.get()};
  testpin_array testpins{memory.get()};
  powerpin_array powerpins{memory.get()};
};

// Code sets.
namespace layer {
inline constexpr std::int32_t top = 1, bottom = 2, all = 3, silkscreen_top = 4,
                              silkscreen_bottom = 5, soldermask_top = 6, soldermask_bottom = 7,
                              solderpaste_top = 8, solderpaste_bottom = 9, inner = 10;
}
namespace padshape {
inline constexpr std::int32_t finger = 1, round = 2, annular = 3, bullet = 4, rectangular = 5,
                              hexagon = 6, octagon = 7, polygon = 8, unknown = 9;
}
namespace mirror {
inline constexpr std::int32_t none = 0, mirrorx = 1, mirrory = 2;
}
namespace flip {
inline constexpr std::int32_t none = 0, flipped = 1;
}

}  // namespace CadTypes
