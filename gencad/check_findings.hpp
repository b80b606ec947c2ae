// What the check of a GenCAD file finds: one table of every kind of finding (its name in JSON,
// its severity, its text), and the list a reading collects, each finding with its line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "text/code_page.hpp"
#include "text/severity.hpp"

namespace gencad_IO {

enum class check_kind : std::uint8_t {
  // Lines that are not GenCAD 1.4.
  control_byte,
  tab,
  unclosed_quote,
  text_after_quote,
  leading_blank,
  unknown_keyword,
  missing_field,
  extra_field,
  bad_number,
  bad_word,
  outside_section,
  unknown_section,
  unclosed_section,
  stray_end,
  wrong_end,
  missing_header,
  missing_header_line,
  no_record,
  missing_component_line,
  missing_rotation,
  // References that do not resolve, and names given twice.
  missing_shape,
  missing_device,
  missing_padstack,
  missing_pad,
  missing_component,
  missing_pin,
  missing_signal,
  missing_track,
  missing_via_padstack,
  missing_artwork,
  duplicate_name,
  duplicate_pin,
  node_twice,
  pad_padstack_name,
  // What readers disagree on or choke on.
  arc_off_circle,
  arc_start_is_end,
  arc_zero_radius,
  rectangle_size,
  flip_side,
  float_precision,
  repeated_line,
  repeated_section,
  version,
  unquoted_blank,
  // What a strict reader refuses or misreads.
  header_not_first,
  missing_section,
  cadid,
  header_order,
  units_mm100,
  units_user,
  dollar_in_field,
  dollar_in_route,
  escaped_quote,
  unquoted_text,
  pincount,
  type_blank,
  component_fid,
  cutout_blank,
  board_artwork_track,
  layer_outside_set,
  extra_blank,
  trailing_blank,
  blank_after_opener,
  name_blank,
  bare_decimal,
  layer_index,
  quoted_category,
  high_byte,
  bare_cr,
  cr_cr_lf,
  no_final_line_end,
  geometry_after_pin,
  empty_via_name,
  // Differences from the design the file was written of (checked with the design only).
  part_not_placed,
  component_not_in_design,
  component_side,
  component_moved,
  component_turned,
  pin_not_in_shape,
  pin_moved,
  net_not_a_signal,
  signal_not_in_design,
  node_missing,
  node_not_in_net,
  route_missing,
  via_missing,
  run_missing,
  pins_not_compared,
  // Worth knowing.
  number_form,
  kept_lines,
  no_layer_code,
  rounded_number,
  length_range,
};

// What a kind of finding is about.
enum class check_group : std::uint8_t {
  format,       // a line that is not GenCAD 1.4
  reference,    // a reference that does not resolve, a name given twice
  readers,      // what readers disagree on or choke on
  portability,  // what a strict reader (OpenBoardView's, the strict parser) refuses or misreads
  design,       // what differs from the design the file was written of
  note,         // worth knowing
};

// One row of the table. In `text`, each "{}" stands for the next argument of the finding shown
// as a name (between double quotes when empty or holding a blank, control bytes as \xNN), each
// "{t}" for the next argument as it stands.
struct check_kind_row {
  check_kind kind;
  std::string_view json_name;
  check_group group;
  diagnostics::severity severity;
  std::string_view text;
};

namespace detail {
using diagnostics::severity;
using enum check_kind;
inline constexpr check_kind_row kCheckKinds[] = {
    {control_byte, "control_byte", check_group::format, severity::error,
     "control byte {t} in the line"},
    {tab, "tab", check_group::format, severity::error,
     "tab in the line: the strict parser refuses it, the web viewer joins the fields around it"},
    {unclosed_quote, "unclosed_quote", check_group::format, severity::error,
     "a double quote not closed on its line"},
    {text_after_quote, "text_after_quote", check_group::format, severity::error,
     "text right after a closing double quote: {}"},
    {leading_blank, "leading_blank", check_group::format, severity::error,
     "blank before the keyword: the strict parser refuses the line"},
    {unknown_keyword, "unknown_keyword", check_group::format, severity::error,
     "{} is no keyword of {t}"},
    {missing_field, "missing_field", check_group::format, severity::error,
     "{t} line without its {t} (it takes: {t})"},
    {extra_field, "extra_field", check_group::format, severity::error,
     "{t} line with more than its fields ({t}): {}"},
    {bad_number, "bad_number", check_group::format, severity::error, "{} is not a number"},
    {bad_word, "bad_word", check_group::format, severity::error, "{} is not a {t}"},
    {outside_section, "outside_section", check_group::format, severity::error,
     "line outside any section"},
    {unknown_section, "unknown_section", check_group::format, severity::error,
     "{} is no section of GenCAD 1.4: its lines are kept unread"},
    {unclosed_section, "unclosed_section", check_group::format, severity::error,
     "{t} is not closed before {t}"},
    {stray_end, "stray_end", check_group::format, severity::error, "{} ends no open section"},
    {wrong_end, "wrong_end", check_group::format, severity::error, "{} does not end {t}"},
    {missing_header, "missing_header", check_group::format, severity::error,
     "the file has no $HEADER section"},
    {missing_header_line, "missing_header_line", check_group::format, severity::error,
     "$HEADER has no {t} line: the strict parser refuses the file"},
    {no_record, "no_record", check_group::format, severity::error,
     "{t} line before the first {t} of its section"},
    {missing_component_line, "missing_component_line", check_group::format, severity::error,
     "component {} has no {t} line: the strict parser refuses the file"},
    {missing_rotation, "missing_rotation", check_group::format, severity::error,
     "component {} has no ROTATION line: the strict parser refuses the file, OpenBoardView's "
     "loader crashes"},
    {missing_shape, "missing_shape", check_group::reference, severity::error,
     "component {} names shape {}, which is not defined"},
    {missing_device, "missing_device", check_group::reference, severity::error,
     "component {} names device {}, which is not defined"},
    {missing_padstack, "missing_padstack", check_group::reference, severity::error,
     "{t} {} of shape {} names padstack {}, which is neither a padstack nor a pad"},
    {missing_pad, "missing_pad", check_group::reference, severity::error,
     "padstack {} names pad {}, which is not defined"},
    {missing_component, "missing_component", check_group::reference, severity::error,
     "signal {} has a node on component {} (pin {}), which is not defined"},
    {missing_pin, "missing_pin", check_group::reference, severity::error,
     "signal {} has a node on pin {} of component {}, whose shape {} has no such pin"},
    {missing_signal, "missing_signal", check_group::reference, severity::error,
     "route {} names no signal"},
    {missing_track, "missing_track", check_group::reference, severity::error,
     "{t} {} draws with track {}, which $TRACKS does not define"},
    {missing_via_padstack, "missing_via_padstack", check_group::reference, severity::error,
     "via {} of route {} names padstack {}, which is not defined"},
    {missing_artwork, "missing_artwork", check_group::reference, severity::error,
     "{t} {} places artwork {}, which $ARTWORKS does not define"},
    {duplicate_name, "duplicate_name", check_group::reference, severity::error,
     "{t} {} defined again (first at line {t})"},
    {duplicate_pin, "duplicate_pin", check_group::reference, severity::warning,
     "shape {} has pin {} again (first at line {t}): OpenBoardView gives both pins one net"},
    {node_twice, "node_twice", check_group::reference, severity::warning,
     "pin {} of component {} is in signal {} and in signal {} (line {t}): OpenBoardView keeps "
     "the last"},
    {pad_padstack_name, "pad_padstack_name", check_group::reference, severity::warning,
     "a pad and a padstack are both named {}: the readers pick different ones"},
    {arc_off_circle, "arc_off_circle", check_group::readers, severity::warning,
     "ARC end {t} from its centre, its start {t}: the readers take the radius from the start"},
    {arc_start_is_end, "arc_start_is_end", check_group::readers, severity::warning,
     "ARC whose start is its end: OpenBoardView draws nothing, the web viewer a full circle "
     "(a CIRCLE says it to both)"},
    {arc_zero_radius, "arc_zero_radius", check_group::readers, severity::warning,
     "ARC of radius 0"},
    {rectangle_size, "rectangle_size", check_group::readers, severity::warning,
     "RECTANGLE of width {t} and height {t}: both must be above 0"},
    {flip_side, "flip_side", check_group::readers, severity::warning,
     "component {} on layer {t} with flip {t}: OpenBoardView puts its pads on the side FLIP "
     "says, the web viewer on the side LAYER says"},
    {float_precision, "float_precision", check_group::readers, severity::warning,
     "{t} has more digits than a 32-bit float holds: the strict parser reads {t}"},
    {repeated_line, "repeated_line", check_group::readers, severity::warning,
     "{t} given again for {}: the strict parser reads the first"},
    {repeated_section, "repeated_section", check_group::readers, severity::warning,
     "{t} given again (first at line {t}): OpenBoardView reads only the first"},
    {version, "version", check_group::readers, severity::warning, "GENCAD {}: read as GenCAD 1.4"},
    {unquoted_blank, "unquoted_blank", check_group::readers, severity::warning,
     "unquoted {t} holding a blank: the strict parser reads only {}"},
    {header_not_first, "header_not_first", check_group::portability, severity::warning,
     "the file does not begin with $HEADER: the strict parser and OpenBoardView refuse it"},
    {missing_section, "missing_section", check_group::portability, severity::warning,
     "the file has no {t} section: OpenBoardView refuses it"},
    {cadid, "cadid", check_group::portability, severity::warning,
     "CADID is no header line of GenCAD 1.4: OpenBoardView refuses the file (the strict parser "
     "skips it)"},
    {header_order, "header_order", check_group::portability, severity::warning,
     "{t} after {t} in $HEADER: OpenBoardView refuses header lines out of order"},
    {units_mm100, "units_mm100", check_group::portability, severity::warning,
     "UNITS MM100: OpenBoardView refuses the file"},
    {units_user, "units_user", check_group::portability, severity::warning,
     "UNITS {t}: OpenBoardView multiplies the coordinates where it should divide them"},
    {dollar_in_field, "dollar_in_field", check_group::portability, severity::warning,
     "unquoted $ in the {t} field: OpenBoardView refuses the file"},
    {dollar_in_route, "dollar_in_route", check_group::portability, severity::warning,
     "unquoted $ in the ROUTE name: OpenBoardView drops $ROUTES without a word"},
    {escaped_quote, "escaped_quote", check_group::portability, severity::warning,
     "an escaped double quote in a text: OpenBoardView and the web viewer end the text there "
     "(OpenBoardView then refuses the file)"},
    {unquoted_text, "unquoted_text", check_group::portability, severity::warning,
     "{t} text not between double quotes: OpenBoardView refuses the file"},
    {pincount, "pincount", check_group::portability, severity::warning,
     "PINCOUNT line: OpenBoardView refuses the file"},
    {type_blank, "type_blank", check_group::portability, severity::warning,
     "TYPE {} holds a blank: OpenBoardView refuses it"},
    {component_fid, "component_fid", check_group::portability, severity::warning,
     "component FID with its flip: OpenBoardView refuses the file (the strict parser refuses it "
     "without; no FID form passes both)"},
    {cutout_blank, "cutout_blank", check_group::portability, severity::warning,
     "CUTOUT {} without the blank after the name: OpenBoardView's loader refuses the file"},
    {board_artwork_track, "board_artwork_track", check_group::portability, severity::warning,
     "TRACK in a $BOARD artwork: OpenBoardView refuses the file"},
    {layer_outside_set, "layer_outside_set", check_group::portability, severity::warning,
     "LAYER outside a LAYERSET: OpenBoardView refuses the file"},
    {extra_blank, "extra_blank", check_group::portability, severity::warning,
     "more than one blank between fields: the strict parser reads an empty field, OpenBoardView "
     "loses the section"},
    {trailing_blank, "trailing_blank", check_group::portability, severity::warning,
     "blank at the end of the line: OpenBoardView refuses it (and the strict parser a section "
     "line with it)"},
    {blank_after_opener, "blank_after_opener", check_group::portability, severity::warning,
     "blank line right after a {t} line: OpenBoardView refuses the file"},
    {name_blank, "name_blank", check_group::portability, severity::warning,
     "{t} name {} holds a blank: OpenBoardView refuses it"},
    {bare_decimal, "bare_decimal", check_group::portability, severity::warning,
     "{t}: OpenBoardView refuses a number without digits on both sides of its point"},
    {layer_index, "layer_index", check_group::portability, severity::warning,
     "layer {t} has an index of 0 or less: the strict parser refuses it in PIN and PAD lines"},
    {quoted_category, "quoted_category", check_group::portability, severity::warning,
     "ATTRIBUTE with a quoted category: OpenBoardView refuses it"},
    {high_byte, "high_byte", check_group::portability, severity::warning,
     "byte {t} outside printable ASCII: the strict parser refuses it between quotes and ends an "
     "unquoted field at it, OpenBoardView passes it on"},
    {bare_cr, "bare_cr", check_group::portability, severity::warning,
     "line ended by a CR alone: the strict parser and OpenBoardView refuse it, the web viewer "
     "reads nothing"},
    {cr_cr_lf, "cr_cr_lf", check_group::portability, severity::warning,
     "line ended by CR CR LF: OpenBoardView refuses it"},
    {no_final_line_end, "no_final_line_end", check_group::portability, severity::warning,
     "the last line has no line end: the strict parser refuses the file"},
    {geometry_after_pin, "geometry_after_pin", check_group::portability, severity::warning,
     "{t} after the first PIN, FID or ARTWORK of shape {}: the strict parser refuses it"},
    {empty_via_name, "empty_via_name", check_group::portability, severity::warning,
     "VIA with an empty name: OpenBoardView drops $ROUTES without a word"},
    {part_not_placed, "part_not_placed", check_group::design, severity::error,
     "part {} of the design is no component of the file"},
    {component_not_in_design, "component_not_in_design", check_group::design, severity::error,
     "component {} is no part of the design"},
    {component_side, "component_side", check_group::design, severity::error,
     "component {} is on the {t}, where the design has it on the {t}"},
    {component_moved, "component_moved", check_group::design, severity::error,
     "component {} is placed at {t}, where the design has it at {t}"},
    {component_turned, "component_turned", check_group::design, severity::error,
     "component {} is turned by ROTATION {t} and mirror {t}, where the design turns it {t}"},
    {pin_not_in_shape, "pin_not_in_shape", check_group::design, severity::error,
     "component {}: pin {} of its footprint is not in shape {}{t}"},
    {pin_moved, "pin_moved", check_group::design, severity::error,
     "component {}: pin {} is at {t}, where the design places it at {t}"},
    {net_not_a_signal, "net_not_a_signal", check_group::design, severity::error,
     "net {} of the design is no signal of the file"},
    {signal_not_in_design, "signal_not_in_design", check_group::design, severity::error,
     "signal {} is no net of the design"},
    {node_missing, "node_missing", check_group::design, severity::error,
     "signal {}: pin {} of component {}, a pin of the design's net, is not among its nodes{t}"},
    {node_not_in_net, "node_not_in_net", check_group::design, severity::error,
     "signal {}: node {} {} is no pin of the design's net{t}"},
    {route_missing, "route_missing", check_group::design, severity::error,
     "net {} has copper in the design, but the file has no route for it"},
    {via_missing, "via_missing", check_group::design, severity::error,
     "route {}: the design's via at {t} is not in the file{t}"},
    {run_missing, "run_missing", check_group::design, severity::error,
     "route {}: the design's {t} is not in its runs{t}"},
    {pins_not_compared, "pins_not_compared", check_group::design, severity::warning,
     "the pins of {t} components, from component {} on, are not compared with the design's: "
     "more pins than a check of a file of this size compares"},
    {number_form, "number_form", check_group::note, severity::note,
     "{t} is not in the standard form of numbers (the readers here read it)"},
    {kept_lines, "kept_lines", check_group::note, severity::note,
     "{t} holds {t} lines that are checked and kept as they stand, not read into the design"},
    {no_layer_code, "no_layer_code", check_group::note, severity::note,
     "layer {t} is read as layer code 0: the design has no code for it"},
    {rounded_number, "rounded_number", check_group::note, severity::note,
     "{t} read as {t}: the design holds this value in whole units"},
    {length_range, "length_range", check_group::note, severity::note,
     "{t} lies beyond the design's lengths (32-bit nanometres): held at the limit"},
};
}  // namespace detail

inline constexpr auto& kCheckKinds = detail::kCheckKinds;
inline constexpr std::size_t kCheckKindCount = std::size(kCheckKinds);

consteval bool rows_in_order() {
  for (std::size_t k = 0; k < kCheckKindCount; ++k) {
    if (static_cast<std::size_t>(kCheckKinds[k].kind) != k) return false;
  }
  return true;
}
static_assert(rows_in_order(), "one row per kind, in the order of the enumeration");
static_assert(kCheckKindCount == static_cast<std::size_t>(check_kind::length_range) + 1);

constexpr const check_kind_row& row_of(check_kind kind) {
  return kCheckKinds[static_cast<std::size_t>(kind)];
}

// The most arguments a kind's text shows.
inline constexpr std::size_t kMostArgs = 5;

consteval bool texts_within_args() {
  for (const check_kind_row& row : kCheckKinds) {
    std::size_t args = 0;
    for (std::size_t i = 0; i + 1 < row.text.size(); ++i) {
      if (row.text.substr(i, 2) == "{}" || row.text.substr(i, 3) == "{t}") ++args;
    }
    if (args > kMostArgs) return false;
  }
  return true;
}
static_assert(texts_within_args(), "a finding holds every argument its text shows");

// One finding: its kind, the line it is about (counted from 1) and the arguments its text shows.
struct check_finding {
  check_kind kind{};
  std::uint32_t line = 0;
  std::array<std::string, kMostArgs> args;
};

// The findings of one check. At most kMostKept findings of each kind are kept, and no more of
// their texts than kMostKeptText bytes in all (though always the first finding, so that findings
// were found exactly when some are kept); the rest are counted. Not safe to share between threads.
class check_findings {
 public:
  static constexpr std::size_t kMostKept = 1000;
  // A name can be as long as the file: a signal's name shown with each of its nodes would
  // otherwise hold the file's size a thousand times.
  static constexpr std::size_t kMostKeptText = std::size_t{16} << 20;

  void add(check_kind kind, std::uint32_t line, std::initializer_list<std::string_view> args = {});
  // Whether a finding of `kind` would still be kept: the caller may skip making its arguments
  // (and still adds it, to be counted).
  bool wanted(check_kind kind) const {
    return counts_[static_cast<std::size_t>(kind)] < kMostKept && kept_text_ < kMostKeptText;
  }

  const std::vector<check_finding>& kept() const { return kept_; }
  // Every finding of the kind, kept or not.
  std::size_t count(check_kind kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  // The findings of the kind that are kept.
  std::size_t listed(check_kind kind) const { return listed_[static_cast<std::size_t>(kind)]; }
  std::size_t count(diagnostics::severity severity) const;
  // Sorts the kept findings by line, those of one line by kind, then in the order they were made.
  void sort_by_line();

  // Takes the findings of `other`, made in a text that begins after line `line_offset` of this.
  void absorb(const check_findings& other, std::uint32_t line_offset);

 private:
  // Whether a finding of `kind` whose arguments hold `text_bytes` bytes is kept: true when its
  // kind and the texts kept leave room for it, which it then takes.
  bool keep(check_kind kind, std::size_t text_bytes);

  std::vector<check_finding> kept_;
  std::array<std::size_t, kCheckKindCount> counts_{};
  std::array<std::size_t, kCheckKindCount> listed_{};
  std::size_t kept_text_ = 0;  // bytes of the kept findings' arguments
};

// The finding as one line of text (without its position or severity). With a code page, the
// names are read in it and the text is UTF-8; without one, names keep their bytes.
std::string check_text(const check_finding& f, const textstr::code_page* names = nullptr);

}  // namespace gencad_IO
