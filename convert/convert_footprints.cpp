#include "convert/convert_footprints.hpp"

#include <array>
#include <unordered_map>
#include <utility>

#include "convert/catalogue.hpp"
#include "convert/geometry.hpp"
#include "convert/shape_names.hpp"
#include "text/textstr.hpp"

namespace Marvane {

namespace {

// Enters the pads of one pin (top, inner, bottom) and gives the pin's padstack.
std::string pin_padstack(const FPCBTypes::padstacktype& pin, std::int32_t copper_layers,
                         catalogue& pads) {
  std::array<std::string, 3> names;
  const FPCBTypes::padtype* layers[3] = {&pin.top_pad, &pin.inner_pad, &pin.bottom_pad};
  for (std::size_t k = 0; k < 3; ++k) {
    if (!FPCBTypes::is_pad_shape(layers[k]->shape)) continue;
    names[k] = pads.add_pad(make_pad(*layers[k]));
  }
  return pads.find_or_add_padstack(copper_layers, names, pin.hole);
}

// What decides a pin's padstack: its three pads and its hole. The pins of a design repeat a
// few of these, and the same ones give the same padstack, entering nothing new.
using pin_pads = std::array<std::int32_t, 16>;

pin_pads pads_of(const FPCBTypes::padstacktype& pin) {
  pin_pads key{};
  std::size_t i = 0;
  for (const FPCBTypes::padtype* pad : {&pin.top_pad, &pin.inner_pad, &pin.bottom_pad}) {
    for (const std::int32_t v : {pad->shape, pad->width, pad->len1, pad->len2, pad->radius}) {
      key[i++] = v;
    }
  }
  key[i] = pin.hole;
  return key;
}

struct pin_pads_hash {
  std::size_t operator()(const pin_pads& key) const noexcept {
    std::uint64_t h = 0;
    for (const std::int32_t v : key) {
      h = (h ^ static_cast<std::uint32_t>(v)) * 0x9E3779B97F4A7C15u;
      h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
  }
};

}  // namespace

CadTypes::Geoarray strokes_to_geometry(const FPCBTypes::strokesarray& strokes) {
  CadTypes::Geoarray result;
  result.reserve(strokes.size());
  for (const auto& s : strokes) {
    // Unlike outline corners, any style but 0 asks for an arc; a negative one has its centre at
    // the start point and so survives only at zero length.
    result.push_back(s.style != 0
                         ? arc_element(s.x1, s.y1, s.x2, s.y2, s.style)
                         : CadTypes::Geotype{CadTypes::kLine, s.x1, s.y1, s.x2, s.y2, 0, 0});
  }
  return result;
}

CadTypes::pintype make_pin(const std::string& name, const std::string& padstack, std::int32_t x,
                           std::int32_t y, std::int32_t angle) {
  return {name, padstack, x, y, CadTypes::layer::top, angle, CadTypes::mirror::none};
}

CadTypes::SHAPEtype make_shape(const std::string& name, const FPCBTypes::strokesarray& strokes,
                               CadTypes::pinarraytype pins) {
  CadTypes::SHAPEtype shape;
  shape.name = shape_name(name);
  shape.geometry = strokes_to_geometry(strokes);
  shape.pins = std::move(pins);
  return shape;
}

void convert_footprints(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                        progress::sink& sink) {
  sink.text(">converting footprints...");
  sink.flush();
  const std::int32_t copper_layers = design.options.n_copper_layers;
  catalogue pads(gencad);
  std::unordered_map<pin_pads, std::string, pin_pads_hash> padstacks;
  gencad.shapes.clear();
  gencad.shapes.reserve(design.footprints.size());
  for (const auto& footprint : design.footprints) {
    CadTypes::pinarraytype pins;
    pins.reserve(footprint.pins.size());
    for (const auto& pin : footprint.pins) {
      auto [known, added] = padstacks.try_emplace(pads_of(pin));
      if (added) known->second = pin_padstack(pin, copper_layers, pads);
      pins.push_back(make_pin(pin.name, known->second, pin.x, pin.y, pin.angle));
    }
    gencad.shapes.push_back(make_shape(footprint.name, footprint.strokes, std::move(pins)));
  }
  make_shape_names_distinct(gencad.shapes);
  sink.line(" done.");
}

}  // namespace Marvane
