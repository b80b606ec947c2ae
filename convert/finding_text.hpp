// How findings read: one line of text each for people, a kind and the roles of its names for
// scripts, and the printing of a whole report.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "convert/report.hpp"
#include "text/progress.hpp"

namespace Marvane {

// At most this many findings are printed; the rest are counted.
inline constexpr std::size_t kFindingsShown = 20;

// The kind as a text for scripts ("missing_shape"), and the role of its name `k` ("component",
// "pin", ...); the role is empty for a text that is no name of the design (a read error's
// message).
std::string_view kind_text(finding_kind kind);
std::string_view name_role(finding_kind kind, std::size_t k);

// The finding as one line of text: names that are empty or hold a blank between double quotes,
// the control bytes of names shown as \xNN.
std::string finding_text(const finding& f);

// Prints the counts line (progress text, silent when quiet) and the findings (shown also when
// quiet), the findings beyond kFindingsShown as one "... and N more" line.
void print_report(const consistency_report& report, progress::sink& sink);

}  // namespace Marvane
