// The bytes no text shown or written may carry as they are, the C0 controls and DEL, and how
// they are shown: as \xNN, so that no name or path can steer a terminal or break a line.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace textstr {

// True for a byte below 32, or 127.
constexpr bool is_control_byte(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F;
}

// True for the bytes 32 to 126, which every escaping form writes as they are unless it names them.
constexpr bool is_printable_ascii(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F;
}

// A byte and the text an escaping form (XML, C strings) writes in its place.
struct named_escape {
  char byte;
  std::string_view text;
};

// The text `escapes` names for `byte`, or an empty text when it names none.
constexpr std::string_view escape_of(char byte, std::span<const named_escape> escapes) {
  for (const named_escape& e : escapes) {
    if (e.byte == byte) return e.text;
  }
  return {};
}

// Appends `byte` as \x and two lower-case hexadecimal digits.
inline void append_hex_escape(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

// Appends `text` with each control byte as \xNN.
inline void append_controls_escaped(std::string& out, std::string_view text) {
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (is_control_byte(byte)) {
      append_hex_escape(out, byte);
    } else {
      out += ch;
    }
  }
}

// Appends the name `text` as a message shows it: its control bytes as \xNN, and between double
// quotes when it is empty or holds a blank, so that it still reads as one name.
inline void append_name_shown(std::string& out, std::string_view text) {
  const bool quoted = text.empty() || text.find(' ') != std::string_view::npos;
  if (quoted) out += '"';
  append_controls_escaped(out, text);
  if (quoted) out += '"';
}

}  // namespace textstr
