// The in-memory form of one GenCAD 1.4 design, filled by the conversion stages and read by
// the writer. Lengths and coordinates are integer nanometres; angles whole degrees.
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
using Geoarray = storage::vector<Geotype>;

using Attributestype = storage::vector<std::string>;

struct HEADERtype {
  std::string user;
  std::string drawing;
  std::string revision;
  std::string cadid;
  std::string units;  // "INCH", "THOU", "MM" or "MM100"; selects the writer's length scale
  std::int32_t origin_x = 0, origin_y = 0;
  std::int32_t intertrack = 0;
  Attributestype attributes;
};

struct Trackdef {
  std::string name;
  std::int32_t width = 0;
};
using TRACKStype = storage::vector<Trackdef>;

struct Cutouttype {
  std::string name;
  Geoarray geometry;
  Attributestype attributes;
  auto arrays() { return std::tie(geometry, attributes); }
};

struct Masktype {
  std::string name;
  std::int32_t layer = 0;
  Geoarray geometry;
  Attributestype attributes;
  auto arrays() { return std::tie(geometry, attributes); }
};

struct BOARDtype {
  std::int32_t thickness = 0;  // 0 or less: not given
  Geoarray outline;
  Attributestype attributes;
  storage::vector<Cutouttype> cutouts;
  storage::vector<Masktype> masks;
};

struct Artworktype {
  std::string name;
  std::int32_t layer = 0;
  bool filled = false;
  std::int32_t track = 0;  // index into the design's tracks
  Geoarray geometry;
  Attributestype attributes;
  auto arrays() { return std::tie(geometry, attributes); }
};
using ARTWORKStype = storage::vector<Artworktype>;

struct PADtype {
  std::string name;
  std::int32_t shape = 0;  // pad shape code
  std::int32_t drill = 0;  // written as a plain integer
  Geoarray geometry;
  Attributestype attributes;
  auto arrays() { return std::tie(geometry, attributes); }
};
using PADStype = storage::vector<PADtype>;

struct padspostype {
  std::string pad;
  std::int32_t layer = 0;
  std::int32_t rotation = 0;
  std::int32_t mirror = 0;
  bool operator==(const padspostype&) const = default;
};
using padsposarray = storage::vector<padspostype>;

struct PADstacktype {
  std::string name;
  std::int32_t drill = 0;
  padsposarray pads;
  auto arrays() { return std::tie(pads); }
};
using PADSTACKStype = storage::vector<PADstacktype>;

// A pin or fiducial of a shape or component (not the FreePCB record of the same name).
struct pintype {
  std::string name;
  std::string padstack;
  std::int32_t x = 0, y = 0;
  std::int32_t layer = 0;
  std::int32_t rotation = 0;
  std::int32_t mirror = 0;
};
using pinarraytype = storage::vector<pintype>;

struct ARTPOStype {
  std::string name;
  std::int32_t x = 0, y = 0;
  std::int32_t rotation = 0;
  std::int32_t mirror = 0;
};

struct SHAPEtype {
  std::string name;
  Attributestype attributes;
  Geoarray geometry;
  std::string insert;
  std::int32_t height = 0;  // 0 or less: not given
  pinarraytype fids;
  pinarraytype pins;
  storage::vector<ARTPOStype> artworks;
  auto arrays() { return std::tie(attributes, geometry, fids, pins, artworks); }
};
using SHAPEStype = storage::vector<SHAPEtype>;

struct pininfotype {
  std::string pin, desc, funct;
};

struct DEVICEtype {
  std::string name, part, type, value, style, ntol, ptol, volts, desc, package;
  std::int32_t pincount = 0;
  storage::vector<pininfotype> pininfo;
  auto arrays() { return std::tie(pininfo); }
};
using DEVICEStype = storage::vector<DEVICEtype>;

struct COMPONENTtype {
  std::string name;
  std::string device;
  std::int32_t x = 0, y = 0;
  std::int32_t layer = 0;
  std::int32_t rotation = 0;
  std::string shape;
  std::int32_t mirror = 0;
  std::int32_t flip = 0;
  storage::vector<ARTPOStype> artworks;
  pinarraytype fids;
  Attributestype attributes;
  auto arrays() { return std::tie(artworks, fids, attributes); }
};
using COMPONENTStype = storage::vector<COMPONENTtype>;

// One node of a signal; a design has several per component: their names are kept compact.
struct nodetype {
  textstr::short_text component;
  textstr::short_text pin;
};

struct SIGNALtype {
  std::string name;
  storage::vector<nodetype> nodes;
  auto arrays() { return std::tie(nodes); }
};
using SIGNALStype = storage::vector<SIGNALtype>;

struct rout {
  std::string track;
  std::int32_t width = 0;  // carried, not written
  std::int32_t layer = 0;
  Geoarray geometry;
  auto arrays() { return std::tie(geometry); }
};

struct via {
  std::string padstack;
  std::int32_t x = 0, y = 0;
  std::int32_t layer = 0;
  std::int32_t drill = 0;
  std::string via_name;
};

struct routnettype {
  std::string name;
  storage::vector<rout> routs;
  storage::vector<via> vias;
  auto arrays() { return std::tie(routs, vias); }
};
using ROUTESNETStype = storage::vector<routnettype>;

struct testpintype {};
struct powerpintype {};
using TESTPINStype = storage::vector<testpintype>;
using POWERPINStype = storage::vector<powerpintype>;

// The arrays take their memory from the design's own storage; a record made in one of them has
// the arrays it names in `arrays()` take theirs there too. Moved, never assigned (see
// model_storage).
struct GencadType {
  storage::model_storage memory;  // first: made before the arrays, gone after them
  HEADERtype header;
  TRACKStype tracks{memory.get()};
  BOARDtype board;
  ARTWORKStype artworks{memory.get()};
  PADStype pads{memory.get()};
  PADSTACKStype padstacks{memory.get()};
  SHAPEStype shapes{memory.get()};
  DEVICEStype devices{memory.get()};
  COMPONENTStype components{memory.get()};
  SIGNALStype signals{memory.get()};
  ROUTESNETStype routes{memory.get()};
  TESTPINStype testpins{memory.get()};
  POWERPINStype powerpins{memory.get()};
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
