/*
 * Holds the grammar of a GenCAD text as constant tables, with the lookups that read them: the
 * keywords a section takes, the fields after each keyword and the fixed words a field may hold.
 * find_section maps a section title to its section, and find_form then maps a keyword in that
 * section to a form, whose string of field codes tells read_fields what to read and in which
 * order. The code, layer and unit functions turn a field's word into a number or tell that it is
 * not allowed, and the role texts word the findings about it. Several tables are linked by
 * position alone, so an entry's place is part of its meaning.
 */
#include "gencad/line_forms.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>

#include "gencad/CadTypes.hpp"

namespace gencad_IO {

namespace {

// Indexed by the value of section, so the order must follow the enumeration. A name left out would
// still compile, as the array is filled up with empty views.
constexpr std::array<std::string_view, kSectionCount> kSectionNames = {
    "HEADER",    "TRACKS",   "LAYERS",     "BOARD",   "ARTWORKS", "PADS",
    "PADSTACKS", "SHAPES",   "COMPONENTS", "DEVICES", "SIGNALS",  "ROUTES",
    "MECH",      "TESTPINS", "POWERPINS",  "PSEUDOS", "CHANGES",  ""};

// Indexed by the value of keyword. The assertion below checks only the count, so two names swapped
// here still compile and give each word the other's forms.
constexpr std::string_view kKeywordNames[] = {
    "LINE",       "ARC",      "CIRCLE",   "RECTANGLE", "TEXT",      "ATTRIBUTE", "GENCAD",
    "USER",       "DRAWING",  "REVISION", "CADID",     "UNITS",     "ORIGIN",    "INTERTRACK",
    "TRACK",      "DEFINE",   "LAYERSET", "LAYER",     "THICKNESS", "CUTOUT",    "MASK",
    "ARTWORK",    "FILLED",   "PAD",      "PADSTACK",  "SHAPE",     "FIDUCIAL",  "INSERT",
    "HEIGHT",     "PIN",      "FID",      "COMPONENT", "PLACE",     "ROTATION",  "DEVICE",
    "SHEET",      "PART",     "TYPE",     "STYLE",     "PACKAGE",   "VOLTS",     "DESC",
    "PINDESC",    "PINFUNCT", "PINCOUNT", "VALUE",     "TOL",       "NTOL",      "PTOL",
    "SIGNAL",     "NODE",     "NAILLOC",  "ROUTE",     "VIA",       "TESTPAD",   "PLANE",
    "MECHANICAL", "HOLE",     "FHOLE",    "TESTPIN",   "POWERPIN",  "CHANGE"};
static_assert(std::size(kKeywordNames) == static_cast<std::size_t>(keyword::change) + 1);

using S = section;
using K = keyword;

// Each character is the code of one field; '[' is no field but makes those after it optional. With
// 11 fields this is the longest form, and parsed_line has room for 12 (kMostFields), where the
// reader stops.
constexpr std::string_view kText = "xxxdMLqxxxx";  // TEXT x y size rot M L "text" rx ry rw rh
// Category and name end at a blank or a closing quote; the data takes the rest of the line and may
// be empty if a blank stands before it.
constexpr std::string_view kAttribute = "ttr";     // ATTRIBUTE category name data
constexpr std::string_view kPin = "nnxxLdM";       // PIN name pad x y L rot M

// Grouped by section, in the order of the enumeration; within a section the lines met most
// come first.
constexpr line_form kForms[] = {
    {S::header, K::gencad, "d"},
    {S::header, K::user, "r"},
    {S::header, K::drawing, "r"},
    {S::header, K::revision, "r"},
    {S::header, K::cadid, "r"},
    {S::header, K::units, "U"},
    {S::header, K::origin, "xx"},
    {S::header, K::intertrack, "d"},
    {S::header, K::attribute, kAttribute},

    {S::tracks, K::track, "nx"},

    {S::layers, K::layer, "L"},
    {S::layers, K::layerset, "L"},
    {S::layers, K::define, "Ln"},

    {S::board, K::line, "xxxx"},
    {S::board, K::arc, "xxxxxx[xx"},
    {S::board, K::circle, "xxx", true},
    {S::board, K::rectangle, "xxxx"},
    {S::board, K::thickness, "x"},
    {S::board, K::attribute, kAttribute},
    {S::board, K::cutout, "n", true},
    {S::board, K::mask, "nL"},
    {S::board, K::artwork, "nL"},
    {S::board, K::track, "n"},
    {S::board, K::filled, "Y"},
    {S::board, K::text, kText},

    {S::artworks, K::line, "xxxx"},
    {S::artworks, K::arc, "xxxxxx[xx"},
    {S::artworks, K::circle, "xxx", true},
    {S::artworks, K::rectangle, "xxxx"},
    {S::artworks, K::artwork, "n"},
    {S::artworks, K::layer, "L"},
    {S::artworks, K::track, "n"},
    {S::artworks, K::filled, "Y"},
    {S::artworks, K::text, kText},
    {S::artworks, K::attribute, kAttribute},

    {S::pads, K::line, "xxxx"},
    {S::pads, K::arc, "xxxxxx[xx"},
    {S::pads, K::circle, "xxx", true},
    {S::pads, K::rectangle, "xxxx"},
    {S::pads, K::pad, "nPd"},
    {S::pads, K::attribute, kAttribute},

    {S::padstacks, K::pad, "nLdM"},
    {S::padstacks, K::padstack, "nx"},
    {S::padstacks, K::attribute, kAttribute},

    {S::shapes, K::line, "xxxx"},
    {S::shapes, K::pin, kPin, true},
    {S::shapes, K::arc, "xxxxxx[xx"},
    {S::shapes, K::circle, "xxx", true},
    {S::shapes, K::rectangle, "xxxx"},
    {S::shapes, K::shape, "n"},
    {S::shapes, K::fid, kPin},
    {S::shapes, K::artwork, "nxxdM"},
    {S::shapes, K::insert, "I"},
    {S::shapes, K::height, "h"},
    {S::shapes, K::fiducial, "xx"},
    {S::shapes, K::attribute, kAttribute},

    {S::components, K::component, "n"},
    {S::components, K::device, "r"},
    {S::components, K::layer, "L"},
    {S::components, K::rotation, "d"},
    {S::components, K::place, "xx"},
    {S::components, K::shape, "nMF"},
    {S::components, K::artwork, "nxxdMF"},
    {S::components, K::fid, "nnxxLdM[F"},
    {S::components, K::text, kText},
    {S::components, K::sheet, "q"},
    {S::components, K::attribute, kAttribute},

    {S::devices, K::device, "r"},
    {S::devices, K::part, "r", true},
    {S::devices, K::type, "t"},
    {S::devices, K::value, "r", true},
    {S::devices, K::package, "q"},
    {S::devices, K::style, "q"},
    {S::devices, K::volts, "q"},
    {S::devices, K::desc, "q"},
    {S::devices, K::pindesc, "nq"},
    {S::devices, K::pinfunct, "nq"},
    {S::devices, K::pincount, "i"},
    {S::devices, K::tol, "d"},
    {S::devices, K::ntol, "d"},
    {S::devices, K::ptol, "d"},
    {S::devices, K::attribute, kAttribute},

    {S::signals, K::node, "nn", true},
    {S::signals, K::signal, "r"},
    {S::signals, K::nailloc, "nnqxxqqqL"},
    {S::signals, K::attribute, kAttribute},

    {S::routes, K::line, "xxxx"},
    {S::routes, K::arc, "xxxxxx[xx"},
    {S::routes, K::via, "nxxLxn"},
    {S::routes, K::track, "n"},
    {S::routes, K::layer, "L"},
    {S::routes, K::route, "r"},
    {S::routes, K::circle, "xxx", true},
    {S::routes, K::rectangle, "xxxx"},
    {S::routes, K::testpad, "nxxdMq"},
    {S::routes, K::plane, "n"},
    {S::routes, K::text, kText},
    {S::routes, K::attribute, kAttribute},

    {S::mech, K::mechanical, "n[q"},
    {S::mech, K::place, "xx"},
    {S::mech, K::layer, "L"},
    {S::mech, K::rotation, "d"},
    {S::mech, K::shape, "nMF"},
    {S::mech, K::hole, "xxx"},
    {S::mech, K::fhole, "xxx"},
    {S::mech, K::artwork, "nxxdMF"},
    {S::mech, K::fid, "nnxxLdM[F"},
    {S::mech, K::attribute, kAttribute},

    {S::testpins, K::testpin, "qxxnqqqL"},
    {S::testpins, K::text, kText},
    {S::testpins, K::attribute, kAttribute},

    {S::powerpins, K::powerpin, "qxxnqqqL"},
    {S::powerpins, K::text, kText},
    {S::powerpins, K::attribute, kAttribute},

    {S::pseudos, K::signal, "nq"},
    {S::pseudos, K::device, "nq"},
    {S::pseudos, K::part, "nq"},
    {S::pseudos, K::shape, "nq"},
    {S::pseudos, K::component, "nq"},
    {S::pseudos, K::testpad, "nq"},
    {S::pseudos, K::padstack, "nq"},
    {S::pseudos, K::pin, "nq"},
    {S::pseudos, K::testpin, "nq"},
    {S::pseudos, K::powerpin, "nq"},
    {S::pseudos, K::via, "nq"},

    {S::changes, K::change, "q"},
    {S::changes, K::signal, "nn"},
    {S::changes, K::device, "nn"},
};

// Each section gets a single range of forms, so a form placed among those of another section would
// stretch its range over them, and find_form would accept their keywords in the wrong section. Run
// at compile time, the check stops the build instead.
consteval bool grouped_by_section() {
  for (std::size_t k = 1; k < std::size(kForms); ++k) {
    if (kForms[k].where < kForms[k - 1].where) return false;
  }
  return true;
}
static_assert(grouped_by_section());

// The forms of each section: [first, end) of kForms.
struct form_span {
  // Both stay 0 for a section without forms, so the search in find_form ends at once with null.
  std::size_t first = 0, end = 0;
};
consteval std::array<form_span, kSectionCount> spans() {
  std::array<form_span, kSectionCount> result{};
  for (std::size_t k = 0; k < std::size(kForms); ++k) {
    form_span& s = result[static_cast<std::size_t>(kForms[k].where)];
    // Once a section has a form its end is at least 1, so 0 marks the first one met. The nine
    // header forms give [0, 9), the single TRACKS form then [9, 10).
    if (s.end == 0) s.first = k;
    s.end = k + 1;
  }
  return result;
}
constexpr std::array<form_span, kSectionCount> kSpans = spans();

// A keyword's first 8 bytes as one number (the first byte lowest), for comparing in one step.
constexpr std::uint64_t head_of(std::string_view word) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < word.size() && i < 8; ++i) {
    // Without the cast to unsigned char, a byte from 128 up could be sign-extended over the bytes
    // above it. PAD gives 0x50 + (0x41 << 8) + (0x44 << 16) = 0x444150; places past the end of the
    // word stay 0.
    head |= std::uint64_t{static_cast<unsigned char>(word[i])} << (8 * i);
  }
  return head;
}

// The size is needed beside the head, which drops everything after the eighth byte: PADSTACK and
// PADSTACKS have the same head.
struct form_key {
  std::uint64_t head;
  std::size_t size;
};
// Entry k belongs to kForms[k], so one index serves both tables and the search compares plain
// numbers before it touches any text.
consteval std::array<form_key, std::size(kForms)> form_keys() {
  std::array<form_key, std::size(kForms)> keys{};
  for (std::size_t k = 0; k < std::size(kForms); ++k) {
    const std::string_view word = kKeywordNames[static_cast<std::size_t>(kForms[k].word)];
    keys[k] = {head_of(word), word.size()};
  }
  return keys;
}
constexpr std::array<form_key, std::size(kForms)> kFormKeys = form_keys();

// The design's code is the position plus 1, so RECTANGULAR at index 4 is 5. The assertion pins
// only the two ends; the order between them has to be kept by hand.
constexpr std::string_view kPadTypes[] = {"FINGER",  "ROUND",   "ANNULAR", "BULLET", "RECTANGULAR",
                                          "HEXAGON", "OCTAGON", "POLYGON", "UNKNOWN"};
static_assert(CadTypes::padshape::finger == 1 && CadTypes::padshape::unknown == 9);

// Only membership counts: the line reader stores code 0 for every one of these words.
constexpr std::string_view kInserts[] = {"TH",  "AXIAL", "RADIAL", "DIP",  "SIP",
                                         "ZIP", "CONN",  "SMD",    "OTHER"};

struct named_layer {
  std::string_view name;
  std::int32_t code;
};
// Compared as whole words before any prefix is tried. INNER has to be here, because as a prefix it
// would have no digits after it and be refused.
constexpr named_layer kNamedLayers[] = {
    {"TOP", CadTypes::layer::top},
    {"BOTTOM", CadTypes::layer::bottom},
    {"ALL", CadTypes::layer::all},
    {"INNER", CadTypes::layer::inner},
    {"SILKSCREEN_TOP", CadTypes::layer::silkscreen_top},
    {"SILKSCREEN_BOTTOM", CadTypes::layer::silkscreen_bottom},
    {"SOLDERMASK_TOP", CadTypes::layer::soldermask_top},
    {"SOLDERMASK_BOTTOM", CadTypes::layer::soldermask_bottom},
    {"SOLDERPASTE_TOP", CadTypes::layer::solderpaste_top},
    {"SOLDERPASTE_BOTTOM", CadTypes::layer::solderpaste_bottom},
};

// A layer with an index: the words of the design's codes (the writer's INNERn, GROUNDn, POWERn
// from code - 10, code - 100, code - 200) and those it has no code for.
struct indexed_layer {
  std::string_view prefix;
  std::int64_t base;       // code of index 0
  // A low above high, as 1 and 0, marks a prefix without codes. The other ranges do not overlap,
  // so no code can come from two prefixes.
  std::int64_t low, high;  // the codes of the prefix
};
constexpr indexed_layer kIndexedLayers[] = {
    {"LAYERSET", 0, 1, 0},  // before LAYER, which begins it
    {"LAYER", 0, 1, 0},        {"INNER", 10, std::numeric_limits<std::int32_t>::min(), 99},
    {"GROUND", 100, 100, 199}, {"POWER", 200, 200, std::numeric_limits<std::int32_t>::max()},
};

}  // namespace

std::string_view section_name(section s) {
  return kSectionNames[static_cast<std::size_t>(s)];
}

// Compares exactly, case included. The loop stops before the last entry, which is therefore never
// matched.
section find_section(std::string_view name) {
  for (std::size_t k = 0; k + 1 < kSectionCount; ++k) {
    if (kSectionNames[k] == name) return static_cast<section>(k);
  }
  return section::unknown;
}

std::string_view keyword_name(keyword k) {
  return kKeywordNames[static_cast<std::size_t>(k)];
}

// `size` is the length of the keyword that begins `line`; the line is passed with it so that eight
// bytes can be loaded at once even for a shorter word. Gives null when the section does not take
// the word, else a pointer into the constant table, which parsed_line can keep.
const line_form* find_form(section s, std::string_view line, std::size_t size) {
  std::uint64_t head = 0;
  // The copy needs eight bytes in the line, and only on a little-endian machine does it put the
  // first byte lowest, as the stored keys have it. Otherwise head_of builds the same number byte
  // by byte.
  if (std::endian::native == std::endian::little && line.size() >= 8) {
    std::memcpy(&head, line.data(), 8);
    // Clears what follows the keyword: for PAD the mask is 2^24 - 1, which keeps three bytes. At
    // size 8 nothing needs clearing, and a shift by 64 would be undefined.
    if (size < 8) head &= (std::uint64_t{1} << (8 * size)) - 1;
  } else {
    head = head_of(line.substr(0, size));
  }
  const std::string_view word = line.substr(0, size);
  const form_span span = kSpans[static_cast<std::size_t>(s)];
  for (std::size_t k = span.first; k < span.end; ++k) {
    if (kFormKeys[k].head != head || kFormKeys[k].size != size) continue;
    // Up to 8 bytes, equal head and size mean equal words. Longer ones need the full comparison:
    // COMPONENT and a misspelt COMPONENX share both the head COMPONEN and the size 9.
    if (size <= 8 || kKeywordNames[static_cast<std::size_t>(kForms[k].word)] == word) {
      return &kForms[k];
    }
  }
  return nullptr;
}

// The text before " (" is the short role and the parentheses list what is accepted. form_roles and
// the missing-field finding cut there, while the bad-word finding shows the whole, so a new role
// must keep this layout and its list must agree with the function that reads the word.
std::string_view field_role(char code) {
  switch (code) {
    case 'n':
      return "name";
    case 't':
    // One role for two ways of reading: 't' is a single token, 'r' runs to the end of the line.
    case 'r':
      return "text";
    case 'q':
      return "quoted text";
    case 'x':
      return "length";
    case 'd':
      return "number";
    case 'i':
      return "whole number";
    case 'L':
      return "layer";
    case 'M':
      return "mirror (0, MIRRORX or MIRRORY)";
    case 'F':
      return "flip (0 or FLIP)";
    case 'P':
      return "pad type (FINGER, ROUND, ANNULAR, BULLET, RECTANGULAR, HEXAGON, OCTAGON, POLYGON "
             "or UNKNOWN)";
    case 'Y':
      return "fill flag (0 or YES)";
    case 'I':
      return "insert type (TH, AXIAL, RADIAL, DIP, SIP, ZIP, CONN, SMD or OTHER)";
    case 'U':
      return "unit (INCH, THOU, MM, MM100, USER n, USERM n or USERMM n)";
    case 'h':
      return "height (a bare number)";
    default:
      return "field";
  }
}

std::string form_roles(const line_form& form) {
  std::string roles;
  for (const char code : form.fields) {
    if (code == '[') {
      roles += "and optionally";
      continue;
    }
    if (!roles.empty()) roles += ' ';
    const std::string_view role = field_role(code);
    // Keeps the short role, so the codes nMF give "name mirror flip". Where a role has no
    // parenthesis, find gives npos and substr takes it whole.
    roles += role.substr(0, role.find(" ("));
  }
  return roles;
}

// An empty result means a word that is not allowed, which the reader reports as a bad word; the
// word 0 is a proper value with its own code. The flip, pad type and fill functions answer in the
// same way.
std::optional<std::int32_t> mirror_code(std::string_view word) {
  if (word == "0") return CadTypes::mirror::none;
  if (word == "MIRRORX") return CadTypes::mirror::mirrorx;
  if (word == "MIRRORY") return CadTypes::mirror::mirrory;
  return std::nullopt;
}

std::optional<std::int32_t> flip_code(std::string_view word) {
  if (word == "0") return CadTypes::flip::none;
  if (word == "FLIP") return CadTypes::flip::flipped;
  return std::nullopt;
}

std::optional<std::int32_t> pad_type_code(std::string_view word) {
  for (std::size_t k = 0; k < std::size(kPadTypes); ++k) {
    if (kPadTypes[k] == word) return static_cast<std::int32_t>(k + 1);
  }
  return std::nullopt;
}

std::optional<std::int32_t> filled_code(std::string_view word) {
  if (word == "0") return 0;
  if (word == "YES") return 1;
  return std::nullopt;
}

bool is_insert_word(std::string_view word) {
  for (const std::string_view w : kInserts) {
    if (w == word) return true;
  }
  return false;
}

// Tells three cases apart: no layer word, a layer with a code of the design, and a valid layer
// without one. In the last case the code is 0, so has_code must be tested before the code is used.
layer_word read_layer(std::string_view word) {
  for (const named_layer& l : kNamedLayers) {
    if (l.name == word) return {true, true, false, l.code};
  }
  for (const indexed_layer& l : kIndexedLayers) {
    // The first prefix that fits decides and no later one is tried. Against LAYER, the word
    // LAYERSET3 would leave SET3 and be refused, hence the order of the table.
    if (!word.starts_with(l.prefix)) continue;
    const std::string_view digits = word.substr(l.prefix.size());
    std::int64_t index = 0;
    const char* const end = digits.data() + digits.size();
    const auto [at, error] = std::from_chars(digits.data(), end, index);
    // from_chars takes a leading minus but no plus and stops at the first character that is no
    // digit, so the whole rest must be used up: INNER-3 is read, INNER+3 and INNER3A are refused.
    if (digits.empty() || error != std::errc() || at != end) return {};
    // An index of 0 or below is only marked, not refused; the line reader reports it on PIN, FID
    // and PAD lines alone.
    layer_word result{true, false, index <= 0, 0};
    const std::int64_t code = l.base + index;
    // GROUND5 gives 105, within 100 to 199. INNER90 gives 100, which is the code of GROUND0, so it
    // stays a valid layer without a code. Codes from 1 to CadTypes::layer::inner are left out too,
    // since negative INNER indexes could reach them.
    if (l.low <= l.high && code >= l.low && code <= l.high &&
        (code < 1 || code > CadTypes::layer::inner)) {
      result.has_code = true;
      result.code = static_cast<std::int32_t>(code);
    }
    return result;
  }
  return {};
}

unit_word read_unit(std::string_view word) {
  struct unit {
    std::string_view word;
    bool takes_divisor;
    // For a word that takes a divisor this is the figure before dividing: USER has that of INCH,
    // USERMM that of MM. The line reader takes the divisor from the next field and requires a
    // whole number above 0.
    double nm_per_unit;
  };
  static constexpr unit kUnits[] = {
      {"INCH", false, 25400000.0}, {"THOU", false, 25400.0},   {"MM", false, 1000000.0},
      {"MM100", false, 10000.0},   {"USER", true, 25400000.0}, {"USERM", true, 10000000.0},
      {"USERMM", true, 1000000.0},
  };
  // Whole words are compared, so it does no harm that USER begins USERM and USERMM.
  for (const unit& u : kUnits) {
    if (u.word == word) return {true, u.takes_divisor, u.nm_per_unit};
  }
  return {};
}

}  // namespace gencad_IO
