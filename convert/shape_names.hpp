// Shape names: every footprint's shape is named after the footprint with its blanks made
// underscores, and no two shapes share a name, so that every component finds its own shape.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "gencad/suffixed_names.hpp"
#include "text/control_bytes.hpp"

namespace Marvane {

// The name of the shape made from the footprint named `footprint`: blanks become underscores,
// and control bytes '?' as the writer writes them, so that names distinct here stay distinct in
// the file.
std::string shape_name(std::string_view footprint);
// The byte of a shape name made from byte `c` of its footprint's name.
constexpr char shape_name_byte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == ' ' ? '_' : textstr::is_control_byte(u) ? '?' : c;
}

// Renames each shape whose name an earlier shape has to the first suffixed name that no shape
// has, leaving the first of each name as it is. Linear in the shapes and their names.
void make_shape_names_distinct(CadTypes::SHAPEStype& shapes);

// The shape that each part names by its footprint's name: the shape made from the first
// footprint of that name (shapes are made from the footprints in order). A name no footprint
// has gives that name with blanks made underscores, suffixed should a shape be named so.
class part_shapes {
 public:
  part_shapes(const FPCBTypes::footprintsarray& footprints, const CadTypes::SHAPEStype& shapes);

  std::string shape_of(std::string_view footprint);

 private:
  const CadTypes::SHAPEStype& shapes_;
  std::unordered_map<std::string_view, std::size_t> footprints_;  // name to its first index
  gencad_IO::suffixed_names shape_names_;
  std::unordered_map<std::string, std::string> missing_;  // footprints the design lacks
};

}  // namespace Marvane
