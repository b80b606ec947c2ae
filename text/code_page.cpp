#include "text/code_page.hpp"

#include <iconv.h>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace textstr {

namespace {

constexpr std::string_view kReplacement = "\xef\xbf\xbd";  // U+FFFD in UTF-8

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

// The iconv converter from the code page to UTF-8; an iconv converter holds the state of the
// conversion under way, so one conversion uses it at a time.
struct code_page::converter {
  std::string name;
  iconv_t from = kNoConverter;
  std::mutex turn;

  ~converter() {
    if (from != kNoConverter) ::iconv_close(from);
  }

  // Appends the UTF-8 of `text`; the caller holds `turn`.
  void convert(std::string& out, std::string_view text) {
    ::iconv(from, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    char* in = const_cast<char*>(text.data());          // iconv reads through it, writing nothing
    std::size_t in_left = text.size();
    std::size_t at = out.size();
    out.resize(at + 3 * text.size() + 16);
    while (in_left > 0) {
      char* to = out.data() + at;
      std::size_t to_left = out.size() - at;
      const std::size_t done = ::iconv(from, &in, &in_left, &to, &to_left);
      const int error = errno;
      at = static_cast<std::size_t>(to - out.data());
      if (done != static_cast<std::size_t>(-1) || in_left == 0) break;
      if (error == E2BIG) {
        out.resize(2 * out.size());
        continue;
      }
      // EILSEQ (a byte the code page leaves undefined) or EINVAL (a sequence cut short at the
      // end): the byte is replaced and the conversion goes on after it.
      if (out.size() - at < kReplacement.size()) out.resize(out.size() + 16);
      std::copy(kReplacement.begin(), kReplacement.end(),
                out.begin() + static_cast<std::ptrdiff_t>(at));
      at += kReplacement.size();
      ++in;
      --in_left;
      ::iconv(from, nullptr, nullptr, nullptr, nullptr);
    }
    // A converter that holds a character back, to join it with a combining mark that may
    // follow (Windows-1258 does), gives it up at the end.
    if (out.size() - at < 16) out.resize(at + 16);
    char* to = out.data() + at;
    std::size_t to_left = out.size() - at;
    ::iconv(from, nullptr, nullptr, &to, &to_left);
    out.resize(static_cast<std::size_t>(to - out.data()));
  }
};

code_page::code_page(std::string_view name) : converter_(std::make_unique<converter>()) {
  converter_->name = std::string(name);
  // iconv takes an empty name for the locale's own, which is not the design's.
  if (!converter_->name.empty()) converter_->from = ::iconv_open("UTF-8", converter_->name.c_str());
  if (converter_->from == kNoConverter) {
    throw std::invalid_argument("unknown code page '" + converter_->name +
                                "' (iconv --list lists the names known; windows-1252, "
                                "windows-1251, cp866, koi8-r and utf-8 are some)");
  }
  // ASCII stays as it is in every code page a design may be in: the names' punctuation and
  // digits are read as ASCII everywhere else in the program.
  constexpr std::string_view kAscii = " \"#-.0123456789:AZ_az";
  std::string ascii;
  converter_->convert(ascii, kAscii);
  if (ascii != kAscii) {
    throw std::invalid_argument("the code page '" + converter_->name +
                                "' does not keep ASCII as it is; a design's names are not in it");
  }
}

code_page::~code_page() = default;

const std::string& code_page::name() const {
  return converter_->name;
}

void code_page::append_utf8(std::string& out, std::string_view text) const {
  if (is_utf8(text)) {
    out += text;
    return;
  }
  const std::lock_guard<std::mutex> hold(converter_->turn);
  converter_->convert(out, text);
}

std::string code_page::to_utf8(std::string_view text) const {
  std::string out;
  append_utf8(out, text);
  return out;
}

std::size_t utf8_length(std::string_view s) {
  if (s.empty()) return 0;
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // Leads 0xC0 and 0xC1 could only begin overlong forms; like stray continuation bytes they leave
  // n at 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  }
  // The order matters: the first two tests keep at(1) from reading past a one-byte text.
  if (n == 0 || s.size() < n || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if ((at(i) & 0xC0) != 0x80) return 0;
  }
  return n;
}

std::pair<char32_t, std::size_t> utf8_character(std::string_view s) {
  if (s.empty()) return {0, 0};
  const std::size_t n = utf8_length(s);
  if (n == 0) return {0xFFFD, 1};
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = static_cast<unsigned char>(s[0]) & kLeadBits[n];
  for (std::size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return {c, n};
}

bool is_utf8(std::string_view text) {
  // ASCII, which most names are, eight bytes at a time.
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  while (!text.empty()) {
    while (text.size() >= 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, text.data(), 8);
      if ((eight & kHighBits) != 0) break;
      text.remove_prefix(8);
    }
    if (text.empty()) break;
    const std::size_t n = utf8_length(text);
    if (n == 0) return false;
    text.remove_prefix(n);
  }
  return true;
}

}  // namespace textstr
