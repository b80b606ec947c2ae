// The two encodings a design's texts meet: the Windows code page the FreePCB editor writes them
// in, and UTF-8, which the system's paths and the program's JSON and SVG output use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textstr {

// The Unicode character of a Windows-1252 byte; U+FFFD for the five bytes the code page leaves
// undefined.
char32_t windows_1252(unsigned char byte);

// The length of the well-formed UTF-8 character that `s` begins with (1 for an ASCII byte), or 0
// when it begins with none (an empty text included).
std::size_t utf8_length(std::string_view s);

// True when `text` is well-formed UTF-8 throughout (the empty text is).
bool is_utf8(std::string_view text);

// `text` as UTF-8: kept as it is when it is UTF-8 already, else read as Windows-1252.
std::string to_utf8(std::string_view text);

// Appends the UTF-8 form of `c`, a character below U+10000, to `out`.
void append_utf8(std::string& out, char32_t c);

}  // namespace textstr
