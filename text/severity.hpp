// How much a finding weighs, for every check of the program: an error (the file is wrong, or a
// reader refuses it), a warning (some reader misreads it or refuses it) or a note (worth
// knowing, nothing wrong).
#pragma once

#include <cstdint>
#include <string_view>

namespace diagnostics {

enum class severity : std::uint8_t { error, warning, note };

// "error", "warning" or "note": the word of compiler-style messages and of JSON reports.
constexpr std::string_view severity_name(severity s) {
  switch (s) {
    case severity::error:
      return "error";
    case severity::warning:
      return "warning";
    case severity::note:
      return "note";
  }
  return "note";
}

}  // namespace diagnostics
