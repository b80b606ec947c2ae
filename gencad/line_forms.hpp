// The forms of GenCAD 1.4 lines: the sections, the keywords each section holds and the fields
// each keyword takes, and the words of the code fields (layers, mirrors, flips, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gencad_IO {

enum class section : std::uint8_t {
  header,
  tracks,
  layers,
  board,
  artworks,
  pads,
  padstacks,
  shapes,
  components,
  devices,
  signals,
  routes,
  mech,
  testpins,
  powerpins,
  pseudos,
  changes,
  unknown,  // a $NAME that is no section of GenCAD 1.4
};
inline constexpr std::size_t kSectionCount = static_cast<std::size_t>(section::unknown) + 1;

// "HEADER", "TRACKS", ...; "" for section::unknown.
std::string_view section_name(section s);
// The section of a $NAME line's name (without the $); section::unknown when none.
section find_section(std::string_view name);

enum class keyword : std::uint8_t {
  line,
  arc,
  circle,
  rectangle,
  text,
  attribute,
  gencad,
  user,
  drawing,
  revision,
  cadid,
  units,
  origin,
  intertrack,
  track,
  define,
  layerset,
  layer,
  thickness,
  cutout,
  mask,
  artwork,
  filled,
  pad,
  padstack,
  shape,
  fiducial,
  insert,
  height,
  pin,
  fid,
  component,
  place,
  rotation,
  device,
  sheet,
  part,
  type,
  style,
  package,
  volts,
  desc,
  pindesc,
  pinfunct,
  pincount,
  value,
  tol,
  ntol,
  ptol,
  signal,
  node,
  nailloc,
  route,
  via,
  testpad,
  plane,
  mechanical,
  hole,
  fhole,
  testpin,
  powerpin,
  change,
};

std::string_view keyword_name(keyword k);

// The fields of a line, one character each:
//   n name     t text       q text OpenBoardView wants between double quotes
//   r text to the end of the line (quoted, or the rest as it stands)
//   x length   d number     i whole number from 0 up
//   L layer    M mirror     F flip       P pad type   Y fill flag (0 or YES)
//   I insert type           U unit (with its divisor for USER, USERM, USERMM)
//   h height (a bare number)
// and '[' before the fields that may be left out.
struct line_form {
  section where;
  keyword word;
  std::string_view fields;
  bool trailing_blank_read = false;  // OpenBoardView reads the line with a blank at its end
};

// The form of the keyword that `line` begins with, `size` bytes long, in section `s`; null when
// the section has no such keyword.
const line_form* find_form(section s, std::string_view line, std::size_t size);
inline const line_form* find_form(section s, std::string_view word) {
  return find_form(s, word, word.size());
}

// What a field code stands for in messages ("layer", "mirror (0, MIRRORX or MIRRORY)").
std::string_view field_role(char code);
// The fields of a form, for messages: "name name length length layer number mirror".
std::string form_roles(const line_form& form);

// Code words, read exactly (upper case). Each gives the code of the design's model, or nothing
// when the word is not one of its set.
std::optional<std::int32_t> mirror_code(std::string_view word);
std::optional<std::int32_t> flip_code(std::string_view word);
std::optional<std::int32_t> pad_type_code(std::string_view word);
std::optional<std::int32_t> filled_code(std::string_view word);
bool is_insert_word(std::string_view word);

// A layer name: whether it is one, the design's layer code for it (0 when the design has none),
// and whether its index is 0 or less.
struct layer_word {
  bool valid = false;
  bool has_code = false;
  bool index_not_positive = false;
  std::int32_t code = 0;
};
layer_word read_layer(std::string_view word);

// A unit word: INCH, THOU, MM, MM100, or USER, USERM, USERMM that take a divisor.
struct unit_word {
  bool valid = false;
  bool takes_divisor = false;
  double nm_per_unit = 0;  // for USER*: per unit before the divisor
};
unit_word read_unit(std::string_view word);

}  // namespace gencad_IO
