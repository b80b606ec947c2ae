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
#include "text/code_page.hpp"

namespace gencad_IO {

namespace {

using CadTypes::Geoarray;
using CadTypes::Geotype;

constexpr double kPi = 3.14159265358979323846;
constexpr double kMmPerNm = 1e-6;

// An affine map: (x, y) -> (a x + c y + e, b x + d y + f).
struct transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  point operator()(point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  point operator()(std::int32_t x, std::int32_t y) const {
    return (*this)(point{static_cast<double>(x), static_cast<double>(y)});
  }
  // A mirrored map turns counter-clockwise arcs clockwise.
  bool reverses() const { return a * d - b * c < 0; }
};

// Whole quarter turns are exact, so that pads at 90 degrees land on whole nanometres.
void turn(std::int32_t degrees, double& cosine, double& sine) {
  const std::int64_t r = ((static_cast<std::int64_t>(degrees) % 360) + 360) % 360;
  static constexpr std::array<std::array<double, 2>, 4> kQuarters{
      {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
  if (r % 90 == 0) {
    cosine = kQuarters[static_cast<std::size_t>(r / 90)][0];
    sine = kQuarters[static_cast<std::size_t>(r / 90)][1];
    return;
  }
  cosine = std::cos(static_cast<double>(r) * kPi / 180);
  sine = std::sin(static_cast<double>(r) * kPi / 180);
}

transform transform_of(const placement& where) {
  double cosine = 1, sine = 0;
  turn(where.rotation, cosine, sine);
  const double mx = where.mirror == CadTypes::mirror::mirrory ? -1 : 1;
  const double my = where.mirror == CadTypes::mirror::mirrorx ? -1 : 1;
  return {cosine * mx, sine * mx, -sine * my, cosine * my, where.x, where.y};
}

// outer after inner.
transform operator*(const transform& outer, const transform& inner) {
  const point origin = outer(point{inner.e, inner.f});
  return {outer.a * inner.a + outer.c * inner.b,
          outer.b * inner.a + outer.d * inner.b,
          outer.a * inner.c + outer.c * inner.d,
          outer.b * inner.c + outer.d * inner.d,
          origin.x,
          origin.y};
}

placement placement_of(std::int32_t x, std::int32_t y, std::int32_t rotation, std::int32_t mirror) {
  return {static_cast<double>(x), static_cast<double>(y), rotation, mirror};
}

// Board nanometres to SVG millimetres: 0.1 micrometre steps, no trailing zeros.
void append_mm(std::string& out, double nm) {
  std::array<char, 48> buffer{};
  double mm = nm * kMmPerNm;
  if (std::fabs(mm) < 0.00005) mm = 0;  // no "-0"
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), mm, std::chars_format::fixed, 4);
  std::string_view text(buffer.data(), result.ec == std::errc()
                                           ? static_cast<std::size_t>(result.ptr - buffer.data())
                                           : 0);
  if (text.find('.') != std::string_view::npos) {
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
  }
  out += text.empty() ? std::string_view("0") : text;
}

// Texts of the design are 8-bit in the Windows code page of the FreePCB file; the drawing is
// UTF-8, so every byte above 127 becomes a character reference, and bytes that XML forbids a
// replacement character.
void append_text(std::string& out, std::string_view text) {
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      default:
        break;
    }
    if (byte >= 0x20 && byte < 0x7F) {
      out += ch;
      continue;
    }
    const auto code = static_cast<unsigned>(
        byte >= 0x80 || byte == '\t' ? textstr::windows_1252(byte) : char32_t{0xFFFD});
    std::array<char, 8> hex{};
    const auto result = std::to_chars(hex.data(), hex.data() + hex.size(), code, 16);
    out += "&#x";
    out.append(hex.data(), result.ptr);
    out += ';';
  }
}

// The extent of what is drawn, in board nanometres.
struct box {
  double min_x = std::numeric_limits<double>::infinity(), min_y = min_x;
  double max_x = -min_x, max_y = -min_x;

  bool empty() const { return min_x > max_x; }
  void add(point p, double margin = 0) {
    min_x = std::min(min_x, p.x - margin);
    min_y = std::min(min_y, p.y - margin);
    max_x = std::max(max_x, p.x + margin);
    max_y = std::max(max_y, p.y + margin);
  }
  void add(const box& other) {
    if (other.empty()) return;
    add(point{other.min_x, other.min_y});
    add(point{other.max_x, other.max_y});
  }
};

// Builds the "d" text of one SVG path from GenCAD elements under a placement, joining each
// element to the previous one when it starts where that one ended.
class path_builder {
 public:
  path_builder(std::string& out, box& bounds) : out_(out), bounds_(bounds) {}

  void add(const Geoarray& geometry, const transform& t, double margin = 0) {
    bool joined = false;
    std::int32_t pen_x = 0, pen_y = 0;
    for (const Geotype& g : geometry) {
      const bool starts_at_pen = joined && g.p1 == pen_x && g.p2 == pen_y;
      joined = true;
      pen_x = g.p3;
      pen_y = g.p4;
      switch (g.kind) {
        case CadTypes::kLine:
          if (!starts_at_pen) move(t(g.p1, g.p2), margin);
          line(t(g.p3, g.p4), margin);
          break;
        case CadTypes::kArc:
          if (!starts_at_pen) move(t(g.p1, g.p2), margin);
          arc(g, t, margin);
          break;
        case CadTypes::kCircle:
          circle(t(g.p1, g.p2), std::fabs(static_cast<double>(g.p3)), margin);
          joined = false;
          break;
        case CadTypes::kRectangle: {
          const double x = g.p1, y = g.p2, w = g.p3, h = g.p4;
          move(t(point{x, y}), margin);
          line(t(point{x + w, y}), margin);
          line(t(point{x + w, y + h}), margin);
          line(t(point{x, y + h}), margin);
          out_ += 'Z';
          joined = false;
          break;
        }
        default:
          joined = false;
          break;
      }
    }
  }

 private:
  void move(point p, double margin) { step('M', p, margin); }
  void line(point p, double margin) { step('L', p, margin); }

  void step(char command, point p, double margin) {
    out_ += command;
    append_point(p);
    bounds_.add(p, margin);
  }

  void append_point(point p) {
    append_mm(out_, p.x);
    out_ += ' ';
    append_mm(out_, -p.y);
  }

  void arc_to(double radius, bool large, bool counter_clockwise, point end) {
    out_ += 'A';
    append_mm(out_, radius);
    out_ += ' ';
    append_mm(out_, radius);
    // SVG's positive sweep runs from +x towards its +y, which is the board's -y: clockwise.
    out_ += large ? " 0 1 " : " 0 0 ";
    out_ += counter_clockwise ? "0 " : "1 ";
    append_point(end);
  }

  void arc(const Geotype& g, const transform& t, double margin) {
    const point start = t(g.p1, g.p2), end = t(g.p3, g.p4), centre = t(g.p5, g.p6);
    const double radius = std::hypot(start.x - centre.x, start.y - centre.y);
    if (radius == 0) {
      line(end, margin);
      return;
    }
    bounds_.add(centre, radius + margin);
    const bool counter_clockwise = !t.reverses();
    if (g.p1 == g.p3 && g.p2 == g.p4) {  // start and end in one point: the whole circle
      arc_to(radius, false, counter_clockwise, {2 * centre.x - start.x, 2 * centre.y - start.y});
      arc_to(radius, false, counter_clockwise, start);
      return;
    }
    const double from = std::atan2(start.y - centre.y, start.x - centre.x);
    const double to = std::atan2(end.y - centre.y, end.x - centre.x);
    double sweep = counter_clockwise ? to - from : from - to;
    if (sweep < 0) sweep += 2 * kPi;
    arc_to(radius, sweep > kPi, counter_clockwise, end);
  }

  void circle(point centre, double radius, double margin) {
    if (radius == 0) return;
    const point right{centre.x + radius, centre.y}, left{centre.x - radius, centre.y};
    move(right, margin);
    arc_to(radius, false, true, left);
    arc_to(radius, false, true, right);
    out_ += 'Z';
    bounds_.add(centre, radius + margin);
  }

  std::string& out_;
  box& bounds_;
};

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
std::unordered_map<std::string_view, const Record*> first_by_name(const std::vector<Record>& list) {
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

point place(const placement& where, point p) {
  return transform_of(where)(p);
}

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
