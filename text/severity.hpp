// How much a finding weighs, for every check of the program (a conversion's findings and those of
// a GenCAD file checked): an error (the file misleads a tool, or a reader refuses it), a warning
// (something is carried over changed, or some reader misreads it) or a note (worth knowing,
// nothing a tool relies on).
#pragma once

#include <cstdint>
#include <string_view>

namespace diagnostics {

enum class severity : std::uint8_t { error, warning, note };

// "error", "warning" or "note": the word of compiler-style messages and of JSON reports.
constexpr std::string_view severity_text(severity level) {
  return level == severity::error ? "error" : level == severity::warning ? "warning" : "note";
}

}  // namespace diagnostics
