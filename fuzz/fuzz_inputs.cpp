#include "fuzz/fuzz_inputs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "convert/finding_text.hpp"
#include "convert/report.hpp"
#include "convert/run_conversion.hpp"
#include "convert/verify.hpp"
#include "fpcb/read_driver.hpp"
#include "gencad/check_gencad.hpp"
#include "gencad/gencad_IO.hpp"
#include "gencad/svg.hpp"
#include "tests/support/dump.hpp"
#include "text/numbers.hpp"
#include "text/progress.hpp"
#include "text/textstr.hpp"

namespace fuzz_inputs {

namespace {

// Unlike assert, this also stops a build that defines NDEBUG. `what` states the rule that should
// have held.
void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// True when reading `input` with its footprints, board and parts beside its nets (as big files
// are read), and so with its nets in pieces as well (as big sections are read; up to 4 pieces,
// as the input's size picks), gives the model and progress text of reading its sections one
// after another.
bool read_alike_side_by_side(const std::string& input) {
  constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();
  const std::size_t pieces = 2 + input.size() % 3;
  const std::size_t piece = std::max<std::size_t>(1, (input.size() + pieces - 1) / pieces);
  const struct {
    std::size_t split_from, net_piece;
  } readings[] = {{kAll, kAll}, {0, kAll}, {0, piece}};
  progress::text_sink printed[3];
  std::string dump[3];
  for (int k = 0; k < 3; ++k) {
    dump[k] = FpcbIO::dump_design(FpcbIO::read_freepcb_text(
        input, printed[k], "fuzz.fpc", readings[k].split_from, readings[k].net_piece));
  }
  for (int k = 1; k < 3; ++k) {
    if (dump[k] != dump[0] || printed[k].str() != printed[0].str()) return false;
  }
  return true;
}

bool printable(std::string_view text) {
  for (const char ch : text) {
    // Plain char may be signed; without the cast, bytes from 128 up could compare below the blank
    // and be refused. They pass here, as does LF, while CR and tab do not.
    const auto c = static_cast<unsigned char>(ch);
    if ((c < ' ' && c != '\n') || c == 127) return false;
  }
  return true;
}

// A reading as one text: the design as written, the findings kept and counted, the lines kept
// and the lines of the records.
std::string reading_dump(gencad_IO::gencad_reading& r) {
  std::string out = gencad_IO::gencad_text(r.design);
  for (const gencad_IO::check_finding& f : r.findings.kept()) {
    out += std::to_string(f.line) + ": " + gencad_IO::check_text(f) + "\n";
  }
  for (const gencad_IO::check_kind_row& row : gencad_IO::kCheckKinds) {
    out += std::to_string(r.findings.count(row.kind)) + ",";
  }
  for (const gencad_IO::kept_line& k : r.kept) {
    out += std::to_string(k.line) + " " + std::string(k.text) + "\n";
  }
  for (const gencad_IO::source_lines::line_array* lines : r.lines.all()) {
    for (const std::uint32_t line : *lines) out += std::to_string(line) + ",";
    out += "\n";
  }
  return out + std::to_string(r.line_count);
}

// Reads the GenCAD text written of a design back: it must be GenCAD 1.4 to the letter and, in
// strict output, pass every reader; and what is read must be written again as it was read (a
// text the design holds between double quotes is written as a quoted field, which reads as the
// text without them).
void read_back(const CadTypes::GencadType& gencad, bool strict) {
  const std::string text = gencad_IO::gencad_text(gencad, {.strict = strict});
  const gencad_IO::gencad_reading read = gencad_IO::check_gencad(text);
  const std::string again = gencad_IO::gencad_text(read.design, {.strict = strict});
  check(gencad_IO::gencad_text(gencad_IO::read_gencad(again).design, {.strict = strict}) == again,
        "a design read is written again as it was read");
  for (const gencad_IO::check_finding& f : read.findings.kept()) {
    const gencad_IO::check_group group = gencad_IO::row_of(f.kind).group;
    check(group != gencad_IO::check_group::format, "every line written is GenCAD 1.4");
    check(!strict || group != gencad_IO::check_group::portability,
          "strict output passes every portability check");
  }
}

}  // namespace

bool valid_gencad_text(std::string_view text, bool strict) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    // A last line without CR LF fails the whole text, while an empty text never enters the loop
    // and passes.
    if (end == std::string_view::npos) return false;
    const std::string_view line = text.substr(start, end - start);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      // The line was cut at the first CR LF, so a lone CR or LF is still inside it and fails here
      // as a control byte.
      if (c < ' ' || c == 127 || (strict && c >= 128)) return false;
      if (c != '"') {
        if (!quoted && i > 0 && line[i - 1] == '"' && c != ' ') return false;
        continue;
      }
      // In `"a\"b" C` the quote at index 0 opens, the one at 3 follows a backslash and stays
      // inside, and the one at 5 closes and needs the blank at 6. Looking one character back is in
      // range when `quoted` is set, since the opening quote came earlier.
      if (!quoted) {
        if (i > 0 && line[i - 1] != ' ') return false;
        quoted = true;
      } else if (line[i - 1] != '\\') {
        quoted = false;
        if (i + 1 < line.size() && line[i + 1] != ' ') return false;
      }
    }
    if (quoted) return false;
    start = end + 2;
  }
  return true;
}

void text_helpers(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string collapsed = textstr::collapse_blanks(text);
  check(collapsed.size() <= text.size(), "collapse_blanks never grows a text");
  check(collapsed.empty() || collapsed.front() != ' ', "no leading blank after collapse");
  check(collapsed.find("  ") == std::string::npos, "no double blank after collapse");

  textstr::field_list fields;
  for (char separator : {' ', ':', '"', '.'}) {
    textstr::split_fields(text, separator, fields);
    check(fields.count >= 1, "split_fields counts at least one field");
    // Fields are asked for up to 10 whatever `count` says, so those past the last one must also
    // read as trimmed text without a separator.
    for (int k = 1; k <= 10; ++k) {
      const std::string_view f = fields[k];
      check(f.empty() || (f.front() != ' ' && f.back() != ' '), "fields are trimmed");
      check(f.find(separator) == std::string_view::npos, "fields hold no separator");
    }
  }

  // Walk the text line by line as the readers do: line starts only move forward.
  std::size_t line_start = 0;
  std::size_t lines = 0;
  while (line_start < text.size()) {
    std::size_t next = line_start;
    const std::string_view line = textstr::extract_line(text, line_start, next);
    // The loop ends only because each line start lies beyond the one before; a helper that stood
    // still would hang the run instead of failing it.
    check(next > line_start, "extract_line moves forward");
    check(line.find('\r') == std::string_view::npos, "a line holds no CR");
    (void)textstr::parse_int(line);
    const double real = textstr::parse_real(line);
    // Only NaN is ruled out; an infinite result would pass.
    check(!std::isnan(real), "parse_real never gives NaN");
    line_start = next;
    check(++lines <= text.size() + 1, "no more lines than characters");
  }
  (void)textstr::parse_int(text);
  (void)textstr::parse_real(text);
  const std::string normalized = textstr::normalize_line_ends(std::string(text));
  check(normalized.size() <= 2 * text.size(), "line-end repair at most doubles a text");
}

std::string whole_path(const std::uint8_t* data, std::size_t size) {
  progress::null_sink console;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const FPCBTypes::designtype design = FpcbIO::read_freepcb_text(input, console);
  check(read_alike_side_by_side(input), "sections read side by side as in turn");
  const CadTypes::GencadType gencad = Marvane::convert_design({"fuzz.fpc", ""}, design, console);
  std::vector<gencad_IO::replaced_name> replaced;
  std::string text = gencad_IO::gencad_text(gencad, {}, &replaced);
  constexpr std::string_view kEnd = "$ENDMECH\r\n\r\n";
  check(text.size() >= kEnd.size() &&
            std::string_view(text).substr(text.size() - kEnd.size()) == kEnd,
        "the GenCAD text ends with its last section");
  check(text.rfind("$HEADER\r\n", 0) == 0, "the GenCAD text starts with its header");
  check(valid_gencad_text(text, false), "every line is GenCAD text");
  check(valid_gencad_text(gencad_IO::gencad_text(gencad, {.strict = true}), true),
        "every strict line is GenCAD text to the letter");
  read_back(gencad, false);
  read_back(gencad, true);
  // What the file says, read back, is what the design says, routes and all.
  gencad_IO::gencad_reading read = gencad_IO::read_gencad(text);
  read.findings = gencad_IO::check_findings{};
  gencad_IO::compare_with_design(gencad, Marvane::place_parts(design),
                                 gencad_IO::names_read_back(replaced, false), read);
  for (const gencad_IO::check_finding& f : read.findings.kept()) {
    std::fprintf(stderr, "%u: %s\n", f.line, gencad_IO::check_text(f).c_str());
  }
  check(read.findings.kept().empty(), "the file read back is what the design says");

  // The check and its report, as the program prints them, with what the drawing leaves out:
  // drawn within the program's bound, and again within a quarter of the design's size, which
  // leaves out most runs and components.
  Marvane::consistency_report report = Marvane::check_consistency(design, gencad);
  Marvane::add_replaced_names(report, replaced);
  progress::text_sink printed;
  for (const std::uint64_t bound : {gencad_IO::picture_bound(size), std::uint64_t{size / 4}}) {
    std::string svg;
    const gencad_IO::picture_cut cut = gencad_IO::draw_board_svg(
        gencad, [&svg](std::string_view piece) { svg += piece; }, bound);
    check(svg.find("<svg") != std::string::npos && svg.find("</svg>") != std::string::npos &&
              printable(svg),
          "the drawing is one SVG element of printable text");
    Marvane::add_picture_cut(report, cut, printed);
  }
  Marvane::print_report(report, printed);
  check(printable(printed.str()), "the report shows no control byte");
  for (const Marvane::finding& f : report.findings) {
    check(printable(Marvane::finding_text(report, f)), "no finding shows a control byte");
  }
  return text;
}

void gencad_check(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  gencad_IO::gencad_reading in_turn = gencad_IO::check_gencad(text, SIZE_MAX);
  gencad_IO::gencad_reading side_by_side = gencad_IO::check_gencad(text, 0);
  check(reading_dump(in_turn) == reading_dump(side_by_side), "routes read beside as in turn");
  // Each part of the text read past is overwritten as it is given, as if its memory went back
  // meanwhile: nothing read after refers to it.
  std::string copy(text);
  std::vector<char> given(copy.size(), 0);
  std::mutex lock;
  // The runs keep no drawing there: the rest is the same.
  gencad_IO::check_options options;
  options.run_drawings = false;
  options.read_past = [&copy, &given, &lock](std::string_view part) {
    const std::lock_guard held(lock);
    const auto at = static_cast<std::size_t>(part.data() - copy.data());
    check(at <= copy.size() && part.size() <= copy.size() - at, "a part of the text given");
    for (std::size_t k = at; k < at + part.size(); ++k) {
      check(given[k] == 0, "each byte given once at most");
      given[k] = 1;
      copy[k] = '\x01';
    }
  };
  gencad_IO::gencad_reading overwritten = gencad_IO::check_gencad(copy, 0, options);
  for (CadTypes::routnettype& route : in_turn.design.routes) {
    for (CadTypes::rout& run : route.routs) run.geometry.clear();
  }
  check(reading_dump(in_turn) == reading_dump(overwritten), "nothing read refers to a part given");
  const std::uint32_t last = std::max<std::uint32_t>(in_turn.line_count, 1);
  for (const gencad_IO::check_finding& f : in_turn.findings.kept()) {
    check(f.line >= 1 && f.line <= last, "every finding stands at a line of the file");
    check(printable(gencad_IO::check_text(f)), "no finding shows a control byte");
  }
}

}  // namespace fuzz_inputs
