#include "convert/Marvane.hpp"

namespace Marvane {

void convert_nets(const FPCBTypes::designtype&, CadTypes::GencadType&, console::Console&) {}

}  // namespace Marvane
