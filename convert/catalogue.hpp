// The pad and padstack catalogue: FreePCB pads become named GenCAD pads, and the pads of a pin
// or via are filed as a padstack. The first entry under a name wins; both lists only grow.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"

namespace Marvane {

struct made_pad {
  std::string name;  // empty for a shape outside 1 to 6
  CadTypes::Geoarray geometry;
  std::int32_t code = 0;  // GenCAD pad shape code
};

// The GenCAD pad of a FreePCB pad; does not touch any design.
made_pad make_pad(const FPCBTypes::padtype& pad);

// The pad layer list of a pin: top on layer 1, bottom on 2, inner on 11 up to
// 10 + (copper_layers - 2).
CadTypes::padsposarray pad_layer_list(std::int32_t copper_layers,
                                      const std::array<std::string, 3>& pad_names);

// The pads and padstacks of a design with indexes beside them, so that finding an entry does
// not scan the lists. Built over the design's existing entries; later stages build their own.
class catalogue {
 public:
  explicit catalogue(CadTypes::GencadType& gencad);

  // Enters the pad unless a pad of that name exists.
  void add_pad(const CadTypes::Geoarray& geometry, const std::string& name, std::int32_t code);
  void add_pad(const made_pad& pad) { add_pad(pad.geometry, pad.name, pad.code); }

  // The padstack for these pad names (top, inner, bottom; empty where there is none) and drill,
  // added as "padstack<N>" when no equal one exists.
  std::string find_or_add_padstack(std::int32_t copper_layers,
                                   const std::array<std::string, 3>& pad_names, std::int32_t drill);

 private:
  CadTypes::GencadType& gencad_;
  std::unordered_map<std::string, std::size_t> pads_;
  std::unordered_map<std::string, std::size_t> padstacks_;  // key: drill and pad list
};

}  // namespace Marvane
