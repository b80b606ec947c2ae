#include "convert/shape_names.hpp"

#include <unordered_set>
#include <vector>

#include "text/control_bytes.hpp"

namespace Marvane {

std::string shape_name(std::string_view footprint) {
  std::string name(footprint);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u == ' ') {
      c = '_';
    } else if (textstr::is_control_byte(u)) {
      c = '?';
    }
  }
  return name;
}

void make_shape_names_distinct(CadTypes::SHAPEStype& shapes) {
  // Every name as it stands, for the first shape that has it: a suffixed name must not take the
  // name of a later shape either.
  std::unordered_map<std::string_view, std::size_t> first;
  first.reserve(shapes.size());
  std::vector<std::size_t> later;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (!first.try_emplace(shapes[i].name, i).second) later.push_back(i);
  }
  if (later.empty()) return;
  // The next suffix to try for each name, so that many shapes of one name cost one try each.
  std::unordered_map<std::string, std::size_t> next;
  std::unordered_set<std::string> given;
  for (const std::size_t i : later) {
    const std::string base = shapes[i].name;
    std::size_t& k = next.try_emplace(base, 2).first->second;
    std::string name;
    for (;; ++k) {
      name = base + '_' + std::to_string(k);
      if (!first.contains(name) && !given.contains(name)) break;
    }
    ++k;
    given.insert(name);
    shapes[i].name = std::move(name);
  }
}

part_shapes::part_shapes(const FPCBTypes::footprintsarray& footprints,
                         const CadTypes::SHAPEStype& shapes)
    : shapes_(shapes) {
  footprints_.reserve(footprints.size());
  for (std::size_t i = 0; i < footprints.size() && i < shapes.size(); ++i) {
    footprints_.try_emplace(footprints[i].name, i);
  }
  shape_names_.reserve(shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) shape_names_.try_emplace(shapes[i].name, i);
}

std::string part_shapes::shape_of(std::string_view footprint) {
  const auto found = footprints_.find(footprint);
  if (found != footprints_.end()) return shapes_[found->second].name;
  const auto [made, added] = missing_.try_emplace(std::string(footprint));
  if (added) {
    made->second = shape_name(footprint);
    if (shape_names_.contains(made->second)) {
      made->second = suffixed_name(
          made->second, [this](const std::string& name) { return shape_names_.contains(name); });
    }
  }
  return made->second;
}

}  // namespace Marvane
