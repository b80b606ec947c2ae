// Reading a GenCAD 1.4 file into the GenCAD model: every section of the standard is read into
// `CadTypes::GencadType` where the model has a place for it, and kept as lines where it has
// none. Whatever is not GenCAD 1.4, or that some reader refuses or misreads, becomes a finding
// at its line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gencad/CadTypes.hpp"
#include "gencad/check_findings.hpp"
#include "gencad/line_forms.hpp"

namespace gencad_IO {

// The lines where the records of the design stand, one array per kind of record in the order
// of the design's arrays; records inside records (the pins of all shapes, the nodes of all
// signals, ...) one after another in the same order.
// The arrays take their memory where the design's do.
struct source_lines {
  using line_array = storage::vector<std::uint32_t>;
  line_array tracks, pads, padstacks, padstack_pads, artworks, shapes, shape_pins, shape_fids,
      shape_artworks, components, component_artworks, devices, signals, nodes, routes, runs, vias;
  // Of each component: the line of its SHAPE and of its DEVICE line (its COMPONENT line when it
  // has none).
  line_array component_shapes, component_devices;
  // The track each artwork names (the design holds an index into its tracks).
  std::vector<std::string_view> artwork_tracks;

  // Every line array above, for what treats them alike.
  std::array<line_array*, 19> all() {
    return {&tracks,
            &pads,
            &padstacks,
            &padstack_pads,
            &artworks,
            &shapes,
            &shape_pins,
            &shape_fids,
            &shape_artworks,
            &components,
            &component_artworks,
            &devices,
            &signals,
            &nodes,
            &routes,
            &runs,
            &vias,
            &component_shapes,
            &component_devices};
  }
};

// A line the design has no place for, as it stands in the file.
struct kept_line {
  section where;
  std::uint32_t line;
  std::string_view text;
};

struct gencad_reading {
  CadTypes::GencadType design;
  source_lines lines;
  std::vector<kept_line> kept;
  check_findings findings;
  std::uint32_t line_count = 0;
  // The routes read on threads of their own: the first of them and how many (see
  // reading_steps).
  struct {
    std::size_t first = 0, count = 0;
  } side_routes;
};

// Texts from this size on have their first $ROUTES section read beside the rest, in two pieces
// of at least this size (or one) on threads of their own, and a $SIGNALS section of this size
// just before it whole on another; the result is the same.
inline constexpr std::size_t kSideBySideFrom = std::size_t{1} << 20;

// Reads a GenCAD text. Lengths become nanometres in the file's UNITS (THOU when it has none),
// names and texts lose their quotes and \" escapes. Runs in time and memory linear in the text;
// the kept lines are views into `text`, which must outlive the result.
gencad_reading read_gencad(std::string_view text, std::size_t side_by_side_from = kSideBySideFrom);

// What else may be done while a text is read, each when not null. On the calling thread:
// `meanwhile` once the reading holds every record but those of a $ROUTES section read on
// threads of their own, which may still be reading; then `afterwards`. On each of those
// threads, once `meanwhile` is done: `beside`, with the reading of its piece of that section
// (its lines counted from the piece's first line), before it is taken in. `afterwards` and the
// calls of `beside` may run at the same time. Findings added on the calling thread may stand at
// any line of the text.
//
// `read_past`, when the routes are read in pieces: on any of the reading's threads, with parts
// of the text that the reading reads no more and that nothing in its result refers to (neither
// a kept line nor a record): the text's owner may give their memory back meanwhile, or let
// their bytes change. A part is given once, and not at all when the text is read in turn.
//
// Without `run_drawings`, the runs of the routes keep no drawing: each drawing line is read and
// checked all the same.
struct reading_steps {
  std::function<void()> meanwhile;
  std::function<void()> afterwards;
  std::function<void(gencad_reading& side)> beside;
  std::function<void(std::string_view part)> read_past;
  bool run_drawings = true;
};

// The same, into `out` (as made), with `steps` taken on the way.
void read_gencad_into(gencad_reading& out, std::string_view text, std::size_t side_by_side_from,
                      const reading_steps& steps);

}  // namespace gencad_IO
