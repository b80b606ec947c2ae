// Shape names: every footprint's shape is named after the footprint with its blanks made
// underscores, and no two shapes share a name, so that every component finds its own shape.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "gencad/gencad_values.hpp"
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

// Makes the names of `count` things distinct as a GenCAD reader reads them (see
// gencad_IO::name_as_read): of two that read as one, the later is renamed to the first suffixed
// name that no other reads as ("U1" after U1 becomes U1_2), the first of each name left as it
// is. `name(i)` gives thing i's name, `rename(i, name)` sets it; when any is renamed,
// `reserve(names)` first holds in `names` what else the suffixes must not take. Linear in the
// names.
template <class Name, class Rename, class Reserve>
void make_read_names_distinct(std::size_t count, Name name, Rename rename, Reserve reserve) {
  // Every name as it reads, for the first thing that has it: a suffixed name must not take the
  // name of a later thing either.
  gencad_IO::suffixed_names names;
  names.reserve(count);
  std::vector<std::size_t> later;
  std::string room;
  for (std::size_t i = 0; i < count; ++i) {
    // A name read as it stands outlives the search: the first of a name is not renamed.
    if (!names.hold_as_read(name(i), room)) later.push_back(i);
  }
  if (later.empty()) return;
  reserve(names);
  for (const std::size_t i : later) {
    rename(i, names.hold_suffixed(gencad_IO::name_as_read(name(i), room)));
  }
}

template <class Name, class Rename>
void make_read_names_distinct(std::size_t count, Name name, Rename rename) {
  make_read_names_distinct(count, name, rename, [](gencad_IO::suffixed_names&) {});
}

// Renames each shape whose name an earlier shape has to the first suffixed name that no shape
// has, leaving the first of each name as it is.
void make_shape_names_distinct(CadTypes::SHAPEStype& shapes);

// The shape that each part names by its footprint's name: the shape made from the first
// footprint of that name (shapes are made from the footprints in order). A name no footprint
// has gives that name with blanks made underscores, suffixed should a shape be named so.
class part_shapes {
 public:
  part_shapes(const FPCBTypes::footprintsarray& footprints, const CadTypes::SHAPEStype& shapes);

  std::string shape_of(std::string_view footprint);
  // The same, valid as long as this and the shapes.
  std::string_view shape_view(std::string_view footprint);

 private:
  const CadTypes::SHAPEStype& shapes_;
  std::unordered_map<std::string_view, std::size_t> footprints_;  // name to its first index
  gencad_IO::suffixed_names shape_names_;
  std::unordered_map<std::string, std::string> missing_;  // footprints the design lacks
};

}  // namespace Marvane
