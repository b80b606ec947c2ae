// The kinds of finding the consistency check reports, in one table: for each kind its name in
// the JSON report, its severity, the role of each name it carries and the form of its text. A new
// kind is one enumerator and one row; the texts, the JSON report and the documentation test all
// read the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/severity.hpp"

namespace Marvane {

// The kinds, in the order of the table's rows; each row says what the kind's names are.
enum class finding_kind : std::uint8_t {
  missing_marker,
  missing_end,
  unread_footprints,
  unread_parts,
  unread_nets,
  cut_short,
  read_error,
  unread_net_lines,
  short_net_line,
  quoted_net_name,
  unnamed_net,
  extra_pin_fields,
  unread_pin_lines,
  negative_pad_sizes,
  negative_net_sizes,
  malformed_numbers,
  clamped_numbers,
  not_carried,
  package_not_given,
  footprint_not_carried,
  pad_shape_changed,
  net_not_carried,
  elliptical_corners,
  capped_copper_layers,
  missing_pins,
  extra_pins,
  pin_without_pad,
  missing_connections,
  missing_areas,
  pinless_nets,
  unrouted_connections,
  renamed_shape,
  renamed_pad,
  repeated_pin_name,
  renamed_device,
  repeated_part,
  repeated_net,
  missing_shape,
  missing_component,
  missing_pin,
  replaced_name,
  read_back_differs,
  undrawn_signals,
  undrawn_components,
  undrawn_shapeless,
  unpinned_components,
  unlisted_findings,  // the last kind
};
inline constexpr std::size_t kFindingKindCount =
    static_cast<std::size_t>(finding_kind::unlisted_findings) + 1;

// How much a finding matters to a tool that reads the GenCAD file: an error where the file
// misleads it (something it refers to, or a part of it, is missing), a warning where something
// is carried over changed, a note where something no tool relies on is not carried over.
using diagnostics::severity;

// Why a shape is not named after its footprint as it stands: the bits of a renamed_shape's count.
namespace renamed_shape_why {
inline constexpr unsigned control_bytes = 1;  // the footprint's name holds control bytes, made '?'
inline constexpr unsigned name_taken = 2;     // another shape has the name: this one is suffixed
}  // namespace renamed_shape_why

inline constexpr std::size_t kMaxFindingNames = 4;

struct finding_kind_row {
  finding_kind kind;
  std::string_view json_name;  // the enumerator's own name
  severity level;
  // The role of each name a finding of the kind carries, in order: the key of the name in the
  // JSON report's "names", or empty for a text that names nothing in the design (a message).
  // A kind with an optional last name (replaced_name's "written") lists it too.
  std::array<std::string_view, kMaxFindingNames> roles;
  std::uint8_t names;  // how many of `roles` there are
  // The finding's text: literal text, and between braces
  //   {k}         name k as shown: between double quotes when empty or holding a blank, its
  //               control bytes as \xNN
  //   {k text}    name k as it stands: a message, which names nothing
  //   {count N}   the count with the noun N, an s added unless it is 1: "3 declared pins"
  //   {count k}   the same with name k as the noun
  //   {count_of N} the count of the total with the noun N: "2 of 9 connections"
  //   {names}     every name as shown, between commas, and ", ..." when the count is more
  //   {times}     " (N times)" for a count above 1
  //   {reasons}   renamed_shape: why, from the bits of renamed_shape_why in the count
  //   {written}   replaced_name: name 1, or when it has none name 0 as the writer writes it
  //   {changes}   replaced_name: what was replaced, from the gencad_IO::name_change bits in the
  //               count
  std::string_view text;
};

// The rows stand as a table, one or two lines each.
// clang-format off
inline constexpr auto kFindingKinds = std::to_array<finding_kind_row>({
    {finding_kind::missing_marker, "missing_marker", severity::error, {"marker"}, 1,
     "the file has no {0} section"},
    {finding_kind::missing_end, "missing_end", severity::error, {}, 0,
     "the file ends before [end]: it may be cut off"},
    // The count is of footprints beyond what the file's size can hold.
    {finding_kind::unread_footprints, "unread_footprints", severity::error, {}, 0,
     "{count footprint} not read: more than a file of this size holds"},
    {finding_kind::unread_parts, "unread_parts", severity::error, {}, 0,
     "{count part} not read: more than a file of this size holds"},
    {finding_kind::unread_nets, "unread_nets", severity::error, {}, 0,
     "{count net} not read: more than a file of this size holds"},
    // The reader's text saying what its bounds cut short in one section.
    {finding_kind::cut_short, "cut_short", severity::error, {""}, 1, "{0 text}"},
    // The count is of the times the error came in a row.
    {finding_kind::read_error, "read_error", severity::error, {"net", ""}, 2,
     "{1 text}{0}{times}"},
    // Damaged net lines and net pin lines, read as far as they soundly can be. The count is of
    // the lines, or for short_net_line of the numbers the net line holds.
    {finding_kind::unread_net_lines, "unread_net_lines", severity::error, {}, 0,
     "{count net line} without the double quote that ends the name passed over, with the net's "
     "lines"},
    {finding_kind::short_net_line, "short_net_line", severity::warning, {"net"}, 1,
     "net {0}: its net line holds {count number} of 7: those missing read as 0, a missing count of "
     "connections or areas as the net's lines hold"},
    {finding_kind::quoted_net_name, "quoted_net_name", severity::warning, {"net"}, 1,
     "net {0}: the name holds a double quote; read up to the net line's last one"},
    {finding_kind::unnamed_net, "unnamed_net", severity::warning, {"net"}, 1,
     "net {0}: the net line gives no name; the net is read under the empty name"},
    {finding_kind::extra_pin_fields, "extra_pin_fields", severity::warning, {"net"}, 1,
     "net {0}: {count pin line} with more after REF.PIN, read for REF.PIN"},
    {finding_kind::unread_pin_lines, "unread_pin_lines", severity::error, {"net"}, 1,
     "net {0}: {count pin line} without a REF.PIN after the number passed over"},
    // Sizes below 0, read as 0: pad sizes and drills of a footprint, track widths and via sizes
    // of a net; the count is of the sizes.
    {finding_kind::negative_pad_sizes, "negative_pad_sizes", severity::warning, {"footprint"}, 1,
     "footprint {0}: {count size} of pads or drills below 0 read as 0"},
    {finding_kind::negative_net_sizes, "negative_net_sizes", severity::warning, {"net"}, 1,
     "net {0}: {count size} of tracks or vias below 0 read as 0"},
    // Numbers of an item (name 0 says which: "net GND", "footprint DIP8", "part U1", "board
    // outline 1") not written as numbers, the first shown as name 1; and numbers beyond the
    // 32-bit range. The count is of the numbers.
    {finding_kind::malformed_numbers, "malformed_numbers", severity::warning, {"", ""}, 2,
     "{0 text}: {count value} not written as a number, read as the whole number of its leading "
     "digits (0 without); the first {1}"},
    {finding_kind::clamped_numbers, "clamped_numbers", severity::warning, {""}, 1,
     "{0 text}: {count value} beyond the 32-bit range held at its limits (2147483647 nm, 84546.6 "
     "mil)"},
    // What a board holds that GenCAD has no place for: texts, graphic lines, solder
    // mask cut-outs. The board is named by its project name; the count is of the things, which
    // name 1 names.
    {finding_kind::not_carried, "not_carried", severity::note, {"board", ""}, 2,
     "board: {count 1} not carried over"},
    // Parts of a FreePCB 2 design left without their footprint's package: more copies of
    // packages than a file of this size holds.
    {finding_kind::package_not_given, "package_not_given", severity::warning, {"board"}, 1,
     "parts: {count part} not given their footprint's package (too many copies)"},
    {finding_kind::footprint_not_carried, "footprint_not_carried", severity::note,
     {"footprint", ""}, 2, "footprint {0}: {count 1} not carried over"},
    // Pads of a shape FreePCB 1 does not know (name 1, its number), made rectangles.
    {finding_kind::pad_shape_changed, "pad_shape_changed", severity::warning, {"footprint", ""},
     2, "footprint {0}: pads of shape {1 text} carried over as rectangles of their size"},
    // Copper on a layer (name 2: the dialect's layer and its number) GenCAD has no place for; the
    // count is of the segments or copper areas, as name 1 says.
    {finding_kind::net_not_carried, "net_not_carried", severity::warning, {"net", "", ""}, 3,
     "net {0}: {count 1} on {2 text} not carried over (no GenCAD layer)"},
    // Board corners drawn as arcs whose legs differ (an ellipse's quarter, which GenCAD cannot
    // draw); the count is of those corners.
    {finding_kind::elliptical_corners, "elliptical_corners", severity::note, {"board"}, 1,
     "board: {count arc corner} with legs of unequal length (elliptical) written as straight "
     "lines"},
    // The count is of the copper layers the design declares.
    {finding_kind::capped_copper_layers, "capped_copper_layers", severity::warning, {}, 0,
     "the design declares {count copper layer}, more than the 16 FreePCB makes: inner pads "
     "written once, on INNER (every inner layer)"},
    // The count is of the pins the footprint declares that are not in the file.
    {finding_kind::missing_pins, "missing_pins", severity::error, {"footprint"}, 1,
     "footprint {0}: {count declared pin} not in the file"},
    // The count is of the pin lines of the footprint beyond the pins it declares.
    {finding_kind::extra_pins, "extra_pins", severity::warning, {"footprint"}, 1,
     "footprint {0}: {count pin} more than its n_pins line declares, carried over"},
    {finding_kind::pin_without_pad, "pin_without_pad", severity::warning, {"footprint", "pin"}, 2,
     "footprint {0}: pin {1} has no pad"},
    // A net without a body; the count is of the connections or areas it declares.
    {finding_kind::missing_connections, "missing_connections", severity::error, {"net"}, 1,
     "net {0}: {count declared connection} not in the file"},
    {finding_kind::missing_areas, "missing_areas", severity::error, {"net"}, 1,
     "net {0}: {count declared area} not in the file"},
    // Nets that connect no pin: their count, and the names of the first.
    {finding_kind::pinless_nets, "pinless_nets", severity::note, {"nets", "nets", "nets", "nets"},
     4, "{count net} without pins: {names}"},
    // The count is of a net's connections not routed (wholly or in part), of all it has.
    {finding_kind::unrouted_connections, "unrouted_connections", severity::warning, {"net"}, 1,
     "net {0}: {count_of connection} not routed"},
    {finding_kind::renamed_shape, "renamed_shape", severity::warning, {"footprint", "shape"}, 2,
     "footprint {0}: shape named {1}{reasons}"},
    // The pad's name as made from its sizes, and as written.
    {finding_kind::renamed_pad, "renamed_pad", severity::warning, {"pad", "written"}, 2,
     "pad {0}: a rounded rectangle of its size with other corners is written as {1}"},
    // The count is of the pins of that name.
    {finding_kind::repeated_pin_name, "repeated_pin_name", severity::warning, {"shape", "pin"}, 2,
     "shape {0}: {count pin} named {1}"},
    // The first part of the device, its device's name as made from value and package, and as
    // written.
    {finding_kind::renamed_device, "renamed_device", severity::warning,
     {"part", "device", "written"}, 3,
     "part {0}: device {1} is the name of another value and package too; written as {2}"},
    // Two names that read as one in GenCAD (U1 and "U1") are one name.
    {finding_kind::repeated_part, "repeated_part", severity::error, {"part", "component"}, 2,
     "part {0}: an earlier part has this name; written as component {1}"},
    {finding_kind::repeated_net, "repeated_net", severity::error, {"net", "signal"}, 2,
     "net {0}: an earlier net has this name; written as signal {1}"},
    {finding_kind::missing_shape, "missing_shape", severity::error, {"component", "shape"}, 2,
     "component {0}: no shape {1}"},
    {finding_kind::missing_component, "missing_component", severity::error,
     {"signal", "component", "pin"}, 3, "signal {0}, node {1}.{2}: no component {1}"},
    {finding_kind::missing_pin, "missing_pin", severity::error,
     {"signal", "component", "pin", "shape"}, 4,
     "signal {0}, node {1}.{2}: shape {3} has no pin {2}"},
    // The name as the design holds it, and as written when suffixed.
    {finding_kind::replaced_name, "replaced_name", severity::warning, {"name", "written"}, 2,
     "name {0} written as {written}: {changes}"},
    // What the GenCAD file says, read back, that differs from the design: a fault of the
    // converter. The name is the difference, at its line of the file.
    {finding_kind::read_back_differs, "read_back_differs", severity::error, {""}, 1,
     "the GenCAD file read back differs from the design: {0 text}"},
    // What the picture leaves out beyond its bound: the first signal whose runs and vias, or the
    // first component, it leaves out; the count is of those left out.
    {finding_kind::undrawn_signals, "undrawn_signals", severity::note, {"signal"}, 1,
     "the picture leaves out the runs and vias of {count signal}, from {0} on: more than a "
     "picture of a design of this size holds"},
    {finding_kind::undrawn_components, "undrawn_components", severity::note, {"component"}, 1,
     "the picture leaves out {count component}, from {0} on: more than a picture of a design of "
     "this size holds"},
    // The components the picture leaves out as they have no shape to draw (each also a
    // missing_shape): the first of them, and how many.
    {finding_kind::undrawn_shapeless, "undrawn_shapeless", severity::note, {"component"}, 1,
     "the picture leaves out {count component} without a shape, the first {0}"},
    // What the board view leaves out beyond its bound: the first component it shows without its
    // outline, pins and pads (at its place, as one without a shape), and how many from it on.
    {finding_kind::unpinned_components, "unpinned_components", severity::note, {"component"}, 1,
     "the board view shows {count component}, from {0} on, without their pins and pads: more "
     "than a board view of a design of this size holds"},
    // The findings the board view does not list, from the first whose text goes beyond its
    // bound (their texts repeat the names they are about) to the last before this one.
    {finding_kind::unlisted_findings, "unlisted_findings", severity::note, {}, 0,
     "the board view leaves out the last {count finding} before this one: more text than a "
     "board view of a design of this size holds"},
});
// clang-format on

constexpr const finding_kind_row& row_of(finding_kind kind) {
  return kFindingKinds[static_cast<std::size_t>(kind)];
}

namespace finding_kinds_detail {

// True when every brace of `text` opens a placeholder the row's names allow, and closes it.
constexpr bool text_well_formed(const finding_kind_row& row) {
  const std::string_view text = row.text;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '}') return false;
    if (text[at] != '{') continue;
    const std::size_t end = text.find('}', at);
    if (end == std::string_view::npos) return false;
    const std::string_view p = text.substr(at + 1, end - at - 1);
    at = end;
    if (p == "times" || p == "names" || p.starts_with("count_of ")) continue;
    if (p.starts_with("count ")) {
      const char noun = p.size() == 7 ? p[6] : 'x';  // a digit: the noun is that name
      if (noun >= '0' && noun <= '9' && noun >= '0' + static_cast<int>(row.names)) return false;
      continue;
    }
    if (row.kind == finding_kind::renamed_shape && p == "reasons") continue;
    if (row.kind == finding_kind::replaced_name && (p == "written" || p == "changes")) continue;
    if (p.empty() || p[0] < '0' || p[0] >= '0' + static_cast<int>(row.names)) return false;
    if (p.size() > 1 && p.substr(1) != " text") return false;
  }
  return true;
}

// True when the rows stand in the order of the kinds, their texts are well formed, and a kind
// gives two of its names one role (the keys of one JSON object) only in a row, as a list.
constexpr bool rows_consistent() {
  for (std::size_t i = 0; i < kFindingKinds.size(); ++i) {
    const finding_kind_row& row = kFindingKinds[i];
    if (static_cast<std::size_t>(row.kind) != i || row.json_name.empty()) return false;
    if (row.names > kMaxFindingNames || !text_well_formed(row)) return false;
    for (std::size_t a = 0; a < row.names; ++a) {
      for (std::size_t b = a + 2; b < row.names; ++b) {
        if (!row.roles[a].empty() && row.roles[a] == row.roles[b] &&
            row.roles[a + 1] != row.roles[a])
          return false;
      }
    }
  }
  return true;
}

}  // namespace finding_kinds_detail

// True when name `k` of a finding of the row shares its role with the names next to it: the
// report lists such names together, in their order.
constexpr bool listed_role(const finding_kind_row& row, std::size_t k) {
  const std::string_view role = row.roles[k];
  return !role.empty() &&
         ((k > 0 && row.roles[k - 1] == role) || (k + 1 < row.names && row.roles[k + 1] == role));
}

// True when a finding's count is a number of things (its text shows it): the count of the JSON
// report. A finding of another kind is about one thing.
constexpr bool counts_things(const finding_kind_row& row) {
  return row.text.find("{count") != std::string_view::npos ||
         row.text.find("{times}") != std::string_view::npos;
}

// True when a finding of the row counts out of a total (its text shows "{count_of N}").
constexpr bool has_total(const finding_kind_row& row) {
  return row.text.find("{count_of ") != std::string_view::npos;
}

static_assert(kFindingKinds.size() == kFindingKindCount);
static_assert(finding_kinds_detail::rows_consistent());

}  // namespace Marvane
