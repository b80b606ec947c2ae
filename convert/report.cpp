/*
 * Compares a design as read with the GenCAD model made from it and gathers what was lost, changed
 * or does not fit together into one consistency_report. check_consistency drives the work: it
 * starts three read-only walks on threads of their own, adds the readers' faults and the omissions
 * meanwhile, then collects each walk's result at its fixed place in the sequence. Findings carry
 * numbers from the report's name table instead of texts, so names are added on first need and the
 * numbers reused. add_replaced_names appends the names the writer changed to a report already
 * made.
 */
#include "convert/report.hpp"

#include <algorithm>
#include <future>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "convert/geometry.hpp"
#include "convert/node_check.hpp"
#include "convert/report_names.hpp"
#include "convert/shape_names.hpp"
#include "memory/arena.hpp"
#include "text/control_bytes.hpp"
#include "text/numbers.hpp"

namespace Marvane {

namespace {

// Goes by the pad's shape alone; its sizes are not looked at, so a pad of a valid shape and zero
// width still counts as a pad.
bool has_pad(const FPCBTypes::padtype& pad) {
  return FPCBTypes::is_pad_shape(pad.shape);
}

// True when `shape` is the name shape_name gives `footprint`, made without building it.
bool named_after(std::string_view shape, std::string_view footprint) {
  // The comparison is byte for byte after shape_name_byte, so a changed length settles it at once:
  // a shape "DIP8_2" for a footprint "DIP8" has 6 bytes against 4 and is not its plain name.
  if (shape.size() != footprint.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] != shape_name_byte(footprint[i])) return false;
  }
  return true;
}

// The number of a name the check may give many findings, taken from the report's name table at
// its first use: the name is read once, however many findings carry it.
class named_once {
 public:
  // Keeps only a view, so the text must outlive this object. The same table must be passed at each
  // call, since the number remembered means nothing in another one.
  explicit named_once(std::string_view name) : name_(name) {}
  std::uint32_t operator()(name_table& names) {
    if (number_ == kNone) number_ = names.add(name_);
    return number_;
  }

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  std::string_view name_;
  std::uint32_t number_ = kNone;  // no table hands out this number
};

// Goes through the footprints in order and adds each one's findings together. The name is taken
// through named_once, so a footprint without faults puts nothing in the name table. Shapes are
// matched by index, which holds only while gencad.shapes keeps the footprints' order; a footprint
// past the last shape skips the comparison of names.
void find_footprint_faults(const FPCBTypes::designtype& design, const CadTypes::GencadType& gencad,
                           consistency_report& report) {
  auto& findings = report.findings;
  for (std::size_t i = 0; i < design.footprints.size(); ++i) {
    const auto& footprint = design.footprints[i];
    // Shapes are made from the footprints in order, with the same pins.
    const CadTypes::SHAPEtype* shape = i < gencad.shapes.size() ? &gencad.shapes[i] : nullptr;
    named_once footprint_name(footprint.name);
    // The test for above 0 must come first: a negative n_pins cast to size_t would be a huge count
    // and look like missing pins. With n_pins 8 and 6 pins read, the finding counts 2.
    if (footprint.n_pins > 0 &&
        static_cast<std::size_t>(footprint.n_pins) > footprint.pins.size()) {
      findings.emplace_back(finding_kind::missing_pins,
                            footprint.n_pins - static_cast<std::int64_t>(footprint.pins.size()),
                            std::initializer_list<std::uint32_t>{footprint_name(report.names)});
    }
    // A negative count is taken as none declared, so n_pins -1 with 3 pins read gives 3 extra
    // pins. This and the missing-pins test above cannot both hold for one footprint.
    const auto declared = static_cast<std::size_t>(std::max(footprint.n_pins, 0));
    if (footprint.pins.size() > declared) {
      findings.emplace_back(finding_kind::extra_pins,
                            static_cast<std::int64_t>(footprint.pins.size() - declared),
                            std::initializer_list<std::uint32_t>{footprint_name(report.names)});
    }
    for (const auto& pin : footprint.pins) {
      // One pad on any of the three layers is enough for the pin to pass.
      if (has_pad(pin.top_pad) || has_pad(pin.inner_pad) || has_pad(pin.bottom_pad)) continue;
      // A pin with a drill and no pad is a bare hole (a mounting hole), which is no fault.
      if (pin.hole > 0) continue;
      findings.emplace_back(finding_kind::pin_without_pad, 0,
                            std::initializer_list<std::uint32_t>{footprint_name(report.names),
                                                                 report.names.add(pin.name)});
    }
    if (shape != nullptr) {
      // The cast keeps bytes from 0x80 up from turning negative where char is signed.
      const bool control = std::any_of(footprint.name.begin(), footprint.name.end(), [](char c) {
        return textstr::is_control_byte(static_cast<unsigned char>(c));
      });
      // The reasons are bits and can both be set. named_after compares with the byte-mapped name,
      // so a name that only had bytes replaced by shape_name_byte gets the control_bytes bit
      // without name_taken. The bits travel in the finding's count, and 0 means there is nothing
      // to report.
      const unsigned why =
          (control ? renamed_shape_why::control_bytes : 0u) |
          (named_after(shape->name, footprint.name) ? 0u : renamed_shape_why::name_taken);
      if (why != 0) {
        findings.emplace_back(finding_kind::renamed_shape, why,
                              std::initializer_list<std::uint32_t>{footprint_name(report.names),
                                                                   report.names.add(shape->name)});
      }
    }
  }
}

// The number of the name of net `index` in the report's names, taken at the first use.
std::uint32_t net_name(const FPCBTypes::designtype& design, std::size_t index,
                       std::unordered_map<std::size_t, std::uint32_t>& numbers, name_table& names) {
  // try_emplace leaves an existing entry alone, so the name goes into the table once per net
  // index. An index past the last net gets an empty name, remembered under that index like the
  // others.
  auto [net, added] = numbers.try_emplace(index);
  if (added) {
    net->second = names.add(index < design.nets.size() ? std::string_view(design.nets[index].name)
                                                       : std::string_view());
  }
  return net->second;
}

// The kind of the finding of each fault the readers read past, by read_fault::what.
constexpr finding_kind kFaultKinds[] = {
    finding_kind::short_net_line,     finding_kind::quoted_net_name,
    finding_kind::unnamed_net,        finding_kind::extra_pin_fields,
    finding_kind::unread_pin_lines,   finding_kind::unread_net_lines,
    finding_kind::unread_nets,        finding_kind::negative_pad_sizes,
    finding_kind::negative_net_sizes, finding_kind::malformed_numbers,
    finding_kind::clamped_numbers,
};

// The name of footprint `index`, empty past the last.
std::string_view footprint_name(const FPCBTypes::designtype& design, std::size_t index) {
  return index < design.footprints.size() ? std::string_view(design.footprints[index].name)
                                          : std::string_view();
}

// What a read fault is in, as its finding says it: "net GND", "footprint DIP8", "part U1",
// "board outline 1"; a name empty or holding a blank between double quotes, and its control
// bytes as \xNN, as findings show names.
std::string fault_place(const FPCBTypes::designtype& design, const FPCBTypes::read_fault& fault) {
  using in = FPCBTypes::read_fault::in;
  const auto place = [](std::string_view item, std::string_view name) {
    // An empty name would vanish and one with a blank would run into the words around it, hence
    // the quotes: a part "USB A" reads as part "USB A", while U1 stays bare.
    const bool quoted = name.empty() || name.find(' ') != std::string_view::npos;
    std::string out(item);
    out += quoted ? " \"" : " ";
    textstr::append_controls_escaped(out, name);
    if (quoted) out += '"';
    return out;
  };
  switch (fault.subject) {
    case in::footprints:
      return place("footprint", footprint_name(design, fault.item));
    case in::parts:
      return place("part", fault.item < design.parts.size()
                               ? std::string_view(design.parts[fault.item].ref)
                               : std::string_view());
    case in::board_outlines:
      // Outlines have no name here, so they are numbered from 1: item 0 is "board outline 1".
      return "board outline " + textstr::int_to_text(static_cast<std::int64_t>(fault.item) + 1);
    case in::nets:
      break;
  }
  return place("net", fault.item < design.nets.size()
                          ? std::string_view(design.nets[fault.item].name)
                          : std::string_view());
}

// Turns each fault into a finding whose names suit its kind. What fault.item indexes depends on
// the kind: a footprint for negative pad sizes, whatever fault.subject says for malformed and
// clamped numbers, and a net for the other kinds that carry a name. net_names is shared with the
// read errors, so a net named by both is read once.
void add_read_faults(const FPCBTypes::designtype& design,
                     std::unordered_map<std::size_t, std::uint32_t>& net_names,
                     consistency_report& report) {
  std::size_t texts = 0;  // of design.fault_texts, taken in order
  for (const FPCBTypes::read_fault& fault : design.faults) {
    // The enumerator's value is the index, unchecked: a kind added to read_fault or moved within
    // it needs the same change in kFaultKinds.
    const finding_kind kind = kFaultKinds[static_cast<std::size_t>(fault.kind)];
    if (kind == finding_kind::malformed_numbers) {
      // Each malformed_numbers fault uses up the next text, so fault_texts must follow the order
      // of those faults. Only this branch advances the position; once the texts run out, the
      // finding gets an empty one.
      const std::string_view first =
          texts < design.fault_texts.size() ? std::string_view(design.fault_texts[texts++]) : "";
      report.add(kind, fault.count, {fault_place(design, fault), first});
    } else if (kind == finding_kind::clamped_numbers) {
      report.add(kind, fault.count, {fault_place(design, fault)});
    } else if (kind == finding_kind::negative_pad_sizes) {
      report.add(kind, fault.count, {footprint_name(design, fault.item)});
    } else if (row_of(kind).names == 0) {
      report.findings.emplace_back(kind, fault.count, std::initializer_list<std::uint32_t>{});
    } else {
      report.findings.emplace_back(kind, fault.count,
                                   std::initializer_list<std::uint32_t>{
                                       net_name(design, fault.item, net_names, report.names)});
    }
  }
}

void find_bodyless_nets(const FPCBTypes::designtype& design, consistency_report& report) {
  for (const auto& net : design.nets) {
    // A net with no body but also no connections or areas counted has lost nothing. Skipping it
    // before the name is added keeps the name table free of names no finding uses.
    if (!net.bodyless || (net.nconnects <= 0 && net.nareas <= 0)) continue;
    const std::uint32_t name = report.names.add(net.name);
    if (net.nconnects > 0) {
      report.findings.emplace_back(finding_kind::missing_connections, net.nconnects,
                                   std::initializer_list<std::uint32_t>{name});
    }
    if (net.nareas > 0) {
      report.findings.emplace_back(finding_kind::missing_areas, net.nareas,
                                   std::initializer_list<std::uint32_t>{name});
    }
  }
}

// The board's name: the design's project name without the double quotes around it.
std::string_view board_name(const FPCBTypes::designtype& design) {
  std::string_view name = design.options.project_name;
  // The size test keeps a lone double quote from being taken as both the opening and the closing
  // one. "Main" in quotes gives Main, and a pair of quotes with nothing between gives an empty
  // name.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  return name;
}

// The subject of an omission decides which of its fields the finding carries. Board items and
// packages are put under the board's name, added once by named_once and only if such an omission
// occurs; the other subjects use the name the omission brings.
void add_omissions(const FPCBTypes::designtype& design, consistency_report& report) {
  using about = FPCBTypes::omission::about;
  named_once board(board_name(design));
  for (const FPCBTypes::omission& o : design.not_carried) {
    const std::string code = textstr::int_to_text(o.code);
    switch (o.subject) {
      case about::board_items:
        report.findings.emplace_back(
            finding_kind::not_carried, o.count,
            std::initializer_list<std::uint32_t>{board(report.names), report.names.add(o.what)});
        break;
      case about::packages:
        report.findings.emplace_back(finding_kind::package_not_given, o.count,
                                     std::initializer_list<std::uint32_t>{board(report.names)});
        break;
      case about::footprint_texts:
        report.add(finding_kind::footprint_not_carried, o.count, {o.name, o.what});
        break;
      case about::pad_shapes:
        // The count is 0 here, since this finding tells of one shape code and not of a number of
        // items.
        report.add(finding_kind::pad_shape_changed, 0, {o.name, code});
        break;
      case about::net_layers:
        report.add(finding_kind::net_not_carried, o.count,
                   {o.name, o.what,
                    (design.options.format == FPCBTypes::dialect::freepcb2 ? "FreePCB 2 layer "
                                                                           : "FreePCB 1 layer ") +
                        code});
        break;
    }
  }
}

// FreePCB 1 layer 6: a segment on it is not routed (a rat line).
constexpr std::int32_t kUnroutedLayer = 6;

// The nets whose connections are not all routed (wholly or in part): the index of each and the
// count of those connections. Nets without a body are reported as such already.
std::vector<std::pair<std::size_t, std::int64_t>> find_unrouted(
    const FPCBTypes::designtype& design) {
  // Runs on a thread of its own, so it only reads the design and returns indexes and counts,
  // leaving the name table alone. The result is in rising order of net index, which
  // find_unconnected_nets depends on.
  std::vector<std::pair<std::size_t, std::int64_t>> unrouted;
  for (std::size_t i = 0; i < design.nets.size(); ++i) {
    const auto& net = design.nets[i];
    if (net.bodyless) continue;
    // A connection counts once however many of its segments are on the unrouted layer: segments on
    // layers 12, 6, 6 add 1. A connection without segments adds nothing.
    const auto count = std::count_if(net.connects.begin(), net.connects.end(), [](const auto& c) {
      return std::any_of(c.segments.begin(), c.segments.end(),
                         [](const auto& s) { return s.layer == kUnroutedLayer; });
    });
    if (count > 0) unrouted.emplace_back(i, count);
  }
  return unrouted;
}

// Nets that connect no pin, as one finding naming the first; and per net, the connections that
// are not routed, as `find_unrouted` found them.
void find_unconnected_nets(const FPCBTypes::designtype& design,
                           const std::vector<std::pair<std::size_t, std::int64_t>>& unrouted,
                           consistency_report& report) {
  // pinless is both the count of such nets and the next free place in first. Once first is full,
  // later nets are still counted but their names are not added.
  std::int64_t pinless = 0;
  std::array<std::uint32_t, kMaxFindingNames> first{};
  auto next = unrouted.begin();
  for (std::size_t i = 0; i < design.nets.size(); ++i) {
    const auto& net = design.nets[i];
    if (net.pins.empty()) {
      if (pinless < static_cast<std::int64_t>(first.size())) {
        first[static_cast<std::size_t>(pinless)] = report.names.add(net.name);
      }
      ++pinless;
    }
    // Walks the unrouted list in step with the nets, so no look-up is needed: next moves on only
    // when its net is reached. An entry out of order would hold back those after it. The finding
    // carries the unrouted count and the net's total, such as 3 of 10.
    if (next == unrouted.end() || next->first != i) continue;
    report.findings.emplace_back(finding_kind::unrouted_connections, next->second,
                                 std::initializer_list<std::uint32_t>{report.names.add(net.name)},
                                 static_cast<std::int64_t>(net.connects.size()));
    ++next;
  }
  if (pinless > 0) {
    // Only the filled places of first are passed on, as the rest still hold 0, which could be read
    // as the number of some name.
    report.findings.emplace_back(
        finding_kind::pinless_nets, pinless,
        std::span<const std::uint32_t>(first.data(),
                                       std::min(first.size(), static_cast<std::size_t>(pinless))));
  }
}

// Makes one finding for the whole board, counting the corners of all outlines. With legs of
// 5,000,000 and 5,000,600 nm, the 600 nm between them is within FreePCB 2's 1000, so the corner
// stays an arc; under FreePCB 1's tolerance of 0 it is counted.
void find_elliptical_corners(const FPCBTypes::designtype& design, consistency_report& report) {
  const std::int64_t tolerance = board_arc_tolerance(design.options.format);
  std::int64_t corners = 0;
  for (const FPCBTypes::areatype& outline : design.board_outlines) {
    const std::size_t n = outline.corners.size();
    for (std::size_t k = 0; k < n; ++k) {
      // The remainder joins the last corner to the first, closing the outline; with no corners the
      // loop does not run, so there is no division by 0. The bool adds 1 or 0.
      corners += elliptical_corner(outline.corners[k], outline.corners[(k + 1) % n], tolerance);
    }
  }
  if (corners > 0) {
    report.findings.emplace_back(
        finding_kind::elliptical_corners, corners,
        std::initializer_list<std::uint32_t>{report.names.add(board_name(design))});
  }
}

}  // namespace

// Both models must stay unchanged until this returns, because the tasks read them by reference.
// Only the calling thread touches the report: the name table and the findings need no lock, and
// their order does not depend on which task ends first. That order matters, since print_report
// shows findings of equal severity as they were found.
consistency_report check_consistency(const FPCBTypes::designtype& design,
                                     const CadTypes::GencadType& gencad) {
  consistency_report report;
  report.shapes = gencad.shapes.size();
  report.components = gencad.components.size();
  report.signals = gencad.signals.size();
  auto& findings = report.findings;

  for (const std::string_view marker : design.missing_markers) {
    report.add(finding_kind::missing_marker, 0, {marker});
  }
  if (design.missing_end) report.add(finding_kind::missing_end, 0, {});
  if (design.unread_footprints > 0) {
    report.add(finding_kind::unread_footprints, static_cast<std::int64_t>(design.unread_footprints),
               {});
  }
  for (const std::string& text : design.cut_short) report.add(finding_kind::cut_short, 0, {text});
  if (design.unread_parts > 0) {
    report.add(finding_kind::unread_parts, static_cast<std::int64_t>(design.unread_parts), {});
  }
  // The longest walks run beside the rest from the start: the routes' segments, the names
  // told apart, and the nodes (the shapes indexed first). Their findings are added in order.
  auto unrouted = std::async(std::launch::async, [&design] { return find_unrouted(design); });
  auto renamed = std::async(std::launch::async, [&design, &gencad] {
    return find_renamed_parts_and_nets(design, gencad);
  });
  struct checked_nodes {
    shape_index shapes;
    node_faults faults;
  };
  // The nodes are checked against the finished shape index, so the two steps share one task. If
  // anything below throws, the futures' destructors wait for their tasks, so none outlives the
  // models it reads; an exception within a task comes out at its get().
  auto nodes = std::async(std::launch::async, [&design, &gencad] {
    checked_nodes checked{index_shapes(gencad), {}};
    checked.faults = check_nodes(design, gencad, checked.shapes);
    return checked;
  });
  // Many errors may name one net: each net's name is read once.
  std::unordered_map<std::size_t, std::uint32_t> net_names;
  for (const FPCBTypes::read_error& error : design.error_log) {
    findings.emplace_back(
        finding_kind::read_error, error.times,
        std::initializer_list<std::uint32_t>{net_name(design, error.net, net_names, report.names),
                                             report.names.add(error.message)});
  }
  add_read_faults(design, net_names, report);
  add_omissions(design, report);
  find_elliptical_corners(design, report);
  // The finding gives the layer count the design asked for, not the limit.
  if (design.options.n_copper_layers > FPCBTypes::kMaxCopperLayers) {
    report.add(finding_kind::capped_copper_layers, design.options.n_copper_layers, {});
  }
  find_footprint_faults(design, gencad, report);
  find_renamed_pads(gencad, report);
  find_bodyless_nets(design, report);
  find_unconnected_nets(design, unrouted.get(), report);
  // Waits for the node check and rethrows what it threw. The repeated pin names are views into
  // gencad, so they are still valid here.
  const checked_nodes checked = nodes.get();
  for (const repeated_pin& repeated : checked.shapes.repeated) {
    report.findings.emplace_back(
        finding_kind::repeated_pin_name, static_cast<std::int64_t>(repeated.uses),
        std::initializer_list<std::uint32_t>{report.names.add(gencad.shapes[repeated.shape].name),
                                             report.names.add(repeated.name)});
  }
  add_renamed(renamed.get(), design, gencad, report);

  const auto& placements = gencad.components;
  for (const std::size_t i : checked.faults.shapeless) {
    report.add(finding_kind::missing_shape, 0, {placements[i].name, placements[i].shape});
  }
  // The shape of each first component that nodes name with a pin it lacks, by the component.
  std::unordered_map<std::size_t, std::uint32_t> shape_names;
  // The faults come in order of signal, so remembering the last signal is enough to add each
  // signal's name once: faults on signals 4, 4, 7 add two names. The start value matches no
  // signal, so the first fault adds its name.
  std::size_t named_signal = static_cast<std::size_t>(-1);
  std::uint32_t signal_name = 0;
  for (const node_fault& fault : checked.faults.nodes) {
    const auto& signal = gencad.signals[fault.signal];
    const auto& node = signal.nodes[fault.node];
    // This case must be left before the code below, where fault.component is used as an index into
    // the components; kNoComponent is far past their end.
    if (fault.component == node_fault::kNoComponent) {
      if (named_signal != fault.signal) signal_name = report.names.add(signal.name);
      named_signal = fault.signal;
      findings.emplace_back(
          finding_kind::missing_component, 0,
          std::initializer_list<std::uint32_t>{signal_name, report.names.add(node.component),
                                               report.names.add(node.pin)});
      continue;
    }
    // Keyed by the first component of the name, so many missing pins on one component add its
    // shape's name once. Two components of the same shape each add it.
    auto [shape, added] = shape_names.try_emplace(fault.component);
    if (added) shape->second = report.names.add(placements[fault.component].shape);
    if (named_signal != fault.signal) signal_name = report.names.add(signal.name);
    named_signal = fault.signal;
    findings.emplace_back(
        finding_kind::missing_pin, 0,
        std::initializer_list<std::uint32_t>{signal_name, report.names.add(node.component),
                                             report.names.add(node.pin), shape->second});
  }
  // Counts all nodes of the signals, those with faults included.
  for (const auto& signal : gencad.signals) report.nodes += signal.nodes.size();
  return report;
}

// Appends to the report and leaves its other findings as they are. The finding gets a second name
// only when the written form is given; with the first alone, written_field works the form out from
// the name and the changes, so r.changes must be passed in both cases.
void add_replaced_names(consistency_report& report,
                        const std::vector<gencad_IO::replaced_name>& replaced) {
  for (const gencad_IO::replaced_name& r : replaced) {
    if (r.written.empty()) {
      report.add(finding_kind::replaced_name, r.changes, {r.name});
    } else {
      report.add(finding_kind::replaced_name, r.changes, {r.name, r.written});
    }
  }
}

}  // namespace Marvane
