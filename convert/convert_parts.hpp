// The component stage: every part becomes a placed component with its layer, rotation, mirror
// and flip.
#pragma once

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "text/progress.hpp"

namespace Marvane {

void convert_parts(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                   progress::sink& sink);

}  // namespace Marvane
