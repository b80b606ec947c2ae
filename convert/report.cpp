#include "convert/report.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "memory/arena.hpp"

namespace Marvane {

namespace {

bool has_pad(const FPCBTypes::padtype& pad) {
  return pad.shape >= 1 && pad.shape <= 6;
}

// True when `shape` is the name shape_name gives `footprint`, made without building it.
bool named_after(std::string_view shape, std::string_view footprint) {
  if (shape.size() != footprint.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const auto c = static_cast<unsigned char>(footprint[i]);
    const char made = c == ' ' ? '_' : c < ' ' || c == 127 ? '?' : footprint[i];
    if (shape[i] != made) return false;
  }
  return true;
}

// `name` as the GenCAD design holds it in `held` when it is the same text there (the findings
// then refer to it), else a copy kept by the report.
std::string_view held_or_kept(consistency_report& report, std::string_view name,
                              std::optional<std::string_view> held) {
  return held && *held == name ? *held : report.keep(name);
}

void find_footprint_faults(const FPCBTypes::designtype& design, const CadTypes::GencadType& gencad,
                           consistency_report& report) {
  auto& findings = report.findings;
  for (std::size_t i = 0; i < design.footprints.size(); ++i) {
    const auto& footprint = design.footprints[i];
    // Shapes are made from the footprints in order, with the same pins.
    const CadTypes::SHAPEtype* shape = i < gencad.shapes.size() ? &gencad.shapes[i] : nullptr;
    std::optional<std::string_view> name;  // kept once, for the first finding that needs it
    const auto footprint_name = [&] {
      if (!name) name = report.keep(footprint.name);
      return *name;
    };
    if (footprint.n_pins > 0 &&
        static_cast<std::size_t>(footprint.n_pins) > footprint.pins.size()) {
      findings.emplace_back(finding_kind::missing_pins,
                            footprint.n_pins - static_cast<std::int64_t>(footprint.pins.size()),
                            std::initializer_list<std::string_view>{footprint_name()});
    }
    for (std::size_t k = 0; k < footprint.pins.size(); ++k) {
      const auto& pin = footprint.pins[k];
      if (has_pad(pin.top_pad) || has_pad(pin.inner_pad) || has_pad(pin.bottom_pad)) continue;
      // A pin with a drill and no pad is a bare hole (a mounting hole), which is no fault.
      if (pin.hole > 0) continue;
      std::optional<std::string_view> held;
      if (shape != nullptr && k < shape->pins.size()) held = shape->pins[k].name;
      const std::string_view pin_name = held_or_kept(report, pin.name, held);
      findings.emplace_back(finding_kind::padless_pin, 0,
                            std::initializer_list<std::string_view>{footprint_name(), pin_name});
    }
    if (shape != nullptr) {
      const bool control = std::any_of(footprint.name.begin(), footprint.name.end(), [](char c) {
        return static_cast<unsigned char>(c) < ' ' || c == 127;
      });
      const unsigned why =
          (control ? renamed_shape_why::control_bytes : 0u) |
          (named_after(shape->name, footprint.name) ? 0u : renamed_shape_why::name_taken);
      if (why != 0) {
        findings.emplace_back(
            finding_kind::renamed_shape, why,
            std::initializer_list<std::string_view>{footprint_name(), shape->name});
      }
    }
  }
}

// The name of the signal made from net `i`: signals are made from the nets in order, with the
// same names.
std::optional<std::string_view> signal_name(const CadTypes::GencadType& gencad, std::size_t i) {
  if (i >= gencad.signals.size()) return std::nullopt;
  return gencad.signals[i].name;
}

void find_bodyless_nets(const FPCBTypes::designtype& design, const CadTypes::GencadType& gencad,
                        consistency_report& report) {
  for (std::size_t i = 0; i < design.nets.size(); ++i) {
    const auto& net = design.nets[i];
    if (!net.bodyless || (net.nconnects <= 0 && net.nareas <= 0)) continue;
    const std::string_view name = held_or_kept(report, net.name, signal_name(gencad, i));
    if (net.nconnects > 0) {
      report.findings.emplace_back(finding_kind::missing_connections, net.nconnects,
                                   std::initializer_list<std::string_view>{name});
    }
    if (net.nareas > 0) {
      report.findings.emplace_back(finding_kind::missing_areas, net.nareas,
                                   std::initializer_list<std::string_view>{name});
    }
  }
}

using pin_set = std::unordered_set<std::string_view>;

// The pin names of each shape, for the first shape of each name (the one a reader of the
// GenCAD file finds first). Reports pin names that a shape gives more than once.
std::unordered_map<std::string_view, pin_set> index_shapes(const CadTypes::GencadType& gencad,
                                                           std::deque<finding>& findings) {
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
    for (const auto name : repeated) {
      findings.emplace_back(finding_kind::repeated_pin, static_cast<std::int64_t>(uses[name]),
                            std::initializer_list<std::string_view>{shape.name, name});
    }
    const auto [entry, added] = shapes.try_emplace(shape.name);
    if (added) entry->second.swap(names);
  }
  return shapes;
}

}  // namespace

finding::finding(finding_kind kind, std::int64_t count,
                 std::initializer_list<std::string_view> names)
    : count_(count),
      kind_(kind),
      names_(static_cast<std::uint8_t>(std::min<std::size_t>(names.size(), 4))) {
  std::size_t k = 0;
  for (const std::string_view name : names) {
    if (k == data_.size()) break;
    data_[k] = name.data();
    size_[k] = static_cast<std::uint32_t>(
        std::min<std::size_t>(name.size(), std::numeric_limits<std::uint32_t>::max()));
    ++k;
  }
}

std::string_view consistency_report::keep(std::string_view name) {
  return kept_names->emplace_back(name);
}

consistency_report check_consistency(const FPCBTypes::designtype& design,
                                     const CadTypes::GencadType& gencad) {
  consistency_report report;
  report.shapes = gencad.shapes.size();
  report.components = gencad.components.size();
  report.signals = gencad.signals.size();
  auto& findings = report.findings;

  for (const std::string_view marker : design.missing_markers) {
    findings.emplace_back(finding_kind::missing_marker, 0,
                          std::initializer_list<std::string_view>{marker});
  }
  if (design.missing_end) findings.push_back(finding(finding_kind::missing_end, 0, {}));
  if (design.unread_footprints > 0) {
    findings.push_back(finding(finding_kind::unread_footprints,
                               static_cast<std::int64_t>(design.unread_footprints), {}));
  }
  for (const std::string& text : design.cut_short) {
    findings.push_back(finding(finding_kind::cut_short, 0, {report.keep(text)}));
  }
  if (design.unread_parts > 0) {
    findings.push_back(
        finding(finding_kind::unread_parts, static_cast<std::int64_t>(design.unread_parts), {}));
  }
  for (const FPCBTypes::read_error& error : design.error_log) {
    const std::string_view net = error.net < design.nets.size()
                                     ? std::string_view(design.nets[error.net].name)
                                     : std::string_view();
    findings.emplace_back(
        finding_kind::read_error, error.times,
        std::initializer_list<std::string_view>{
            held_or_kept(report, net, signal_name(gencad, error.net)), error.message});
  }
  for (const FPCBTypes::omission& o : design.not_carried) {
    const std::string_view detail = report.keep(o.detail);
    switch (o.subject) {
      case FPCBTypes::omission::about::design:
        findings.emplace_back(finding_kind::not_carried, 0,
                              std::initializer_list<std::string_view>{detail});
        break;
      case FPCBTypes::omission::about::footprint:
      case FPCBTypes::omission::about::net:
        findings.emplace_back(
            o.subject == FPCBTypes::omission::about::net ? finding_kind::net_not_carried
                                                         : finding_kind::footprint_not_carried,
            0, std::initializer_list<std::string_view>{report.keep(o.name), detail});
        break;
    }
  }
  find_footprint_faults(design, gencad, report);
  find_bodyless_nets(design, gencad, report);
  const auto shapes = index_shapes(gencad, findings);

  // Each component leads to the first component of its name; its pins are nullptr when its
  // shape is missing, so that its nodes are not reported a second time.
  struct placed {
    std::string_view shape;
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
    if (pins == nullptr) {
      findings.emplace_back(
          finding_kind::missing_shape, 0,
          std::initializer_list<std::string_view>{component.name, component.shape});
    }
    const std::size_t first = first_of_name.try_emplace(component.name, i).first->second;
    first_placed.push_back(first == i ? placed{component.shape, pins} : first_placed[first]);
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

  for (std::size_t i = 0; i < gencad.signals.size(); ++i) {
    const auto& signal = gencad.signals[i];
    report.nodes += signal.nodes.size();
    // Signals made from the nets have the nets' pins in the same order.
    const FPCBTypes::pin_array* pins = i < design.nets.size() ? &design.nets[i].pins : nullptr;
    for (std::size_t k = 0; k < signal.nodes.size(); ++k) {
      const auto& node = signal.nodes[k];
      const placed* component =
          component_of(node, pins != nullptr && k < pins->size() ? &(*pins)[k] : nullptr);
      if (component == nullptr) {
        findings.emplace_back(
            finding_kind::missing_component, 0,
            std::initializer_list<std::string_view>{signal.name, node.component, node.pin});
      } else if (component->pins != nullptr && !component->pins->contains(node.pin)) {
        findings.emplace_back(finding_kind::missing_pin, 0,
                              std::initializer_list<std::string_view>{signal.name, node.component,
                                                                      node.pin, component->shape});
      }
    }
  }
  return report;
}

void add_replaced_names(consistency_report& report,
                        const std::vector<gencad_IO::replaced_name>& replaced) {
  for (const gencad_IO::replaced_name& r : replaced) {
    if (r.written.empty()) {
      report.findings.emplace_back(finding_kind::replaced_name, r.changes,
                                   std::initializer_list<std::string_view>{r.name});
    } else {
      report.findings.emplace_back(
          finding_kind::replaced_name, r.changes,
          std::initializer_list<std::string_view>{r.name, report.keep(r.written)});
    }
  }
}

}  // namespace Marvane
