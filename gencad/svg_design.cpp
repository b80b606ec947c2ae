/*
 * Turns the names by which a design's records refer to each other into pointers, so that a
 * component's shape or a pin's padstack is looked up by name once. The constructor works upward:
 * pads are indexed first, then padstacks are built from them, shapes from the padstacks, and
 * components are linked to shapes. The order matters, because addresses of padstacks and shapes
 * are taken only after their vectors are filled and no longer grow.
 */
#include "gencad/svg_design.hpp"

#include <set>
#include <tuple>

namespace gencad_IO {

namespace {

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

drawn_stack drawn(const CadTypes::PADstacktype& stack,
                  const std::unordered_map<std::string_view, const CadTypes::PADtype*>& pads) {
  drawn_stack result{stack.drill, {}};
  // The key holds the sides and not the layer code, so one pad listed with the same rotation and
  // mirror on two inner layers gives equal keys and is kept once.
  std::set<std::tuple<const CadTypes::PADtype*, std::int32_t, std::int32_t, side_set>> seen;
  for (const auto& position : stack.pads) {
    const auto* pad = find(pads, position.pad);
    const side_set on = sides_of(position.layer);
    if (pad == nullptr || !seen.emplace(pad, position.rotation, position.mirror, on).second) {
      continue;
    }
    result.pads.push_back(
        {pad, transform_of(placement_of(0, 0, position.rotation, position.mirror)), on});
  }
  return result;
}

}  // namespace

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
  // Entries follow board_side: a pad on top only, {false, false, true}, becomes {false, true,
  // false}.
  return {on[inner_side], on[top_side], on[bottom_side]};
}

drawn_design::drawn_design(const CadTypes::GencadType& gencad)
    : tracks_(first_by_name(gencad.tracks)) {
  const auto pads = first_by_name(gencad.pads);
  stacks_.reserve(gencad.padstacks.size());
  for (const auto& stack : gencad.padstacks) stacks_.push_back(drawn(stack, pads));
  stack_index_.reserve(stacks_.size());
  // Position k means the same padstack in both lists, since a drawn stack is stored even when none
  // of its pads were found.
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
    // shapes_ runs parallel to the design's shapes, so the found record's offset in that list, say
    // 3, is also the index of its drawn_shape. A component without a shape still gets an entry,
    // which keeps shape_of's index in step.
    component_shapes_.push_back(
        shape == nullptr ? nullptr
                         : &shapes_[static_cast<std::size_t>(shape - gencad.shapes.data())]);
  }
}

const drawn_stack* drawn_design::stack(std::string_view name) const {
  return find(stack_index_, name);
}

const CadTypes::Trackdef* drawn_design::track(std::string_view name) const {
  return find(tracks_, name);
}

}  // namespace gencad_IO
