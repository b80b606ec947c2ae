// Loading a design file: the whole file as one text, up to the Ctrl-Z that old editors put at
// the end of a text file.
#pragma once

#include <string>
#include <string_view>

#include "text/storage.hpp"

namespace textstr {

inline constexpr char CtrlZ = '\x1a';

// The whole file as one text, up to (not including) the first Ctrl-Z. A path at which no
// regular file exists gives the empty text; a file that exists but cannot be read throws
// std::system_error naming the path.
std::string read_text_file(const std::string& path);

// A file's text as read_text_file gives it, read straight into a block of its own: no copy on
// the way and no clearing first.
class file_text {
 public:
  explicit file_text(const std::string& path, storage::pages advice = storage::pages::advised);
  file_text(const file_text&) = delete;
  file_text& operator=(const file_text&) = delete;

  // The text up to (not including) the first Ctrl-Z; valid as long as this object.
  std::string_view text() const { return text_; }
  // Gives up the block the text was read into (empty when there is none), for other use; the
  // text is then empty.
  storage::block release();

 private:
  storage::block data_;
  std::string grown_;  // the text of a file that grew while it was read
  std::string_view text_;
};

// The text with the Ctrl-Z cut applied: everything from the first Ctrl-Z on is dropped.
std::string_view cut_at_ctrl_z(std::string_view text);

}  // namespace textstr
