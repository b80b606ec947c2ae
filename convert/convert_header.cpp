#include "convert/Marvane.hpp"

namespace Marvane {

void convert_header(const std::string&, const FPCBTypes::designtype&, CadTypes::GencadType&,
                    console::Console&) {}

}  // namespace Marvane
