// `marvane --check FILE.CAD`: a GenCAD file from any tool checked without converting anything.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "gencad/staged_file.hpp"
#include "text/code_page.hpp"
#include "text/severity.hpp"

namespace front_end {

struct check_request {
  std::string path;         // the GenCAD file
  std::string report_path;  // the findings as JSON there too, when not empty
  std::string design_path;  // the design to compare the file with, when not empty
  bool quiet = false;       // the findings only, without the counts
  // Exit status 3 for a finding of this severity or worse; without it, for an error.
  std::optional<diagnostics::severity> fail_on;
  // The code page the file's names are read in for the console and the report; Windows-1252
  // when null.
  const textstr::code_page* names = nullptr;
};

// Reads the file, prints every finding compiler style ("FILE:LINE: error: ..."), in the order of
// their lines, then the counts of its records and findings, and writes the report when asked.
// Returns the exit status: 0 no error found, 3 errors found (or findings of `fail_on`), 2 no such
// file, 1 the file cannot be read, the report cannot be written or would replace the file or
// its design, or the findings cannot be printed (said on `err`).
int run_check(const check_request& request, std::ostream& out, std::ostream& err,
              gencad_IO::temporary_files* temporaries);

}  // namespace front_end
