// The texts of every value on a GenCAD line: lengths in the output unit, heights, drawing
// elements, code keywords and the names of the design. Append…To forms write into the caller's
// buffer so a writer builds its lines without allocating per number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gencad/CadTypes.hpp"
#include "text/short_text.hpp"

namespace gencad_IO {

// The length scale of one written file, chosen from the header's units text.
struct length_scale {
  double unit_divisor = 0;  // nanometres per output unit; 0: no unit chosen
  int unit_decimals = 0;
  bool exact_thou = false;  // "THOU": lengths through the integer method
};

// "INCH", "THOU", "MM" or "MM100", compared exactly; any other text leaves `scale` as it was.
void select_units(length_scale& scale, std::string_view units);

// A length in nm as text in the output unit: the quotient rounded half away from zero to the
// unit's decimals, '-' for every negative length ("-0.000"). With no unit chosen the length is
// written in whole nanometres.
void append_length(std::string& out, const length_scale& scale, std::int32_t nm);
std::string length_text(const length_scale& scale, std::int32_t nm);

// The two methods behind append_length, both public so that their agreement can be checked.
// By division: the quotient in double precision, its decimal text (17 decimals below 10, else
// 18 significant digits) rounded half-up to `decimals`.
void append_length_by_division(std::string& out, double divisor, int decimals, std::int32_t nm);
// Thousandths of an inch exactly: nm * 10 / 254 thousandths in integers. A half step falls at
// an odd multiple of 12.7 nm, never on a whole nanometre, so no tie ever arises.
void append_thou_exact(std::string& out, std::int32_t nm);

// Forms that write at `out`, which has room for the bytes named, and give the end of the text.
// A writer producing millions of numbers and names uses these on its own buffer.
inline constexpr std::size_t kThouRoom = 12;   // "-84546.600"
inline constexpr std::size_t kLayerRoom = 24;  // "SOLDERPASTE_BOTTOM", "INNER-2147483658"
char* put_thou_exact(char* out, std::int32_t nm);
char* put_layer_name(char* out, std::int32_t code);

// A height in millimetres, one decimal, right-aligned in 12 characters.
std::string height_text(std::int32_t nm);

// The keyword of a drawing element and how many of its numbers p1..p6 are written; no keyword
// and no numbers for a kind outside 1001 to 1004.
struct geometry_form {
  std::string_view keyword;
  int numbers;
};
geometry_form form_of(std::int32_t kind);

// One drawing-element line without line end; a kind outside 1001 to 1004 gives nothing.
void append_geometry(std::string& out, const length_scale& scale, const CadTypes::Geotype& g);
std::string geometry_text(const length_scale& scale, const CadTypes::Geotype& g);

void append_layer_name(std::string& out, std::int32_t code);
std::string layer_name(std::int32_t code);
// Empty for a code outside the set.
std::string_view pad_shape_name(std::int32_t code);
std::string_view mirror_name(std::int32_t code);
std::string_view flip_name(std::int32_t code);

// Every name or text of the design is written as one field of printable ASCII (GenCAD 1.4:
// bytes 32 to 126, blanks only between double quotes, a double quote inside written \"):
// - a text that is empty, or holds a blank or a double quote, or that the form asks to quote,
//   goes between double quotes, each inner double quote not already after a backslash written
//   with one; a text already between double quotes is taken as quoted, its quotes kept;
// - in strict output an inner double quote is written ' instead, as no strict reader reads the
//   escape (OpenBoardView ends the text there), and a blank in a token field '_';
// - a control byte (below 32, or 127) is written '?', and so is every byte from 128 up in strict
//   output, and a backslash that would stand right before the closing double quote (it would
//   make that quote part of the text);
// - anything else stands as it is, so a clean name, quoted or not, is written unchanged.
struct field_form {
  bool strict = false;  // ASCII to the letter: bytes from 128 up are replaced too
  bool quoted = false;  // always between double quotes (free texts in strict output)
  // A field read up to the next blank (most names): in strict output a blank in it is written
  // '_', as OpenBoardView refuses a blank there even between double quotes.
  bool token = false;
};

// What writing a text as a field changed in it; 0 when nothing.
namespace name_change {
inline constexpr unsigned control_bytes = 1;
inline constexpr unsigned high_bytes = 2;
inline constexpr unsigned final_backslash = 4;
inline constexpr unsigned suffixed = 8;  // another name is written the same: see written_names
inline constexpr unsigned double_quotes = 16;  // written ' in strict output
inline constexpr unsigned blanks = 32;         // written _ in a token field of strict output
}  // namespace name_change

// A name that was written changed, as the design holds it, with what was changed.
struct replaced_name {
  std::string_view name;
  unsigned changes = 0;
  textstr::short_text written;  // the field written, when it was suffixed; else empty
};

// `text` as one field at `out`, which has room for 2 * text.size() + 2 bytes; adds to `changes`
// what it changed. Gives the end of what it wrote.
char* put_field(char* out, std::string_view text, field_form form, unsigned& changes);
// The same, appended to `out`; gives what it changed.
unsigned append_field(std::string& out, std::string_view text, field_form form = {});

// The same for the forms used most: a name, and a free text that is always quoted.
void append_name(std::string& out, std::string_view text);
void append_quoted(std::string& out, std::string_view text);

// Whether `text` stands between double quotes (a field written so, or a name the design quotes).
bool is_quoted(std::string_view text);

// Whether `c` may stand in a name written as it is, without quotes and without being replaced.
bool plain_name_byte(unsigned char c, bool strict);

// The name a GenCAD reader reads where `name` is written (outside strict output): the field
// without its double quotes. U1 and "U1", or A B and "A B", read as one name. Gives `name`
// itself when it is written as it stands, else the name made in `room`.
std::string_view name_as_read(std::string_view name, std::string& room);

}  // namespace gencad_IO
