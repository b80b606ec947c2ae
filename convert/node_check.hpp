// The check of the signals' nodes against the components and their shapes' pins: the most
// numerous records of a design, checked in parts on threads of their own, each node's result as
// it would be checked in turn.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "memory/arena.hpp"

namespace Marvane {

using pin_set = std::unordered_set<std::string_view>;

// A pin name that a shape gives more than once, and how many times.
struct repeated_pin {
  std::size_t shape = 0;
  std::string_view name;
  std::size_t uses = 0;
};

// The pin names of each shape, for the first shape of each name (the one a reader of the
// GenCAD file finds first), and the pin names each shape gives more than once, by shape.
struct shape_index {
  std::unordered_map<std::string_view, pin_set> pins;
  std::vector<repeated_pin> repeated;
};
shape_index index_shapes(const CadTypes::GencadType& gencad);

// A node that names no component, or a pin its component's shape lacks.
struct node_fault {
  static constexpr std::size_t kNoComponent = static_cast<std::size_t>(-1);
  std::size_t signal = 0;
  std::size_t node = 0;
  std::size_t component = kNoComponent;  // the first of its name, when the pin is missing
};

// What the nodes of a design's signals lack: the components without their shape (by index, in
// order) and the faults of the nodes, in order of signal and node.
struct node_faults {
  std::vector<std::size_t> shapeless;
  std::vector<node_fault> nodes;
};

// Checks every node of `gencad`'s signals; a node leads to the first component of its name. The
// part a net pin of `design` names is known from reading and is taken as a hint (a component of
// another name there sends the node to the look-up by name). From 65,536 nodes the signals are
// checked in up to three parts of about as many nodes, two of them on threads of their own.
node_faults check_nodes(const FPCBTypes::designtype& design, const CadTypes::GencadType& gencad,
                        const shape_index& shapes);

}  // namespace Marvane
