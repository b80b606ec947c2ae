/*
 * Gathers findings under two limits, a number for each kind and a total of argument bytes, and
 * turns a finding into text. add and absorb both ask keep, which books the room as it agrees, so a
 * true answer must be followed by storing the finding. The totals by kind also count what was
 * refused.
 */
#include "gencad/check_findings.hpp"

#include <algorithm>

#include "text/code_page.hpp"
#include "text/control_bytes.hpp"

namespace gencad_IO {

namespace {

std::size_t text_bytes(const check_finding& f) {
  std::size_t n = 0;
  for (const std::string& a : f.args) n += a.size();
  return n;
}

}  // namespace

bool check_findings::keep(check_kind kind, std::size_t text) {
  const std::size_t k = static_cast<std::size_t>(kind);
  if (listed_[k] >= kMostKept) return false;
  // The first finding may alone exceed the limit; without the min, the unsigned subtraction would
  // then wrap and let everything in. With no room left, a finding without argument bytes still
  // passes.
  if (!kept_.empty() && text > kMostKeptText - std::min(kept_text_, kMostKeptText)) return false;
  ++listed_[k];
  kept_text_ += text;
  return true;
}

void check_findings::add(check_kind kind, std::uint32_t line,
                         std::initializer_list<std::string_view> args) {
  const std::size_t k = static_cast<std::size_t>(kind);
  if (counts_[k]++ >= kMostKept) return;
  std::size_t text = 0;
  std::size_t n = 0;
  for (const std::string_view a : args) {
    // Measures only the arguments that the loop below stores.
    if (n++ < kMostArgs) text += a.size();
  }
  if (!keep(kind, text)) return;
  check_finding& f = kept_.emplace_back();
  f.kind = kind;
  f.line = line;
  n = 0;
  for (const std::string_view a : args) {
    if (n < f.args.size()) f.args[n++] = a;
  }
}

std::size_t check_findings::count(diagnostics::severity severity) const {
  std::size_t n = 0;
  for (const check_kind_row& row : kCheckKinds) {
    if (row.severity == severity) n += counts_[static_cast<std::size_t>(row.kind)];
  }
  return n;
}

void check_findings::sort_by_line() {
  // Within a line, by kind: the routes read on threads of their own find a line's faults in
  // another order than a reading in turn.
  std::stable_sort(kept_.begin(), kept_.end(), [](const check_finding& a, const check_finding& b) {
    return a.line != b.line ? a.line < b.line : a.kind < b.kind;
  });
}

void check_findings::absorb(const check_findings& other, std::uint32_t line_offset) {
  for (const check_finding& f : other.kept_) {
    // Goes on after a refusal, since a shorter finding or one of another kind may still fit.
    if (!keep(f.kind, text_bytes(f))) continue;
    kept_.push_back(f);
    kept_.back().line += line_offset;
  }
  // Adds the full totals, as keep touches only listed_.
  for (std::size_t k = 0; k < kCheckKindCount; ++k) counts_[k] += other.counts_[k];
}

std::string check_text(const check_finding& f, const textstr::code_page* names) {
  const std::string_view text = row_of(f.kind).text;
  std::string out;
  std::size_t next_arg = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool name = text.compare(i, 2, "{}") == 0;
    const bool plain = text.compare(i, 3, "{t}") == 0;
    if (!name && !plain) {
      out += text[i];
      continue;
    }
    std::string_view arg =
        next_arg < f.args.size() ? std::string_view(f.args[next_arg]) : std::string_view();
    std::string read;
    // read owns the converted bytes that arg then views, so it must live until they are appended.
    if (names != nullptr && !textstr::is_utf8(arg)) arg = read = names->to_utf8(arg);
    ++next_arg;
    if (name) {
      textstr::append_name_shown(out, arg);
    } else {
      textstr::append_controls_escaped(out, arg);
    }
    // The loop's own ++i takes the last step: 2 + 1 for "{t}", 1 + 1 for "{}".
    i += plain ? 2 : 1;
  }
  return out;
}

}  // namespace gencad_IO
