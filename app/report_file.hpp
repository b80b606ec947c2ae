// The check's findings as a JSON file, for scripts and CI jobs.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>

#include "convert/report.hpp"
#include "gencad/staged_file.hpp"
#include "text/code_page.hpp"

namespace front_end {

// The version of the report's form, its "format": raised when a field changes meaning or goes.
inline constexpr std::int64_t kReportFormat = 1;

// What a report tells of one design.
struct report_facts {
  std::string_view design;  // the design's path
  std::string_view gencad;  // the GenCAD file's path
  bool written = false;     // the GenCAD file was written, complete
  std::string_view error;   // why the conversion stopped, when it did
  // The check's counts and findings; none when the check did not run.
  const Marvane::consistency_report* report = nullptr;
  // The code page the design's names are in; Windows-1252 when none.
  const textstr::code_page* names = nullptr;
  // The most bytes of the findings' text the report holds (Marvane::findings_text_bound of the
  // design's size, say): the findings from the first that does not fit on are left out.
  std::uint64_t findings_bound = std::numeric_limits<std::uint64_t>::max();
};

// Writes the report to `path` as JSON, complete or not at all: its "format" (kReportFormat), the
// "design" and the "gencad" file with whether it was "written" (and the "error" that stopped the
// conversion, if one did), the counts of the ">Checked:" line, what the read-back of the file
// came to ("read_back": "verified", "differs" or "skipped") and the counts of the findings of
// each severity under "checked" (null when the check did not run), and under "findings" every
// finding, each with its "kind", its "severity", its "count" (of the things it is about: 1 for
// a kind that counts nothing; with a "total" for a kind that counts out of one), its "message"
// and its "names" (an object from the role a name plays to the name, or to a list of names for
// a kind that names several in one role), as many as fit in the facts' findings_bound, in order;
// when some do not, "unlisted_findings" ends the report with how many were left out. Texts are
// UTF-8: those that are not UTF-8 already, the design's names, are read in the facts' code page.
// The file is written as it is made, a few findings at a time: its text is never held whole.
// Returns how many findings were left out. Failures throw std::system_error reading "cannot write "
// and the path.
std::size_t write_report(const std::string& path, const report_facts& facts,
                         gencad_IO::temporary_files* temporaries);

// The same report written to `to`, standard output, as it is made. Failures throw
// std::system_error reading "cannot write standard output". Returns how many findings were left
// out.
std::size_t write_report(std::ostream& to, const report_facts& facts);

// Writes `piece` to `to`, standard output; throws std::system_error reading "cannot write
// standard output" when the stream fails.
void write_standard_output(std::ostream& to, std::string_view piece);

}  // namespace front_end
