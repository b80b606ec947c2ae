// The numbers of one item of a design (a footprint, a part, a net, a board outline) as the
// readers read them, with what was wrong with them counted: numbers not written as numbers (read
// as the defined values of bad numbers) and numbers beyond the 32-bit range (held at its limits),
// so that the item's findings say how many, and show the first that is no number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fpcb/FPCBTypes.hpp"
#include "text/numbers.hpp"

namespace FpcbIO {

class number_check {
 public:
  // parse_int of `text`, noted.
  std::int32_t integer(std::string_view text) {
    textstr::number_fault fault = textstr::number_fault::none;
    const std::int32_t value = textstr::parse_int(text, fault);
    note(fault, text);
    return value;
  }
  // parse_real of `text`, noted.
  double real(std::string_view text) {
    textstr::number_fault fault = textstr::number_fault::none;
    const double value = textstr::parse_real(text, fault);
    note(fault, text);
    return value;
  }
  // Notes a number of `text` read with `fault`.
  void note(textstr::number_fault fault, std::string_view text) {
    if (fault == textstr::number_fault::clamped) ++clamped_;
    if (fault != textstr::number_fault::malformed) return;
    if (malformed_++ == 0) first_ = text.substr(0, kShown);
  }
  // Notes the faults of a line read whole.
  void note(const textstr::key_numbers& line) {
    clamped_ += line.clamped;
    if (line.malformed > 0 && malformed_ == 0) first_ = line.first_malformed.substr(0, kShown);
    malformed_ += line.malformed;
  }
  void note_clamped() { ++clamped_; }
  // Notes a size below 0 read as 0.
  void note_negative() { ++negative_; }

  // Adds what was noted to `design.faults` as the faults of item `item` of `subject`, and starts
  // afresh.
  void record(FPCBTypes::designtype& design, FPCBTypes::read_fault::in subject, std::size_t item) {
    using what = FPCBTypes::read_fault::what;
    if (negative_ > 0) {
      design.faults.push_back({subject == FPCBTypes::read_fault::in::nets
                                   ? what::negative_net_sizes
                                   : what::negative_pad_sizes,
                               item, negative_, subject});
    }
    if (malformed_ > 0) {
      design.faults.push_back({what::malformed_numbers, item, malformed_, subject});
      design.fault_texts.push_back(std::move(first_));
    }
    if (clamped_ > 0) design.faults.push_back({what::clamped_numbers, item, clamped_, subject});
    *this = {};
  }

 private:
  static constexpr std::size_t kShown = 40;  // characters of the first bad number kept
  std::int64_t malformed_ = 0, clamped_ = 0, negative_ = 0;
  std::string first_;
};

}  // namespace FpcbIO
