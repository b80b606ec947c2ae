// Reading a design file in one call, for tests: the program loads and reads in two steps so
// that the text's block can be handed on between them (see run_conversion).
#pragma once

#include <string>

#include "fpcb/FPCBTypes.hpp"
#include "memory/pages.hpp"
#include "text/progress.hpp"

namespace FpcbIO {

// Loads the design at `path` and reads it, printing the reading progress, as
// load_freepcb_file and read_loaded_file do.
FPCBTypes::designtype read_freepcb_file(const std::string& path, progress::sink& sink,
                                        storage::pages advice = storage::pages::advised);

}  // namespace FpcbIO
