// The check of a GenCAD file: reading it (read_gencad) and then what must hold together across
// its sections: every reference resolves, no name is defined twice.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "gencad/read_gencad.hpp"

namespace gencad_IO {

// The records of a design, as the check counts them.
struct check_counts {
  std::size_t shapes = 0, components = 0, signals = 0, nodes = 0, routes = 0, vias = 0;
};
// How many shapes, components, signals and routed nets `design` holds, and the nodes and vias
// of all of them.
check_counts count_records(const CadTypes::GencadType& design);

// Reads `text` (see read_gencad) and checks its references: every finding, sorted by line. The
// references that do not resolve (component to device and shape, shape pin to padstack or pad,
// padstack to pad, node to component and to a pin of its shape, route to signal, run and artwork
// to track, via to padstack, placed artwork to artwork), the names defined twice within a kind,
// the pins of a shape named twice, and the component pins on two signals are found at the line
// of the record that refers or is repeated, in time and memory linear in the design. The result
// refers to `text`, which must outlive it.
gencad_reading check_gencad(std::string_view text, std::size_t side_by_side_from = kSideBySideFrom);

// What a check may leave out, or hand on, of what it reads; its findings are the same.
struct check_options {
  // When not null: given the parts of the text that the check reads no more and the result does
  // not refer to, as the check goes (see reading_steps): their memory may be given back.
  std::function<void(std::string_view part)> read_past;
  // Whether the runs of the routes keep their drawings, which the check does not look at (a
  // comparison with the design does).
  bool run_drawings = true;
};
gencad_reading check_gencad(std::string_view text, std::size_t side_by_side_from,
                            const check_options& options);

}  // namespace gencad_IO
