// The design as its picture walks it, found once: each padstack with each of its pads once a side
// (a padstack repeats its inner pad on every inner layer), each shape with its pins' padstacks,
// each component with its shape, the tracks by name, and the signal of each placed pin.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gencad/CadTypes.hpp"
#include "gencad/svg_path.hpp"

namespace gencad_IO {

// The sides of the board a picture draws, bottom over inner and top over bottom.
enum board_side : std::size_t { inner_side, bottom_side, top_side, kSides };
using side_set = std::array<bool, kSides>;

// The sides a pad or run of this layer code shows on: all-layer copper on top and bottom, codes
// of no top or bottom layer on the inner side.
side_set sides_of(std::int32_t layer);
// The sides of a pad on a padstack turned over: top and bottom swapped.
side_set turned_over(const side_set& on);

// A pad of a padstack as it is drawn: how it is turned and mirrored in the padstack (at its
// origin), and on which sides. Small: a design can hold a padstack for every via.
struct stack_pad {
  const CadTypes::PADtype* pad = nullptr;
  std::int32_t rotation = 0, mirror = 0;
  side_set on{};

  transform where() const { return transform_of(placement_of(0, 0, rotation, mirror)); }
};

struct drawn_stack {
  std::int32_t drill = 0;
  // Each pad once on a side at one place; pads not in the design left out.
  std::vector<stack_pad> pads;
};

struct drawn_shape {
  const CadTypes::SHAPEtype* shape = nullptr;
  std::vector<const drawn_stack*> stacks;  // the padstack of each pin, null where it is missing
};

// Refers to the design given, which must outlive it. Where names repeat, the first record of a
// name is the one found.
class drawn_design {
 public:
  explicit drawn_design(const CadTypes::GencadType& gencad);
  drawn_design(const drawn_design&) = delete;
  drawn_design& operator=(const drawn_design&) = delete;

  // Null where the design has none of the name.
  const drawn_stack* stack(std::string_view name) const;
  const CadTypes::Trackdef* track(std::string_view name) const;
  // The shape of the component at `index` in the design's list; null where it is missing.
  const drawn_shape* shape_of(std::size_t index) const { return component_shapes_[index]; }
  // The signal whose nodes name pin `pin` (an index into its shape's pins) of the component at
  // `component`; null where none does. A node names the first component of its name and the
  // first pin of its name in that one's shape; a pin two signals name is the first one's.
  const CadTypes::SIGNALtype* signal_of(std::size_t component, std::size_t pin) const;

 private:
  void find_pin_signals(const CadTypes::GencadType& gencad);

  std::vector<drawn_stack> stacks_;
  std::unordered_map<std::string_view, const drawn_stack*> stack_index_;
  std::unordered_map<std::string_view, const CadTypes::Trackdef*> tracks_;
  std::vector<drawn_shape> shapes_;
  std::vector<const drawn_shape*> component_shapes_;
  // (component << 32 | pin, signal), by the first.
  std::vector<std::pair<std::uint64_t, const CadTypes::SIGNALtype*>> pin_signals_;
};

}  // namespace gencad_IO
