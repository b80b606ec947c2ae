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

// The design `text` with every one of its section markers taken out: a damaged design whose
// lines are all still there.
inline std::string without_section_markers(std::string text) {
  for (const std::string_view marker : FPCBTypes::kSectionMarkers) {
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
      text.erase(at, marker.size());
    }
  }
  return text;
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
