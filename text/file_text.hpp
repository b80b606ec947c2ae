// Loading a design file: the whole file as one text, up to the Ctrl-Z that old editors put at
// the end of a text file.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "memory/pages.hpp"

namespace textstr {

inline constexpr char CtrlZ = '\x1a';

// The most read from a pipe: a stream that gives more is refused rather than read for ever.
inline constexpr std::size_t kMostFromPipe = std::size_t{1} << 30;

// Whether a text ends at its first Ctrl-Z, as old editors' text files do, or is read whole.
enum class ctrl_z : bool { ends_text, kept };

// A path that is neither a regular file nor a pipe (a device, a socket), or a pipe that gives
// more than the bound: refused, its message naming the path and why.
class input_refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole file as one text, up to (not including) the first Ctrl-Z. A regular file is read to
// its end, whatever size it says it has; a pipe (a FIFO, process substitution) is read to its
// end up to `most_from_pipe` bytes. A path at which nothing exists, or a directory, gives the
// empty text; anything else throws input_refused, and a file that cannot be read throws
// std::system_error naming the path.
std::string read_text_file(const std::string& path, std::size_t most_from_pipe = kMostFromPipe);

// A file's text as read_text_file gives it (or whole, with ctrl_z::kept); a regular file is read
// straight into a block of its own: no copy on the way and no clearing first. A large one is
// read in pieces on several threads, each where it stands in the block.
class file_text {
 public:
  explicit file_text(const std::string& path, std::size_t most_from_pipe = kMostFromPipe,
                     storage::pages advice = storage::pages::advised,
                     ctrl_z end = ctrl_z::ends_text);
  file_text(const file_text&) = delete;
  file_text& operator=(const file_text&) = delete;

  // The text up to (not including) the first Ctrl-Z, or whole; valid as long as this object.
  std::string_view text() const { return text_; }
  // What textstr::line_ends_paired says of the text: known once a large file is read, since
  // its pieces are checked as they are read, else found now.
  bool line_ends_paired() const;
  // Gives up the block the text was read into (empty when there is none), for other use; the
  // text is then empty.
  storage::block release();

 private:
  storage::block data_;
  std::string grown_;  // the text of a file that grew while it was read, or of a pipe
  std::string_view text_;
  std::optional<bool> paired_;  // the text's line ends, when known from the reading
};

// What read_in_pieces read.
struct pieces_read {
  std::size_t filled = 0;  // bytes read from the file's start
  // The index of the first Ctrl-Z among them (looked for with ctrl_z::ends_text only), or npos.
  std::size_t first_ctrl_z = std::string_view::npos;
  bool paired = true;  // their line ends paired within, as textstr::line_ends_paired_within says
};

// Reads the first `size` bytes of the regular file open at `fd` into `data`, in pieces of a huge
// page on several threads, each where it stands in the file: each thread has the system clear
// the fresh pages it reads into, which is most of what loading a large file costs, and checks
// each stretch it read while the stretch is still in its cache. Gives what a reading from the
// start gives: the bytes up to the file's end, should it end before `size`. A read that fails
// throws std::system_error naming `path`. The file's offset is left as it was.
pieces_read read_in_pieces(int fd, const std::string& path, char* data, std::size_t size,
                           ctrl_z end);

// The text with the Ctrl-Z cut applied: everything from the first Ctrl-Z on is dropped.
std::string_view cut_at_ctrl_z(std::string_view text);

}  // namespace textstr
