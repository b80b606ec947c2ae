#include "gencad/svg_style.hpp"

#include <algorithm>
#include <vector>

namespace gencad_IO {

namespace {

// The colours of each role, in the light theme and the dark one. The light theme prints: a pale
// board on white, copper in strong colours, dark outlines and names. The dark one suits a screen
// in a dark room: copper glows on a dark green board.
enum colour_role : std::size_t {
  background_role,
  board_role,
  board_edge_role,
  copper_role,                          // inner, bottom, top
  outline_role = copper_role + kSides,  // inner, bottom, top
  name_role = outline_role + kSides,    // inner, bottom, top
  text_role = name_role + kSides,
  kRoles
};
constexpr std::array<std::array<std::string_view, 2>, kRoles> kColours{{
    {"#ffffff", "#1e1e1e"},  // background, drill holes
    {"#e9f0df", "#0c3a22"},  // board
    {"#5a5a2a", "#d8c468"},  // board edge
    {"#a89c5c", "#7c7c52"},  // inner copper
    {"#2f63c4", "#3a78d8"},  // bottom copper
    {"#c8362d", "#d8423a"},  // top copper
    {"#a89c5c", "#7c7c52"},  // inner outlines
    {"#3c5f9c", "#a6c8f2"},  // bottom outlines
    {"#1a1a1a", "#f0f0f0"},  // top outlines
    {"#a89c5c", "#7c7c52"},  // inner names
    {"#2c4a86", "#a6c8f2"},  // bottom names
    {"#000000", "#f0f0f0"},  // top names
    {"#1a1a1a", "#f0f0f0"},  // legend text
}};

constexpr svg_palette palette(std::size_t theme) {
  svg_palette p;
  p.background = kColours[background_role][theme];
  p.board = kColours[board_role][theme];
  p.board_edge = kColours[board_edge_role][theme];
  for (std::size_t s = 0; s < kSides; ++s) {
    p.copper[s] = kColours[copper_role + s][theme];
    p.outline[s] = kColours[outline_role + s][theme];
    p.name[s] = kColours[name_role + s][theme];
  }
  p.text = kColours[text_role][theme];
  return p;
}
constexpr svg_palette kLight = palette(0), kDark = palette(1);

// One row of the legend: its swatch (a square, or a circle), how the swatch is painted, and its
// text, written in `text_fill` (the legend's colour when empty), slanted for the bottom.
struct legend_row {
  std::string_view label;
  bool round = false;
  std::string paint;
  std::string_view text_fill = {};
  bool slanted = false;
};

std::string fill(std::string_view colour) {
  return " fill=\"" + std::string(colour) + '"';
}
std::string stroke(std::string_view colour) {
  return " class=\"hairline\" stroke=\"" + std::string(colour) + '"';
}

std::vector<legend_row> rows_of(const svg_palette& p, const legend_content& content) {
  std::vector<legend_row> rows;
  if (content.sides[top_side]) rows.push_back({"top copper", false, fill(p.copper[top_side])});
  if (content.sides[bottom_side]) {
    rows.push_back({"bottom copper", false, fill(p.copper[bottom_side])});
  }
  if (content.sides[inner_side]) {
    rows.push_back({"inner copper", false, fill(p.copper[inner_side])});
  }
  // The areas in the colour of the uppermost side that has some.
  for (const board_side s : {top_side, bottom_side, inner_side}) {
    if (!content.areas[s]) continue;
    rows.push_back({"copper area", false,
                    fill(p.copper[s]) + " fill-opacity=\"" + std::string(kAreaOpacity) + '"' +
                        stroke(p.copper[s])});
    break;
  }
  rows.push_back({"board", false, fill(p.board) + stroke(p.board_edge)});
  rows.push_back({"drill hole", true, fill(p.background) + stroke(p.board_edge)});
  rows.push_back(
      {"top part", false, " fill=\"none\"" + stroke(p.outline[top_side]), p.name[top_side]});
  rows.push_back({"bottom part", false, " fill=\"none\"" + stroke(p.outline[bottom_side]),
                  p.name[bottom_side], true});
  return rows;
}

// A width in the drawing's own units looks the same in every renderer, where a stroke that does
// not scale with the view is left out by some (librsvg, Inkscape), which then draw it a
// millimetre wide.
constexpr std::string_view kHairlines = ".hairline,#board path,.outlines path";

// Rows are this many font sizes apart; a letter is taken as this part of one wide.
constexpr double kRow = 1.6, kLetter = 0.6;

void attribute(std::string& out, std::string_view name, double nm) {
  out += ' ';
  out += name;
  out += "=\"";
  append_mm(out, nm);
  out += '"';
}

}  // namespace

std::optional<svg_theme> svg_theme_named(std::string_view name) {
  if (name == "light") return svg_theme::light;
  if (name == "dark") return svg_theme::dark;
  return std::nullopt;
}

const svg_palette& palette_of(svg_theme theme) {
  return theme == svg_theme::dark ? kDark : kLight;
}

void append_svg_head(std::string& out, const svg_palette& palette, std::string_view title,
                     const textstr::code_page& names, const box& shown, double hairline) {
  std::array<std::string, 4> view_box;  // x, y, width, height
  append_mm(view_box[0], shown.min_x);
  append_mm(view_box[1], -shown.max_y);
  append_mm(view_box[2], shown.max_x - shown.min_x);
  append_mm(view_box[3], shown.max_y - shown.min_y);
  const std::string background(palette.background);
  // The background colour also fills what the view box leaves of the window.
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      view_box[2] + "mm\" height=\"" + view_box[3] + "mm\" viewBox=\"" + view_box[0] + ' ' +
      view_box[1] + ' ' + view_box[2] + ' ' + view_box[3] +
      "\" style=\"background-color:" + background + "\">\n<title>";
  append_text(out, title, names);
  out += "</title>\n<rect id=\"background\" fill=\"" + background + "\" x=\"" + view_box[0] +
         "\" y=\"" + view_box[1] + "\" width=\"" + view_box[2] + "\" height=\"" + view_box[3] +
         "\"/>\n<style>";
  out += kHairlines;
  out += "{stroke-width:";
  append_mm(out, hairline);
  out += "}</style>\n";
}

legend_size size_of_legend(const box& drawing, const legend_content& content) {
  const double larger = std::max(drawing.max_x - drawing.min_x, drawing.max_y - drawing.min_y);
  const double font = std::max(0.5e6, larger / 70);
  const auto rows = rows_of(kLight, content);
  std::size_t longest = 0;
  for (const auto& row : rows) longest = std::max(longest, row.label.size());
  return {font, font * (3 + kLetter * static_cast<double>(longest)),
          font * kRow * static_cast<double>(rows.size())};
}

void append_legend(std::string& out, const svg_palette& palette, const legend_content& content,
                   const legend_size& size, point at) {
  const double font = size.font;
  out += "<g id=\"legend\" font-family=\"sans-serif\"";
  attribute(out, "font-size", font);
  out += " fill=\"" + std::string(palette.text) + "\">\n";
  double centre = at.y - font * kRow / 2;
  for (const legend_row& row : rows_of(palette, content)) {
    const double swatch_x = at.x + font / 2, text_x = at.x + 2 * font;
    if (row.round) {
      out += "<circle";
      attribute(out, "cx", swatch_x + font / 2);
      attribute(out, "cy", -centre);
      attribute(out, "r", font * 0.4);
    } else {
      out += "<rect";
      attribute(out, "x", swatch_x);
      attribute(out, "y", -centre - font / 2);
      attribute(out, "width", font);
      attribute(out, "height", font);
    }
    out += row.paint + "/>\n<text";
    attribute(out, "x", text_x);
    attribute(out, "y", -centre + 0.35 * font);  // the baseline: the letters' middle on the row
    if (!row.text_fill.empty()) out += fill(row.text_fill);
    if (row.slanted) out += " font-style=\"italic\"";
    out += '>';
    out += row.label;
    out += "</text>\n";
    centre -= font * kRow;
  }
  out += "</g>\n";
}

}  // namespace gencad_IO
