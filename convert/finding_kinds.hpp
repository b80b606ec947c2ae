// The kinds of finding the consistency check reports, in one table: for each kind its name in
// the JSON report, its severity, the role of each name it carries and the form of its text. A new
// kind is one enumerator and one row; the texts, the JSON report and the documentation test all
// read the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Marvane {

// The kinds, in the order of the table's rows; each row says what the kind's names are.
enum class finding_kind : std::uint8_t {
  missing_marker,
  missing_end,
  unread_footprints,
  unread_parts,
  cut_short,
  read_error,
  not_carried,
  footprint_not_carried,
  net_not_carried,
  capped_copper_layers,
  missing_pins,
  pin_without_pad,
  missing_connections,
  missing_areas,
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
  undrawn_signals,
  undrawn_components,  // the last kind
};
inline constexpr std::size_t kFindingKindCount =
    static_cast<std::size_t>(finding_kind::undrawn_components) + 1;

// How much a finding matters to a tool that reads the GenCAD file.
enum class severity : std::uint8_t {
  error,    // the file misleads a tool: something it refers to, or a part of it, is missing
  warning,  // something is carried over changed
  note,     // something no tool relies on is not carried over
};

constexpr std::string_view severity_text(severity level) {
  return level == severity::error ? "error" : level == severity::warning ? "warning" : "note";
}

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
    // The reader's text saying what its bounds cut short in one section.
    {finding_kind::cut_short, "cut_short", severity::error, {""}, 1, "{0 text}"},
    // The count is of the times the error came in a row.
    {finding_kind::read_error, "read_error", severity::error, {"net", ""}, 2,
     "{1 text}{0}{times}"},
    // What a design holds that GenCAD has no place for: board texts, graphics, solder mask
    // cut-outs (also parts of a FreePCB 2 design not given their footprint's package, which is
    // a change).
    {finding_kind::not_carried, "not_carried", severity::note, {""}, 1, "{0 text}"},
    // Footprint texts, and pads of shapes FreePCB 1 does not know, carried over as rectangles:
    // a change, which decides the kind's severity.
    {finding_kind::footprint_not_carried, "footprint_not_carried", severity::warning,
     {"footprint", ""}, 2, "footprint {0}: {1 text}"},
    // Copper on a layer GenCAD has no place for.
    {finding_kind::net_not_carried, "net_not_carried", severity::warning, {"net", ""}, 2,
     "net {0}: {1 text}"},
    // The count is of the copper layers the design declares; pads go on 16 of them.
    {finding_kind::capped_copper_layers, "capped_copper_layers", severity::warning, {}, 0,
     "the design declares {count copper layer}, more than the 16 FreePCB makes: pads written on "
     "16"},
    // The count is of the pins the footprint declares that are not in the file.
    {finding_kind::missing_pins, "missing_pins", severity::error, {"footprint"}, 1,
     "footprint {0}: {count declared pin} not in the file"},
    {finding_kind::pin_without_pad, "pin_without_pad", severity::warning, {"footprint", "pin"}, 2,
     "footprint {0}: pin {1} has no pad"},
    // A net without a body; the count is of the connections or areas it declares.
    {finding_kind::missing_connections, "missing_connections", severity::error, {"net"}, 1,
     "net {0}: {count declared connection} not in the file"},
    {finding_kind::missing_areas, "missing_areas", severity::error, {"net"}, 1,
     "net {0}: {count declared area} not in the file"},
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
    // What the picture leaves out beyond its bound: the first signal whose runs and vias, or the
    // first component, it leaves out; the count is of those left out.
    {finding_kind::undrawn_signals, "undrawn_signals", severity::note, {"signal"}, 1,
     "the picture leaves out the runs and vias of {count signal}, from {0} on: more than a "
     "picture of a design of this size holds"},
    {finding_kind::undrawn_components, "undrawn_components", severity::note, {"component"}, 1,
     "the picture leaves out {count component}, from {0} on: more than a picture of a design of "
     "this size holds"},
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
    if (p == "times" || p.starts_with("count ")) continue;
    if (row.kind == finding_kind::renamed_shape && p == "reasons") continue;
    if (row.kind == finding_kind::replaced_name && (p == "written" || p == "changes")) continue;
    if (p.empty() || p[0] < '0' || p[0] >= '0' + static_cast<int>(row.names)) return false;
    if (p.size() > 1 && p.substr(1) != " text") return false;
  }
  return true;
}

// True when the rows stand in the order of the kinds, their texts are well formed, and no kind
// gives two of its names one role (they are the keys of one JSON object).
constexpr bool rows_consistent() {
  for (std::size_t i = 0; i < kFindingKinds.size(); ++i) {
    const finding_kind_row& row = kFindingKinds[i];
    if (static_cast<std::size_t>(row.kind) != i || row.json_name.empty()) return false;
    if (row.names > kMaxFindingNames || !text_well_formed(row)) return false;
    for (std::size_t a = 0; a < row.names; ++a) {
      for (std::size_t b = a + 1; b < row.names; ++b) {
        if (!row.roles[a].empty() && row.roles[a] == row.roles[b]) return false;
      }
    }
  }
  return true;
}

}  // namespace finding_kinds_detail

static_assert(kFindingKinds.size() == kFindingKindCount);
static_assert(finding_kinds_detail::rows_consistent());

}  // namespace Marvane
