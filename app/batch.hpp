// A batch: many designs converted at once, on several threads, one line a design as it
// finishes, then a total.
#pragma once

#include "app/command_line.hpp"
#include "app/console.hpp"
#include "app/front_end.hpp"

namespace front_end {

// The most conversions a batch runs at once, whatever -j asks.
inline constexpr int kMostAtOnce = 64;

// Converts the designs of the batch the command line names (plan_batch), cl.jobs at once (one
// per processor available when 0). Each design's line, its findings after its name and its
// errors (on `errors`) come together as it finishes; on a terminal a progress bar stands below
// them while the batch runs. Returns the worst of the designs' exit statuses: a failed design
// over findings under --fail-on over done. The designs' names are shown read in `names`.
int run_batch(const command_line& cl, console::Console& con, console::Console& errors,
              const environment& env, const textstr::code_page& names);

// The processors this process may run on.
int processors_available();

}  // namespace front_end
