// The board view's look-ups: records by name through flat indexes, and the net of each pin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "gencad/CadTypes.hpp"

namespace gencad_IO {

// The records of a list by name, the first of each name: open addressing over their places,
// each slot holding its name's hash, so that a look-up reads one slot and one name. A big
// design looks up a name for each of its nodes.
class name_index {
 public:
  template <typename Record>
  explicit name_index(const storage::vector<Record>& list) {
    std::size_t size = 2;
    while (size < 2 * list.size()) size *= 2;
    slots_.assign(size, {0, -1});
    names_.reserve(list.size());
    for (const Record& r : list) {
      const std::string_view name = r.name;
      const auto k = static_cast<std::int32_t>(names_.size());
      names_.push_back(name);
      slot& s = slots_[place(name)];
      if (s.index < 0) {
        s = {hash_of(name), k};
        ++distinct_;
      }
    }
  }

  // True when no two records have one name.
  bool distinct() const { return distinct_ == names_.size(); }

  // The place of the first record named `name`, or -1.
  std::int64_t find(std::string_view name) const { return slots_[place(name)].index; }

 private:
  struct slot {
    std::uint32_t hash;
    std::int32_t index;  // -1: free
  };
  static std::uint32_t hash_of(std::string_view name) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name));
  }
  // The slot of `name`, or the free slot where it would go.
  std::size_t place(std::string_view name) const {
    const std::uint32_t h = hash_of(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const slot& s = slots_[i];
      if (s.index < 0 || (s.hash == h && names_[static_cast<std::size_t>(s.index)] == name)) {
        return i;
      }
    }
  }

  std::vector<slot> slots_;
  std::vector<std::string_view> names_;
  std::size_t distinct_ = 0;
};

// The place of the record named `name`, looked up only when it is not the name looked up last
// (runs and vias repeat their track and padstack names).
class last_found {
 public:
  explicit last_found(const name_index& index) : index_(index) {}
  std::int64_t find(std::string_view name) {
    if (place_ == -2 || name != name_) {
      name_ = name;
      place_ = index_.find(name);
    }
    return place_;
  }

 private:
  const name_index& index_;
  std::string_view name_;
  std::int64_t place_ = -2;  // none looked up yet
};

// The most a board view of a design read from `design_bytes` bytes may place of its
// components (see pinned_components). A component places every pin and pad of its shape, so a
// small design can ask for a view many times its size; an ordinary board asks for a small share
// of its bound (half a unit a byte, and a million more).
std::uint64_t view_bound(std::uint64_t design_bytes);

// How many components, from the first, a board view places the outlines, pins and pads of
// while what it places stays within `most`: a component weighs 1, and its shape the items of its
// outline and, for each pin, 1 and the pads of its padstack.
std::size_t pinned_components(const CadTypes::GencadType& gencad, std::uint64_t most);

// The net of each pin of each of the first `pinned` components (all when more), in order, the
// pins of its shape in the shape's order (none for a component whose shape is missing): the
// signal of the first node naming it, by its place among the signals, or -1. Found through the
// components and their shapes' pins by name, the first record of a name; a linear walk of the
// nodes.
std::vector<std::int32_t> pin_nets(const CadTypes::GencadType& gencad,
                                   std::size_t pinned = static_cast<std::size_t>(-1));

}  // namespace gencad_IO
