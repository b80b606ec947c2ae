/*
 * Resolves the names by which a design's records refer to one another into pointers, so that
 * drawing needs no further search by name except for padstacks and tracks. The constructor works
 * in dependency order: padstacks from pads, shapes from padstacks, components from shapes, and
 * last the signal of each pin from the nodes. The results point into the design and into the
 * object's own vectors, so neither may be moved or resized afterwards.
 */
#include "gencad/svg_design.hpp"

#include <algorithm>
#include <set>
#include <tuple>

namespace gencad_IO {

namespace {

// The keys view the records' own names and the values point into the list, so the index is valid
// only while the list stays as it is. try_emplace leaves an existing entry alone, which makes the
// first of several equal names win.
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

// Turns layers into sides before comparing, so one pad with the same rotation and mirror on two
// inner layers gives one entry. Placed on a top layer and on all layers it gives two, since the
// side sets differ.
drawn_stack drawn(const CadTypes::PADstacktype& stack,
                  const std::unordered_map<std::string_view, const CadTypes::PADtype*>& pads) {
  drawn_stack result{stack.drill, {}};
  std::set<std::tuple<const CadTypes::PADtype*, std::int32_t, std::int32_t, side_set>> seen;
  for (const auto& position : stack.pads) {
    const auto* pad = find(pads, position.pad);
    const side_set on = sides_of(position.layer);
    if (pad == nullptr || !seen.emplace(pad, position.rotation, position.mirror, on).second) {
      continue;
    }
    result.pads.push_back({pad, position.rotation, position.mirror, on});
  }
  return result;
}

}  // namespace

// Every code not listed, unknown ones included, falls to the inner side, so the result always has
// at least one side set.
side_set sides_of(std::int32_t layer) {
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

side_set turned_over(const side_set& on) {
  // The initialiser follows the enum order inner, bottom, top; bottom takes the old top and top
  // the old bottom.
  return {on[inner_side], on[top_side], on[bottom_side]};
}

drawn_design::drawn_design(const CadTypes::GencadType& gencad)
    : tracks_(first_by_name(gencad.tracks)) {
  const auto pads = first_by_name(gencad.pads);
  stacks_.reserve(gencad.padstacks.size());
  for (const auto& stack : gencad.padstacks) stacks_.push_back(drawn(stack, pads));
  // Addresses are taken only now that stacks_ is full; a push_back that reallocated would leave
  // them dangling. The shapes below look their padstacks up through this index.
  stack_index_.reserve(stacks_.size());
  for (std::size_t k = 0; k < stacks_.size(); ++k) {
    stack_index_.try_emplace(gencad.padstacks[k].name, &stacks_[k]);
  }
  shapes_.reserve(gencad.shapes.size());
  for (const auto& shape : gencad.shapes) {
    drawn_shape& d = shapes_.emplace_back(drawn_shape{&shape, {}});
    d.stacks.reserve(shape.pins.size());
    for (const auto& pin : shape.pins) d.stacks.push_back(stack(pin.padstack));
  }
  const auto shape_index = first_by_name(gencad.shapes);
  component_shapes_.reserve(gencad.components.size());
  for (const auto& component : gencad.components) {
    const auto* shape = find(shape_index, component.shape);
    // shapes_ has one entry per design shape in the same order, so the record's offset in the
    // design's list is also its index here.
    component_shapes_.push_back(
        shape == nullptr ? nullptr
                         : &shapes_[static_cast<std::size_t>(shape - gencad.shapes.data())]);
  }
  find_pin_signals(gencad);
}

// Needs shapes_ and component_shapes_ filled. Nodes whose component, shape or pin is not found are
// skipped.
void drawn_design::find_pin_signals(const CadTypes::GencadType& gencad) {
  std::unordered_map<std::string_view, std::size_t> component_index;
  component_index.reserve(gencad.components.size());
  for (std::size_t k = 0; k < gencad.components.size(); ++k) {
    component_index.try_emplace(gencad.components[k].name, k);
  }
  // The pins of each shape by name, made when a node first needs them.
  std::vector<std::unordered_map<std::string_view, std::size_t>> pin_index(shapes_.size());
  std::vector<bool> indexed(shapes_.size());
  for (const auto& signal : gencad.signals) {
    for (const auto& node : signal.nodes) {
      const auto component = component_index.find(node.component.view());
      if (component == component_index.end()) continue;
      const drawn_shape* shape = component_shapes_[component->second];
      if (shape == nullptr) continue;
      const auto s = static_cast<std::size_t>(shape - shapes_.data());
      if (!indexed[s]) {
        indexed[s] = true;
        const auto& pins = shape->shape->pins;
        pin_index[s].reserve(pins.size());
        for (std::size_t p = 0; p < pins.size(); ++p) pin_index[s].try_emplace(pins[p].name, p);
      }
      const auto pin = pin_index[s].find(node.pin.view());
      if (pin == pin_index[s].end()) continue;
      // Component 3, pin 5 gives 3 * 2^32 + 5 = 12884901893, so entries sort by component, then
      // pin. Pin indexes must stay below 2^32 to keep out of the component's half.
      pin_signals_.emplace_back(static_cast<std::uint64_t>(component->second) << 32 |
                                    static_cast<std::uint64_t>(pin->second),
                                &signal);
    }
  }
  // Entries were added in signal order; a stable sort keeps that order among equal keys, and
  // unique then keeps the first signal.
  std::stable_sort(pin_signals_.begin(), pin_signals_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  pin_signals_.erase(std::unique(pin_signals_.begin(), pin_signals_.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     pin_signals_.end());
}

const CadTypes::SIGNALtype* drawn_design::signal_of(std::size_t component, std::size_t pin) const {
  const std::uint64_t key = static_cast<std::uint64_t>(component) << 32 | pin;
  const auto it =
      std::lower_bound(pin_signals_.begin(), pin_signals_.end(), key,
                       [](const auto& entry, std::uint64_t k) { return entry.first < k; });
  // lower_bound stops at the first key not less than the one sought, which may belong to another
  // pin, hence the equality test.
  return it != pin_signals_.end() && it->first == key ? it->second : nullptr;
}

const drawn_stack* drawn_design::stack(std::string_view name) const {
  return find(stack_index_, name);
}

const CadTypes::Trackdef* drawn_design::track(std::string_view name) const {
  return find(tracks_, name);
}

}  // namespace gencad_IO
