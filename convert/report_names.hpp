// The findings about names the conversion kept apart: pads, devices, parts and nets that would
// have been written under one name.
#pragma once

#include "convert/report.hpp"

namespace Marvane {

// The rounded-rectangle pads named apart from a pad of their size with other corners.
void find_renamed_pads(const CadTypes::GencadType& gencad, consistency_report& report);

// Devices named apart from an earlier one of their name, and parts and nets whose names read as
// an earlier one's, with the names they were written under. Components and signals are made
// from the parts and nets in order.
void find_renamed_parts_and_nets(const FPCBTypes::designtype& design,
                                 const CadTypes::GencadType& gencad, consistency_report& report);

}  // namespace Marvane
