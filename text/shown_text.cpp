/*
 * Appends to `out` in one pass over the bytes, with the quotes decided beforehand.
 */
#include "text/shown_text.hpp"

namespace textstr {

void append_shown(std::string& out, std::string_view text, bool name) {
  static constexpr char kHex[] = "0123456789abcdef";
  const bool quoted = name && (text.empty() || text.find(' ') != std::string_view::npos);
  if (quoted) out += '"';
  for (const char ch : text) {
    // Left as a signed char, a byte above 127 would pass for a control byte.
    const auto c = static_cast<unsigned char>(ch);
    if (c < ' ' || c == 127) {
      out += "\\x";
      // High digit first: a line feed, 10, gives 0 then a.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  if (quoted) out += '"';
}

}  // namespace textstr
