// A picture of a GenCAD design as an SVG drawing: the board as the GenCAD file describes it,
// seen from the top, y growing upward. SVG user units are millimetres, with y negated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "gencad/CadTypes.hpp"
#include "gencad/staged_file.hpp"
#include "gencad/svg_style.hpp"
#include "text/code_page.hpp"

namespace gencad_IO {

// The most bytes a picture of a design read from `design_bytes` bytes may take. A component
// draws every pin of its shape and a run repeats its net's name, so a small design can ask for
// a picture many times its size; an ordinary one takes a few times its size.
std::uint64_t picture_bound(std::uint64_t design_bytes);

// What a picture leaves out: to stay within its bound, the signals' runs and vias and the
// components from the first one left out to the last; and, among the components it draws, those
// without a shape, which would only put their names where they are placed (mostly at 0, 0).
// The names are views into the design.
struct picture_cut {
  std::size_t signals = 0, components = 0;  // how many are left out
  std::string_view first_signal, first_component;
  std::size_t shapeless = 0;
  std::string_view first_shapeless;
};

// Draws the board in the colours of `theme`, handing the text out in pieces of about 64 KB to
// `put`, in order. The drawing, as large as the board in millimetres: the board outline with its
// cut-outs as holes, then the inner, bottom and top sides (each later one drawn over the earlier;
// on each its translucent copper areas, runs, pads, and its components' outlines), drill holes,
// the reference names of the components (a bottom one's under its component), and a legend to
// the right. The sides, parts and names carry their side as a class. Elements carry data-net,
// data-pin ("REF.PIN"), data-via and data-ref attributes; a pad or hole of a pin or via also the
// data-net of its signal. A pad that a padstack puts on several layers of one side (the inner
// layers) is drawn once.
//
// The signals (in order), then the components, are drawn while the text they take, every
// length counted at its longest, stays within `most_bytes`; the rest is left out and returned.
// The board and the drawing's frame (its head and groups) come on top.
// The design's texts are read in `names`, Windows-1252 without one.
// Memory apart from the design's: its padstacks' and shapes' pins, a pointer per component, the
// signal of each pin a node names, and one piece of text.
picture_cut draw_board_svg(const CadTypes::GencadType& gencad,
                           const std::function<void(std::string_view)>& put,
                           std::uint64_t most_bytes = std::numeric_limits<std::uint64_t>::max(),
                           svg_theme theme = svg_theme::light,
                           const textstr::code_page* names = nullptr);

// The whole drawing as one text.
std::string board_svg(const CadTypes::GencadType& gencad,
                      std::uint64_t most_bytes = std::numeric_limits<std::uint64_t>::max(),
                      svg_theme theme = svg_theme::light);

// Writes the drawing to `path` through a temporary file renamed into place, so that the file
// appears complete or not at all. Failures throw std::system_error naming the path.
// `temporaries`, when given, is told of the temporary file while it exists.
picture_cut write_board_svg(const CadTypes::GencadType& gencad, const std::string& path,
                            temporary_files* temporaries = nullptr,
                            std::uint64_t most_bytes = std::numeric_limits<std::uint64_t>::max(),
                            svg_theme theme = svg_theme::light,
                            const textstr::code_page* names = nullptr);

}  // namespace gencad_IO
