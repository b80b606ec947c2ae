// The look of a picture of a board: its colours in a light theme (paper, light pages) and a dark
// one (screens), and its legend.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gencad/svg_design.hpp"
#include "gencad/svg_path.hpp"

namespace gencad_IO {

enum class svg_theme : std::uint8_t { light, dark };

// The theme of a name as the command line gives it ("light", "dark"); none for another text.
std::optional<svg_theme> svg_theme_named(std::string_view name);

// The colours of a theme, as SVG colour texts ("#rrggbb").
struct svg_palette {
  std::string_view background;  // also the drill holes
  std::string_view board, board_edge;
  std::array<std::string_view, kSides> copper;   // pads, runs and areas of each side
  std::array<std::string_view, kSides> outline;  // the outlines of the side's components
  std::array<std::string_view, kSides> name;     // their reference names
  std::string_view text;                         // the legend's
};

const svg_palette& palette_of(svg_theme theme);

// The drawing's head, up to its first group: the XML declaration, the svg element as large as
// `shown` (board nanometres) in millimetres with a view box of the same, the title (read in
// `names`), a background and the style that gives hairlines (class "hairline", the board's and
// the outlines' paths) their width, `hairline` nanometres.
void append_svg_head(std::string& out, const svg_palette& palette, std::string_view title,
                     const textstr::code_page& names, const box& shown, double hairline);

// How opaque copper areas are drawn: the runs, pads and board under them show through.
inline constexpr std::string_view kAreaOpacity = "0.3";

// What a legend shows beside the board: the copper of the sides drawn and of their areas.
struct legend_content {
  side_set sides{}, areas{};
};

// A legend's size, in board nanometres, for a drawing of `drawing` (its extent with margins).
struct legend_size {
  double font = 0, width = 0, height = 0;
};
legend_size size_of_legend(const box& drawing, const legend_content& content);

// Appends the legend as a group: a swatch and a text for each thing drawn, in rows from the
// top left corner `at` down.
void append_legend(std::string& out, const svg_palette& palette, const legend_content& content,
                   const legend_size& size, point at);

}  // namespace gencad_IO
