// Plain, case-sensitive substring search as the section readers use it: positions are counted
// from 1 and 0 means "not found".
#pragma once

#include <cstddef>
#include <string_view>

namespace FpcbIO {

// The position of the first occurrence of `key` that begins at or after `start` (a start below
// 1 searches from the beginning), or 0.
inline std::size_t find_from(std::string_view text, std::string_view key, std::size_t start) {
  const std::size_t from = start < 1 ? 0 : start - 1;
  if (from > text.size()) return 0;
  const std::size_t at = text.find(key, from);
  return at == std::string_view::npos ? 0 : at + 1;
}

// find_from for one key, remembering its last answer: a reader that searches the same key from
// ever later starts (once per item) then reads the text only once in all, however many items
// lack the key.
class key_finder {
 public:
  key_finder(std::string_view text, std::string_view key) : text_(text), key_(key) {}

  std::size_t find(std::size_t start) {
    if (start < 1) start = 1;
    const bool reusable = searched_ && start >= last_start_ && (found_ == 0 || found_ >= start);
    if (!reusable) {
      found_ = find_from(text_, key_, start);
      last_start_ = start;
      searched_ = true;
    }
    return found_;
  }

 private:
  std::string_view text_;
  std::string_view key_;
  std::size_t last_start_ = 0;
  std::size_t found_ = 0;
  bool searched_ = false;
};

}  // namespace FpcbIO
