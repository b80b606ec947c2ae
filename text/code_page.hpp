// The two encodings a design's texts meet: the code page the FreePCB editor wrote them in (a
// Windows code page, as the editor's system had it), and UTF-8, which the console, the JSON
// report and the SVG picture show them in. The conversion is the C library's (iconv); the
// GenCAD file keeps the design's own bytes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace textstr {

// A code page that design texts are read in. Thread-safe: threads may share one; their
// conversions take turns.
class code_page {
 public:
  static constexpr std::string_view kDefault = "windows-1252";

  // The code page iconv knows by `name` ("windows-1251", "cp866", "koi8-r", "utf-8", in any
  // case). Throws std::invalid_argument, with a message that names it, when iconv knows no such
  // code page or the code page does not keep ASCII as it is (UTF-16, EBCDIC).
  explicit code_page(std::string_view name = kDefault);
  code_page(const code_page&) = delete;
  code_page& operator=(const code_page&) = delete;
  ~code_page();

  const std::string& name() const;

  // Appends `text` as UTF-8: a text that is well-formed UTF-8 already (pure ASCII included) as
  // it is, another one read in this code page, each byte or sequence the code page leaves
  // undefined as U+FFFD. Always well-formed UTF-8; linear in the text.
  void append_utf8(std::string& out, std::string_view text) const;
  std::string to_utf8(std::string_view text) const;

 private:
  struct converter;
  std::unique_ptr<converter> converter_;
};

// The length of the well-formed UTF-8 character that `s` begins with (1 for an ASCII byte), or 0
// when it begins with none (an empty text included).
std::size_t utf8_length(std::string_view s);

// The character that `s` begins with and its length in bytes, `s` being UTF-8: (U+FFFD, 1) where
// no well-formed character begins; (0, 0) for the empty text.
std::pair<char32_t, std::size_t> utf8_character(std::string_view s);

// True when `text` is well-formed UTF-8 throughout (the empty text is).
bool is_utf8(std::string_view text);

}  // namespace textstr
