/*
 * Finds where a GenCAD text can be cut by searching for whole section and ROUTE lines, without
 * reading what stands between them. The functions share no state and give byte indices into the
 * caller's text, with an empty span when a section is not found. A span from routes_span is what
 * piece_starts divides, while no_section_lines and plain_line_count examine a part by itself.
 */
#include "gencad/text_pieces.hpp"

#include <algorithm>

namespace gencad_IO::reading::pieces {

namespace {

// The line `line` at or after index `from`, starting a line: its start and the end of its line
// end; npos when there is none.
span find_line(std::string_view text, std::string_view line, std::size_t from) {
  for (std::size_t at = text.find(line, from); at != std::string_view::npos;
       at = text.find(line, at + 1)) {
    // "$ROUTES" inside a longer line is passed over here, and "$ROUTES2" fails both line end tests
    // below. A match at the very end of the text, with no line end, is not taken either.
    if (at != 0 && text[at - 1] != '\n') continue;
    const std::size_t after = at + line.size();
    if (text.compare(after, 2, "\r\n") == 0) return {at, after + 2};
    if (text.compare(after, 1, "\n") == 0) return {at, after + 1};
  }
  return {std::string_view::npos, std::string_view::npos};
}

// The last line `line` at or after index `from`, as find_line finds one.
span find_last_line(std::string_view text, std::string_view line, std::size_t from) {
  // A match at 0 must end the search: at - 1 would wrap to npos and start again from the end of
  // the text.
  for (std::size_t at = text.rfind(line); at != std::string_view::npos && at >= from;
       at = at == 0 ? std::string_view::npos : text.rfind(line, at - 1)) {
    if (at != 0 && text[at - 1] != '\n') continue;
    const std::size_t after = at + line.size();
    if (text.compare(after, 2, "\r\n") == 0) return {at, after + 2};
    if (text.compare(after, 1, "\n") == 0) return {at, after + 1};
  }
  return {std::string_view::npos, std::string_view::npos};
}

}  // namespace

span routes_span(std::string_view text) {
  const span first = find_line(text, "$ROUTES", 0);
  if (first.begin == std::string_view::npos) return {};
  const span last = find_last_line(text, "$ENDROUTES", first.end);
  if (last.begin == std::string_view::npos) return {};
  return {first.begin, last.end};
}

span signals_span(std::string_view text, std::size_t before, std::size_t least) {
  // Cutting only the tail keeps indices valid for the whole text.
  text = text.substr(0, std::min(before, text.size()));
  const span first = find_line(text, "$SIGNALS", 0);
  if (first.begin == std::string_view::npos) return {};
  const span last = find_line(text, "$ENDSIGNALS", first.end);
  if (last.begin == std::string_view::npos) return {};
  if (text.find_first_not_of("\r\n", last.end) != std::string_view::npos) return {};
  if (last.end - first.begin < least) return {};
  return {first.begin, last.end};
}

bool no_section_lines(std::string_view part, std::size_t from, std::size_t to) {
  // npos is the largest index, so `at < to` also ends the loop when no '$' is left.
  for (std::size_t at = part.find('$', from); at < to; at = part.find('$', at + 1)) {
    // A lone CR starts a line here, though not in find_line, so this test is the stricter one.
    if (at == 0 || part[at - 1] == '\n' || part[at - 1] == '\r') return false;
  }
  return true;
}

std::vector<std::size_t> piece_starts(std::string_view text, span routes, std::size_t least) {
  const std::size_t size = routes.end - routes.begin;
  // A section of 10000 bytes with `least` 3000 would allow three pieces and is held to two; one
  // shorter than `least` stays whole, and no starts are returned.
  const std::size_t pieces =
      std::min(kMostPieces, std::max<std::size_t>(1, size / std::max<std::size_t>(least, 1)));
  std::vector<std::size_t> starts;
  std::size_t from = routes.begin;
  for (std::size_t k = 1; k < pieces; ++k) {
    // Searching from the last start on passes the line end before it, so the starts strictly rise.
    const std::size_t aim = std::max(from, routes.begin + size / pieces * k);
    const std::size_t at = text.find("\nROUTE ", aim);
    // A ROUTE line past the section's end must not become a start.
    if (at == std::string_view::npos || at + 1 >= routes.end) break;
    from = at + 1;
    starts.push_back(from);
  }
  return starts;
}

// Counted in blocks of up to 255 bytes, whose counts fit a byte: the compiler then counts
// many bytes at a time.
std::uint32_t plain_line_count(std::string_view part) {
  if (part.empty()) return 0;
  const auto* const p = reinterpret_cast<const unsigned char*>(part.data());
  // The last byte is counted apart, since the loop looks at p[k + 1] and would read past the end.
  const std::size_t last = part.size() - 1;
  std::size_t lf = 0, lone_cr = 0;
  for (std::size_t i = 0; i < last;) {
    const std::size_t n = std::min<std::size_t>(255, last - i);
    std::uint8_t block_lf = 0, block_cr = 0;
    for (std::size_t k = i; k < i + n; ++k) {
      block_lf = static_cast<std::uint8_t>(block_lf + (p[k] == '\n'));
      block_cr = static_cast<std::uint8_t>(block_cr + ((p[k] == '\r') & (p[k + 1] != '\n')));
    }
    lf += block_lf;
    lone_cr += block_cr;
    i += n;
  }
  lf += p[last] == '\n';
  lone_cr += p[last] == '\r';
  // "a\r\nb\n" gives 2, while "a\rb\n" gives 0 for its lone CR.
  return lone_cr == 0 ? static_cast<std::uint32_t>(lf) : 0;
}

}  // namespace gencad_IO::reading::pieces
