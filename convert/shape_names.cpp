#include "convert/shape_names.hpp"

#include <vector>

namespace Marvane {

std::string shape_name(std::string_view footprint) {
  std::string name(footprint);
  for (char& c : name) c = shape_name_byte(c);
  return name;
}

void make_shape_names_distinct(CadTypes::SHAPEStype& shapes) {
  // Every name as it stands, for the first shape that has it: a suffixed name must not take the
  // name of a later shape either.
  gencad_IO::suffixed_names names;
  std::vector<std::size_t> later;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (!names.hold(shapes[i].name)) later.push_back(i);
  }
  for (const std::size_t i : later) shapes[i].name = names.hold_suffixed(shapes[i].name);
}

part_shapes::part_shapes(const FPCBTypes::footprintsarray& footprints,
                         const CadTypes::SHAPEStype& shapes)
    : shapes_(shapes) {
  footprints_.reserve(footprints.size());
  for (std::size_t i = 0; i < footprints.size() && i < shapes.size(); ++i) {
    footprints_.try_emplace(footprints[i].name, i);
  }
  for (const CadTypes::SHAPEtype& shape : shapes) shape_names_.hold(shape.name);
}

std::string part_shapes::shape_of(std::string_view footprint) {
  const auto found = footprints_.find(footprint);
  if (found != footprints_.end()) return shapes_[found->second].name;
  const auto [made, added] = missing_.try_emplace(std::string(footprint));
  if (added) {
    // Missing footprints take no shape's name, but may share one: no name is held for them.
    made->second = shape_name(footprint);
    if (shape_names_.holds(made->second)) made->second = shape_names_.first_free(made->second);
  }
  return made->second;
}

}  // namespace Marvane
