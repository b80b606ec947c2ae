// Plain, case-sensitive substring search as the section readers use it. Positions are 0-based
// indexes into the text, and std::string_view::npos means "not found", as in std::string_view.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "text/textstr.hpp"

namespace FpcbIO {

namespace search_detail {

// The characters of design files from the most common to the least, roughly as they occur in
// big boards; characters not listed are rarer still. A search looks for a key's least common
// character first, so that it stops at few places that cannot hold the key.
inline constexpr std::string_view kMostCommonFirst =
    " 0123\r\n5:46879tne-xvpcsg.i\"Uoa_rASCTNDREkufJhMl$FLdGVBIKHOmQPb/XWY%y@z+[]w\\j";

inline constexpr std::array<unsigned char, 256> kRarity = [] {
  std::array<unsigned char, 256> rarity{};
  rarity.fill(255);
  for (std::size_t i = 0; i < kMostCommonFirst.size(); ++i) {
    rarity[static_cast<unsigned char>(kMostCommonFirst[i])] = static_cast<unsigned char>(i);
  }
  return rarity;
}();

// The index in `key` of its least common character (the first of equals).
constexpr std::size_t rarest(std::string_view key) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < key.size(); ++i) {
    if (kRarity[static_cast<unsigned char>(key[i])] >
        kRarity[static_cast<unsigned char>(key[best])]) {
      best = i;
    }
  }
  return best;
}

// The index of the first occurrence of `key` (not empty) at or after index `from`, or npos.
// The occurrences are met in order as the key's `r`-th character is met in order.
inline std::size_t find_by(std::string_view text, std::string_view key, std::size_t from,
                           std::size_t r) {
  const char wanted = key[r];
  const std::size_t size = text.size();
  if (from > size || size - from < key.size()) return std::string_view::npos;
  // The candidates: every `wanted` that leaves room for the key around it.
  const std::size_t last = size - key.size() + r;  // the last index it may stand at
  for (std::size_t j = from + r; j <= last;) {
    const void* hit = std::memchr(text.data() + j, wanted, last + 1 - j);
    if (hit == nullptr) break;
    j = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (std::memcmp(text.data() + (j - r), key.data(), key.size()) == 0) return j - r;
    ++j;
  }
  return std::string_view::npos;
}

}  // namespace search_detail

// The index of the first occurrence of `key` that begins at or after index `from`, or npos: what
// text.find(key, from) gives, found faster.
inline std::size_t find_from(std::string_view text, std::string_view key, std::size_t from) {
  if (from > text.size()) return std::string_view::npos;
  if (key.empty()) return from;
  return search_detail::find_by(text, key, from, search_detail::rarest(key));
}

// The index at which the search for the items of the section that `marker` opens begins: the
// marker's own (no item key starts with '['), or 0 when the text lacks the marker, so that the
// items are then looked for from the start of the text.
inline std::size_t section_start(std::string_view text, std::string_view marker) {
  const std::size_t marker_at = find_from(text, marker, 0);
  return marker_at == std::string_view::npos ? 0 : marker_at;
}

// The index of the last occurrence of `key` in `text`, or npos: the forward search run over
// blocks taken from the end, so that the text after the last occurrence is read only once.
inline std::size_t find_last(std::string_view text, std::string_view key) {
  if (key.empty()) return text.size();
  constexpr std::size_t kBlock = std::size_t{1} << 16;
  const std::size_t r = search_detail::rarest(key);
  for (std::size_t end = text.size(); end > 0;) {
    const std::size_t begin = end > kBlock ? end - kBlock : 0;
    // Occurrences that begin in [begin, end); those beginning later were looked for before.
    const std::string_view block = text.substr(begin, end - begin + key.size() - 1);
    std::size_t last = std::string_view::npos;
    for (std::size_t at = 0;
         (at = search_detail::find_by(block, key, at, r)) != std::string_view::npos; ++at) {
      last = at;
    }
    if (last != std::string_view::npos) return begin + last;
    end = begin;
  }
  return std::string_view::npos;
}

// find_from for one key, remembering its last answer: a reader that searches the same key from
// ever later starts (once per item) then reads the text only once in all, however many items
// lack the key.
class key_finder {
 public:
  key_finder(std::string_view text, std::string_view key) : text_(text), key_(key) {}

  // find_from(text, key, from).
  std::size_t find(std::size_t from) {
    const bool reusable =
        searched_ && from >= last_from_ && (found_ == std::string_view::npos || found_ >= from);
    if (!reusable) {
      found_ = find_from(text_, key_, from);
      last_from_ = from;
      searched_ = true;
    }
    return found_;
  }

 private:
  std::string_view text_;
  std::string_view key_;
  std::size_t last_from_ = 0;
  std::size_t found_ = std::string_view::npos;
  bool searched_ = false;
};

// The line that starts at index `line_start` (as extract_line takes it) cut just before its
// `n`-th `separator`; empty for a start at or past the text's end. Splitting the cut line at
// `separator` gives the same first n fields as splitting the whole line, while reading only those
// fields: a line holding many keys then costs each key only the stretch up to the next
// separator, not the rest of the line.
inline std::string_view line_head(std::string_view text, std::size_t line_start, char separator,
                                  int n) {
  if (line_start >= text.size()) return {};
  int seen = 0;
  for (std::size_t i = line_start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == textstr::CR || (c == separator && ++seen == n)) {
      return text.substr(line_start, i - line_start);
    }
  }
  return text.substr(line_start);
}

}  // namespace FpcbIO
