// A bound on what one reader may create and scan for a text. Counts and positions in a design
// file are untrusted: a footprint may declare a million pins, and keys missing from many items
// make their searches share lines far ahead. Charging the text read again, or the bytes of the
// entries made, to a budget tied to the text's length keeps any file of n bytes at O(n) work
// and O(n) memory, while a well-formed file never comes near the bound.
#pragma once

#include <cstddef>
#include <string_view>

namespace FpcbIO {

class read_budget {
 public:
  // Room for every character of the text to be read a few times over (or, counted in bytes, for
  // entries a few times the text's size), plus a small allowance for a tiny text.
  explicit read_budget(std::string_view text, std::size_t per_character = 4,
                       std::size_t allowance = 256)
      : left_(per_character * text.size() + allowance) {}

  // Takes `units` when that many are left; otherwise takes nothing and says so.
  bool take(std::size_t units) {
    if (units > left_) return false;
    left_ -= units;
    return true;
  }
  // Gives up what is left: the reader stops creating entries from here on.
  void drain() { left_ = 0; }
  bool exhausted() const { return left_ == 0; }

 private:
  std::size_t left_;
};

}  // namespace FpcbIO
