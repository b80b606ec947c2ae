// The small text routines every reader and writer rests on. Texts are 8-bit; positions handed
// in and out are counted from 1, and 0 means "not found". No routine reports an error: bad
// input gives a defined result. Nothing here depends on the locale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace textstr {

inline constexpr char CR = '\r';
inline constexpr char LF = '\n';
inline constexpr char CtrlZ = '\x1a';

// The whole file as one text, up to (not including) the first Ctrl-Z. A path at which no
// regular file exists gives the empty text; a file that exists but cannot be read throws
// std::system_error naming the path.
std::string read_text_file(const std::string& path);

// A file's text as read_text_file gives it, read straight into a block of its own: no copy on
// the way and no clearing first.
class file_text {
 public:
  explicit file_text(const std::string& path);

  // The text up to (not including) the first Ctrl-Z; valid as long as this object.
  std::string_view text() const { return text_; }

 private:
  std::unique_ptr<char[]> data_;
  std::string grown_;  // the text of a file that grew while it was read
  std::string_view text_;
};

// The text with the Ctrl-Z cut applied: everything from the first Ctrl-Z on is dropped.
std::string_view cut_at_ctrl_z(std::string_view text);

// LF-only and CR-only line ends become CR LF: every LF not preceded by CR and every CR not
// followed by LF counts as a CR LF pair. Returns the text unchanged when it has none.
std::string normalize_line_ends(std::string text);

// True when the text has no line ends for normalize_line_ends to change.
bool line_ends_paired(std::string_view text);

// TAB, LF and CR become blanks, leading blanks go, and every run of blanks becomes one blank
// (one trailing blank may stay).
std::string collapse_blanks(std::string_view text);

// The result of split_fields: ten fields (numbered 1 to 10) and the number of fields found,
// which can exceed 10. The fields are views into the split text or into `buffer`, so they
// stay valid until the next split into this list, and as long as the split text lives.
struct field_list {
  static constexpr int kFields = 10;
  std::array<std::string_view, kFields> field{};
  int count = 0;
  std::string buffer;  // holds the collapsed text when it differs from the input

  // Field k (1 to 10); any other k gives the empty text.
  std::string_view operator[](int k) const {
    return k >= 1 && k <= kFields ? field[static_cast<std::size_t>(k - 1)] : std::string_view{};
  }
};

// Splits collapse_blanks(text) at `separator` into `fields`, trimming one blank at either end
// of every stored field. `text` must not be a view into `fields` itself.
void split_fields(std::string_view text, char separator, field_list& fields);

// A line "key: n1 n2 ..." as read_key_numbers gives it.
struct key_numbers {
  std::string_view key;  // the line's first field at the colon
  int count = 0;         // the number of fields after the colon, split at ' '; can exceed 10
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

// The line that starts at `position`, up to (not including) the next CR. Sets next_position to
// that CR's position plus 2 (the text's length plus 2 when there is no CR). A position below 1
// or beyond the text gives the empty line and leaves next_position unchanged.
std::string_view extract_line(std::string_view text, std::size_t position,
                              std::size_t& next_position);

// A decimal number: the correctly rounded double of a text of the form
// blanks* [+-] digits [. digits] [(E|e) [+-] digits]; any other text gives the whole number
// formed by the mantissa digits read before the first character that breaks the form.
double parse_real(std::string_view text);

// A 32-bit integer: blanks* [+-] then decimal digits, or hexadecimal digits after $, x, X, 0x
// or 0X. Any other text gives the unsigned magnitude of the digits read before the first
// character that breaks the form. Values beyond the 32-bit range saturate.
std::int32_t parse_int(std::string_view text);

std::string int_to_text(std::int64_t value);

// Appends the decimal text of `value` to `out`.
void append_int(std::string& out, std::int64_t value);

// `value` in fixed-point with `decimals` digits after the point, rounded half away from zero on
// its 18-significant-digit decimal expansion, right-aligned in 12 characters.
std::string real_to_text(int decimals, double value);

// Rounds a non-negative decimal text in fixed notation ("123.4567", "7") to `decimals` digits
// after the point, a first dropped digit of 5 or more rounding the magnitude up. Appends the
// result to `out`; with 0 decimals no point is written.
void append_rounded_decimal(std::string& out, std::string_view fixed, int decimals);

// The decimal expansion of a finite non-negative double to 18 significant digits, in fixed
// notation.
std::string significant_digits_18(double magnitude);

std::string blanks_to_underscores(std::string_view text);

}  // namespace textstr
