#include "convert/Marvane.hpp"

namespace Marvane {

void convert_board(const FPCBTypes::designtype&, CadTypes::GencadType&, console::Console&) {}

}  // namespace Marvane
