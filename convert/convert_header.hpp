// The header stage: who, what and when, as the GenCAD header records them.
#pragma once

#include <string>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "text/progress.hpp"

namespace Marvane {

// What the header records of the design file itself, found by whoever loaded it.
struct header_facts {
  std::string input_path;  // as given: the DRAWING line names it
  std::string file_date;   // when the file was last changed, as the REVISION line shows it
};

// Fills the header: user, drawing (the input path), revision (the file date), CADID (the
// project name) and the units "THOU".
void convert_header(const header_facts& facts, const FPCBTypes::designtype& design,
                    CadTypes::GencadType& gencad, progress::sink& sink);

}  // namespace Marvane
