#include "convert/Marvane.hpp"

namespace Marvane {

void convert_footprints(const FPCBTypes::designtype&, CadTypes::GencadType&, console::Console&) {}

}  // namespace Marvane
