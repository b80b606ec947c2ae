// Loading a design file: the whole file as one text, up to the Ctrl-Z that old editors put at
// the end of a text file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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
  explicit file_text(const std::string& path);

  // The text up to (not including) the first Ctrl-Z; valid as long as this object.
  std::string_view text() const { return text_; }

 private:
  std::unique_ptr<char[]> data_;
  std::string grown_;  // the text of a file that grew while it was read
  std::string_view text_;
};

// The text with the Ctrl-Z cut applied: everything from the first Ctrl-Z on is dropped.
std::string_view cut_at_ctrl_z(std::string_view text);

}  // namespace textstr
