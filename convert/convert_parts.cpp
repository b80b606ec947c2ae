#include "convert/Marvane.hpp"

namespace Marvane {

void convert_parts(const FPCBTypes::designtype&, CadTypes::GencadType&, console::Console&) {}

}  // namespace Marvane
