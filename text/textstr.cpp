#include "text/textstr.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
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

bool is_collapsible(char c) {
  return c == ' ' || c == '\t' || c == LF || c == CR;
}

void collapse_into(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  bool pending_blank = false;
  for (char c : text) {
    if (is_collapsible(c)) {
      pending_blank = !out.empty();
      continue;
    }
    if (pending_blank) out.push_back(' ');
    pending_blank = false;
    out.push_back(c);
  }
  if (pending_blank) out.push_back(' ');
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

// Asks the system to back a large, not yet written buffer with huge pages where it can: the
// input text is written once and read once, and faulting it in 4 KB pages costs more than
// copying it. Only advice: where the system declines, nothing changes.
void advise_huge_pages(char* data, std::size_t size) {
  constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
  if (size < 4 * kHuge) return;
  const auto start = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct fd_closer {
  int fd;
  ~fd_closer() { ::close(fd); }
};

}  // namespace

std::string read_text_file(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  // Reserved, not resized: the text is written once, by the reads, and not cleared first. The
  // size may have changed since stat: whatever there is gets read.
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  advise_huge_pages(text.data(), text.capacity());
  char chunk[1 << 17];
  while (!std::ferror(file.get()) && !std::feof(file.get())) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    text.append(chunk, n);
  }
  if (std::ferror(file.get())) {
    throw std::system_error(errno ? errno : EIO, std::generic_category(), "cannot read " + path);
  }
  text.resize(cut_at_ctrl_z(text).size());
  return text;
}

file_text::file_text(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  const fd_closer closer{fd};
  // Room for one byte more than the size seen: filling it means the file grew meanwhile.
  const std::size_t room = static_cast<std::size_t>(st.st_size) + 1;
  data_ = std::make_unique_for_overwrite<char[]>(room);
  advise_huge_pages(data_.get(), room);
  std::size_t filled = 0;
  while (filled < room) {
    const ssize_t n = ::read(fd, data_.get() + filled, room - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "cannot read " + path);
    }
    filled += static_cast<std::size_t>(n);
  }
  if (filled == room) {
    data_.reset();
    grown_ = read_text_file(path);
    text_ = grown_;
    return;
  }
  text_ = cut_at_ctrl_z(std::string_view(data_.get(), filled));
}

std::string_view cut_at_ctrl_z(std::string_view text) {
  const void* z = std::memchr(text.data(), CtrlZ, text.size());
  if (z == nullptr) return text;
  return text.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - text.data()));
}

namespace {

// True when every CR is followed by LF and every LF preceded by CR: when, at every pair of
// neighbours, "this is a CR" and "the next is an LF" agree. That test, folded with a plain OR,
// lets the compiler check many characters per step.
bool paired_throughout(std::string_view text) {
  const std::size_t n = text.size();
  if (n == 0) return true;
  if (text.front() == LF || text.back() == CR) return false;
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  constexpr std::size_t kBlock = 4096;  // stop soon after the first lone line end
  for (std::size_t from = 0; from + 1 < n; from += kBlock) {
    const std::size_t to = std::min(n - 1, from + kBlock);
    unsigned char lone = 0;
    for (std::size_t i = from; i < to; ++i) {
      lone |= static_cast<unsigned char>((t[i] == '\r') ^ (t[i + 1] == '\n'));
    }
    if (lone != 0) return false;
  }
  return true;
}

}  // namespace

std::string normalize_line_ends(std::string text) {
  if (paired_throughout(text)) return text;
  const std::size_t n = text.size();
  auto lone = [&](std::size_t i) {
    return (text[i] == LF && (i == 0 || text[i - 1] != CR)) ||
           (text[i] == CR && (i + 1 == n || text[i + 1] != LF));
  };
  std::size_t first = n;
  for (std::size_t i = 0; i < n; ++i) {
    if ((text[i] == LF || text[i] == CR) && lone(i)) {
      first = i;
      break;
    }
  }
  std::string out;
  out.reserve(n + n / 16 + 2);
  out.append(text, 0, first);
  for (std::size_t i = first; i < n; ++i) {
    char c = text[i];
    if ((c == LF || c == CR) && lone(i)) {
      out.push_back(CR);
      out.push_back(LF);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool line_ends_paired(std::string_view text) {
  return paired_throughout(text);
}

std::string collapse_blanks(std::string_view text) {
  std::string out;
  collapse_into(text, out);
  return out;
}

namespace {

// Splits `t` at `separator` as split_fields does once the text is collapsed. With `check` set
// it gives up, returning false, at the first TAB, CR, LF or second blank in a row: text that
// only a collapse makes splittable.
bool split_collapsed(std::string_view t, char separator, field_list& fields, bool check) {
  fields.field.fill(std::string_view{});
  int number = 1;
  std::size_t start = 0;
  auto store = [&](std::size_t end) {
    if (number > field_list::kFields) return;
    std::string_view f = t.substr(start, end - start);
    if (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    if (!f.empty() && f.back() == ' ') f.remove_suffix(1);
    fields.field[static_cast<std::size_t>(number - 1)] = f;
  };
  char previous = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (check && static_cast<unsigned char>(c) <= ' ' &&
        (c == ' ' ? previous == ' ' : c == '\t' || c == LF || c == CR)) {
      return false;
    }
    previous = c;
    if (c != separator) continue;
    store(i);
    if (number < std::numeric_limits<int>::max()) ++number;
    start = i + 1;
  }
  store(t.size());
  fields.count = number;
  return true;
}

}  // namespace

void split_fields(std::string_view text, char separator, field_list& fields) {
  // The collapse drops leading blanks; past them most lines (indented ones included) are
  // already collapsed and are split where they stand, in one pass and without a copy.
  std::size_t lead = 0;
  while (lead < text.size() && is_collapsible(text[lead])) ++lead;
  if (split_collapsed(text.substr(lead), separator, fields, true)) return;
  collapse_into(text, fields.buffer);
  split_collapsed(fields.buffer, separator, fields, false);
}

std::string_view extract_line(std::string_view text, std::size_t position,
                              std::size_t& next_position) {
  if (text.empty() || position < 1 || position > text.size()) return {};
  const std::size_t from = position - 1;
  const void* cr = std::memchr(text.data() + from, CR, text.size() - from);
  if (cr == nullptr) {
    next_position = text.size() + 2;
    return text.substr(from);
  }
  const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - text.data());
  next_position = at + 3;  // the CR's own position is at + 1
  return text.substr(from, at - from);
}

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
  for (; s != end; ++s) m = std::min(m * 10 + (*s - '0'), kIntLimit);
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
  magnitude = static_cast<std::int64_t>(std::min(m, static_cast<std::uint64_t>(kIntLimit)));
  return s;
}

// Reads numbers each after a single blank from `s` on, up to the CR that ends the line (which
// must lie within the text ending at `end`). Sets out.value and out.count and returns true when
// the line from `s` has that form and holds a number; otherwise returns false. Leaves `s` at the
// CR, or at the character that breaks the form.
bool read_numbers_at(const char*& s, const char* end, key_numbers& out) {
  out.value.fill(0);
  int count = 0;
  while (*s == ' ') {
    ++s;
    const bool negative = *s == '-';
    if (negative) ++s;
    if (!is_digit(*s)) return false;
    std::int64_t magnitude = 0;
    s = read_digits(s, end, magnitude);
    if (count < field_list::kFields) {
      out.value[static_cast<std::size_t>(count)] =
          static_cast<std::int32_t>(negative ? -magnitude : std::min(magnitude, kIntLimit - 1));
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
      if (magnitude > kLimit) magnitude = kLimit;
      ++digits;
    }
  } else {
    for (; i < n; ++i) {
      const int d = hex_value(text[i]);
      if (d < 0) break;
      magnitude = std::min<std::int64_t>(magnitude * base + d, kLimit);
      ++digits;
    }
  }
  constexpr std::int64_t kMax = kLimit - 1;
  if (digits > 0 && i == n) {
    if (negative) return static_cast<std::int32_t>(-magnitude);  // -2^31 at the most
    return static_cast<std::int32_t>(std::min(magnitude, kMax));
  }
  return static_cast<std::int32_t>(std::min(magnitude, kMax));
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

std::string significant_digits_18(double magnitude) {
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
  std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = sci.find('e');
  if (e == std::string_view::npos) return std::string(sci);  // inf or nan
  int exponent = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                  exponent);
  std::string mantissa;  // the 18 digits without the point
  for (char c : sci.substr(0, e)) {
    if (c != '.') mantissa.push_back(c);
  }
  std::string out;
  if (exponent < 0) {
    out = "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += mantissa;
  } else if (static_cast<std::size_t>(exponent) + 1 >= mantissa.size()) {
    out = mantissa;
    out.append(static_cast<std::size_t>(exponent) + 1 - mantissa.size(), '0');
  } else {
    out = mantissa.substr(0, static_cast<std::size_t>(exponent) + 1);
    out += '.';
    out += mantissa.substr(static_cast<std::size_t>(exponent) + 1);
  }
  return out;
}

void append_rounded_decimal(std::string& out, std::string_view fixed, int decimals) {
  const std::size_t point = fixed.find('.');
  std::string_view whole = fixed.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : fixed.substr(point + 1);
  if (whole.empty()) whole = "0";
  const auto keep = static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
  std::string digits(whole);
  for (std::size_t k = 0; k < keep; ++k) digits.push_back(k < fraction.size() ? fraction[k] : '0');
  if (keep < fraction.size() && fraction[keep] >= '5') {
    bool carry = true;
    for (std::size_t k = digits.size(); carry && k > 0; --k) {
      char& d = digits[k - 1];
      carry = d == '9';
      d = carry ? '0' : static_cast<char>(d + 1);
    }
    if (carry) digits.insert(digits.begin(), '1');  // 99.96 becomes 100.0
  }
  const std::size_t whole_size = digits.size() - keep;
  out.append(digits, 0, whole_size);
  if (keep > 0) {
    out.push_back('.');
    out.append(digits, whole_size, keep);
  }
}

std::string real_to_text(int decimals, double value) {
  std::string body;
  if (std::signbit(value) && value != 0.0) body.push_back('-');
  if (!std::isfinite(value)) {
    body += std::isnan(value) ? "NAN" : "INF";
  } else {
    append_rounded_decimal(body, significant_digits_18(std::fabs(value)), decimals);
  }
  if (body.size() >= 12) return body;
  return std::string(12 - body.size(), ' ') + body;
}

std::string blanks_to_underscores(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == ' ') c = '_';
  }
  return out;
}

}  // namespace textstr
