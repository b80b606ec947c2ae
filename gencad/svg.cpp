#include "gencad/svg.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "gencad/staged_file.hpp"
#include "gencad/svg_design.hpp"
#include "gencad/svg_layout.hpp"
#include "gencad/svg_path.hpp"
#include "gencad/svg_style.hpp"

namespace gencad_IO {

namespace {

using CadTypes::Geoarray;
using namespace svg_layout;

// Hairlines (outlines, and runs too thin to see) are drawn this part of the drawing's larger
// side wide: about a pixel where the whole board fills a window.
constexpr double kHairlineShare = 1.0 / 1000;
// Runs narrower than this (copper-area outlines use 10 micrometres) are drawn as hairlines.
constexpr double kThinnestRun = 50000;

// The drawing's text on its way out: it gathers in one buffer, handed on whenever a piece's
// worth has gathered.
class text_out {
 public:
  explicit text_out(const std::function<void(std::string_view)>& put) : put_(put) {
    text_.reserve(2 * kPiece);
  }

  std::string& text() { return text_; }
  void pass_on_when_full() {
    if (text_.size() >= kPiece) pass_on();
  }
  void pass_on() {
    if (!text_.empty()) put_(text_);
    text_.clear();
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 16;
  const std::function<void(std::string_view)>& put_;
  std::string text_;
};

// The drawing is made group by group, each a walk over the design that writes only what goes
// into that group. A first walk, writing nothing, measures: the view box, and which signals and
// components fit the bound.
class board_drawing {
 public:
  board_drawing(const CadTypes::GencadType& gencad, svg_theme theme,
                const textstr::code_page& names)
      : gencad_(gencad), names_(names), design_(gencad), palette_(palette_of(theme)) {}

  // Measures the drawing: the signals, then the components, are taken while their text, every
  // length counted at its longest, stays within `most_bytes`.
  void plan(std::uint64_t most_bytes) {
    measuring_ = true;
    writing_ = kGroups;
    draw_board(bounds_);
    bytes_ = 0;  // the board is drawn whole: it is no bigger than the design's
    std::uint64_t left = most_bytes;
    // What the item measured draws goes into the legend when the item is taken.
    const auto take = [&left, this] {
      const legend_content drawn = std::exchange(item_content_, {});
      if (bytes_ > left) return false;
      left -= bytes_;
      bytes_ = 0;
      for (std::size_t s = 0; s < kSides; ++s) {
        content_.sides[s] = content_.sides[s] || drawn.sides[s];
        content_.areas[s] = content_.areas[s] || drawn.areas[s];
      }
      return true;
    };
    for (; signals_drawn_ < gencad_.routes.size(); ++signals_drawn_) {
      box extent;
      draw_route(gencad_.routes[signals_drawn_], extent);
      if (!take()) break;
      bounds_.add(extent);
    }
    bytes_ = 0;
    for (; components_drawn_ < gencad_.components.size(); ++components_drawn_) {
      if (design_.shape_of(components_drawn_) == nullptr) {
        if (shapeless_++ == 0) first_shapeless_ = gencad_.components[components_drawn_].name;
        continue;
      }
      box extent;
      const name_place name = draw_component(components_drawn_, extent);
      if (!take()) break;
      bounds_.add(extent);
      bounds_.add(name.at);
    }
    measuring_ = false;
  }

  picture_cut cut() const {
    picture_cut cut;
    cut.signals = gencad_.routes.size() - signals_drawn_;
    cut.components = gencad_.components.size() - components_drawn_;
    if (cut.signals > 0) cut.first_signal = gencad_.routes[signals_drawn_].name;
    if (cut.components > 0) cut.first_component = gencad_.components[components_drawn_].name;
    cut.shapeless = shapeless_;
    cut.first_shapeless = first_shapeless_;
    return cut;
  }

  // Writes the planned drawing to `out`.
  void emit(text_out& out) {
    box shown = bounds_;
    if (shown.empty()) shown.add(point{0, 0}, 5e6);
    const double margin =
        std::max(1e6, 0.03 * std::max(shown.max_x - shown.min_x, shown.max_y - shown.min_y));
    shown.add(point{shown.min_x, shown.min_y}, margin);
    shown.add(point{shown.max_x, shown.max_y}, margin);
    const double hairline =
        kHairlineShare * std::max(shown.max_x - shown.min_x, shown.max_y - shown.min_y);
    // The legend goes to the right of the board, from its top down.
    const legend_size legend = size_of_legend(shown, content_);
    const point legend_at{shown.max_x, shown.max_y - margin};
    shown.max_x += legend.width;
    shown.min_y = std::min(shown.min_y, legend_at.y - legend.height - margin);

    append_svg_head(out.text(), palette_, gencad_.header.drawing, names_, shown, hairline);
    out_ = &out;
    for (std::size_t g = 0; g < kGroups; ++g) {
      out.text() += opening(g);
      draw_group(g);
      out.text() += "</g>\n";
      const bool last_of_layer = g >= first_layer_group && g < drills_group &&
                                 (g - first_layer_group) % kParts == outlines_part;
      if (last_of_layer || g == top_names_group) out.text() += "</g>\n";
    }
    append_legend(out.text(), palette_, content_, legend, legend_at);
    out.text() += "</svg>\n";
    out_ = nullptr;
  }

 private:
  // What a path element is of: a data attribute and its value, "name" or "name.sub", the net it
  // belongs to when that is not the name (a pad's or a via's), and (when measuring) the bytes the
  // name takes as XML text.
  struct tag {
    std::string_view attribute, name, sub;
    std::size_t name_bytes = 0;
    std::string_view net = {};
  };

  // The start tags of group `g`, each on a line of its own. The sides and their parts, and the
  // names, carry the side's name as a class, so that a style can show one side alone.
  std::string opening(std::size_t g) const {
    static constexpr std::array<std::string_view, kSides> kNames{"inner", "bottom", "top"};
    const auto colour = [](std::string_view c) { return std::string(c); };
    switch (g) {
      case board_group:
        return "<g id=\"board\" fill=\"" + colour(palette_.board) +
               "\" fill-rule=\"evenodd\" stroke=\"" + colour(palette_.board_edge) + "\">\n";
      case drills_group:
        return "<g id=\"drills\" fill=\"" + colour(palette_.background) + "\">\n";
      case bottom_names_group:
        return "<g id=\"names\" font-family=\"sans-serif\" text-anchor=\"middle\" "
               "dominant-baseline=\"central\" pointer-events=\"none\">\n"
               "<g id=\"bottom-names\" class=\"names bottom\" font-style=\"italic\" fill=\"" +
               colour(palette_.name[bottom_side]) + "\">\n";
      case top_names_group:
        return "<g id=\"top-names\" class=\"names top\" fill=\"" + colour(palette_.name[top_side]) +
               "\">\n";
      default:
        break;
    }
    const std::size_t s = (g - first_layer_group) / kParts;
    const std::string side(kNames[s]), copper(palette_.copper[s]);
    switch ((g - first_layer_group) % kParts) {
      case areas_part:
        return "<g id=\"" + side + "\" class=\"side " + side + "\">\n<g class=\"areas\" fill=\"" +
               copper + "\" fill-opacity=\"" + std::string(kAreaOpacity) +
               "\" fill-rule=\"evenodd\" stroke=\"" + copper + "\">\n";
      case runs_part:
        return "<g class=\"runs\" fill=\"none\" stroke=\"" + copper +
               "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
      case pads_part:
        return "<g class=\"pads\" fill=\"" + copper + "\">\n";
      default:
        return "<g id=\"" + side + "-parts\" class=\"outlines parts " + side +
               "\" fill=\"none\" stroke=\"" + colour(palette_.outline[s]) + "\">\n";
    }
  }

  // Whether the walk draws or measures what goes into group `g`.
  bool wants(std::size_t g) const { return measuring_ || writing_ == g; }
  bool writes_part(layer_part part) const {
    return writing_ >= first_layer_group && writing_ < drills_group &&
           (writing_ - first_layer_group) % kParts == part;
  }
  bool writes_runs() const { return writes_part(runs_part) || writes_part(areas_part); }

  void draw_group(std::size_t g) {
    writing_ = g;
    // The names go in the middle of what their components draw: that is measured again.
    measuring_ = g == bottom_names_group || g == top_names_group;
    box extent;
    if (g == board_group) {
      draw_board(extent);
    } else {
      if (!writes_runs()) {
        for (std::size_t k = 0; k < components_drawn_; ++k) {
          const bool flip = gencad_.components[k].flip == CadTypes::flip::flipped;
          if (g == (flip ? top_names_group : bottom_names_group)) continue;
          box component_extent;
          draw_component(k, component_extent);
        }
      }
      if (!measuring_ && !writes_part(outlines_part)) {
        for (std::size_t k = 0; k < signals_drawn_; ++k) draw_route(gencad_.routes[k], extent);
      }
    }
    measuring_ = false;
    writing_ = kGroups;
  }

  // One path element into group `g`: its tag (none when the attribute is empty), further
  // attributes, and the geometry placed by `t`, whose extent, widened by `margin`, goes into
  // `extent`. Written when the walk writes `g`; measured, when it measures, into `bytes_`.
  void append_path(std::size_t g, const tag& of, std::string_view attributes,
                   const Geoarray& geometry, const transform& t, box& extent, double margin = 0) {
    if (g != writing_) {
      if (!measuring_) return;
      if (g >= first_layer_group && g < drills_group) {
        const std::size_t part = (g - first_layer_group) % kParts,
                          s = (g - first_layer_group) / kParts;
        if (part != outlines_part) item_content_.sides[s] = true;
        if (part == areas_part) item_content_.areas[s] = true;
      }
      path_builder measure(nullptr, extent);
      measure.add(geometry, t, margin);
      // "<path", " d=\"", "\"/>\n", and the tag: " attribute=\"name.sub\"".
      bytes_ += 13 + attributes.size() + measure.most_bytes();
      if (!of.attribute.empty()) {
        bytes_ += 4 + of.attribute.size() + of.name_bytes;
        if (!of.sub.empty()) bytes_ += 1 + text_bytes(of.sub, names_);
      }
      if (!of.net.empty()) bytes_ += 12 + text_bytes(of.net, names_);  // " data-net=\"net\""
      return;
    }
    std::string& out = out_->text();
    out += "<path";
    if (!of.attribute.empty()) {
      out += ' ';
      out += of.attribute;
      out += "=\"";
      append_text(out, of.name, names_);
      if (!of.sub.empty()) {
        out += '.';
        append_text(out, of.sub, names_);
      }
      out += '"';
    }
    if (!of.net.empty()) {
      out += R"( data-net=")";
      append_text(out, of.net, names_);
      out += '"';
    }
    out += attributes;
    out += R"( d=")";
    path_builder(&out, extent).add(geometry, t, margin);
    out += "\"/>\n";
    out_->pass_on_when_full();
  }

  // The outline and its cut-outs as one path, so that the even-odd fill leaves the cut-outs
  // open.
  void draw_board(box& extent) {
    const auto& board = gencad_.board;
    if (!wants(board_group) || (board.outline.empty() && board.cutouts.empty())) return;
    std::string* out = writing_ == board_group ? &out_->text() : nullptr;
    if (out != nullptr) *out += R"(<path d=")";
    path_builder path(out, extent);
    path.add(board.outline, {});
    for (const auto& cutout : board.cutouts) {
      if (out != nullptr) out_->pass_on_when_full();
      path.add(cutout.geometry, {});
    }
    if (out == nullptr) return;
    *out += "\"/>\n";
    out_->pass_on_when_full();
  }

  // The pads of a padstack placed at `t`; a flipped padstack has its top and bottom swapped.
  void draw_padstack(const drawn_stack& stack, const transform& t, bool flip, const tag& of,
                     std::int32_t drill, box& extent) {
    for (const stack_pad& pad : stack.pads) {
      const side_set on = flip ? turned_over(pad.on) : pad.on;
      if (!measuring_ && !(writes_part(pads_part) && on[(writing_ - first_layer_group) / kParts])) {
        continue;
      }
      const transform pad_t = t * pad.where();
      for (std::size_t s = 0; s < kSides; ++s) {
        if (on[s]) append_path(layer_group(s, pads_part), of, {}, pad.pad->geometry, pad_t, extent);
      }
    }
    if (drill > 0 && wants(drills_group)) {
      const point centre = t(0, 0);
      const Geoarray hole{{CadTypes::kCircle, 0, 0, drill / 2, 0, 0, 0}};
      append_path(drills_group, of, {}, hole, {1, 0, 0, 1, centre.x, centre.y}, extent);
    }
  }

  // Draws component `k`, its extent into `extent`, and, in the group of its side's names, its
  // name; returns where the name goes (known when measuring).
  name_place draw_component(std::size_t k, box& extent) {
    const CadTypes::COMPONENTtype& component = gencad_.components[k];
    const transform t =
        transform_of(placement_of(component.x, component.y, component.rotation, component.mirror));
    const drawn_shape* shape = design_.shape_of(k);
    if (shape == nullptr) return {t(0, 0)};  // left out
    const bool flip = component.flip == CadTypes::flip::flipped;
    const board_side on = flip ? bottom_side : top_side;
    const tag ref{
        "data-ref", component.name, {}, measuring_ ? text_bytes(component.name, names_) : 0};
    if (!shape->shape->geometry.empty()) {
      append_path(layer_group(on, outlines_part), ref, {}, shape->shape->geometry, t, extent);
    }
    if (measuring_ || writes_part(pads_part) || writing_ == drills_group) {
      const auto& pins = shape->shape->pins;
      for (std::size_t p = 0; p < pins.size(); ++p) {
        ++bytes_;  // a pin that draws nothing is still work
        const drawn_stack* stack = shape->stacks[p];
        if (stack == nullptr) continue;
        const auto& pin = pins[p];
        // A pin on the bottom of its shape has its padstack turned over, as the whole shape
        // has when the component is flipped.
        const bool pin_flip = flip != (pin.layer == CadTypes::layer::bottom);
        const CadTypes::SIGNALtype* signal = design_.signal_of(k, p);
        draw_padstack(*stack,
                      t * transform_of(placement_of(pin.x, pin.y, pin.rotation, pin.mirror)),
                      pin_flip,
                      {"data-pin", component.name, pin.name, ref.name_bytes,
                       signal != nullptr ? std::string_view(signal->name) : std::string_view()},
                      stack->drill, extent);
      }
    }
    const name_place name = place_name(t(0, 0), extent, on);
    if (measuring_) {
      // "<text data-ref=\"", "\" x=\"", "\" y=\"", "\" font-size=\"", "\">", "</text>\n", the
      // name twice and three lengths.
      bytes_ += 49 + 2 * ref.name_bytes + most_mm_bytes(name.at.x) + most_mm_bytes(name.at.y) +
                most_mm_bytes(name.size);
    }
    if (writing_ == (on == bottom_side ? bottom_names_group : top_names_group)) {
      draw_name(component.name, name);
    }
    return name;
  }

  void draw_name(std::string_view name, const name_place& where) {
    std::string& out = out_->text();
    out += R"(<text data-ref=")";
    append_text(out, name, names_);
    out += R"(" x=")";
    append_mm(out, where.at.x);
    out += R"(" y=")";
    append_mm(out, -where.at.y);
    out += R"(" font-size=")";
    append_mm(out, where.size);
    out += "\">";
    append_text(out, name, names_);
    out += "</text>\n";
    out_->pass_on_when_full();
  }

  void draw_route(const CadTypes::routnettype& route, box& extent) {
    const tag net{"data-net", route.name, {}, measuring_ ? text_bytes(route.name, names_) : 0};
    if (measuring_ || writes_runs()) {
      for (const auto& run : route.routs) {
        const auto on = sides_of(run.layer);
        const layer_part part = run.area ? areas_part : runs_part;
        if (!measuring_ && !(writes_part(part) && on[(writing_ - first_layer_group) / kParts])) {
          continue;
        }
        const auto* track = design_.track(run.track);
        const double width = track != nullptr ? track->width : run.width;
        std::string stroke = R"( class="hairline")";
        if (width >= kThinnestRun) {
          stroke = R"( stroke-width=")";
          append_mm(stroke, width);
          stroke += '"';
        }
        for (std::size_t s = 0; s < kSides; ++s) {
          if (on[s]) {
            append_path(layer_group(s, part), net, stroke, run.geometry, {}, extent,
                        std::max(width, 0.0) / 2);
          }
        }
      }
    }
    if (!measuring_ && !writes_part(pads_part) && writing_ != drills_group) return;
    for (const auto& via : route.vias) {
      ++bytes_;
      const auto* stack = design_.stack(via.padstack);
      if (stack == nullptr) continue;
      draw_padstack(*stack, transform_of(placement_of(via.x, via.y, 0, 0)), false,
                    {"data-via",
                     via.via_name,
                     {},
                     measuring_ ? text_bytes(via.via_name, names_) : 0,
                     route.name},
                    via.drill > 0 ? via.drill : stack->drill, extent);
    }
  }

  const CadTypes::GencadType& gencad_;
  const textstr::code_page& names_;  // the code page of the design's texts
  const drawn_design design_;
  const svg_palette& palette_;
  legend_content content_;       // what the plan found drawn
  legend_content item_content_;  // what the item being measured draws

  box bounds_;
  std::size_t signals_drawn_ = 0, components_drawn_ = 0, shapeless_ = 0;
  std::string_view first_shapeless_;

  // The walk under way: the group it writes (kGroups for none) and where to, whether it
  // measures what it does not write, and the bytes measured.
  std::size_t writing_ = kGroups;
  text_out* out_ = nullptr;
  bool measuring_ = false;
  std::uint64_t bytes_ = 0;
};

}  // namespace

std::uint64_t picture_bound(std::uint64_t design_bytes) {
  constexpr std::uint64_t kPerByte = 32, kAllowance = std::uint64_t{64} << 20;
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  return design_bytes > (most - kAllowance) / kPerByte ? most
                                                       : kPerByte * design_bytes + kAllowance;
}

picture_cut draw_board_svg(const CadTypes::GencadType& gencad,
                           const std::function<void(std::string_view)>& put,
                           std::uint64_t most_bytes, svg_theme theme,
                           const textstr::code_page* names) {
  const std::unique_ptr<const textstr::code_page> default_page =
      names == nullptr ? std::make_unique<const textstr::code_page>() : nullptr;
  board_drawing drawing(gencad, theme, names != nullptr ? *names : *default_page);
  drawing.plan(most_bytes);
  text_out out(put);
  drawing.emit(out);
  out.pass_on();
  return drawing.cut();
}

std::string board_svg(const CadTypes::GencadType& gencad, std::uint64_t most_bytes,
                      svg_theme theme) {
  std::string svg;
  draw_board_svg(
      gencad, [&svg](std::string_view piece) { svg += piece; }, most_bytes, theme);
  return svg;
}

picture_cut write_board_svg(const CadTypes::GencadType& gencad, const std::string& path,
                            temporary_files* temporaries, std::uint64_t most_bytes, svg_theme theme,
                            const textstr::code_page* names) {
  // The output is created first, so that a path that cannot be written fails before the work.
  staged_file file(path, temporaries);
  const picture_cut cut = draw_board_svg(
      gencad, [&file](std::string_view piece) { file.write(piece); }, most_bytes, theme, names);
  file.commit();
  return cut;
}

}  // namespace gencad_IO
