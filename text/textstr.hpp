// The small text routines every reader rests on: lines, blanks and fields. Texts are 8-bit;
// positions handed in and out are 0-based indexes, as std::string_view counts them, and
// std::string_view::npos means "none". No routine reports an error: bad input gives a defined
// result. Nothing here depends on the locale.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace textstr {

inline constexpr char CR = '\r';
inline constexpr char LF = '\n';

// LF-only and CR-only line ends become CR LF: every LF not preceded by CR and every CR not
// followed by LF counts as a CR LF pair. Returns the text unchanged when it has none.
std::string normalize_line_ends(std::string text);

// True when the text has no line ends for normalize_line_ends to change.
bool line_ends_paired(std::string_view text);

// True when every CR of the text but a last one is followed by LF and every LF but a first one
// follows a CR: line_ends_paired but for the text's two ends. A text read in pieces that overlap
// by one character has its line ends paired when every piece's are paired within, it does not
// start with LF and it does not end with CR.
bool line_ends_paired_within(std::string_view text);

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

// The line that starts at index `line_start`, up to (not including) the next CR. Sets
// `next_line_start` to that CR's index plus 2, where the line after a CR LF starts (the text's
// length plus 1 when no CR follows: past the text's end either way). A start at or past the
// text's end (npos among them) gives the empty line and leaves `next_line_start` unchanged.
std::string_view extract_line(std::string_view text, std::size_t line_start,
                              std::size_t& next_line_start);

// Every blank becomes an underscore.
std::string blanks_to_underscores(std::string_view text);

// The pieces one after the other, in one allocation. Where a text begins with a literal, this
// is what `"(" + std::string(...) + ...` says: gcc 12 at -O3 takes the copies of that form for
// overlapping ones (-Wrestrict) where it inlines them, and a Release build warns.
std::string joined(std::initializer_list<std::string_view> pieces);

}  // namespace textstr
