/*
 * Works out GenCAD pad outlines and names from FreePCB pad sizes and files them, with the
 * padstacks built of them, in a design's lists. make_pad only computes; add_pad enters its result
 * and gives back the name to use, and find_or_add_padstack takes three such names, spreads them
 * over the layers with pad_layer_list and looks for an equal stack. The indexes hold positions in
 * the design's lists, so while a catalogue is in use nothing else may add, remove or reorder
 * entries there.
 */
#include "convert/catalogue.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "convert/geometry.hpp"
#include "text/numbers.hpp"

namespace Marvane {

namespace {

using CadTypes::Geotype;

// Whole micrometres, truncated toward zero.
std::string micrometres(std::int64_t nm) {
  return textstr::int_to_text(nm / 1000);
}

// Callers add and subtract in 64 bits; narrowing waits until here, so a sum such as len1 + len2
// cannot overflow on the way.
Geotype element(std::int32_t kind, std::int64_t p1, std::int64_t p2, std::int64_t p3,
                std::int64_t p4, std::int64_t p5 = 0, std::int64_t p6 = 0) {
  return {kind, saturate(p1), saturate(p2), saturate(p3), saturate(p4), saturate(p5), saturate(p6)};
}

Geotype line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  return element(CadTypes::kLine, x1, y1, x2, y2);
}

Geotype arc(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, std::int64_t cx,
            std::int64_t cy) {
  return element(CadTypes::kArc, x1, y1, x2, y2, cx, cy);
}

// Counter-clockwise from the lower edge; arcs of radius r join the straight edges.
CadTypes::Geoarray rounded_rectangle(std::int64_t hw, std::int64_t hl, std::int64_t r) {
  return {line(-hl + r, -hw, hl - r, -hw), arc(hl - r, -hw, hl, -hw + r, hl - r, -hw + r),
          line(hl, -hw + r, hl, hw - r),   arc(hl, hw - r, hl - r, hw, hl - r, hw - r),
          line(hl - r, hw, -hl + r, hw),   arc(-hl + r, hw, -hl, hw - r, -hl + r, hw - r),
          line(-hl, hw - r, -hl, -hw + r), arc(-hl, -hw + r, -hl + r, -hw, -hl + r, -hw + r)};
}

// e is how far the centres of the round ends lie from the origin: with hw 500 and hl 800 it is
// 300, so the straight edges run from -300 to 300 and the ends reach 800.
CadTypes::Geoarray oval(std::int64_t hw, std::int64_t hl) {
  if (hl > hw) {  // long along x: round ends left and right
    const std::int64_t e = hl - hw;
    return {line(-e, -hw, e, -hw), arc(e, -hw, e, hw, e, 0), line(e, hw, -e, hw),
            arc(-e, hw, -e, -hw, -e, 0)};
  }
  const std::int64_t e = hw - hl;  // long along y: round ends above and below
  return {line(hl, -e, hl, e), arc(hl, e, -hl, e, 0, e), line(-hl, e, -hl, -e),
          arc(-hl, -e, hl, -e, 0, -e)};
}

// A regular octagon as wide as the pad; its length plays no part.
CadTypes::Geoarray octagon(std::int64_t hw) {
  const double root2 = std::sqrt(2.0);
  // c is what each corner loses along both sides, chosen to make the eight sides equal: hw 1000
  // gives c 586, a lower edge from -414 to 414 (828 long) and slanted sides of about 829.
  const auto c = static_cast<std::int64_t>(
      textstr::round_half_even(root2 / (root2 + 1.0) * static_cast<double>(hw)));
  const std::int64_t points[8][2] = {{-hw + c, -hw}, {hw - c, -hw}, {hw, -hw + c}, {hw, hw - c},
                                     {hw - c, hw},   {-hw + c, hw}, {-hw, hw - c}, {-hw, -hw + c}};
  CadTypes::Geoarray result;
  for (int i = 0; i < 8; ++i) {
    const auto& from = points[i];
    const auto& to = points[(i + 1) % 8];
    result.push_back(line(from[0], from[1], to[0], to[1]));
  }
  return result;
}

// Eight raw bytes for each number, so neighbours cannot run together as the digits of 1, 23 and
// 12, 3 would.
void append_fixed(std::string& key, std::int64_t v) {
  char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  key.append(bytes, sizeof v);
}

// A hash of a padstack's drill and pad list; equal padstacks have equal hashes.
std::uint64_t padstack_hash(std::int32_t drill, const CadTypes::padsposarray& pads) {
  std::uint64_t h = 0xcbf29ce484222325u;
  const auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3u; };
  mix(static_cast<std::uint32_t>(drill));
  for (const auto& p : pads) {
    mix(std::hash<std::string_view>{}(p.pad));
    mix(static_cast<std::uint32_t>(p.layer));
    mix(static_cast<std::uint32_t>(p.rotation));
    mix(static_cast<std::uint32_t>(p.mirror));
  }
  return h;
}

}  // namespace

std::string_view unsuffixed_pad_name(std::string_view name) {
  // Two underscores mark a suffixed name: "rrect1524x2032_1016_2" gives "rrect1524x2032_1016",
  // while "r1524" and "rect1524x2032_1016" give nothing. The result points into the caller's text.
  const std::size_t last = name.rfind('_');
  if (last == std::string_view::npos || name.find('_') == last) return {};
  return name.substr(0, last);
}

made_pad make_pad(const FPCBTypes::padtype& pad) {
  const std::int64_t w = pad.width;
  const std::int64_t l1 = pad.len1;
  const std::int64_t length = l1 + pad.len2;
  // Halving drops an odd unit, but the rectangles below take the full width: 1525 runs from -762
  // to 763.
  const std::int64_t hw = w / 2;
  const std::int64_t hl = length / 2;
  // Width 1524000 with len1 and len2 1016000 gives "1524x2032_1016". Sizes less than a micrometre
  // apart can share a name, and add_pad then keeps the first pad unless the shape is a polygon.
  const std::string sizes = micrometres(w) + "x" + micrometres(length) + "_" + micrometres(l1);

  std::int32_t shape = pad.shape;
  if (shape == 5 && length == w) shape = 1;  // an oval as long as it is wide is round

  // A pad name: its kind's prefix, then its sizes.
  const auto named = [](std::string_view prefix, std::string_view rest) {
    std::string name(prefix);
    name += rest;
    return name;
  };
  made_pad result;
  switch (shape) {
    case 1:
      result = {named("r", micrometres(w)),
                {element(CadTypes::kCircle, 0, 0, hw, 0)},
                CadTypes::padshape::round};
      break;
    case 2:
      result = {named("sqr", micrometres(w)),
                {element(CadTypes::kRectangle, -hw, -hw, w, w)},
                CadTypes::padshape::rectangular};
      break;
    case 3:  // the only pad placed off-centre: it reaches l1 towards -x
      result = {named("rect", sizes),
                {element(CadTypes::kRectangle, -l1, -hw, length, w)},
                CadTypes::padshape::rectangular};
      break;
    case 4:
      result = {named("rrect", sizes), rounded_rectangle(hw, hl, pad.radius),
                CadTypes::padshape::polygon};
      break;
    case 5:
      result = {named("oval", sizes), oval(hw, hl), CadTypes::padshape::finger};
      break;
    case 6:
      result = {named("oct", sizes), octagon(hw), CadTypes::padshape::octagon};
      break;
    // Name and outline stay empty, so callers have to leave out such shapes before add_pad, which
    // would enter the empty name.
    default:
      break;
  }
  return result;
}

CadTypes::padsposarray pad_layer_list(std::int32_t copper_layers,
                                      const std::array<std::string, 3>& pad_names) {
  const auto& [top, inner, bottom] = pad_names;
  // A count beyond what FreePCB makes tells nothing of the board's inner layers (and must not
  // make every padstack as long as it says): the inner pad goes once on all of them, INNER.
  const bool beyond = copper_layers > FPCBTypes::kMaxCopperLayers;
  // Counts below 2 would go negative and, cast for reserve, become a huge size; max holds them at
  // 0. Four copper layers give two inner ones, 11 and 12.
  const std::int64_t inner_layers =
      inner.empty() ? 0
      : beyond      ? 1
                    : std::max<std::int64_t>(std::int64_t{copper_layers} - 2, 0);
  CadTypes::padsposarray list;
  list.reserve((top.empty() ? 0 : 1) + (bottom.empty() ? 0 : 1) +
               static_cast<std::size_t>(inner_layers));
  // Lists are compared entry by entry, so this fixed order is what lets equal pins find the same
  // padstack.
  if (!top.empty()) list.push_back({top, CadTypes::layer::top, 0, 0});
  if (!bottom.empty()) list.push_back({bottom, CadTypes::layer::bottom, 0, 0});
  if (beyond && inner_layers > 0) {
    list.push_back({inner, CadTypes::layer::inner, 0, 0});
    return list;
  }
  for (std::int64_t k = 1; k <= inner_layers; ++k) {
    list.push_back({inner, static_cast<std::int32_t>(CadTypes::layer::inner + k), 0, 0});
  }
  return list;
}

catalogue::catalogue(CadTypes::GencadType& gencad) : gencad_(gencad) {
  // emplace keeps the first entry under a key, as the lists themselves do.
  for (std::size_t i = 0; i < gencad_.pads.size(); ++i) pads_.emplace(gencad_.pads[i].name, i);
  for (std::size_t i = 0; i < gencad_.padstacks.size(); ++i) {
    const auto& stack = gencad_.padstacks[i];
    padstacks_.emplace(padstack_hash(stack.drill, stack.pads), i);
  }
}

std::string catalogue::add_pad(const made_pad& pad) {
  const auto [entry, added] = pads_.emplace(pad.name, gencad_.pads.size());
  if (added) {
    gencad_.pads.push_back({pad.name, pad.code, 0, pad.geometry, {}});
    return pad.name;
  }
  const CadTypes::PADtype& first = gencad_.pads[entry->second];
  // Rounded rectangles of equal sizes but radius 200000 and 300000 share a name, so polygons have
  // their outlines compared, and the second goes on to a variant.
  if (pad.code != CadTypes::padshape::polygon || first.geometry == pad.geometry) return first.name;
  std::string key = pad.name;
  for (const CadTypes::Geotype& g : pad.geometry) {
    for (const std::int32_t v : {g.kind, g.p1, g.p2, g.p3, g.p4, g.p5, g.p6}) append_fixed(key, v);
  }
  // A third pad with the second's outline finds that entry here and adds nothing.
  const auto [variant, fresh] = variants_.try_emplace(std::move(key), gencad_.pads.size());
  if (fresh) {
    const std::string name(variant_names_.hold_suffixed(pad.name));
    pads_.emplace(name, gencad_.pads.size());
    gencad_.pads.push_back({name, pad.code, 0, pad.geometry, {}});
  }
  return gencad_.pads[variant->second].name;
}

std::string catalogue::find_or_add_padstack(std::int32_t copper_layers,
                                            const std::array<std::string, 3>& pad_names,
                                            std::int32_t drill) {
  CadTypes::padsposarray list = pad_layer_list(copper_layers, pad_names);
  const std::uint64_t hash = padstack_hash(drill, list);
  for (auto [at, end] = padstacks_.equal_range(hash); at != end; ++at) {
    const CadTypes::PADstacktype& stack = gencad_.padstacks[at->second];
    // The hash only picks candidates; drill and list decide.
    if (stack.drill == drill && stack.pads == list) return stack.name;
  }
  const std::size_t index = gencad_.padstacks.size();
  padstacks_.emplace(hash, index);
  // The number is the position in the list, counted from 0: with two stacks present the new one is
  // padstack2. The list is moved only here, after the comparisons that needed it.
  gencad_.padstacks.push_back({"padstack" + textstr::int_to_text(static_cast<std::int64_t>(index)),
                               drill, std::move(list)});
  return gencad_.padstacks[index].name;
}

}  // namespace Marvane
