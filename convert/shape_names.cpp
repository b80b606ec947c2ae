/*
 * Makes shape names from footprint names and finds the shape name a part's footprint stands for.
 * Lookups try the index built from the footprints first, then a cache of names made up for missing
 * ones. Shapes must have their final names before part_shapes is built, as it gathers them then.
 */
#include "convert/shape_names.hpp"

namespace Marvane {

std::string shape_name(std::string_view footprint) {
  std::string name(footprint);
  for (char& c : name) c = shape_name_byte(c);
  return name;
}

void make_shape_names_distinct(CadTypes::SHAPEStype& shapes) {
  make_read_names_distinct(
      shapes.size(), [&shapes](std::size_t i) -> std::string_view { return shapes[i].name; },
      [&shapes](std::size_t i, std::string_view name) { shapes[i].name = name; });
}

part_shapes::part_shapes(const FPCBTypes::footprintsarray& footprints,
                         const CadTypes::SHAPEStype& shapes)
    : shapes_(shapes) {
  footprints_.reserve(footprints.size());
  for (std::size_t i = 0; i < footprints.size() && i < shapes.size(); ++i) {
    // The first of equal names keeps its index. Keys view the footprints' names, so those must
    // outlive this object.
    footprints_.try_emplace(footprints[i].name, i);
  }
  std::string room;
  for (const CadTypes::SHAPEtype& shape : shapes) {
    shape_names_.hold(gencad_IO::name_as_read(shape.name, room));
  }
}

std::string part_shapes::shape_of(std::string_view footprint) {
  return std::string(shape_view(footprint));
}

std::string_view part_shapes::shape_view(std::string_view footprint) {
  const auto found = footprints_.find(footprint);
  if (found != footprints_.end()) return shapes_[found->second].name;
  // Map entries stay put when it grows, so views returned earlier remain valid.
  const auto [made, added] = missing_.try_emplace(std::string(footprint));
  if (added) {
    // Missing footprints take no shape's name, but may share one: no name is held for them.
    made->second = shape_name(footprint);
    std::string room;
    const std::string_view read = gencad_IO::name_as_read(made->second, room);
    // With a shape read as A_B, missing footprint "A B" gets a suffixed name instead.
    if (shape_names_.holds(read)) made->second = shape_names_.first_free(read);
  }
  return made->second;
}

}  // namespace Marvane
