// The check's findings as a JSON file, for scripts and CI jobs.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "convert/report.hpp"
#include "gencad/staged_file.hpp"

namespace front_end {

// Writes the report to `path` as JSON, complete or not at all: the design and the GenCAD file,
// the counts of the ">Checked:" line under "checked", and under "findings" every finding, each
// with its "kind", its "severity", its "message" and its "names" (an object from the role a name
// plays to the name). Texts are UTF-8: those that are not UTF-8 already, the design's names in
// its Windows code page, are read as Windows-1252. The file is written as it is made, a few
// findings at a time: its text is never held whole. Failures throw std::system_error reading
// "cannot write " and the path.
void write_report(const std::string& path, const std::string& design, const std::string& gencad,
                  const Marvane::consistency_report& report,
                  gencad_IO::temporary_files* temporaries);

// The same report written to `to`, standard output, as it is made. Failures throw
// std::system_error reading "cannot write standard output".
void write_report(std::ostream& to, const std::string& design, const std::string& gencad,
                  const Marvane::consistency_report& report);

// Writes `piece` to `to`, standard output; throws std::system_error reading "cannot write
// standard output" when the stream fails.
void write_standard_output(std::ostream& to, std::string_view piece);

}  // namespace front_end
