// The in-memory form of one FreePCB design, as the readers fill it.
// Lengths and coordinates are integer nanometres, angles whole degrees, codes as in the file,
// except that the layers and pad shapes of FreePCB 2 designs are held in FreePCB 1 codes.
// Arrays are named `<record>_array`. Beside a record's or array's name stands the name it was
// first described by (`padstacktype` for a footprint pin, `pintype` for a net pin, `cornerstype`,
// ...), kept so that both trace to it (ARCHITECTURE.md, "Names of the models").
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "memory/model_storage.hpp"
#include "text/short_text.hpp"

namespace FPCBTypes {

// One straight or arc segment of a footprint outline.
struct stroketype {
  std::int32_t width = 0;
  std::int32_t x1 = 0, y1 = 0;
  std::int32_t x2 = 0, y2 = 0;
  std::int32_t style = 0;  // 0 straight; other values select an arc direction
};
using stroke_array = storage::vector<stroketype>;
using strokesarray = stroke_array;

// The number of entries of an array read, as the model's 32-bit counts hold it (at most their
// largest value).
template <class Array>
std::int32_t count_of(const Array& items) {
  return static_cast<std::int32_t>(
      std::min<std::size_t>(items.size(), std::numeric_limits<std::int32_t>::max()));
}

// One pad of a pin; all zero when the pin has no such pad line.
struct padtype {
  std::int32_t shape = 0;  // 1 round, 2 square, 3 rect, 4 rounded rect, 5 oval, 6 octagon
  std::int32_t width = 0;  // extent along y
  std::int32_t len1 = 0;   // extent from the pin origin towards -x
  std::int32_t len2 = 0;   // extent from the pin origin towards +x
  std::int32_t radius = 0;
};
// The pad shapes FreePCB 1 knows are 1 to 6; 0, and any other number, is no pad.
inline constexpr std::int32_t kLastPadShape = 6;
constexpr bool is_pad_shape(std::int32_t shape) {
  return shape >= 1 && shape <= kLastPadShape;
}

// One footprint pin, with its drill and its pads. The name is held whole: nets and parts refer
// to pins by their whole names. (Not a GenCAD padstack: the conversion makes one of those from
// each distinct drill and pads.)
struct footprint_pin {
  std::string name;
  std::int32_t hole = 0;
  std::int32_t x = 0, y = 0;
  std::int32_t angle = 0;
  padtype top_pad, inner_pad, bottom_pad;
};
using footprint_pin_array = storage::vector<footprint_pin>;
using padstacktype = footprint_pin;
using padstackarray = footprint_pin_array;

// `pins` holds the pin lines found; a footprint declaring more (`n_pins`) lacks the rest, which
// are counted rather than kept as empty entries.
struct footprinttype {
  std::string name;     // held whole
  std::string package;  // FreePCB 2 only: the footprint's package, which its parts take
  std::int32_t sel_rect_x1 = 0, sel_rect_y1 = 0, sel_rect_x2 = 0, sel_rect_y2 = 0;
  std::int32_t ref_text_height = 0, ref_text_x = 0, ref_text_y = 0, ref_text_angle = 0,
               ref_text_width = 0;
  std::int32_t n_pins = 0;
  stroke_array strokes;
  footprint_pin_array pins;
  auto arrays() { return std::tie(strokes, pins); }
};
using footprint_array = storage::vector<footprinttype>;
using footprintsarray = footprint_array;

struct parttype {
  std::string ref;
  std::string package;
  std::string value;
  std::string shape;
  std::int32_t side = 0;  // 0 top, anything else bottom
  std::int32_t x = 0, y = 0;
  std::int32_t angle = 0;
};
using part_array = storage::vector<parttype>;
using partsarray = part_array;

// One pin line of a net: a part's reference and the name of one of its pins. A design has several
// pins per part: their names are kept compact.
struct net_pin {
  std::int32_t part_index = -1;  // last part whose ref equals `ref`, or -1
  textstr::short_text ref;
  textstr::short_text pin_name;
};
using net_pin_array = storage::vector<net_pin>;
using pintype = net_pin;
using pin_array = net_pin_array;

struct segmenttype {
  std::int32_t layer = 0;  // FreePCB 1 layer number: 12 top copper, 13 bottom, 14 and up inner
  std::int32_t width = 0;
};
using segment_array = storage::vector<segmenttype>;

struct vertextype {
  std::int32_t x = 0, y = 0;
  std::int32_t pad_layer = 0;
  std::int32_t force_via = 0;
  std::int32_t via_width = 0;  // above 0: the vertex carries a via
  std::int32_t via_hole = 0;
  std::int32_t tee_id = 0;
};
using vertex_array = storage::vector<vertextype>;

// A chain of vertices joined by segments; segment k runs from vertex k to vertex k + 1.
struct connecttype {
  std::int32_t start_pin = 0, end_pin = 0, nsegs = 0, locked = 0;
  segment_array segments;
  vertex_array vertices;
  auto arrays() { return std::tie(segments, vertices); }
};
using connect_array = storage::vector<connecttype>;
using connectarray = connect_array;

struct cornertype {
  std::int32_t x = 0, y = 0;
  std::int32_t style = 0;        // above 0: the edge to the next corner is an arc
  std::int32_t end_contour = 0;  // 1 marks the last corner of a closed contour
};
using corner_array = storage::vector<cornertype>;
using cornerstype = corner_array;

// One copper area of a net, or one board outline. A FreePCB 2 board outline of several
// contours is held as one entry per contour, in file order.
struct areatype {
  std::int32_t ncorners = 0;
  std::int32_t layer = 0;
  std::int32_t hatch = 0;
  std::int32_t contour = 0;  // board outline: 0 the edge, above 0 a cut-out of the one before
  corner_array corners;
  auto arrays() { return std::tie(corners); }
};
using area_array = storage::vector<areatype>;

// A net without a body (no line after its net line within its region) declares connections and
// areas that are not there: its `connects` and `areas` stay empty.
struct nettype {
  std::string name;
  std::int32_t npins = 0, nconnects = 0, nareas = 0;
  std::int32_t width = 0, via_width = 0, via_hole = 0;
  std::int32_t visible = 0;
  bool bodyless = false;  // no line follows the net line within its region
  connect_array connects;
  area_array areas;
  net_pin_array pins;
  auto arrays() { return std::tie(connects, areas, pins); }
};
using net_array = storage::vector<nettype>;
using netsarray = net_array;

// One thing a design holds that the conversion cannot carry over as it is: left out, or carried
// over changed.
struct omission {
  enum class about : std::uint8_t {
    board_items,      // `count` of `what` on the board (texts, graphic lines, solder mask cut-outs)
    packages,         // `count` parts not given their footprint's package
    footprint_texts,  // `count` texts of footprint `name`
    pad_shapes,       // pads of shape `code` of footprint `name`, made rectangles of their size
    net_layers,       // `count` of `what` (segments, copper areas) of net `name` on layer `code`
  };
  about subject = about::board_items;
  std::string name;       // the footprint's or the net's
  std::string_view what;  // the noun of what is counted: one of the reader's texts
  std::int64_t count = 0;
  std::int32_t code = 0;  // the FreePCB 2 pad shape, or the layer as the file numbers it
};

// The editor line that wrote a design, told by its "file_version:" option.
enum class dialect : std::uint8_t {
  freepcb1,  // FreePCB 1.x, the development line included
  freepcb2,  // FreePCB 2: file versions 2 and up
};

// FreePCB makes at most 16 copper layers: top (layer 12), bottom (13) and 14 inner ones (14 to
// 27). A design declaring more is damaged.
inline constexpr std::int32_t kMaxCopperLayers = 16;

// The options the conversion uses, read once from the options section.
struct optionstype {
  std::string project_name;          // the value of "project_name:" as it stands, quotes included
  std::int32_t n_copper_layers = 0;  // the value of "n_copper_layers:"
  std::string file_version;          // the value of "file_version:", empty when absent
  dialect format = dialect::freepcb1;
};

// One read error, or a run of the same error for one net: the reader's message, to be followed
// by the net's name.
struct read_error {
  std::string_view message;  // one of the reader's texts, which live as long as the program
  std::size_t net = 0;       // index in the nets
  std::int64_t times = 1;
};

// A fault of a damaged design that a reader read past, in the net or footprint it is in: what
// could soundly be read was read, and the finding says what was wrong.
struct read_fault {
  // In this order: the report finds each one's kind by its number.
  enum class what : std::uint8_t {
    short_net_line,      // a net line with fewer than its seven numbers; count: those it holds
    quoted_net_name,     // a double quote inside a net's name
    unnamed_net,         // a net line with nothing between its double quotes
    extra_pin_fields,    // count: the net's pin lines with fields after REF.PIN
    unread_pin_lines,    // count: the net's pin lines without a REF.PIN after their number
    unread_net_lines,    // of the design; count: the net lines whose name has no closing quote
    unread_nets,         // of the design; count: the nets beyond what the text's size can hold
    negative_pad_sizes,  // count: the footprint's pad sizes and drills below 0, read as 0
    negative_net_sizes,  // count: the net's track widths and via sizes below 0, read as 0
    malformed_numbers,   // count: the item's numbers not written as numbers; `text`: the first
    clamped_numbers,     // count: the item's numbers beyond the 32-bit range, held at its limits
  };
  // What `item` is an index of.
  enum class in : std::uint8_t { nets, footprints, parts, board_outlines };
  what kind = what::short_net_line;
  // Index in the nets, footprints or parts as `subject` says, or a board outline's number in the
  // file less 1; unused for the design's own.
  std::size_t item = 0;
  std::int64_t count = 0;
  in subject = in::nets;
};

// The section markers a design file has, in the order the editor writes them.
inline constexpr std::string_view kSectionMarkers[] = {"[options]", "[footprints]", "[board]",
                                                       "[parts]", "[nets]"};
inline constexpr std::string_view kEndMarker = "[end]";

// Everything one read of a design file yields. The arrays take their memory from the design's
// own storage; a record made in one of them has the arrays it names in `arrays()` take theirs
// there too. Moved, never assigned (see model_storage).
struct designtype {
  storage::model_storage memory;  // first: made before the arrays, gone after them
  footprint_array footprints{memory.get()};
  part_array parts{memory.get()};
  net_array nets{memory.get()};
  area_array board_outlines{memory.get()};
  std::string options_text;
  optionstype options;
  std::vector<read_error> error_log;  // every read error, in the order found
  std::vector<read_fault> faults;     // every fault read past, in the order found
  // The first bad number of each malformed_numbers fault, in the order of those faults (kept
  // apart: most faults quote nothing).
  std::vector<std::string> fault_texts;
  // What the design holds that the conversion cannot carry over as it is, one finding each,
  // section by section: footprint and board texts, graphics and solder mask cut-outs of either
  // dialect, and what settling a FreePCB 2 design changes or leaves out.
  std::vector<omission> not_carried;
  // Footprints and parts beyond what the text's size can hold (markers back to back) are
  // counted, not read: no file the editor writes comes near.
  std::size_t unread_footprints = 0, unread_parts = 0;
  std::vector<std::string> cut_short;             // per section, what the reading bounds cut short
  std::vector<std::string_view> missing_markers;  // of kSectionMarkers, in their order
  bool missing_end = false;                       // the text lacks "[end]": cut off
};

// The text of a read error: its message followed by the net's name.
inline std::string error_text(const designtype& design, const read_error& error) {
  std::string text(error.message);
  if (error.net < design.nets.size()) text += design.nets[error.net].name;
  return text;
}

// Joins nets read apart to the rest of their design. `nets_side` is a design of which only the
// net reader wrote (on a thread of its own, into a storage of its own), `design` one of which
// every other reader wrote, or which holds the nets read before those of `nets_side`. `design`
// takes the storage of `nets_side`, with it its nets, after its own: into an empty design the
// array itself, otherwise the records moved (their arrays stay where they were read). Its read
// errors and faults follow the design's, their net indices shifted past the design's nets (the
// other sections come before the nets in the file).
inline void adopt_nets(designtype& design, designtype&& nets_side) {
  // Every field of the model, named in order: a field added to designtype stops the build here
  // until it is named too, and this function takes it when the net reader writes it.
  [[maybe_unused]] auto& [memory, footprints, parts, nets, board_outlines, options_text, options,
                          error_log, faults, fault_texts, not_carried, unread_footprints,
                          unread_parts, cut_short, missing_markers, missing_end] = nets_side;
  const std::size_t before = design.nets.size();
  design.memory.adopt(std::move(memory));
  if (before == 0) {
    design.nets = std::move(nets);
  } else {
    design.nets.reserve(before + nets.size());
    for (nettype& net : nets) design.nets.push_back(std::move(net));
    nets.clear();
    nets.shrink_to_fit();
  }
  for (const read_error& error : error_log) {
    design.error_log.push_back({error.message, error.net + before, error.times});
  }
  for (read_fault fault : faults) {
    // The design's own faults name no net.
    if (fault.kind != read_fault::what::unread_net_lines &&
        fault.kind != read_fault::what::unread_nets) {
      fault.item += before;
    }
    design.faults.push_back(fault);
  }
  design.fault_texts.insert(design.fault_texts.end(), std::make_move_iterator(fault_texts.begin()),
                            std::make_move_iterator(fault_texts.end()));
  // The net reader writes none of the other fields: the other readers and the driver fill them
  // in `design`, and the FreePCB 2 findings are made after the join.
}

// True when the text read held any of a design's lines: one of the section markers, or a
// footprint, board outline, part or net that its reader found by its own keyword. A text holding
// none is no design; a design that lost its markers still holds its lines.
inline bool holds_design_lines(const designtype& design) {
  return design.missing_markers.size() < std::size(kSectionMarkers) || !design.footprints.empty() ||
         design.unread_footprints > 0 || !design.board_outlines.empty() || !design.parts.empty() ||
         design.unread_parts > 0 || !design.nets.empty() || !design.faults.empty();
}

}  // namespace FPCBTypes
