// The conversion: one FreePCB design in, one GenCAD design out, stage by stage.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/convert_header.hpp"
#include "convert/report.hpp"
#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "gencad/staged_file.hpp"
#include "gencad/svg.hpp"
#include "text/code_page.hpp"
#include "text/progress.hpp"

namespace Marvane {

struct run_options {
  bool strict = false;   // GenCAD 1.4 to the letter: no CADID line, free texts always quoted
  bool verify = true;    // read the file written back and compare it with the design
  std::string svg_path;  // when not empty, also draw the converted board there
  gencad_IO::svg_theme svg_theme = gencad_IO::svg_theme::light;  // the picture's colours
  std::string file_date;  // when the input file was last changed, as the header records it
  // How the input text's and the models' large blocks are asked of the system.
  storage::pages pages = storage::pages::advised;
  // Told of the files being written while they are temporary; none when null.
  gencad_IO::temporary_files* temporaries = nullptr;
  // When set, the picture is handed to it in pieces, in order, in place of a file; svg_path
  // then only names it in the progress text.
  std::function<void(std::string_view)> svg_output = nullptr;
  std::string html_path{};  // when not empty, also write the board view there
  // When set, the board view is handed to it in pieces in place of a file, as the picture is.
  std::function<void(std::string_view)> html_output = nullptr;
  // The code page the design's names are shown in (printed findings, the picture's texts): read
  // in it as UTF-8; without one, findings show the names' bytes and the picture reads them as
  // Windows-1252. The GenCAD file keeps the bytes either way.
  const textstr::code_page* names = nullptr;
};

// A step after the GenCAD file was written that failed: "the check", "the drawing" or "the board
// view", and why.
struct step_failure {
  std::string_view step;
  std::exception_ptr error;
};

struct conversion_result {
  bool checked = false;  // the check ran to its end: `report` holds what it found
  consistency_report report;
  std::uint64_t design_bytes = 0;  // the size of the design read
  // The steps that failed once the GenCAD file was complete, in order; none when all went well.
  std::vector<step_failure> failures;
};

// Reads the design at `input_path`, converts it, writes the GenCAD file to `output_path`, checks
// the two designs against each other and, when asked, draws the board and writes its board view
// (with the findings, the picture's too). Progress goes to `sink`.
// Failures up to the GenCAD file being complete propagate (input/output ones as
// std::system_error; an input that is no design, holding none of its lines, or that cannot be
// read as a file, see read_text_file, as textstr::input_refused before anything is written);
// failures after it are returned, so that the caller can say that the file was written.
conversion_result run_conversion(const std::string& input_path, const std::string& output_path,
                                 progress::sink& sink, const run_options& options = {});

// Adds to `report` a finding for each kind of thing the picture left out, and prints it to
// `sink` as the report's findings are printed. The findings refer to the cut's names.
void add_picture_cut(consistency_report& report, const gencad_IO::picture_cut& cut,
                     progress::sink& sink, const textstr::code_page* names = nullptr);

// Throws textstr::input_refused, naming `input_path`, when `design` holds none of a design's
// lines, section markers or lines its readers found by their own keywords: the text read was no
// design.
void refuse_non_design(const std::string& input_path, const FPCBTypes::designtype& design);

// Runs the conversion stages, header to nets, on a design that has been read.
// The GenCAD model's records fill `room` first (the input text's block, say, once read).
CadTypes::GencadType convert_design(const header_facts& facts, const FPCBTypes::designtype& design,
                                    progress::sink& sink, storage::block room = {});

}  // namespace Marvane
