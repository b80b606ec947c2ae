// The conversion: one FreePCB design in, one GenCAD design out, stage by stage.
#pragma once

#include <string>

#include "convert/convert_header.hpp"
#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "text/progress.hpp"

namespace Marvane {

struct run_options {
  bool strict = false;    // GenCAD 1.4 to the letter: no CADID line, free texts always quoted
  std::string svg_path;   // when not empty, also draw the converted board there
  std::string file_date;  // when the input file was last changed, as the header records it
  // How the input text's and the models' large blocks are asked of the system.
  storage::pages pages = storage::pages::advised;
};

// Reads the design at `input_path`, converts it and writes the GenCAD file to `output_path`.
// Progress goes to `sink`; input/output failures propagate as std::system_error.
void run_conversion(const std::string& input_path, const std::string& output_path,
                    progress::sink& sink, const run_options& options = {});

// Runs the conversion stages, header to nets, on a design that has been read.
// The GenCAD model's records fill `room` first (the input text's block, say, once read).
CadTypes::GencadType convert_design(const header_facts& facts, const FPCBTypes::designtype& design,
                                    progress::sink& sink, storage::block room = {});

}  // namespace Marvane
