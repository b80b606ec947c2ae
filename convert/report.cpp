#include "convert/report.hpp"

#include <algorithm>
#include <future>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "convert/geometry.hpp"
#include "convert/report_names.hpp"
#include "convert/shape_names.hpp"
#include "memory/arena.hpp"
#include "text/control_bytes.hpp"
#include "text/numbers.hpp"

namespace Marvane {

namespace {

bool has_pad(const FPCBTypes::padtype& pad) {
  return FPCBTypes::is_pad_shape(pad.shape);
}

// True when `shape` is the name shape_name gives `footprint`, made without building it.
bool named_after(std::string_view shape, std::string_view footprint) {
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

void find_footprint_faults(const FPCBTypes::designtype& design, const CadTypes::GencadType& gencad,
                           consistency_report& report) {
  auto& findings = report.findings;
  for (std::size_t i = 0; i < design.footprints.size(); ++i) {
    const auto& footprint = design.footprints[i];
    // Shapes are made from the footprints in order, with the same pins.
    const CadTypes::SHAPEtype* shape = i < gencad.shapes.size() ? &gencad.shapes[i] : nullptr;
    named_once footprint_name(footprint.name);
    if (footprint.n_pins > 0 &&
        static_cast<std::size_t>(footprint.n_pins) > footprint.pins.size()) {
      findings.emplace_back(finding_kind::missing_pins,
                            footprint.n_pins - static_cast<std::int64_t>(footprint.pins.size()),
                            std::initializer_list<std::uint32_t>{footprint_name(report.names)});
    }
    const auto declared = static_cast<std::size_t>(std::max(footprint.n_pins, 0));
    if (footprint.pins.size() > declared) {
      findings.emplace_back(finding_kind::extra_pins,
                            static_cast<std::int64_t>(footprint.pins.size() - declared),
                            std::initializer_list<std::uint32_t>{footprint_name(report.names)});
    }
    for (const auto& pin : footprint.pins) {
      if (has_pad(pin.top_pad) || has_pad(pin.inner_pad) || has_pad(pin.bottom_pad)) continue;
      // A pin with a drill and no pad is a bare hole (a mounting hole), which is no fault.
      if (pin.hole > 0) continue;
      findings.emplace_back(finding_kind::pin_without_pad, 0,
                            std::initializer_list<std::uint32_t>{footprint_name(report.names),
                                                                 report.names.add(pin.name)});
    }
    if (shape != nullptr) {
      const bool control = std::any_of(footprint.name.begin(), footprint.name.end(), [](char c) {
        return textstr::is_control_byte(static_cast<unsigned char>(c));
      });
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
      return "board outline " + textstr::int_to_text(static_cast<std::int64_t>(fault.item) + 1);
    case in::nets:
      break;
  }
  return place("net", fault.item < design.nets.size()
                          ? std::string_view(design.nets[fault.item].name)
                          : std::string_view());
}

void add_read_faults(const FPCBTypes::designtype& design,
                     std::unordered_map<std::size_t, std::uint32_t>& net_names,
                     consistency_report& report) {
  std::size_t texts = 0;  // of design.fault_texts, taken in order
  for (const FPCBTypes::read_fault& fault : design.faults) {
    const finding_kind kind = kFaultKinds[static_cast<std::size_t>(fault.kind)];
    if (kind == finding_kind::malformed_numbers) {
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
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  return name;
}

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

// Nets that connect no pin, as one finding naming the first; and per net, the connections that
// are not routed (wholly or in part). Nets without a body are reported as such already.
void find_unconnected_nets(const FPCBTypes::designtype& design, consistency_report& report) {
  std::int64_t pinless = 0;
  std::array<std::uint32_t, kMaxFindingNames> first{};
  for (const auto& net : design.nets) {
    if (net.pins.empty()) {
      if (pinless < static_cast<std::int64_t>(first.size())) {
        first[static_cast<std::size_t>(pinless)] = report.names.add(net.name);
      }
      ++pinless;
    }
    if (net.bodyless) continue;
    const auto unrouted =
        std::count_if(net.connects.begin(), net.connects.end(), [](const auto& c) {
          return std::any_of(c.segments.begin(), c.segments.end(),
                             [](const auto& s) { return s.layer == kUnroutedLayer; });
        });
    if (unrouted > 0) {
      report.findings.emplace_back(finding_kind::unrouted_connections, unrouted,
                                   std::initializer_list<std::uint32_t>{report.names.add(net.name)},
                                   static_cast<std::int64_t>(net.connects.size()));
    }
  }
  if (pinless > 0) {
    report.findings.emplace_back(
        finding_kind::pinless_nets, pinless,
        std::span<const std::uint32_t>(first.data(),
                                       std::min(first.size(), static_cast<std::size_t>(pinless))));
  }
}

void find_elliptical_corners(const FPCBTypes::designtype& design, consistency_report& report) {
  const std::int64_t tolerance = board_arc_tolerance(design.options.format);
  std::int64_t corners = 0;
  for (const FPCBTypes::areatype& outline : design.board_outlines) {
    const std::size_t n = outline.corners.size();
    for (std::size_t k = 0; k < n; ++k) {
      corners += elliptical_corner(outline.corners[k], outline.corners[(k + 1) % n], tolerance);
    }
  }
  if (corners > 0) {
    report.findings.emplace_back(
        finding_kind::elliptical_corners, corners,
        std::initializer_list<std::uint32_t>{report.names.add(board_name(design))});
  }
}

using pin_set = std::unordered_set<std::string_view>;

// A node whose component is missing, or whose pin its component's shape lacks: the number of its
// signal, its number there, and the first component of its name (kNoComponent for none).
struct faulty_node {
  std::size_t signal, node, component;
};
constexpr std::size_t kNoComponent = std::numeric_limits<std::size_t>::max();
// Nodes are looked up in parts of this many at least, in three parts at most.
constexpr std::size_t kNodesAPart = std::size_t{1} << 16;
constexpr std::size_t kMostParts = 3;

// The pin names of each shape, for the first shape of each name (the one a reader of the
// GenCAD file finds first). Reports pin names that a shape gives more than once.
std::unordered_map<std::string_view, pin_set> index_shapes(const CadTypes::GencadType& gencad,
                                                           consistency_report& report) {
  std::unordered_map<std::string_view, pin_set> shapes;
  pin_set names;
  std::unordered_map<std::string_view, std::size_t> uses;  // of the names given more than once
  std::vector<std::string_view> repeated;                  // those names, in order
  for (const auto& shape : gencad.shapes) {
    names.clear();
    names.reserve(shape.pins.size());
    uses.clear();
    repeated.clear();
    for (const auto& pin : shape.pins) {
      if (names.insert(pin.name).second) continue;
      if (++uses.try_emplace(pin.name, 1).first->second == 2) repeated.push_back(pin.name);
    }
    named_once shape_name(shape.name);
    for (const auto name : repeated) {
      report.findings.emplace_back(
          finding_kind::repeated_pin_name, static_cast<std::int64_t>(uses[name]),
          std::initializer_list<std::uint32_t>{shape_name(report.names), report.names.add(name)});
    }
    const auto [entry, added] = shapes.try_emplace(shape.name);
    if (added) entry->second.swap(names);
  }
  return shapes;
}

}  // namespace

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
  if (design.options.n_copper_layers > FPCBTypes::kMaxCopperLayers) {
    report.add(finding_kind::capped_copper_layers, design.options.n_copper_layers, {});
  }
  find_footprint_faults(design, gencad, report);
  find_renamed_pads(gencad, report);
  find_bodyless_nets(design, report);
  find_unconnected_nets(design, report);
  const auto shapes = index_shapes(gencad, report);
  find_renamed_parts_and_nets(design, gencad, report);

  // Each component leads to the first component of its name; its pins are nullptr when its
  // shape is missing, so that its nodes are not reported a second time.
  struct placed {
    std::size_t first;
    const pin_set* pins;
  };
  const auto& placements = gencad.components;
  // A node and an entry per component: in an arena of the check's own.
  storage::arena scratch(gencad.memory.advice());
  using name_entry = std::pair<const std::string_view, std::size_t>;
  std::unordered_map<std::string_view, std::size_t, std::hash<std::string_view>,
                     std::equal_to<std::string_view>, storage::allocator<name_entry>>
      first_of_name{storage::allocator<name_entry>(&scratch)};
  first_of_name.reserve(placements.size());
  storage::vector<placed> first_placed{storage::allocator<placed>(&scratch)};  // by component
  first_placed.reserve(placements.size());
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const auto& component = placements[i];
    const auto shape = shapes.find(component.shape);
    const pin_set* pins = shape == shapes.end() ? nullptr : &shape->second;
    if (pins == nullptr)
      report.add(finding_kind::missing_shape, 0, {component.name, component.shape});
    const std::size_t first = first_of_name.try_emplace(component.name, i).first->second;
    first_placed.push_back(first == i ? placed{i, pins} : first_placed[first]);
  }
  // The part a net pin names is known from reading, as an index that is also the index of its
  // component when the components were made from the parts in order. It is taken only as a
  // hint: a component of another name there sends the node to the lookup by name.
  const auto component_of = [&](const CadTypes::nodetype& node,
                                const FPCBTypes::pintype* pin) -> const placed* {
    if (pin != nullptr && pin->part_index >= 0) {
      const auto hint = static_cast<std::size_t>(pin->part_index);
      if (hint < placements.size() && placements[hint].name == node.component.view()) {
        return &first_placed[hint];
      }
    }
    const auto found = first_of_name.find(node.component);
    return found == first_of_name.end() ? nullptr : &first_placed[found->second];
  };
  // The nodes of signals [from, to) whose component or pin is missing, in order.
  const auto faulty_nodes = [&](std::size_t from, std::size_t to) {
    std::vector<faulty_node> faulty;
    for (std::size_t i = from; i < to; ++i) {
      const auto& signal = gencad.signals[i];
      // Signals made from the nets have the nets' pins in the same order.
      const FPCBTypes::pin_array* pins = i < design.nets.size() ? &design.nets[i].pins : nullptr;
      for (std::size_t k = 0; k < signal.nodes.size(); ++k) {
        const auto& node = signal.nodes[k];
        const placed* component =
            component_of(node, pins != nullptr && k < pins->size() ? &(*pins)[k] : nullptr);
        if (component == nullptr) {
          faulty.push_back({i, k, kNoComponent});
        } else if (component->pins != nullptr && !component->pins->contains(node.pin)) {
          faulty.push_back({i, k, component->first});
        }
      }
    }
    return faulty;
  };
  // The look-ups only read: the signals are looked up in parts of about as many nodes, all but
  // the first on threads of their own, and their findings are made in order afterwards.
  std::vector<std::size_t> cuts{0};
  std::size_t nodes = 0;
  for (const auto& signal : gencad.signals) nodes += signal.nodes.size();
  report.nodes = nodes;
  const std::size_t parts = std::clamp<std::size_t>(nodes / kNodesAPart, 1, kMostParts);
  for (std::size_t i = 0, seen = 0; i < gencad.signals.size() && cuts.size() < parts; ++i) {
    seen += gencad.signals[i].nodes.size();
    if (seen * parts >= nodes * cuts.size()) cuts.push_back(i + 1);
  }
  cuts.push_back(gencad.signals.size());
  std::vector<std::future<std::vector<faulty_node>>> others;
  for (std::size_t p = 1; p + 1 < cuts.size(); ++p) {
    others.push_back(std::async(std::launch::async, faulty_nodes, cuts[p], cuts[p + 1]));
  }
  std::vector<std::vector<faulty_node>> faulty;
  faulty.push_back(faulty_nodes(cuts[0], cuts[1]));
  for (auto& other : others) faulty.push_back(other.get());

  // The shape of each first component that nodes name with a pin it lacks, by the component.
  std::unordered_map<std::size_t, std::uint32_t> shape_names;
  for (const auto& part : faulty) {
    std::optional<named_once> signal_name;
    std::size_t named_signal = gencad.signals.size();
    for (const faulty_node& f : part) {
      const auto& node = gencad.signals[f.signal].nodes[f.node];
      if (f.signal != named_signal) {
        named_signal = f.signal;
        signal_name.emplace(gencad.signals[f.signal].name);
      }
      if (f.component == kNoComponent) {
        findings.emplace_back(finding_kind::missing_component, 0,
                              std::initializer_list<std::uint32_t>{(*signal_name)(report.names),
                                                                   report.names.add(node.component),
                                                                   report.names.add(node.pin)});
      } else {
        auto [shape, added] = shape_names.try_emplace(f.component);
        if (added) shape->second = report.names.add(placements[f.component].shape);
        findings.emplace_back(finding_kind::missing_pin, 0,
                              std::initializer_list<std::uint32_t>{
                                  (*signal_name)(report.names), report.names.add(node.component),
                                  report.names.add(node.pin), shape->second});
      }
    }
  }
  return report;
}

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
