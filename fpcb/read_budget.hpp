// A bound on what one reader may create and scan for a text. Counts and positions in a design
// file are untrusted: a footprint may declare a million pins, and keys missing from many items
// make their searches share lines far ahead. Charging the text read again, or the bytes of the
// entries made, to a budget tied to the text's length keeps any file of n bytes at O(n) work
// and O(n) memory, while a well-formed file never comes near the bound.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "fpcb/FPCBTypes.hpp"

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
    if (units > left_) {
      ++refusals_;
      return false;
    }
    left_ -= units;
    return true;
  }
  // Gives up what is left: the reader stops creating entries from here on.
  void drain() {
    left_ = 0;
    ++refusals_;
  }
  bool exhausted() const { return left_ == 0; }
  // How often the budget has refused or been given up: a reader compares the count before and
  // after an item to learn whether the item was cut short.
  std::size_t refusals() const { return refusals_; }

 private:
  std::size_t left_;
  std::size_t refusals_ = 0;
};

// The items of one section that the budget cut short, for one finding once the section is read:
// nothing a file declares is left out without a word.
class cut_short {
 public:
  explicit cut_short(std::string_view noun) : noun_(noun) {}

  // Notes the item `name` when the budget refused something since `refusals_before`.
  void note(const read_budget& budget, std::size_t refusals_before, std::string_view name) {
    note(budget.refusals(), refusals_before, name);
  }
  // The same, given the refusals of the budgets now.
  void note(std::size_t refusals_now, std::size_t refusals_before, std::string_view name) {
    if (refusals_now == refusals_before) return;
    if (items_++ == 0) first_ = name;
  }
  // Adds one text to `design.cut_short` when any item was cut short: how many, and the first
  // one's name.
  void record(FPCBTypes::designtype& design) const;

 private:
  std::string_view noun_;
  std::size_t items_ = 0;
  std::string first_;
};

}  // namespace FpcbIO
