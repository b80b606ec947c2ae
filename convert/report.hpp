// The consistency report of a conversion: what in the design does not hold together, found by
// comparing the FreePCB design as read with the GenCAD design made from it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "text/progress.hpp"

namespace Marvane {

// A name a finding is about, with the role it plays there ("component", "pin", ...).
struct finding_name {
  std::string_view role;  // one of the role texts below, never of the design
  std::string name;
};

// One thing in the design that does not hold together: its kind (one of the kind texts below),
// the names it is about, and the message that says it in words, names included.
struct finding {
  std::string_view kind;
  std::vector<finding_name> names;
  std::string message;
};

// The kinds of finding, in the order the check reports them.
namespace finding_kind {
inline constexpr std::string_view read_error = "read_error";
inline constexpr std::string_view not_carried = "not_carried";
inline constexpr std::string_view pin_without_pad = "pin_without_pad";
inline constexpr std::string_view repeated_pin_name = "repeated_pin_name";
inline constexpr std::string_view missing_shape = "missing_shape";
inline constexpr std::string_view missing_component = "missing_component";
inline constexpr std::string_view missing_pin = "missing_pin";
}  // namespace finding_kind

struct consistency_report {
  std::size_t shapes = 0, components = 0, signals = 0, nodes = 0;
  // In this order: read errors, what the design holds that could not be carried over as it is
  // (FreePCB 2), footprint pins with neither pad nor hole, shapes with a pin name given twice,
  // components without their shape, nodes without their component, nodes whose pin is not a
  // pin of their component's shape.
  std::vector<finding> findings;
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
