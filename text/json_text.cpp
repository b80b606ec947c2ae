#include "text/json_text.hpp"

#include "text/code_page.hpp"

namespace textstr {

void append_json_string(std::string& out, std::string_view text, bool in_html) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const bool utf8 = is_utf8(text);
  out += '"';
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && !utf8) {
      append_utf8(out, windows_1252(c));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && !(in_html && c == '<')) {
      out += ch;
    } else if (c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') {
      // \b, \t, \n, \f and \r by their letters.
      out += '\\';
      out += "btn?fr"[c - '\b'];
    } else {
      out += "\\u00";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  out += '"';
}

}  // namespace textstr
