// The writer's largest sections, the signals and the routes, written in pieces: a few hundred
// records a piece, each formatted on one of a few threads into a text of its own and handed to
// the file in order, so that the formatting runs beside the writing. Used by the GenCAD writer
// alone.
#pragma once

#include <cstddef>
#include <functional>

#include "gencad/line_writer.hpp"

namespace gencad_IO::writing {

// Writes records [from, to) of a section with `w`.
using write_records = std::function<void(line_writer& w, std::size_t from, std::size_t to)>;

// Writes records [0, count) with `w` as `write` would write them in turn: in pieces of
// `per_piece` records on threads of their own where there are several pieces and processors.
// A piece holding a text that had to be changed to be written (which the writer keeps apart from
// the others, in order: see written_names) is written by `w` itself, as is every piece after it.
void write_in_pieces(line_writer& w, const GencadType& gencad, std::size_t count,
                     std::size_t per_piece, const write_records& write);

}  // namespace gencad_IO::writing
