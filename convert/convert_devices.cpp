#include "convert/Marvane.hpp"

namespace Marvane {

void convert_devices(const FPCBTypes::designtype&, CadTypes::GencadType&, console::Console&) {}

}  // namespace Marvane
