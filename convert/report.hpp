// The consistency report of a conversion: what in the design does not hold together, found by
// comparing the FreePCB design as read with the GenCAD design made from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "gencad/gencad_values.hpp"

namespace Marvane {

// What a finding is about, and the names it carries, in this order.
enum class finding_kind : std::uint8_t {
  missing_marker,         // the section marker the file lacks
  missing_end,            // none: the file ends before "[end]"
  unread_footprints,      // none; count: footprints beyond what the file's size can hold
  unread_parts,           // none; count: parts beyond what the file's size can hold
  cut_short,              // the reader's text saying what its bounds cut short in one section
  read_error,             // the net, the reader's message; count: times in a row
  not_carried,            // the text saying what of the design is not carried over (FreePCB 2)
  footprint_not_carried,  // the footprint, the text saying what of it is not carried over
  net_not_carried,        // the net, the text saying what of it is not carried over
  missing_pins,           // the footprint; count: pins it declares that are not in the file
  padless_pin,            // the footprint, the pin
  missing_connections,    // the net, which has no body; count: connections it declares
  missing_areas,          // the net, which has no body; count: areas it declares
  renamed_shape,          // the footprint, its shape's name; count: why it is not the footprint's
  repeated_pin,           // the shape, the pin; count: pins of that name
  missing_shape,          // the component, the shape
  missing_component,      // the signal, the node's component, the node's pin
  missing_pin,            // the signal, the node's component, the node's pin, the shape
  replaced_name,          // the name as the design holds it (and as written, when suffixed);
                          // count: gencad_IO::name_change bits
  undrawn_signals,        // the first signal whose runs and vias the picture leaves out; count:
                          // the signals left out
  undrawn_components,     // the first component the picture leaves out; count: those left out
};

// Why a shape is not named after its footprint as it stands: the bits of a renamed_shape's count.
namespace renamed_shape_why {
inline constexpr unsigned control_bytes = 1;  // the footprint's name holds control bytes, made '?'
inline constexpr unsigned name_taken = 2;     // another shape has the name: this one is suffixed
}  // namespace renamed_shape_why

// One finding: a small record that refers to its names; its text is made when it is shown.
// Names longer than 4 GiB are cut there.
class finding {
 public:
  finding() = default;
  finding(finding_kind kind, std::int64_t count, std::initializer_list<std::string_view> names);

  finding_kind kind() const { return kind_; }
  std::int64_t count() const { return count_; }
  std::size_t name_count() const { return names_; }
  std::string_view name(std::size_t k) const { return {data_[k], size_[k]}; }

 private:
  std::array<const char*, 4> data_{};
  std::array<std::uint32_t, 4> size_{};
  std::int64_t count_ = 0;
  finding_kind kind_{};
  std::uint8_t names_ = 0;
};

// The findings of one conversion, in this order: missing markers, footprints and parts not read,
// read errors, what a FreePCB 2 design holds that is not carried over as it is, footprints (pins
// missing, pins without any pad, a shape renamed), nets without a body, shapes with a pin name
// given twice, components without their shape, nodes without their component, nodes whose pin
// is not a pin of their component's shape, the names the writer had to change, and what the
// picture leaves out.
//
// Findings refer to names in the GenCAD design they were found in, which must outlive the report
// (or be held by `names_owner`); the names only the FreePCB design holds are copied.
struct consistency_report {
  std::size_t shapes = 0, components = 0, signals = 0, nodes = 0;
  std::deque<finding> findings;  // grows without moving what it holds
  // Copies of names, shared by copies of the report so that their findings stay valid.
  std::shared_ptr<std::deque<std::string>> kept_names = std::make_shared<std::deque<std::string>>();
  // Keeps the design that the findings' names are in alive as long as the report, once the
  // report leaves the scope of that design.
  std::shared_ptr<const void> names_owner;

  // A copy of `name` that lives as long as the report.
  std::string_view keep(std::string_view name);
};

// Compares the two designs. Runs in time and memory linear in their size.
consistency_report check_consistency(const FPCBTypes::designtype& design,
                                     const CadTypes::GencadType& gencad);

// Adds a finding for each name the writer had to change to write it.
void add_replaced_names(consistency_report& report,
                        const std::vector<gencad_IO::replaced_name>& replaced);

}  // namespace Marvane
