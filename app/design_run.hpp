// One design's conversion with the files the command line asks for: the GenCAD file, and the
// picture, report and board view when wanted. The same for a single design and for each design of a
// batch.
#pragma once

#include <exception>
#include <iosfwd>
#include <string>

#include "app/command_line.hpp"
#include "app/front_end.hpp"
#include "convert/run_conversion.hpp"
#include "text/code_page.hpp"
#include "text/progress.hpp"

namespace front_end {

// The files of one design's conversion; a picture, report or board view not wanted is empty, "-"
// is standard output.
struct design_files {
  std::string design;  // the FreePCB design read
  std::string gencad;  // the GenCAD file written
  std::string picture;
  std::string report;
  std::string view;  // the board view
};

// Why the files cannot be written as named (an output that is the design, a picture, report or
// board view that is the design, the output or another of them, under any alias); empty when
// they can.
std::string refusal(const design_files& files);

struct design_run {
  int status = exit_status::done;  // the design's exit status
  bool written = false;            // the GenCAD file is complete
  bool picture_written = false;    // and so is the picture, when one was wanted
  bool report_written = false;     // and the report
  bool view_written = false;       // and the board view
  // What failed, as the user is told: after "GenCAD file written" once it was written; empty
  // when nothing failed.
  std::string failure;
  Marvane::conversion_result result;
};

// Converts the design, progress to `sink`, draws its picture and writes its report and board
// view, as the command line asks; one of them on standard output goes to `out`. The design's
// names are shown read in `names`. Never throws.
design_run convert_design_files(const design_files& files, const command_line& cl,
                                progress::sink& sink, const environment& env, std::ostream& out,
                                const textstr::code_page& names);

// The text of a failed write to standard output, from its errno value.
std::string write_error_text(int error);

}  // namespace front_end
