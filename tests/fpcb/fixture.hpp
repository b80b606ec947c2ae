// Helpers for the reader tests: fixtures are written with "\n" line ends and turned into the
// CR LF text that design files hold.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "fpcb/FPCBTypes.hpp"
#include "text/progress.hpp"

namespace FpcbIO::testing {

inline std::string crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// What one section reader made of a text, and what it printed.
struct section_result {
  FPCBTypes::designtype design;
  std::string console;
};

template <typename Reader>
section_result run_section(Reader reader, std::string_view text) {
  std::ostringstream out;
  progress::stream_sink console(out);
  section_result result;
  reader(text, result.design, console);
  result.console = out.str();
  return result;
}

}  // namespace FpcbIO::testing
