// The conversion: one FreePCB design in, one GenCAD design out, stage by stage.
#pragma once

#include <string>

#include "app/console.hpp"
#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"

namespace Marvane {

struct run_options {
  bool strict = false;   // GenCAD 1.4 to the letter: no CADID line, free texts always quoted
  std::string svg_path;  // when not empty, also draw the converted board there
  // For a process that ends right after a successful run: the two models, millions of blocks,
  // are left for the system to take back at exit instead of being freed one by one.
  bool leave_models_to_exit = false;
};

// Reads the design at `input_path`, converts it and writes the GenCAD file to `output_path`.
// Progress goes to `console`; input/output failures propagate as std::system_error.
void run_conversion(const std::string& input_path, const std::string& output_path,
                    console::Console& console, const run_options& options = {});

// Runs the conversion stages, header to nets, on a design that has been read.
CadTypes::GencadType convert_design(const std::string& input_path,
                                    const FPCBTypes::designtype& design, console::Console& console);

// The stages, in pipeline order. Each fills its own sections of `gencad` and prints its
// progress line.
void convert_header(const std::string& input_path, const FPCBTypes::designtype& design,
                    CadTypes::GencadType& gencad, console::Console& console);
void convert_board(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                   console::Console& console);
void convert_footprints(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                        console::Console& console);
void convert_devices(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                     console::Console& console);
void convert_parts(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                   console::Console& console);
void convert_nets(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                  console::Console& console);

}  // namespace Marvane
