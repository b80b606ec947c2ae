#include <cstring>

#include "gencad/line_fields.hpp"
#include "text/control_bytes.hpp"

namespace gencad_IO {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;

// Whether one of the 8 bytes of `word` may lie outside printable ASCII (32 to 126): a line end,
// a control byte or a byte from 127 up. Never false when one does.
bool may_hold_special(std::uint64_t word) {
  return (((word - kOnes * 0x20) | (word + kOnes) | word) & kHighs) != 0;
}

std::string hex_byte(unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {'0', 'x', kHex[c >> 4], kHex[c & 15]};
}

}  // namespace

bool line_splitter::next(text_line& line) {
  const char* const text = text_.data();
  const char* const stop = text + text_.size();
  const char* const begin = text + pos_;
  if (begin >= stop) return false;
  // Eight bytes a step while they are all printable, then byte by byte to the line end.
  const char* p = begin;
  while (stop - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    if (may_hold_special(word)) break;
    p += 8;
  }
  bool clean = true;
  for (; p < stop && *p != '\n' && *p != '\r'; ++p) {
    if (!textstr::is_printable_ascii(static_cast<unsigned char>(*p))) clean = false;
  }
  const char* after = p + 1;
  const std::uint32_t number = number_ + 1;
  if (p == stop) {
    after = stop;
    marks_.unended = number;
  } else if (*p == '\r') {
    if (stop - p >= 2 && p[1] == '\n') {
      after = p + 2;
    } else if (stop - p >= 3 && p[1] == '\r' && p[2] == '\n') {
      after = p + 3;
      if (marks_.cr_cr_lf == 0) marks_.cr_cr_lf = number;
    } else if (marks_.bare_cr == 0) {
      marks_.bare_cr = number;
    }
  }
  line.text = std::string_view(begin, static_cast<std::size_t>(p - begin));
  line.clean = clean;
  line.number = number_ = number;
  pos_ = static_cast<std::size_t>(after - text);
  return true;
}

void note_bytes(const text_line& line, check_findings& findings) {
  bool control = false, tab = false, high = false;
  for (const char ch : line.text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t' && !tab) {
      tab = true;
      findings.add(check_kind::tab, line.number);
    } else if (textstr::is_control_byte(c) && c != '\t' && !control) {
      control = true;
      findings.add(check_kind::control_byte, line.number, {hex_byte(c)});
    } else if (c >= 128 && !high) {
      high = true;
      findings.add(check_kind::high_byte, line.number, {hex_byte(c)});
    }
  }
}

}  // namespace gencad_IO
