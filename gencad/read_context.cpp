/*
 * Turns parsed fields into the values the design holds, chiefly lengths in nanometres within 32
 * bits. Constructing a context settles the unit before any line is converted: set_units fills a
 * table of factors by decimals, from which length picks. A number out of range gives a finding and
 * the nearest limit, so reading goes on. The functions for pins, placed artworks and drawing
 * elements build records out of these conversions for the section readers.
 */
#include "gencad/read_context.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace gencad_IO::reading {

namespace {

constexpr double kMost = std::numeric_limits<std::int32_t>::max();
constexpr double kLeast = std::numeric_limits<std::int32_t>::min();

std::string fixed_text(double value, int decimals) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                               std::clamp(decimals, 0, 17));
  return std::string(text, r.ec == std::errc() ? r.ptr : text);
}

// The decimals the numbers of a line are written with: the most of any of them.
int decimals_of(const parsed_line& l, std::size_t n) {
  int decimals = 0;
  for (std::size_t k = 0; k < n; ++k) {
    decimals = std::max(decimals, l[k].number.exact ? l[k].number.decimals : 6);
  }
  return decimals;
}

}  // namespace

void context::attach_arrays() {
  storage::attach(where(), design.header.attributes, design.board.outline, design.board.attributes,
                  design.board.cutouts, design.board.masks);
  for (source_lines::line_array* array : lines.all()) storage::attach(where(), *array);
}

// The unit and its factors are copied, but the new reading has arrays of its own, which still have
// to be attached to its design's memory.
context::context(gencad_reading& reading, const context& other)
    : out(reading),
      design(reading.design),
      findings(reading.findings),
      lines(reading.lines),
      run_drawings(other.run_drawings),
      nm_per_unit_(other.nm_per_unit_),
      factor_(other.factor_) {
  attach_arrays();
}

context::context(gencad_reading& reading, std::string_view text)
    : out(reading), design(reading.design), findings(reading.findings), lines(reading.lines) {
  attach_arrays();
  // Fills the factors before the search, so that a text without a usable UNITS line still has a
  // scale. They start as zeros, which would turn exact lengths into 0.
  set_units({});
  // The unit holds for every length of the file, wherever the header stands: its first UNITS
  // line is read before anything else.
  for (std::size_t at = text.find("UNITS "); at != std::string_view::npos;
       at = text.find("UNITS ", at + 1)) {
    // A match counts only at the start of a line, not inside another line's text.
    if (at != 0 && text[at - 1] != '\n' && text[at - 1] != '\r') continue;
    const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    const text_line line{text.substr(at, end - at), 0, true};
    parsed_line units;
    check_findings ignored;
    read_fields(line, 5, *find_form(section::header, "UNITS"), units, ignored);
    if (units.complete) set_units(units[0]);
    break;
  }
}

void context::set_units(const field& unit) {
  const unit_word u = read_unit(unit.text);
  nm_per_unit_ = u.valid ? u.nm_per_unit : 25400.0;
  if (u.takes_divisor && unit.number.exact && unit.number.mantissa > 0) {
    nm_per_unit_ /= static_cast<double>(unit.number.mantissa);
  }
  // With 25400 nm per unit the factors run 25400, 2540, 254 and so on.
  for (std::size_t d = 0; d < factor_.size(); ++d) factor_[d] = nm_per_unit_ / kPowersOfTen[d];
}

// An exact number needs one multiplication: 12.34 as mantissa 1234 with two decimals, at 25400 nm
// per unit, gives 1234 * 254 = 313436 nm.
std::int32_t context::length(const field& f, std::uint32_t line) {
  const number_text& n = f.number;
  return held(n.exact
                  ? static_cast<double>(n.mantissa) * factor_[static_cast<std::size_t>(n.decimals)]
                  : n.value * nm_per_unit_,
              f, line);
}

std::int32_t context::millimetres(const field& f, std::uint32_t line) {
  return held(f.number.real() * 1e6, f, line);
}

std::int32_t context::held(double nm, const field& f, std::uint32_t line) {
  // The range is tested before the cast, because converting a double that doesn't fit the integer
  // is undefined.
  if (nm > kMost || nm < kLeast) {
    findings.add(check_kind::length_range, line, {f.text});
    return nm > 0 ? std::numeric_limits<std::int32_t>::max()
                  : std::numeric_limits<std::int32_t>::min();
  }
  // The half is added away from zero because the cast cuts towards it: 2.5 becomes 3 and -2.5
  // becomes -3.
  return static_cast<std::int32_t>(nm < 0 ? nm - 0.5 : nm + 0.5);
}

std::int32_t context::whole(const field& f, std::uint32_t line) {
  const number_text& n = f.number;
  if (n.exact && n.decimals == 0 && n.mantissa <= kMost && n.mantissa >= kLeast) {
    return static_cast<std::int32_t>(n.mantissa);
  }
  // Halves round away from zero, so 22.5 becomes 23. The clamp keeps the cast below within range.
  const double rounded = std::clamp(std::round(n.real()), kLeast, kMost);
  const auto value = static_cast<std::int32_t>(rounded);
  findings.add(check_kind::rounded_number, line, {f.text, std::to_string(value)});
  return value;
}

void context::no_record(const parsed_line& l, std::string_view opener, section s,
                        const text_line& t) {
  findings.add(check_kind::no_record, l.number, {keyword_name(l.form->word), opener});
  keep(s, t);
}

// Needs a complete line, as seven fields are read without a test. Braces evaluate from left to
// right, so findings come in field order.
CadTypes::pintype context::pin(const parsed_line& l) {
  return {field_text(l[0]),
          field_text(l[1]),
          length(l[2], l.number),
          length(l[3], l.number),
          l[4].code,
          whole(l[5], l.number),
          l[6].code};
}

CadTypes::ARTPOStype context::placed_artwork(const parsed_line& l) {
  return {field_text(l[0]), length(l[1], l.number), length(l[2], l.number), whole(l[3], l.number),
          l[4].code};
}

// True means the line is dealt with, even if it was incomplete and added nothing. False leaves it
// to the caller, which is how an elliptical arc comes to be kept as text.
bool context::geometry(const parsed_line& l, CadTypes::Geoarray& into) {
  std::int32_t kind = 0;
  switch (l.form->word) {
    case keyword::line:
      kind = CadTypes::kLine;
      break;
    case keyword::arc:
      kind = CadTypes::kArc;
      break;
    case keyword::circle:
      kind = CadTypes::kCircle;
      break;
    case keyword::rectangle:
      kind = CadTypes::kRectangle;
      break;
    default:
      return false;
  }
  if (!l.complete) return true;
  CadTypes::Geotype g{kind};
  std::int32_t* const numbers[] = {&g.p1, &g.p2, &g.p3, &g.p4, &g.p5, &g.p6};
  const std::size_t n = std::min<std::size_t>(l.count, 6);
  for (std::size_t k = 0; k < n; ++k) *numbers[k] = length(l[k], l.number);
  if (kind == CadTypes::kRectangle && (l[2].number.real() <= 0 || l[3].number.real() <= 0)) {
    findings.add(check_kind::rectangle_size, l.number, {l[2].text, l[3].text});
  }
  if (kind != CadTypes::kArc) {
    into.push_back(g);
    return true;
  }
  if (l.count > 6) {
    // An elliptical arc: the design has no place for its radii.
    return false;
  }
  into.push_back(g);
  // The radii are compared in the file's own numbers, not in nanometres, so that the tolerance can
  // follow the decimals written.
  const double xs = l[0].number.real(), ys = l[1].number.real();
  const double xe = l[2].number.real(), ye = l[3].number.real();
  const double xc = l[4].number.real(), yc = l[5].number.real();
  const double start = std::hypot(xs - xc, ys - yc);
  const double end = std::hypot(xe - xc, ye - yc);
  if (start == 0 && end == 0) {
    findings.add(check_kind::arc_zero_radius, l.number);
  } else if (xs == xe && ys == ye) {
    findings.add(check_kind::arc_start_is_end, l.number);
  }
  // Each of the six numbers is off by at most half a step of its last decimal: each radius by
  // at most 2 * sqrt(2) half steps, their difference by twice that.
  const int decimals = decimals_of(l, 6);
  // Twice 2 * sqrt(2) half steps is about 2.83 steps, which 3 covers: with one decimal the
  // tolerance is 0.3. The tiny second term allows for floating-point error in large radii.
  const double tolerance =
      3 / kPowersOfTen[static_cast<std::size_t>(decimals)] + 1e-12 * std::max(start, end);
  if (std::fabs(start - end) > tolerance) {
    // The texts are made only when the finding is wanted, with one decimal more than the line has,
    // so that a small difference shows.
    if (findings.wanted(check_kind::arc_off_circle)) {
      findings.add(check_kind::arc_off_circle, l.number,
                   {fixed_text(end, decimals + 1), fixed_text(start, decimals + 1)});
    } else {
      findings.add(check_kind::arc_off_circle, l.number);
    }
  }
  return true;
}

}  // namespace gencad_IO::reading
