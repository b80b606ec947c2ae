// The consistency report of a conversion: what in the design does not hold together, found by
// comparing the FreePCB design as read with the GenCAD design made from it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "text/progress.hpp"

namespace Marvane {

struct consistency_report {
  std::size_t shapes = 0, components = 0, signals = 0, nodes = 0;
  // One text per finding, in this order: read errors, what the design holds that could not be
  // carried over as it is (FreePCB 2), footprint pins without any pad, shapes
  // with a pin name given twice, components without their shape, nodes without their component,
  // nodes whose pin is not a pin of their component's shape.
  std::vector<std::string> findings;
};

// At most this many findings are printed; the rest are counted.
inline constexpr std::size_t kFindingsShown = 20;

// Compares the two designs. Runs in time linear in their size.
consistency_report check_consistency(const FPCBTypes::designtype& design,
                                     const CadTypes::GencadType& gencad);

// Prints the counts line (progress text, silent when quiet) and the findings (shown also when
// quiet), the findings beyond kFindingsShown as one "... and N more" line.
void print_report(const consistency_report& report, progress::sink& sink);

}  // namespace Marvane
