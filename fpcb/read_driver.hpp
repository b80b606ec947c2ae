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

// Announces the design file at `path` (the reading progress's first line) and returns its text,
// loaded, for read_loaded_file. A path at which no file exists reads as the empty text; a file that
// cannot be read throws std::system_error, and one that is neither a file nor a pipe
// textstr::input_refused. The text's large blocks are asked of the system as `advice` says.
textstr::file_text load_freepcb_file(const std::string& path, progress::sink& sink,
                                     storage::pages advice = storage::pages::advised);
// The design in a text that load_freepcb_file returned, as read_freepcb_text reads it (without
// its first line); the model's large blocks are asked of the system as `advice` says. The model
// does not refer to the text: `file` may go, or give its block to another model, afterwards.
FPCBTypes::designtype read_loaded_file(const textstr::file_text& file, progress::sink& sink,
                                       storage::pages advice = storage::pages::advised);

// Reads a design from the text of a file as loaded (the Ctrl-Z cut and the line-end repair are
// applied here), printing the reading progress; `path` is the name shown in the first line.
//
// A text of `split_from` characters or more has its footprints, board and parts read beside its
// nets, on a second thread; the model and the progress text are the same either way. The threads
// share only the text, which both read: each side fills a model of its own and writes its
// progress into a text of its own, and the calling thread joins them in file order
// (FPCBTypes::adopt_nets) once both are done. `sink` is written on the calling thread alone.
//
// Read so, a nets section of more than `net_piece` characters is read in pieces of at most that
// many, at most kMostNetPieces of them (read_nets), each on a thread of its own.
inline constexpr std::size_t kSplitReadingFrom = std::size_t{1} << 20;
inline constexpr std::size_t kNetPieceSize = std::size_t{32} << 20;
FPCBTypes::designtype read_freepcb_text(std::string_view text, progress::sink& sink,
                                        std::string_view path = {},
                                        std::size_t split_from = kSplitReadingFrom,
                                        std::size_t net_piece = kNetPieceSize);

}  // namespace FpcbIO
