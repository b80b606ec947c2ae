#include "gencad/check_findings.hpp"

#include <algorithm>

#include "text/code_page.hpp"
#include "text/control_bytes.hpp"

namespace gencad_IO {

void check_findings::add(check_kind kind, std::uint32_t line,
                         std::initializer_list<std::string_view> args) {
  const std::size_t k = static_cast<std::size_t>(kind);
  if (counts_[k]++ >= kMostKept) return;
  check_finding& f = kept_.emplace_back();
  f.kind = kind;
  f.line = line;
  std::size_t n = 0;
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
  std::stable_sort(kept_.begin(), kept_.end(),
                   [](const check_finding& a, const check_finding& b) { return a.line < b.line; });
}

void check_findings::absorb(const check_findings& other, std::uint32_t line_offset) {
  std::array<std::size_t, kCheckKindCount> kept = counts_;
  for (const check_finding& f : other.kept_) {
    if (kept[static_cast<std::size_t>(f.kind)]++ >= kMostKept) continue;
    kept_.push_back(f);
    kept_.back().line += line_offset;
  }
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
    if (names != nullptr && !textstr::is_utf8(arg)) arg = read = names->to_utf8(arg);
    ++next_arg;
    if (name) {
      textstr::append_name_shown(out, arg);
    } else {
      textstr::append_controls_escaped(out, arg);
    }
    i += plain ? 2 : 1;
  }
  return out;
}

}  // namespace gencad_IO
