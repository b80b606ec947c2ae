// Reading and writing whole numbers and reals in design texts: the defined values of bad
// numbers, and the one-pass reading of the plain key lines that make up most of a design.
// Nothing here depends on the locale.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/textstr.hpp"

namespace textstr {

// A line "key: n1 n2 ..." as read_key_numbers gives it.
struct key_numbers {
  std::string_view key;  // the line's first field at the colon
  int count = 0;         // the number of fields after the colon, split at ' '; can exceed 10
  int clamped = 0;       // of fields 1 to 10, those beyond the 32-bit range (held at its limit)
  // Of fields 1 to 10, those not written as numbers, and the first of them: set by a caller that
  // reads a line of another form field by field (read_key_numbers reads numbers only).
  int malformed = 0;
  std::string_view first_malformed;
  std::array<std::int32_t, field_list::kFields> value{};  // fields 1 to 10; 0 past `count`

  // Number k (1 to 10); any other k gives 0.
  std::int32_t operator[](int k) const {
    return k >= 1 && k <= field_list::kFields ? value[static_cast<std::size_t>(k - 1)] : 0;
  }
};

// How much of a line read_key_numbers could read.
enum class line_form {
  other,    // nothing
  key,      // the key only
  numbers,  // the key and every number
};

// Reads the line of `text` that starts at index `from`, in one pass, when `text` ends with a CR
// (so that the line ends before a CR) and the line has the plain form of a key line: blanks, a
// key of lower-case letters and underscores, a colon, then one or more numbers each after a
// single blank, each an optional '-' and decimal digits. The result is then exactly what
// split_fields of the line at ':', split_fields of its field 2 at ' ' and parse_int of each
// field give: `out.key` is field 1, `out.count` the count of the second split, `out.value` the
// numbers. Sets `stop` to the index of the line's CR and returns line_form::numbers.
// A line whose key is plain but whose rest is not gives line_form::key, sets `out.key` only,
// and sets `stop` to an index at or before the line's CR from which no CR lies behind. Any
// other line, or a text that does not end with a CR, gives line_form::other and leaves `out`
// and `stop` unspecified.
line_form read_key_numbers(std::string_view text, std::size_t from, key_numbers& out,
                           std::size_t& stop);

// The numbers of a line from index `from` on, when `text` ends with a CR and the line from there
// to its CR is one or more numbers in the plain form of read_key_numbers, each after a single
// blank: then `out.count` and `out.value` are what split_fields of that stretch at ' ' and
// parse_int of each field give, `stop` is the index of the CR, and the result is true.
// Otherwise false, with `out` and `stop` unspecified; `out.key` is never changed.
bool read_plain_numbers(std::string_view text, std::size_t from, key_numbers& out,
                        std::size_t& stop);

// What reading one number found wrong with its text.
enum class number_fault : std::uint8_t {
  none,       // a number (or no text at all: a field that is missing)
  malformed,  // not of the number's form: the defined value of a bad number was read
  clamped,    // beyond the 32-bit range: held at its limit
};

// A decimal number: the correctly rounded double of a text of the form
// blanks* [+-] digits [. digits] [(E|e) [+-] digits]; any other text gives the whole number
// formed by the mantissa digits read before the first character that breaks the form.
double parse_real(std::string_view text);
// parse_real, setting `fault` to malformed when `text` is neither empty nor of the form, and to
// none otherwise.
double parse_real(std::string_view text, number_fault& fault);

// A 32-bit integer: blanks* [+-] then decimal digits, or hexadecimal digits after $, x, X, 0x
// or 0X. Any other text gives the unsigned magnitude of the digits read before the first
// character that breaks the form. Values beyond the 32-bit range saturate.
std::int32_t parse_int(std::string_view text);
// parse_int, setting `fault` to malformed when `text` is neither empty nor of the form, to
// clamped when it is of the form but beyond the 32-bit range, and to none otherwise.
std::int32_t parse_int(std::string_view text, number_fault& fault);

// The nearest whole number to a finite `value`, an exact half going to the even one, whatever
// the floating-point rounding mode is.
long double round_half_even(long double value);

// The decimal text of `value`: digits after a '-' when it is negative.
std::string int_to_text(std::int64_t value);

// `n` and the noun, with an s after it unless `n` is 1: "3 pins", "1 pin".
std::string counted(std::int64_t n, std::string_view noun);
// The same for a count of any integer type (a size, say), which is at most the int64 range.
template <std::integral Count>
requires(!std::same_as<Count, std::int64_t>) std::string counted(Count n, std::string_view noun) {
  return counted(static_cast<std::int64_t>(n), noun);
}

// Appends the decimal text of `value` to `out`.
void append_int(std::string& out, std::int64_t value);

}  // namespace textstr
