// Reading a FreePCB design file into the FreePCB model: the file loaded as one text, then its
// sections read in the file's order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "fpcb/FPCBTypes.hpp"
#include "text/file_text.hpp"
#include "text/progress.hpp"

namespace FpcbIO {

// Announces and loads the design file at `path`, and then reads it, printing the reading
// progress. A path at which no file exists reads as the empty text; a file that cannot be read
// throws std::system_error. The text's and the model's large blocks are asked of the system as
// `advice` says.
textstr::file_text load_freepcb_file(const std::string& path, progress::sink& sink,
                                     storage::pages advice = storage::pages::advised);
FPCBTypes::designtype read_loaded_file(const textstr::file_text& file, progress::sink& sink,
                                       storage::pages advice = storage::pages::advised);

// Reads a design from the text of a file as loaded (the Ctrl-Z cut and the line-end repair are
// applied here), printing the reading progress; `path` is the name shown in the first line.
//
// A text of `split_from` characters or more has its footprints, board and parts read beside its
// nets, on a second thread; the model and the progress text are the same either way.
inline constexpr std::size_t kSplitReadingFrom = std::size_t{1} << 20;
FPCBTypes::designtype read_freepcb_text(std::string_view text, progress::sink& sink,
                                        std::string_view path = {},
                                        std::size_t split_from = kSplitReadingFrom);

}  // namespace FpcbIO
