/*
 * Turns the tally of items cut short into one finding that names only the first.
 */
#include "fpcb/read_budget.hpp"

#include "text/numbers.hpp"

namespace FpcbIO {

void cut_short::record(FPCBTypes::designtype& design) const {
  if (items_ == 0) return;
  std::string finding = "the file declares more than it holds: ";
  textstr::append_int(finding, static_cast<std::int64_t>(items_));
  finding += ' ';
  finding += noun_;
  // One item gives "1 board outline", two give "2 board outlines".
  if (items_ != 1) finding += 's';
  finding += " cut short, the first \"";
  finding += first_;
  finding += '"';
  design.cut_short.push_back(std::move(finding));
}

}  // namespace FpcbIO
