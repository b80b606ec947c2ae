#include "gencad/svg.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "gencad/staged_file.hpp"
#include "gencad/svg_path.hpp"

namespace gencad_IO {

namespace {

using CadTypes::Geoarray;
using CadTypes::Geotype;

enum side : std::size_t { inner_side, bottom_side, top_side, kSides };

// The layers a pad or run of this layer code shows on. All-layer copper shows on both sides.
std::array<bool, kSides> sides_of(std::int32_t layer) {
  using namespace CadTypes::layer;
  switch (layer) {
    case top:
    case silkscreen_top:
    case soldermask_top:
    case solderpaste_top:
      return {false, false, true};
    case bottom:
    case silkscreen_bottom:
    case soldermask_bottom:
    case solderpaste_bottom:
      return {false, true, false};
    case all:
      return {false, true, true};
    default:
      return {true, false, false};
  }
}

// The layer code a top or bottom layer has on a flipped shape.
std::int32_t flipped(std::int32_t layer) {
  using namespace CadTypes::layer;
  static constexpr std::array<std::array<std::int32_t, 2>, 4> kPairs{
      {{top, bottom},
       {silkscreen_top, silkscreen_bottom},
       {soldermask_top, soldermask_bottom},
       {solderpaste_top, solderpaste_bottom}}};
  for (const auto& [upper, lower] : kPairs) {
    if (layer == upper) return lower;
    if (layer == lower) return upper;
  }
  return layer;
}

template <typename Record>
std::unordered_map<std::string_view, const Record*> first_by_name(
    const storage::vector<Record>& list) {
  std::unordered_map<std::string_view, const Record*> index;
  index.reserve(list.size());
  for (const Record& r : list) index.try_emplace(r.name, &r);
  return index;
}

template <typename Record>
const Record* find(const std::unordered_map<std::string_view, const Record*>& index,
                   std::string_view name) {
  const auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

// Hairlines (outlines, and runs too thin to see) are drawn this part of the drawing's larger
// side wide: about a pixel where the whole board fills a window. A width in the drawing's own
// units looks the same in every renderer, where a stroke that does not scale with the view is
// left out by some (librsvg, Inkscape), which then draw it a millimetre wide.
constexpr double kHairlineShare = 1.0 / 1000;
constexpr std::string_view kHairlines = ".hairline,#board path,#cutouts path,.outlines path";
constexpr std::string_view kBackground = "#1e1e1e";
// Runs narrower than this (copper-area outlines use 10 micrometres) are drawn as hairlines.
constexpr double kThinnestRun = 50000;

class board_drawing {
 public:
  explicit board_drawing(const CadTypes::GencadType& gencad)
      : gencad_(gencad),
        pads_(first_by_name(gencad.pads)),
        padstacks_(first_by_name(gencad.padstacks)),
        shapes_(first_by_name(gencad.shapes)),
        tracks_(first_by_name(gencad.tracks)) {}

  void draw() {
    draw_board();
    for (const auto& component : gencad_.components) draw_component(component);
    for (const auto& route : gencad_.routes) draw_route(route);
  }

  // Hands out the drawing in pieces, so that a big one need not be copied whole once more.
  void emit(const std::function<void(std::string_view)>& put) const {
    box shown = bounds_;
    if (shown.empty()) shown.add(point{0, 0}, 5e6);
    const double margin =
        std::max(1e6, 0.03 * std::max(shown.max_x - shown.min_x, shown.max_y - shown.min_y));
    shown.add(point{shown.min_x, shown.min_y}, margin);
    shown.add(point{shown.max_x, shown.max_y}, margin);

    std::array<std::string, 4> view_box;  // x, y, width, height
    append_mm(view_box[0], shown.min_x);
    append_mm(view_box[1], -shown.max_y);
    append_mm(view_box[2], shown.max_x - shown.min_x);
    append_mm(view_box[3], shown.max_y - shown.min_y);
    const std::string background(kBackground);

    // The background colour also fills what the view box leaves of the window.
    std::string head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" viewBox=\"" +
        view_box[0] + ' ' + view_box[1] + ' ' + view_box[2] + ' ' + view_box[3] +
        "\" style=\"background-color:" + background + "\">\n<title>";
    append_text(head, gencad_.header.drawing);
    head += "</title>\n<rect id=\"background\" fill=\"" + background + "\" x=\"" + view_box[0] +
            "\" y=\"" + view_box[1] + "\" width=\"" + view_box[2] + "\" height=\"" + view_box[3] +
            "\"/>\n";
    head += "<style>";
    head += kHairlines;
    head += "{stroke-width:";
    append_mm(head,
              kHairlineShare * std::max(shown.max_x - shown.min_x, shown.max_y - shown.min_y));
    head += "}</style>\n";
    put(head);

    const auto group = [&](const std::string& start, const std::string& body) {
      put(start);
      put("\n");
      put(body);
      put("</g>\n");
    };
    group(R"(<g id="board" fill="#0c3a22" fill-rule="evenodd" stroke="#d8c468">)", board_);
    group("<g id=\"cutouts\" fill=\"" + background + "\" stroke=\"#d8c468\">", cutouts_);

    static constexpr std::array<std::string_view, kSides> kNames{"inner", "bottom", "top"};
    static constexpr std::array<std::string_view, kSides> kCopper{"#7c7c52", "#3a78d8", "#d8423a"};
    static constexpr std::array<std::string_view, kSides> kOutline{"#7c7c52", "#a6c8f2", "#f0f0f0"};
    for (std::size_t s = 0; s < kSides; ++s) {
      const std::string copper(kCopper[s]), outline(kOutline[s]);
      put("<g id=\"" + std::string(kNames[s]) + "\">\n");
      group("<g class=\"runs\" fill=\"none\" stroke=\"" + copper +
                "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">",
            layers_[s].runs);
      group("<g class=\"pads\" fill=\"" + copper + "\">", layers_[s].pads);
      group("<g class=\"outlines\" fill=\"none\" stroke=\"" + outline + "\">", layers_[s].outlines);
      put("</g>\n");
    }
    group("<g id=\"drills\" fill=\"" + background + "\">", drills_);
    put("<g id=\"names\" font-family=\"sans-serif\" text-anchor=\"middle\" "
        "dominant-baseline=\"central\" pointer-events=\"none\">\n");
    group("<g fill=\"" + std::string(kOutline[bottom_side]) + "\">", names_[0]);
    group("<g fill=\"" + std::string(kOutline[top_side]) + "\">", names_[1]);
    put("</g>\n</svg>\n");
  }

 private:
  struct layer_text {
    std::string runs, pads, outlines;
  };

  // What a path element is of: a data attribute and its value, "name" or "name.sub".
  struct tag {
    std::string_view attribute, name, sub;
  };

  // One path element: its tag (none when the attribute is empty), further attributes, and the
  // geometry placed by `t`, whose extent, widened by `margin`, goes into `extent`.
  void append_path(std::string& out, const tag& of, std::string_view attributes,
                   const Geoarray& geometry, const transform& t, box& extent, double margin = 0) {
    out += "<path";
    if (!of.attribute.empty()) {
      out += ' ';
      out += of.attribute;
      out += "=\"";
      append_text(out, of.name);
      if (!of.sub.empty()) {
        out += '.';
        append_text(out, of.sub);
      }
      out += '"';
    }
    out += attributes;
    out += R"( d=")";
    path_builder(out, extent).add(geometry, t, margin);
    out += "\"/>\n";
  }

  void draw_board() {
    const auto& board = gencad_.board;
    if (!board.outline.empty()) append_path(board_, {}, {}, board.outline, {}, bounds_);
    for (const auto& cutout : board.cutouts) {
      append_path(cutouts_, {}, {}, cutout.geometry, {}, bounds_);
    }
  }

  // The pads of a padstack placed at `t`; a flipped padstack has its top and bottom swapped.
  void draw_padstack(const CadTypes::PADstacktype& stack, const transform& t, bool flip,
                     const tag& of, std::int32_t drill, box& extent) {
    for (const auto& position : stack.pads) {
      const auto* pad = find(pads_, position.pad);
      if (pad == nullptr) continue;
      const transform pad_t =
          t * transform_of(placement_of(0, 0, position.rotation, position.mirror));
      const auto on = sides_of(flip ? flipped(position.layer) : position.layer);
      for (std::size_t s = 0; s < kSides; ++s) {
        if (on[s]) append_path(layers_[s].pads, of, {}, pad->geometry, pad_t, extent);
      }
    }
    if (drill > 0) {
      const point centre = t(0, 0);
      const Geoarray hole{{CadTypes::kCircle, 0, 0, drill / 2, 0, 0, 0}};
      append_path(drills_, of, {}, hole, {1, 0, 0, 1, centre.x, centre.y}, extent);
    }
  }

  void draw_component(const CadTypes::COMPONENTtype& component) {
    const transform t =
        transform_of(placement_of(component.x, component.y, component.rotation, component.mirror));
    const bool flip = component.flip == CadTypes::flip::flipped;
    const side on = flip ? bottom_side : top_side;
    box extent;
    if (const auto* shape = find(shapes_, component.shape)) {
      if (!shape->geometry.empty()) {
        append_path(layers_[on].outlines, {"data-ref", component.name, {}}, {}, shape->geometry, t,
                    extent);
      }
      for (const auto& pin : shape->pins) {
        const auto* stack = find(padstacks_, pin.padstack);
        if (stack == nullptr) continue;
        // A pin on the bottom of its shape has its padstack turned over, as the whole shape
        // has when the component is flipped.
        const bool pin_flip = flip != (pin.layer == CadTypes::layer::bottom);
        draw_padstack(*stack,
                      t * transform_of(placement_of(pin.x, pin.y, pin.rotation, pin.mirror)),
                      pin_flip, {"data-pin", component.name, pin.name}, stack->drill, extent);
      }
    }
    bounds_.add(extent);
    draw_name(component.name, t(0, 0), extent, on);
  }

  void draw_name(std::string_view name, point at, const box& extent, side on) {
    double size = 1e6;  // nanometres
    if (!extent.empty()) {
      at = {(extent.min_x + extent.max_x) / 2, (extent.min_y + extent.max_y) / 2};
      const double shorter = std::min(extent.max_x - extent.min_x, extent.max_y - extent.min_y);
      size = std::clamp(shorter * 0.35, 0.3e6, 2.5e6);
    }
    std::string& out = names_[on == bottom_side ? 0 : 1];
    out += R"(<text data-ref=")";
    append_text(out, name);
    out += R"(" x=")";
    append_mm(out, at.x);
    out += R"(" y=")";
    append_mm(out, -at.y);
    out += R"(" font-size=")";
    append_mm(out, size);
    out += "\">";
    append_text(out, name);
    out += "</text>\n";
    bounds_.add(at);
  }

  void draw_route(const CadTypes::routnettype& route) {
    for (const auto& run : route.routs) {
      const auto* track = find(tracks_, run.track);
      const double width = track != nullptr ? track->width : run.width;
      std::string stroke = R"( class="hairline")";
      if (width >= kThinnestRun) {
        stroke = R"( stroke-width=")";
        append_mm(stroke, width);
        stroke += '"';
      }
      const auto on = sides_of(run.layer);
      for (std::size_t s = 0; s < kSides; ++s) {
        if (on[s]) {
          append_path(layers_[s].runs, {"data-net", route.name, {}}, stroke, run.geometry, {},
                      bounds_, std::max(width, 0.0) / 2);
        }
      }
    }
    for (const auto& via : route.vias) {
      const auto* stack = find(padstacks_, via.padstack);
      if (stack == nullptr) continue;
      draw_padstack(*stack, transform_of(placement_of(via.x, via.y, 0, 0)), false,
                    {"data-via", via.via_name, {}}, via.drill > 0 ? via.drill : stack->drill,
                    bounds_);
    }
  }

  const CadTypes::GencadType& gencad_;
  std::unordered_map<std::string_view, const CadTypes::PADtype*> pads_;
  std::unordered_map<std::string_view, const CadTypes::PADstacktype*> padstacks_;
  std::unordered_map<std::string_view, const CadTypes::SHAPEtype*> shapes_;
  std::unordered_map<std::string_view, const CadTypes::Trackdef*> tracks_;
  box bounds_;
  std::string board_, cutouts_, drills_;
  std::array<layer_text, kSides> layers_;
  std::array<std::string, 2> names_;  // bottom, top
};

}  // namespace

std::string board_svg(const CadTypes::GencadType& gencad) {
  board_drawing drawing(gencad);
  drawing.draw();
  std::string svg;
  drawing.emit([&svg](std::string_view piece) { svg += piece; });
  return svg;
}

void write_board_svg(const CadTypes::GencadType& gencad, const std::string& path,
                     temporary_files* temporaries) {
  // The output is created first, so that a path that cannot be written fails before the work.
  staged_file file(path, temporaries);
  board_drawing drawing(gencad);
  drawing.draw();
  drawing.emit([&file](std::string_view piece) { file.write(piece); });
  file.commit();
}

}  // namespace gencad_IO
