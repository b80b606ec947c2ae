/*
 * Turns the numbers, codes and names of a design into the text that GenCAD lines are made of.
 * Lengths come in nanometres: select_units sets up a length_scale, and append_length then uses
 * integer arithmetic for THOU, a division for the other units, or the plain integer when no
 * divisor is set. Layers, pad shapes, mirrors and flips are codes turned into fixed words. Names
 * go through put_field, which quotes, escapes or replaces bytes so that a field ends where it
 * should. The put_ functions write into room the caller provides, the append_ ones grow a string.
 */
#include "gencad/gencad_values.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "gencad/decimal.hpp"
#include "text/control_bytes.hpp"
#include "text/numbers.hpp"

namespace gencad_IO {

namespace {

// The divisor is the number of nanometres in one unit, decimals the digits written after the
// point.
struct unit_row {
  std::string_view units;
  double divisor;
  int decimals;
};

// The last digit stands for 25.4 nm in INCH and THOU, 10 nm in MM and 100 nm in MM100, so text
// read back can differ from the length held by up to half of that.
constexpr std::array<unit_row, 4> kUnits = {{
    {"INCH", 25400000.0, 6},
    {"THOU", 25400.0, 3},
    {"MM", 1000000.0, 5},
    {"MM100", 10000.0, 2},
}};

// Indexed by code minus 1, so the order is bound to the codes: 1 is TOP, 10 the bare INNER.
constexpr std::array<std::string_view, 10> kLayerNames = {"TOP",
                                                          "BOTTOM",
                                                          "ALL",
                                                          "SILKSCREEN_TOP",
                                                          "SILKSCREEN_BOTTOM",
                                                          "SOLDERMASK_TOP",
                                                          "SOLDERMASK_BOTTOM",
                                                          "SOLDERPASTE_TOP",
                                                          "SOLDERPASTE_BOTTOM",
                                                          "INNER"};

constexpr std::array<std::string_view, 9> kPadShapeNames = {"FINGER",  "ROUND",       "ANNULAR",
                                                            "BULLET",  "RECTANGULAR", "HEXAGON",
                                                            "OCTAGON", "POLYGON",     "UNKNOWN"};

// The two digits of n stand at 2 * n, leading zero included: 7 is found at 14 as 07.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

// The size check keeps a lone quote from counting as both ends, and lets callers strip two bytes
// without the length wrapping.
bool is_quoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// Gives the keyword and how many of p1 to p6 the kind uses. An unknown kind has no keyword and no
// numbers, so append_geometry adds nothing for it.
geometry_form form_of(std::int32_t kind) {
  switch (kind) {
    case CadTypes::kLine:
      return {"LINE", 4};
    case CadTypes::kArc:
      return {"ARC", 6};
    case CadTypes::kCircle:
      return {"CIRCLE", 3};
    case CadTypes::kRectangle:
      return {"RECTANGLE", 4};
    default:
      return {{}, 0};
  }
}

// Units not in the table leave the scale as it was. On a match all three fields are set, so a
// scale used for THOU can be switched to other units.
void select_units(length_scale& scale, std::string_view units) {
  for (const unit_row& row : kUnits) {
    if (row.units != units) continue;
    scale.unit_divisor = row.divisor;
    scale.unit_decimals = row.decimals;
    scale.exact_thou = row.units == "THOU";
    return;
  }
}

// Writes the quotient with about 18 digits first and lets append_rounded_decimal cut that text to
// `decimals`. The sign goes out beforehand, so the later steps see only the magnitude.
void append_length_by_division(std::string& out, double divisor, int decimals, std::int32_t nm) {
  const double quotient = nm / divisor;
  if (quotient < 0) out.push_back('-');
  const double magnitude = std::fabs(quotient);
  int precision = 17;
  if (magnitude >= 10) {
    // 18 significant digits: the exponent of the correctly rounded scientific text tells how
    // many of them stand before the point.
    char sci[40];
    const auto s =
        std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, 17);
    const std::string_view text(sci, static_cast<std::size_t>(s.ptr - sci));
    const std::size_t e = text.find('e');
    int exponent = 0;
    if (e != std::string_view::npos) {
      const char* first = text.data() + e + 1;
      // std::from_chars takes no leading plus, which the exponent of a number from 10 up has.
      if (*first == '+') ++first;
      std::from_chars(first, text.data() + text.size(), exponent);
    }
    // Keeps 18 significant digits: 25.4 has exponent 1, so 16 decimals follow its two leading
    // digits. From exponent 17 on, the digits before the point use them all up.
    precision = exponent >= 17 ? 0 : 17 - exponent;
  }
  char fixed[360];  // fits any finite double in fixed notation with 17 decimals
  const auto f =
      std::to_chars(fixed, fixed + sizeof fixed, magnitude, std::chars_format::fixed, precision);
  append_rounded_decimal(out, std::string_view(fixed, static_cast<std::size_t>(f.ptr - fixed)),
                         decimals);
}

// A thousandth of a thou is 25.4 nm, so magnitude * 10 / 254, with 127 added to round to nearest,
// gives the count in integers. 1000000 nm give 10000127 / 254 = 39370, written 39.370. The longest
// text is ten characters, -84546.600 for the lowest int32; the caller provides the room and no
// terminator is written.
char* put_thou_exact(char* out, std::int32_t nm) {
  if (nm < 0) *out++ = '-';
  // The unsigned subtraction gives 2^31 for the lowest int32, where negating nm itself would
  // overflow.
  const std::uint64_t magnitude =
      nm < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(nm) : static_cast<std::uint64_t>(nm);
  // At most 2^31 * 10 / 254 + 1 thousandths: whole thousandths below 100 000.
  const auto thousandths = static_cast<std::uint32_t>((magnitude * 10 + 127) / 254);
  std::uint32_t whole = thousandths / 1000;
  const std::uint32_t fraction = thousandths % 1000;
  // This is the writer's most frequent number: its digits go in pairs, back to front.
  const int digits = whole < 10 ? 1 : whole < 100 ? 2 : whole < 1000 ? 3 : whole < 10000 ? 4 : 5;
  char* at = out + digits;
  // Fills from the last digit towards `out`: 84546 puts 46 at offset 3, then 45 at offset 1, and
  // leaves 8 for the single digit below. An even number of digits leaves a pair instead.
  while (whole >= 100) {
    at -= 2;
    std::memcpy(at, &kDigitPairs[2 * (whole % 100)], 2);
    whole /= 100;
  }
  if (whole >= 10) {
    std::memcpy(out, &kDigitPairs[2 * whole], 2);
  } else {
    *out = static_cast<char>('0' + whole);
  }
  out += digits;
  out[0] = '.';
  out[1] = static_cast<char>('0' + fraction / 100);
  std::memcpy(out + 2, &kDigitPairs[2 * (fraction % 100)], 2);
  return out + 4;
}

void append_thou_exact(std::string& out, std::int32_t nm) {
  char text[kThouRoom];
  out.append(text, put_thou_exact(text, nm));
}

// exact_thou is asked first, because select_units sets a divisor for THOU as well and the division
// would otherwise be taken.
void append_length(std::string& out, const length_scale& scale, std::int32_t nm) {
  if (scale.exact_thou) {
    append_thou_exact(out, nm);
  } else if (scale.unit_divisor > 0) {
    append_length_by_division(out, scale.unit_divisor, scale.unit_decimals, nm);
  } else {
    textstr::append_int(out, nm);
  }
}

std::string length_text(const length_scale& scale, std::int32_t nm) {
  std::string out;
  append_length(out, scale, nm);
  return out;
}

// Gives millimetres whatever the file's units are; the caller adds the unit.
std::string height_text(std::int32_t nm) {
  return real_to_text(1, nm / 1000000.0);
}

void append_geometry(std::string& out, const length_scale& scale, const CadTypes::Geotype& g) {
  const geometry_form form = form_of(g.kind);
  out += form.keyword;
  const std::int32_t numbers[6] = {g.p1, g.p2, g.p3, g.p4, g.p5, g.p6};
  for (int k = 0; k < form.numbers; ++k) {
    out.push_back(' ');
    append_length(out, scale, numbers[k]);
  }
}

std::string geometry_text(const length_scale& scale, const CadTypes::Geotype& g) {
  std::string out;
  append_geometry(out, scale, g);
  return out;
}

// Codes from 11 count from a base per group: 12 is INNER2, 100 is GROUND0, 205 is POWER5. Codes
// below 1 fall into the first group too, so 0 gives INNER-10. The caller provides the room, and no
// terminator is written.
char* put_layer_name(char* out, std::int32_t code) {
  std::string_view prefix;
  std::int64_t number = code;  // -2^31 - 10 must not wrap
  if (code >= 1 && code <= 10) {
    const std::string_view name = kLayerNames[static_cast<std::size_t>(code - 1)];
    return std::copy(name.begin(), name.end(), out);
  } else if (code < 100) {
    prefix = "INNER";
    number -= 10;
  } else if (code < 200) {
    prefix = "GROUND";
    number -= 100;
  } else {
    prefix = "POWER";
    number -= 200;
  }
  out = std::copy(prefix.begin(), prefix.end(), out);
  // Twelve characters hold any number that can arise: the longest, -2147483658, has eleven.
  return std::to_chars(out, out + 12, number).ptr;
}

void append_layer_name(std::string& out, std::int32_t code) {
  char text[kLayerRoom];
  out.append(text, put_layer_name(text, code));
}

std::string layer_name(std::int32_t code) {
  std::string out;
  append_layer_name(out, code);
  return out;
}

// Codes outside 1 to 9 give an empty view, which keeps the table from being read out of bounds.
std::string_view pad_shape_name(std::int32_t code) {
  if (code < 1 || code > 9) return {};
  return kPadShapeNames[static_cast<std::size_t>(code - 1)];
}

// No mirroring is written as 0, not left out; only an unknown code gives empty text. flip_name
// works the same way.
std::string_view mirror_name(std::int32_t code) {
  switch (code) {
    case CadTypes::mirror::none:
      return "0";
    case CadTypes::mirror::mirrorx:
      return "MIRRORX";
    case CadTypes::mirror::mirrory:
      return "MIRRORY";
    default:
      return {};
  }
}

std::string_view flip_name(std::int32_t code) {
  switch (code) {
    case CadTypes::flip::none:
      return "0";
    case CadTypes::flip::flipped:
      return "FLIP";
    default:
      return {};
  }
}

// Has to agree with put_field: a name that is not empty and made of such bytes alone is copied
// there unchanged and, unless quotes are asked for, unquoted.
bool plain_name_byte(unsigned char c, bool strict) {
  return c != ' ' && c != '"' && !textstr::is_control_byte(c) && (c < 128 || !strict);
}

// The result views either `name` or `room`, so both have to outlive it, and the next call with the
// same room may overwrite it. A plain name skips the copy. Otherwise the field is built as written
// and its outer quotes are taken off, which leaves an escape in place: a"b is read as a\"b.
std::string_view name_as_read(std::string_view name, std::string& room) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return plain_name_byte(static_cast<unsigned char>(c), false);
  });
  if (plain) return name;
  room.clear();
  append_field(room, name);
  const std::string_view field = room;
  return is_quoted(field) ? field.substr(1, field.size() - 2) : field;
}

// Writes text as one field and gives the end of it. Bits are only added to `changes`, so the
// caller has to start it at 0; added quotes and escapes are not recorded. The room must hold twice
// the text plus 2: a lone double quote, when not strict, becomes four bytes, two outer quotes
// around an escaped one.
char* put_field(char* out, std::string_view text, field_form form, unsigned& changes) {
  // Outer quotes already there are taken off and written anew, so a quoted text does not get a
  // second pair.
  const bool quoted_already = is_quoted(text);
  const std::string_view content = quoted_already ? text.substr(1, text.size() - 2) : text;
  bool quotes = quoted_already || form.quoted || text.empty();
  for (std::size_t i = 0; i < content.size() && !quotes; ++i) {
    // A blank needs no quotes in a strict token, where it becomes an underscore, nor does a double
    // quote in strict output, where it becomes a single one.
    quotes =
        (content[i] == ' ' && !(form.strict && form.token)) || (content[i] == '"' && !form.strict);
  }
  if (quotes) *out++ = '"';
  for (std::size_t i = 0; i < content.size(); ++i) {
    const auto c = static_cast<unsigned char>(content[i]);
    if (textstr::is_control_byte(c)) {
      changes |= name_change::control_bytes;
      *out++ = '?';
    } else if (c >= 128 && form.strict) {
      changes |= name_change::high_bytes;
      *out++ = '?';
    } else if (c == ' ' && form.strict && form.token) {
      changes |= name_change::blanks;
      *out++ = '_';
    } else if (c == '"' && form.strict) {
      changes |= name_change::double_quotes;
      *out++ = '\'';
    } else if (c == '"') {
      // A quote that already follows a backslash gets no second one, so a field put through again
      // stays the same.
      if (i == 0 || content[i - 1] != '\\') *out++ = '\\';
      *out++ = '"';
    } else if (c == '\\' && quotes && i + 1 == content.size()) {
      // Left in place, it would escape the closing quote and the field would run on. Without
      // quotes a final backslash is kept.
      changes |= name_change::final_backslash;
      *out++ = '?';
    } else {
      *out++ = static_cast<char>(c);
    }
  }
  if (quotes) *out++ = '"';
  return out;
}

// `text` must not view into `out`, since the resize may move the string's bytes.
unsigned append_field(std::string& out, std::string_view text, field_form form) {
  const std::size_t size = out.size();
  // Makes room for the worst case, every byte escaped plus two quotes; the second resize cuts it
  // back to what put_field used.
  out.resize(size + 2 * text.size() + 2);
  unsigned changes = 0;
  char* const begin = out.data();
  out.resize(static_cast<std::size_t>(put_field(begin + size, text, form, changes) - begin));
  return changes;
}

void append_name(std::string& out, std::string_view text) {
  append_field(out, text, {});
}

void append_quoted(std::string& out, std::string_view text) {
  append_field(out, text, {.strict = false, .quoted = true});
}

}  // namespace gencad_IO
