#include "convert/node_check.hpp"

#include <algorithm>
#include <future>

namespace Marvane {

shape_index index_shapes(const CadTypes::GencadType& gencad) {
  shape_index index;
  pin_set names;
  std::unordered_map<std::string_view, std::size_t> uses;  // of the names given more than once
  std::vector<std::string_view> repeated;                  // those names, in order
  for (std::size_t i = 0; i < gencad.shapes.size(); ++i) {
    const auto& shape = gencad.shapes[i];
    names.clear();
    names.reserve(shape.pins.size());
    uses.clear();
    repeated.clear();
    for (const auto& pin : shape.pins) {
      if (names.insert(pin.name).second) continue;
      if (++uses.try_emplace(pin.name, 1).first->second == 2) repeated.push_back(pin.name);
    }
    for (const auto name : repeated) index.repeated.push_back({i, name, uses[name]});
    const auto [entry, added] = index.pins.try_emplace(shape.name);
    if (added) entry->second.swap(names);
  }
  return index;
}

namespace {

// Each component leads to the first component of its name; its pins are nullptr when its shape
// is missing, so that its nodes are not reported a second time.
struct placed {
  std::size_t first;
  const pin_set* pins;
};

using name_entry = std::pair<const std::string_view, std::size_t>;
using first_index =
    std::unordered_map<std::string_view, std::size_t, std::hash<std::string_view>,
                       std::equal_to<std::string_view>, storage::allocator<name_entry>>;

// The nodes of signals [from, to), each checked as in turn.
struct node_part {
  const FPCBTypes::designtype& design;
  const CadTypes::GencadType& gencad;
  const first_index& first_of_name;
  const storage::vector<placed>& first_placed;

  std::vector<node_fault> operator()(std::size_t from, std::size_t to) const {
    std::vector<node_fault> faults;
    const auto& placements = gencad.components;
    // The part a net pin names is known from reading, as an index that is also the index of its
    // component when the components were made from the parts in order.
    const auto component_of = [&](const CadTypes::nodetype& node,
                                  const FPCBTypes::pintype* pin) -> const placed* {
      if (pin != nullptr && pin->part_index >= 0) {
        const auto hint = static_cast<std::size_t>(pin->part_index);
        if (hint < placements.size() && placements[hint].name == node.component.view()) {
          return &first_placed[hint];
        }
      }
      const auto found = first_of_name.find(node.component);
      return found == first_of_name.end() ? nullptr : &first_placed[found->second];
    };
    for (std::size_t i = from; i < to; ++i) {
      const auto& signal = gencad.signals[i];
      // Signals made from the nets have the nets' pins in the same order.
      const FPCBTypes::pin_array* pins = i < design.nets.size() ? &design.nets[i].pins : nullptr;
      for (std::size_t k = 0; k < signal.nodes.size(); ++k) {
        const auto& node = signal.nodes[k];
        const placed* component =
            component_of(node, pins != nullptr && k < pins->size() ? &(*pins)[k] : nullptr);
        if (component == nullptr) {
          faults.push_back({i, k, node_fault::kNoComponent});
        } else if (component->pins != nullptr && !component->pins->contains(node.pin)) {
          faults.push_back({i, k, component->first});
        }
      }
    }
    return faults;
  }
};

// The signals cut into `parts` ranges of about as many nodes: the start of each, then the end.
std::vector<std::size_t> cut_signals(const CadTypes::signal_array& signals, std::size_t nodes,
                                     std::size_t parts) {
  std::vector<std::size_t> cuts{0};
  std::size_t seen = 0;
  for (std::size_t i = 0; i < signals.size() && cuts.size() < parts; ++i) {
    seen += signals[i].nodes.size();
    if (seen >= nodes * cuts.size() / parts) cuts.push_back(i + 1);
  }
  cuts.push_back(signals.size());
  return cuts;
}

}  // namespace

node_faults check_nodes(const FPCBTypes::designtype& design, const CadTypes::GencadType& gencad,
                        const shape_index& shapes) {
  node_faults result;
  const auto& placements = gencad.components;
  // A node and an entry per component: in an arena of the check's own.
  storage::arena scratch(gencad.memory.advice());
  first_index first_of_name{storage::allocator<name_entry>(&scratch)};
  first_of_name.reserve(placements.size());
  storage::vector<placed> first_placed{storage::allocator<placed>(&scratch)};  // by component
  first_placed.reserve(placements.size());
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const auto& component = placements[i];
    const auto shape = shapes.pins.find(component.shape);
    const pin_set* pins = shape == shapes.pins.end() ? nullptr : &shape->second;
    if (pins == nullptr) result.shapeless.push_back(i);
    const std::size_t first = first_of_name.try_emplace(component.name, i).first->second;
    first_placed.push_back(first == i ? placed{i, pins} : first_placed[first]);
  }

  std::size_t nodes = 0;
  for (const auto& signal : gencad.signals) nodes += signal.nodes.size();
  constexpr std::size_t kNodesInTurn = 65536;
  const std::vector<std::size_t> cuts =
      cut_signals(gencad.signals, nodes, nodes < kNodesInTurn ? 1 : 3);
  const node_part part{design, gencad, first_of_name, first_placed};
  // Leaving the scope (should the first part throw) waits for the other parts.
  std::vector<std::future<std::vector<node_fault>>> others;
  for (std::size_t p = 1; p + 1 < cuts.size(); ++p) {
    others.push_back(std::async(std::launch::async, part, cuts[p], cuts[p + 1]));
  }
  result.nodes = part(cuts[0], cuts[1]);
  for (auto& other : others) {
    const std::vector<node_fault> faults = other.get();
    result.nodes.insert(result.nodes.end(), faults.begin(), faults.end());
  }
  return result;
}

}  // namespace Marvane
