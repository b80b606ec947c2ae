// The findings about names the conversion kept apart: pads, devices, parts and nets that would
// have been written under one name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "convert/report.hpp"

namespace Marvane {

// The rounded-rectangle pads named apart from a pad of their size with other corners.
void find_renamed_pads(const CadTypes::GencadType& gencad, consistency_report& report);

// A device named apart from an earlier one of its name, or a part or net whose name reads as an
// earlier one's: the index of its part or net.
struct renamed_item {
  enum what_kind : std::uint8_t { device, part, net } what = device;
  std::size_t index = 0;
};

// The devices, parts and nets renamed, in the order of the parts, then of the nets. Components
// and signals are made from the parts and nets in order.
std::vector<renamed_item> find_renamed_parts_and_nets(const FPCBTypes::designtype& design,
                                                      const CadTypes::GencadType& gencad);

// A finding for each of `renamed`, in order, with the names they were written under.
void add_renamed(const std::vector<renamed_item>& renamed, const FPCBTypes::designtype& design,
                 const CadTypes::GencadType& gencad, consistency_report& report);

}  // namespace Marvane
