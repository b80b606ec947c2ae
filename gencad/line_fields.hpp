// The lines of a GenCAD text and the fields of each: line ends of any kind, quoted texts with
// the standard's \" escape, numbers, and every finding about how a line is written (bytes,
// blanks, quotes, field counts and types), each at its line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gencad/check_findings.hpp"
#include "gencad/line_forms.hpp"

namespace gencad_IO {

// One line of the text, without its line end.
struct text_line {
  std::string_view text;
  std::uint32_t number = 0;  // counted from 1
  bool clean = false;        // every byte printable ASCII (32 to 126)
};

// Where a text has the line ends some reader refuses, each the first time: the line numbers, 0
// for none.
struct line_end_marks {
  std::uint32_t bare_cr = 0;   // a CR alone
  std::uint32_t cr_cr_lf = 0;  // CR CR LF
  std::uint32_t unended = 0;   // the last line, which has no line end
};

// Walks the lines of a text: a line ends at LF, CR LF, CR CR LF or a CR alone.
class line_splitter {
 public:
  explicit line_splitter(std::string_view text) : text_(text) {}
  // The next line; false at the end of the text.
  bool next(text_line& line);
  std::uint32_t lines_read() const { return number_; }
  const line_end_marks& marks() const { return marks_; }
  // Where the next line starts.
  std::size_t position() const { return pos_; }
  // Goes on at `to`, a line start, past `lines` lines with the line ends of `passed` (lines
  // counted from the first passed).
  void jump(std::size_t to, std::uint32_t lines, const line_end_marks& passed) {
    const auto note = [&](std::uint32_t& first, std::uint32_t line) {
      if (first == 0 && line != 0) first = number_ + line;
    };
    note(marks_.bare_cr, passed.bare_cr);
    note(marks_.cr_cr_lf, passed.cr_cr_lf);
    note(marks_.unended, passed.unended);
    pos_ = to;
    number_ += lines;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::uint32_t number_ = 0;
  line_end_marks marks_;
};

inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                          1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// A number as written: its digits as an integer and how many of them follow the point, when it
// has the standard form -d[.d] with at most 18 digits; else only its value.
struct number_text {
  std::int64_t mantissa = 0;
  int decimals = 0;
  bool exact = false;  // mantissa and decimals hold the number
  double value = 0;    // when not exact

  double real() const {
    return exact ? static_cast<double>(mantissa) / kPowersOfTen[decimals] : value;
  }
};

// One field of a line.
struct field {
  std::string_view text;  // without the double quotes around it; a \" stays as written
  bool quoted = false;
  bool escaped = false;   // holds \"
  number_text number;     // for number fields
  std::int32_t code = 0;  // for code fields: the design's code (layer 0 when it has none)
};

// A line read by its form.
struct parsed_line {
  static constexpr std::size_t kMostFields = 12;
  const line_form* form = nullptr;
  std::uint32_t number = 0;
  std::array<field, kMostFields> fields;
  std::size_t count = 0;        // fields read
  bool complete = false;        // every field the form requires was read and is of its type
  bool trailing_blank = false;  // the line ends with a blank

  const field& operator[](std::size_t k) const { return fields[k]; }
};

// The index of the first blank (or tab) of `line` at or after `from`; the line's size when none.
inline std::size_t blank_from(const text_line& line, std::size_t from) {
  const std::string_view s = line.text;
  while (from < s.size() && s[from] != ' ' && s[from] != '\t') ++from;
  return from;
}

// The text of a field as the design holds it: the \" escapes resolved.
std::string field_text(const field& f);

// Reads the fields of `line` (whose keyword has `form`) into `out`, noting what is wrong or
// unportable in them. `keyword_end` is the index just past the keyword.
void read_fields(const text_line& line, std::size_t keyword_end, const line_form& form,
                 parsed_line& out, check_findings& findings);

// Notes the bytes of an unclean line that no GenCAD text holds: control bytes and tabs
// (errors), bytes from 128 up (a warning), each kind once for the line.
void note_bytes(const text_line& line, check_findings& findings);

// Reads a number of the form [+-]digits[.digits][(e|E)[+-]digits]; false for any other text.
// Notes a form other than -d[.d], and more digits than a 32-bit float holds.
bool read_number(std::string_view text, std::uint32_t line, number_text& out,
                 check_findings& findings);

}  // namespace gencad_IO
