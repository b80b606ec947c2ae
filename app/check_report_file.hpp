// The findings of `marvane --check` as a JSON file, for scripts and CI jobs.
#pragma once

#include <string>

#include "gencad/check_gencad.hpp"
#include "text/code_page.hpp"

namespace front_end {

// The report as JSON: the file checked under "gencad", the counts of its records and of its
// findings by severity under "checked", every finding kept under "findings" (its "line",
// "severity", "kind" and "message"), and under "not_listed" how many findings of each kind were
// found beyond those kept. Texts are UTF-8: the names read in the code page `names`.
std::string check_report_json(const std::string& path, const gencad_IO::check_findings& found,
                              const gencad_IO::check_counts& counts,
                              const textstr::code_page& names);

}  // namespace front_end
