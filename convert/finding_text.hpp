// How findings read: one line of text each for people, made by the form kFindingKinds gives
// each kind, and the printing of a whole report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/report.hpp"
#include "text/code_page.hpp"
#include "text/progress.hpp"

namespace Marvane {

// At most this many findings are printed; the rest are counted.
inline constexpr std::size_t kFindingsShown = 20;

// The most bytes of findings' text a board view or report of a design read from `design_bytes`
// bytes holds: four a byte of the design, and 16 MB more. A finding repeats the names it is
// about, and a small file can give many findings on one long name.
std::uint64_t findings_text_bound(std::uint64_t design_bytes);

// `f`, a finding of `report`, as one line of text: names that are empty or hold a blank between
// double quotes, the control bytes of names shown as \xNN. With a code page, the names are read
// in it and the text is UTF-8; without one, names keep their bytes.
std::string finding_text(const consistency_report& report, const finding& f,
                         const textstr::code_page* names = nullptr);

// The field a replaced_name finding's name was written as: its second name, or when it has
// none the first as the writer writes it under the changes the finding counts.
std::string written_field(const consistency_report& report, const finding& f);

// What the check counted in the GenCAD design: "6 shapes, 10 components, 7 signals with 25 nodes".
std::string checked_counts(const consistency_report& report);

// `f` as the console shows it: indented, its severity, a colon and a blank, then its text
// ("  error: component R42: no shape \"\"").
std::string finding_line(const consistency_report& report, const finding& f,
                         const textstr::code_page* names = nullptr);

// What the read-back of the file written came to, as the counts line ends: "verified", "not
// verified", or empty when the file was not read back.
std::string_view read_back_text(const consistency_report& report);

// Prints the counts line (progress text, silent when quiet) and the findings (shown also when
// quiet): the kFindingsShown worst of them (errors, then warnings, then notes), in the order found,
// and the rest as one "... and N more" line.
void print_report(const consistency_report& report, progress::sink& sink,
                  const textstr::code_page* names = nullptr);

}  // namespace Marvane
