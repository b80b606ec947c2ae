/*
 * Resolves the names in a board design to places in its lists, to find how many leading components
 * fit a size limit and which signal each of their pins belongs to. view_bound yields a limit,
 * pinned_components turns a limit into a count, and pin_nets takes a count and fills one flat
 * array. The name indexes view the design's own strings, so the design must not change while they
 * are in use.
 */
#include "gencad/board_index.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace gencad_IO {

namespace {

using namespace CadTypes;

// The place of pin `name` among `pins` when the pins' names are distinct and it is the number
// of its place ("1" for the first, as most are), without a look-up; else -1.
std::int64_t numbered_pin(const pinarraytype& pins, std::string_view name) {
  std::size_t k = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), k);
  // An empty name already fails in from_chars, so name[0] is not read for it, and k is held to
  // 1..pins.size() before it indexes pins. "12A" stops short of its end and gives -1.
  if (error != std::errc() || end != name.data() + name.size() || k == 0 || k > pins.size() ||
      name[0] == '0' || pins[k - 1].name != name) {
    return -1;
  }
  return static_cast<std::int64_t>(k - 1);
}

}  // namespace

std::uint64_t view_bound(std::uint64_t design_bytes) {
  constexpr std::uint64_t kAllowance = std::uint64_t{1} << 20;
  return design_bytes / 2 + kAllowance;
}

std::size_t pinned_components(const CadTypes::GencadType& gencad, std::uint64_t most) {
  const name_index shapes(gencad.shapes), stacks(gencad.padstacks);
  std::vector<std::uint64_t> weight;  // of each shape
  weight.reserve(gencad.shapes.size());
  for (const auto& shape : gencad.shapes) {
    std::uint64_t w = shape.geometry.size();
    for (const auto& pin : shape.pins) {
      const std::int64_t stack = stacks.find(pin.padstack);
      // A shape of 3 outline items and 2 pins, each with a padstack of 2 pads, weighs 3 + 2 * (1 +
      // 2) = 9.
      w += 1 + (stack < 0 ? 0 : gencad.padstacks[static_cast<std::size_t>(stack)].pads.size());
    }
    weight.push_back(w);
  }
  std::uint64_t placed = 0;
  for (std::size_t k = 0; k < gencad.components.size(); ++k) {
    const std::int64_t shape = shapes.find(gencad.components[k].shape);
    const std::uint64_t w = 1 + (shape < 0 ? 0 : weight[static_cast<std::size_t>(shape)]);
    // placed never exceeds most, so the subtraction cannot wrap, where placed + w could.
    if (w > most - placed) return k;
    placed += w;
  }
  return gencad.components.size();
}

std::vector<std::int32_t> pin_nets(const CadTypes::GencadType& gencad, std::size_t pinned) {
  const name_index shapes(gencad.shapes);
  std::vector<std::int64_t> shape_of;
  const std::size_t count = std::min(pinned, gencad.components.size());
  shape_of.reserve(gencad.components.size());
  for (std::size_t k = 0; k < gencad.components.size(); ++k) {
    // Components past the count keep an entry, so that places still match.
    shape_of.push_back(k < count ? shapes.find(gencad.components[k].shape) : -1);
  }
  const name_index components(gencad.components);
  std::vector<name_index> shape_pins;
  shape_pins.reserve(gencad.shapes.size());
  std::vector<std::size_t> first_pin(gencad.components.size() + 1, 0);
  for (std::size_t k = 0; k < gencad.components.size(); ++k) {
    const std::int64_t shape = shape_of[k];
    // Shapes of 3, missing and 2 pins give 0, 3, 3, 5: the last component's second pin is nets[4].
    first_pin[k + 1] =
        first_pin[k] + (shape < 0 ? 0 : gencad.shapes[static_cast<std::size_t>(shape)].pins.size());
  }
  for (std::size_t s = 0; s < gencad.shapes.size(); ++s) {
    shape_pins.emplace_back(gencad.shapes[s].pins);
  }
  std::vector<std::int32_t> nets(first_pin.back(), -1);
  for (std::size_t n = 0; n < gencad.signals.size(); ++n) {
    for (const auto& node : gencad.signals[n].nodes) {
      const std::int64_t component = components.find(node.component);
      if (component < 0) continue;
      const std::int64_t shape = shape_of[static_cast<std::size_t>(component)];
      if (shape < 0) continue;
      const name_index& pins = shape_pins[static_cast<std::size_t>(shape)];
      // With repeated names, the number could lead to a later pin than the first one find gives.
      std::int64_t pin =
          pins.distinct()
              ? numbered_pin(gencad.shapes[static_cast<std::size_t>(shape)].pins, node.pin)
              : -1;
      if (pin < 0) pin = pins.find(node.pin);
      if (pin < 0) continue;
      std::int32_t& net =
          nets[first_pin[static_cast<std::size_t>(component)] + static_cast<std::size_t>(pin)];
      if (net < 0) net = static_cast<std::int32_t>(n);
    }
  }
  return nets;
}

}  // namespace gencad_IO
