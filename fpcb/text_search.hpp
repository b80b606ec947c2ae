// Plain, case-sensitive substring search as the section readers use it: positions are counted
// from 1 and 0 means "not found".
#pragma once

#include <cstddef>
#include <string_view>

#include "text/textstr.hpp"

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

// The line at `position` (as extract_line takes it) cut just before its `n`-th `separator`.
// Splitting the cut line at `separator` gives the same first n fields as splitting the whole
// line, while reading only those fields: a line holding many keys then costs each key only the
// stretch up to the next separator, not the rest of the line.
inline std::string_view line_head(std::string_view text, std::size_t position, char separator,
                                  int n) {
  if (position < 1 || position > text.size()) return {};
  const std::size_t from = position - 1;
  const char stops[] = {separator, textstr::CR};
  std::size_t i = from;
  for (int seen = 0;; ++i) {
    i = text.find_first_of(std::string_view(stops, 2), i);
    if (i == std::string_view::npos) return text.substr(from);
    if (text[i] == textstr::CR || ++seen == n) return text.substr(from, i - from);
  }
}

}  // namespace FpcbIO
