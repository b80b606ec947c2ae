#include "text/textstr.hpp"

#include <algorithm>
#include <limits>

namespace textstr {

namespace {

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

}  // namespace

namespace {

// True when every CR is followed by LF and every LF preceded by CR.
bool paired_throughout(std::string_view text) {
  if (text.empty()) return true;
  return text.front() != LF && text.back() != CR && line_ends_paired_within(text);
}

}  // namespace

// At every pair of neighbours, "this is a CR" and "the next is an LF" agree. That test, folded
// with a plain OR, lets the compiler check many characters per step.
bool line_ends_paired_within(std::string_view text) {
  const std::size_t n = text.size();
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

std::string_view extract_line(std::string_view text, std::size_t line_start,
                              std::size_t& next_line_start) {
  if (line_start >= text.size()) return {};
  const std::string_view rest = text.substr(line_start);
  const std::size_t line_end = rest.find(CR);
  if (line_end == std::string_view::npos) {
    next_line_start = text.size() + 1;
    return rest;
  }
  next_line_start = line_start + line_end + 2;
  return rest.substr(0, line_end);
}

std::string blanks_to_underscores(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == ' ') c = '_';
  }
  return out;
}

std::string joined(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (const std::string_view piece : pieces) out += piece;
  return out;
}

}  // namespace textstr
