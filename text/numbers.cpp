#include "text/numbers.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace textstr {

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of an accepted number that lies beyond the double range: infinity when its
// magnitude is large, zero when it is tiny.
double out_of_range_value(std::string_view text, std::size_t mantissa) {
  std::size_t i = mantissa;
  long long scale = 0;  // the decimal exponent of the first significant digit, roughly
  bool seen_digit = false, in_fraction = false;
  for (; i < text.size() && (is_digit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      in_fraction = true;
    } else if (!seen_digit && text[i] == '0') {
      if (in_fraction) --scale;
    } else {
      seen_digit = true;
      if (!in_fraction) ++scale;
    }
  }
  if (i < text.size()) {  // the exponent
    ++i;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    long long exponent = 0;
    for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1LL << 40);
    scale += negative ? -exponent : exponent;
  }
  return scale > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

}  // namespace

namespace {

// The characters of a key in its plain form.
constexpr std::array<bool, 256> kKeyCharacter = [] {
  std::array<bool, 256> key{};
  for (char c = 'a'; c <= 'z'; ++c) key[static_cast<unsigned char>(c)] = true;
  key['_'] = true;
  return key;
}();

constexpr std::int64_t kIntLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

// The value of the digits from `s` to `end` as parse_int accumulates it: saturating just above
// the int32 range.
std::int64_t saturated_digits(const char* s, const char* end) {
  std::int64_t m = 0;
  for (; s != end; ++s) m = std::min(m * 10 + (*s - '0'), kIntLimit + 1);
  return m;
}

// The eight characters at `s` as a little-endian word when they all belong to the text (which
// ends at `end`), else 0 (no digits).
std::uint64_t eight_bytes(const char* s, const char* end) {
  std::uint64_t word = 0;
  if (end - s >= 8) std::memcpy(&word, s, 8);
  return word;
}

// Reads the run of decimal digits at `s` (at least one, followed by a character that is no
// digit before `end`) and returns its end; `magnitude` receives its value as parse_int reads it.
const char* read_digits(const char* s, const char* end, std::int64_t& magnitude) {
  const char* const first = s;
  std::uint64_t m = static_cast<std::uint64_t>(*s++ - '0');
  // Held just beyond the 32-bit range: -2^31 is a number, and 2^31 + 1 no longer one of it.
  if (is_digit(*s)) {
    if constexpr (std::endian::native == std::endian::little) {
      // Eight characters in one step: digits become bytes 0 to 9, and a byte of 10 or more is
      // no digit. Adding 0x76 sets the top bit of exactly those below 0x80; a carry out of a byte
      // comes only from one at 0x8A or more, itself no digit, so the first non-digit is found.
      const std::uint64_t values = eight_bytes(s, end) ^ 0x3030303030303030U;
      const std::uint64_t others = ((values + 0x7676767676767676U) | values) & 0x8080808080808080U;
      const int n = std::countr_zero(others) / 8;  // 8 when all eight are digits
      if (n > 0) {
        // The n digits moved to the top bytes behind zeros, then combined in pairs, fours, eights.
        static constexpr std::uint64_t kPowers[] = {1,      10,      100,      1000,     10000,
                                                    100000, 1000000, 10000000, 100000000};
        std::uint64_t v = values << (8 * (8 - n));
        v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFU;
        v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFU;
        v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFU;
        m = m * kPowers[n] + v;
        s += n;
      }
    }
    for (; is_digit(*s); ++s) m = m * 10 + static_cast<std::uint64_t>(*s - '0');
    // Up to 19 digits fit; longer runs, rare, are read again with saturation on every digit.
    if (s - first > 19) {
      magnitude = saturated_digits(first, s);
      return s;
    }
  }
  magnitude = static_cast<std::int64_t>(std::min(m, static_cast<std::uint64_t>(kIntLimit + 1)));
  return s;
}

// Reads numbers each after a single blank from `s` on, up to the CR that ends the line (which
// must lie within the text ending at `end`). Sets out.value and out.count and returns true when
// the line from `s` has that form and holds a number; otherwise returns false. Leaves `s` at the
// CR, or at the character that breaks the form.
bool read_numbers_at(const char*& s, const char* end, key_numbers& out) {
  out.value.fill(0);
  out.clamped = 0;
  int count = 0;
  while (*s == ' ') {
    ++s;
    const bool negative = *s == '-';
    if (negative) ++s;
    if (!is_digit(*s)) return false;
    std::int64_t magnitude = 0;
    s = read_digits(s, end, magnitude);
    if (count < field_list::kFields) {
      const std::int64_t most = negative ? kIntLimit : kIntLimit - 1;
      if (magnitude > most) ++out.clamped;
      out.value[static_cast<std::size_t>(count)] = static_cast<std::int32_t>(
          negative ? -std::min(magnitude, most) : std::min(magnitude, most));
    }
    if (count < std::numeric_limits<int>::max()) ++count;
    if (*s == CR) {
      out.count = count;
      return true;
    }
  }
  return false;
}

}  // namespace

line_form read_key_numbers(std::string_view text, std::size_t from, key_numbers& out,
                           std::size_t& stop) {
  // Every scan below ends at the CR that ends the text at the latest.
  if (from >= text.size() || text.back() != CR) return line_form::other;
  const char* const begin = text.data();
  const char* s = begin + from;
  while (*s == ' ') ++s;
  const char* const key = s;
  while (kKeyCharacter[static_cast<unsigned char>(*s)]) ++s;
  if (*s != ':' || s == key) return line_form::other;
  out.key = std::string_view(key, static_cast<std::size_t>(s - key));
  ++s;
  const bool plain = read_numbers_at(s, begin + text.size(), out);
  stop = static_cast<std::size_t>(s - begin);
  return plain ? line_form::numbers : line_form::key;
}

bool read_plain_numbers(std::string_view text, std::size_t from, key_numbers& out,
                        std::size_t& stop) {
  if (from >= text.size() || text.back() != CR) return false;
  const char* s = text.data() + from;
  if (!read_numbers_at(s, text.data() + text.size(), out)) return false;
  stop = static_cast<std::size_t>(s - text.data());
  return true;
}

double parse_real(std::string_view text) {
  number_fault ignored = number_fault::none;
  return parse_real(text, ignored);
}

double parse_real(std::string_view text, number_fault& fault) {
  fault = number_fault::none;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t mantissa = i;
  std::string digits;  // the mantissa digits, for the fallback value
  auto take_digits = [&] {
    const std::size_t from = i;
    while (i < n && is_digit(text[i])) ++i;
    digits.append(text.substr(from, i - from));
  };
  take_digits();
  if (i < n && text[i] == '.') {
    ++i;
    take_digits();
  }
  bool accepted = !digits.empty();
  if (accepted && i < n && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t exponent_digits = j;
    while (j < n && is_digit(text[j])) ++j;
    if (j == exponent_digits) accepted = false;
    i = j;
  }
  if (!(accepted && i == n) && !text.empty()) fault = number_fault::malformed;
  if (accepted && i == n) {
    double value = 0;
    const char* first = text.data() + mantissa;
    const char* last = text.data() + n;
    auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) value = out_of_range_value(text, mantissa);
    return negative ? -value : value;
  }
  if (digits.empty()) return 0.0;
  double value = 0;
  auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
  return value;
}

std::int32_t parse_int(std::string_view text) {
  number_fault ignored = number_fault::none;
  return parse_int(text, ignored);
}

std::int32_t parse_int(std::string_view text, number_fault& fault) {
  fault = number_fault::none;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Accumulate with saturation just above the int32 range, so both limits stay reachable.
  std::int64_t magnitude = 0;
  std::size_t digits = 0;
  if (base == 10) {
    for (; i < n && is_digit(text[i]); ++i) {
      magnitude = magnitude * 10 + (text[i] - '0');
      if (magnitude > kLimit) magnitude = kLimit + 1;
      ++digits;
    }
  } else {
    for (; i < n; ++i) {
      const int d = hex_value(text[i]);
      if (d < 0) break;
      magnitude = std::min<std::int64_t>(magnitude * base + d, kLimit + 1);
      ++digits;
    }
  }
  constexpr std::int64_t kMax = kLimit - 1;
  if (digits > 0 && i == n) {
    if (magnitude > (negative ? kLimit : kMax)) fault = number_fault::clamped;
    if (negative) return static_cast<std::int32_t>(-std::min(magnitude, kLimit));  // -2^31
    return static_cast<std::int32_t>(std::min(magnitude, kMax));
  }
  if (!text.empty()) fault = number_fault::malformed;
  return static_cast<std::int32_t>(std::min(magnitude, kMax));
}

long double round_half_even(long double value) {
  long double whole = std::floor(value);
  const long double rest = value - whole;
  if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
  return whole;
}

void append_int(std::string& out, std::int64_t value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

std::string int_to_text(std::int64_t value) {
  std::string out;
  append_int(out, value);
  return out;
}

std::string counted(std::int64_t n, std::string_view noun) {
  std::string out = int_to_text(n);
  out += ' ';
  out += noun;
  if (n != 1) out += 's';
  return out;
}

}  // namespace textstr
