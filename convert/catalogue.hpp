// The pad and padstack catalogue: FreePCB pads become named GenCAD pads, and the pads of a pin
// or via are filed as a padstack. The first entry under a name wins; both lists only grow.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "gencad/suffixed_names.hpp"

namespace Marvane {

struct made_pad {
  std::string name;  // empty for a shape outside 1 to 6
  CadTypes::Geoarray geometry;
  std::int32_t code = 0;  // GenCAD pad shape code
};

// The GenCAD pad of a FreePCB pad; does not touch any design.
made_pad make_pad(const FPCBTypes::padtype& pad);

// The name a pad of the catalogue's own was suffixed from, or an empty text for a pad named as
// make_pad names it: those hold one "_" at most.
std::string_view unsuffixed_pad_name(std::string_view name);

// The pad layer list of a pin: top on layer 1, bottom on 2, inner on 11 up to
// 10 + (copper_layers - 2); with more copper layers than FreePCB makes, inner once on INNER (10),
// every inner layer.
CadTypes::padsposarray pad_layer_list(std::int32_t copper_layers,
                                      const std::array<std::string, 3>& pad_names);

// The pads and padstacks of a design with indexes beside them, so that finding an entry does
// not scan the lists. Built over the design's existing entries; later stages build their own.
class catalogue {
 public:
  explicit catalogue(CadTypes::GencadType& gencad);

  // Enters the pad unless a pad of that name exists, and gives the name it stands under. The
  // name leaves out a rounded rectangle's corners: one whose outline differs from the pad of
  // its name has a pad of its own, named as shapes are suffixed ("rrect1524x2032_1016_2").
  std::string add_pad(const made_pad& pad);

  // The padstack for these pad names (top, inner, bottom; empty where there is none) and drill,
  // added as "padstack<N>" when no equal one exists.
  std::string find_or_add_padstack(std::int32_t copper_layers,
                                   const std::array<std::string, 3>& pad_names, std::int32_t drill);

 private:
  CadTypes::GencadType& gencad_;
  std::unordered_map<std::string, std::size_t> pads_;
  // The rounded rectangles named apart, by name and outline; and the names they took.
  std::unordered_map<std::string, std::size_t> variants_;
  gencad_IO::suffixed_names variant_names_;
  // The padstacks by a hash of drill and pad list; equal hashes are told apart by comparing.
  std::unordered_multimap<std::uint64_t, std::size_t> padstacks_;
};

}  // namespace Marvane
