#include "convert/report.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "text/numbers.hpp"
#include "text/storage.hpp"

namespace Marvane {

namespace {

// Names may be empty or hold blanks (FreePCB footprint names do); those are quoted so that the
// finding still reads as one name. Control bytes are shown, never sent to the console.
void append_shown(std::string& out, std::string_view name) {
  static constexpr char kHex[] = "0123456789abcdef";
  const bool quoted = name.empty() || name.find(' ') != std::string_view::npos;
  if (quoted) out += '"';
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < ' ' || c == 127) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  if (quoted) out += '"';
}

std::string shown(std::string_view name) {
  std::string out;
  append_shown(out, name);
  return out;
}

std::string counted(std::int64_t n, std::string_view noun) {
  std::string s = textstr::int_to_text(n);
  s += ' ';
  s += noun;
  if (n != 1) s += 's';
  return s;
}

bool has_pad(const FPCBTypes::padtype& pad) {
  return pad.shape >= 1 && pad.shape <= 6;
}

// Why a shape is not named after its footprint as it stands (the count of a renamed_shape).
constexpr unsigned kControlBytes = 1;  // the footprint's name holds control bytes, made '?'
constexpr unsigned kNameTaken = 2;     // another shape has the name: this one is suffixed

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
      const unsigned why = (control ? kControlBytes : 0u) |
                           (named_after(shape->name, footprint.name) ? 0u : kNameTaken);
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

void append_changes(std::string& out, unsigned changes) {
  const std::pair<unsigned, std::string_view> kinds[] = {
      {gencad_IO::name_change::control_bytes, "control bytes"},
      {gencad_IO::name_change::high_bytes, "bytes from 128 up"},
      {gencad_IO::name_change::final_backslash, "a backslash before the closing quote"},
  };
  bool first = true;
  for (const auto& [bit, text] : kinds) {
    if ((changes & bit) == 0) continue;
    if (!first) out += ", ";
    out += text;
    first = false;
  }
  out += " replaced by '?'";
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
    report.findings.emplace_back(finding_kind::replaced_name, r.changes,
                                 std::initializer_list<std::string_view>{r.name});
  }
}

std::string_view kind_text(finding_kind kind) {
  switch (kind) {
    case finding_kind::missing_marker:
      return "missing_marker";
    case finding_kind::missing_end:
      return "missing_end";
    case finding_kind::unread_footprints:
      return "unread_footprints";
    case finding_kind::unread_parts:
      return "unread_parts";
    case finding_kind::cut_short:
      return "cut_short";
    case finding_kind::read_error:
      return "read_error";
    case finding_kind::not_carried:
      return "not_carried";
    case finding_kind::footprint_not_carried:
      return "footprint_not_carried";
    case finding_kind::net_not_carried:
      return "net_not_carried";
    case finding_kind::missing_pins:
      return "missing_pins";
    case finding_kind::padless_pin:
      return "pin_without_pad";
    case finding_kind::missing_connections:
      return "missing_connections";
    case finding_kind::missing_areas:
      return "missing_areas";
    case finding_kind::renamed_shape:
      return "renamed_shape";
    case finding_kind::repeated_pin:
      return "repeated_pin_name";
    case finding_kind::missing_shape:
      return "missing_shape";
    case finding_kind::missing_component:
      return "missing_component";
    case finding_kind::missing_pin:
      return "missing_pin";
    case finding_kind::replaced_name:
      return "replaced_name";
  }
  return {};
}

std::string_view name_role(finding_kind kind, std::size_t k) {
  static constexpr std::string_view kNode[] = {"signal", "component", "pin", "shape"};
  switch (kind) {
    case finding_kind::missing_marker:
      return "marker";
    case finding_kind::read_error:
    case finding_kind::net_not_carried:
    case finding_kind::missing_connections:
    case finding_kind::missing_areas:
      return k == 0 ? "net" : "";
    case finding_kind::footprint_not_carried:
      return k == 0 ? "footprint" : "";
    case finding_kind::missing_pins:
    case finding_kind::padless_pin:
    case finding_kind::renamed_shape:
      return k == 0 ? "footprint" : k == 1 && kind == finding_kind::padless_pin ? "pin" : "shape";
    case finding_kind::repeated_pin:
      return k == 0 ? "shape" : "pin";
    case finding_kind::missing_shape:
      return k == 0 ? "component" : "shape";
    case finding_kind::missing_component:
    case finding_kind::missing_pin:
      return k < 4 ? kNode[k] : "";
    case finding_kind::replaced_name:
      return "name";
    default:
      return "";
  }
}

std::string finding_text(const finding& f) {
  std::string out;
  const auto name = [&f](std::size_t k) { return shown(f.name(k)); };
  switch (f.kind()) {
    case finding_kind::missing_marker:
      return "the file has no " + name(0) + " section";
    case finding_kind::missing_end:
      return "the file ends before [end]: it may be cut off";
    case finding_kind::unread_footprints:
      return counted(f.count(), "footprint") + " not read: more than a file of this size holds";
    case finding_kind::unread_parts:
      return counted(f.count(), "part") + " not read: more than a file of this size holds";
    case finding_kind::cut_short:
      return std::string(f.name(0));
    case finding_kind::read_error:
      out = std::string(f.name(1));
      append_shown(out, f.name(0));
      if (f.count() > 1) out += " (" + textstr::int_to_text(f.count()) + " times)";
      return out;
    case finding_kind::not_carried:
      return std::string(f.name(0));
    case finding_kind::footprint_not_carried:
      return "footprint " + name(0) + ": " + std::string(f.name(1));
    case finding_kind::net_not_carried:
      return "net " + name(0) + ": " + std::string(f.name(1));
    case finding_kind::missing_pins:
      return "footprint " + name(0) + ": " + counted(f.count(), "declared pin") +
             " not in the file";
    case finding_kind::padless_pin:
      return "footprint " + name(0) + ": pin " + name(1) + " has no pad";
    case finding_kind::missing_connections:
      return "net " + name(0) + ": " + counted(f.count(), "declared connection") +
             " not in the file";
    case finding_kind::missing_areas:
      return "net " + name(0) + ": " + counted(f.count(), "declared area") + " not in the file";
    case finding_kind::renamed_shape:
      out = "footprint " + name(0) + ": shape named " + name(1);
      if ((f.count() & kControlBytes) != 0) out += ", control bytes replaced by '?'";
      if ((f.count() & kNameTaken) != 0) out += ", as another shape has its name";
      return out;
    case finding_kind::repeated_pin:
      return "shape " + name(0) + ": " + counted(f.count(), "pin") + " named " + name(1);
    case finding_kind::missing_shape:
      return "component " + name(0) + ": no shape " + name(1);
    case finding_kind::missing_component:
      return "signal " + name(0) + ", node " + name(1) + "." + name(2) + ": no component " +
             name(1);
    case finding_kind::missing_pin:
      return "signal " + name(0) + ", node " + name(1) + "." + name(2) + ": shape " + name(3) +
             " has no pin " + name(2);
    case finding_kind::replaced_name: {
      const auto changes = static_cast<unsigned>(f.count());
      out = "name " + name(0) + " written as ";
      gencad_IO::append_field(out, f.name(0),
                              {.strict = (changes & gencad_IO::name_change::high_bytes) != 0});
      out += ": ";
      append_changes(out, changes);
      return out;
    }
  }
  return out;
}

void print_report(const consistency_report& report, progress::sink& sink) {
  const auto total = static_cast<std::int64_t>(report.findings.size());
  sink.line(">Checked: " + counted(static_cast<std::int64_t>(report.shapes), "shape") + ", " +
            counted(static_cast<std::int64_t>(report.components), "component") + ", " +
            counted(static_cast<std::int64_t>(report.signals), "signal") + " with " +
            counted(static_cast<std::int64_t>(report.nodes), "node") + ": " +
            counted(total, "finding"));
  const std::size_t shown_count = std::min(report.findings.size(), kFindingsShown);
  for (std::size_t i = 0; i < shown_count; ++i) {
    sink.alert("  " + finding_text(report.findings[i]));
  }
  if (report.findings.size() > shown_count) {
    sink.alert(
        "  ... and " +
        textstr::int_to_text(static_cast<std::int64_t>(report.findings.size() - shown_count)) +
        " more");
  }
  sink.flush();
}

}  // namespace Marvane
