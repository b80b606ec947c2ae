// The designs of a batch and the files each one writes.
#pragma once

#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/design_run.hpp"

namespace front_end {

// The files a design of a batch writes: NAME.CAD in `output_dir`, or beside the design when it
// is empty; beside it NAME.svg with --svg and NAME.json with --report. Every name a batch
// writes is made here.
design_files batch_files(const std::string& design, const std::string& output_dir,
                         const command_line& cl);

struct batch_design {
  design_files files;
  // Why the design is not converted (its files are those of a design named before it); empty
  // when it is.
  std::string refused;
};

struct batch_plan {
  std::vector<batch_design> designs;  // in the order named, a folder's designs by name
  std::vector<std::string> notes;     // what the user is told first: folders without designs
  std::string error;                  // why the batch cannot run at all; empty when it can
  int error_status = exit_status::unusable;
};

// The designs the command line names, itself or through its folders (the files ending in
// ".fpc" in any case, not those of the folders inside), and their files; the output folder
// made when it does not exist yet. Two designs whose files would be the same (the same name in
// one folder, through whatever links) are not both converted: the later one is refused.
batch_plan plan_batch(const command_line& cl);

}  // namespace front_end
