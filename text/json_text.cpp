/*
 * Turns a text into a quoted JSON string in two steps: bytes that are not well-formed UTF-8 are
 * first converted whole through a code page, then one pass escapes the result byte by byte.
 */
#include "text/json_text.hpp"

#include "text/code_page.hpp"

namespace textstr {

namespace {

// Appends UTF-8 `text` as a JSON string.
void append_escaped(std::string& out, std::string_view text, bool in_html) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '"';
  for (const char ch : text) {
    // Unsigned, so that the bytes of a multi-byte character, 0x80 and up, pass the test against
    // 0x20 and are copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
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

}  // namespace

void append_json_string(std::string& out, std::string_view text, const code_page& names,
                        bool in_html) {
  if (is_utf8(text)) {
    append_escaped(out, text, in_html);
  } else {
    append_escaped(out, names.to_utf8(text), in_html);
  }
}

void append_json_string(std::string& out, std::string_view text, bool in_html) {
  if (is_utf8(text)) {
    append_escaped(out, text, in_html);
  } else {
    // The default code page is built only for a text that needs it, and anew on each such call.
    append_json_string(out, text, code_page(), in_html);
  }
}

}  // namespace textstr
