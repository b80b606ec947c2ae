#include "convert/report.hpp"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "text/numbers.hpp"

namespace Marvane {

namespace {

// Names may be empty or hold blanks (FreePCB footprint names do); those are quoted so that the
// finding still reads as one name.
std::string shown(std::string_view name) {
  if (!name.empty() && name.find(' ') == std::string_view::npos) return std::string(name);
  std::string quoted = "\"";
  quoted += name;
  quoted += '"';
  return quoted;
}

std::string counted(std::size_t n, std::string_view noun) {
  std::string s = textstr::int_to_text(static_cast<std::int64_t>(n));
  s += ' ';
  s += noun;
  if (n != 1) s += 's';
  return s;
}

bool has_pad(const FPCBTypes::padtype& pad) {
  return pad.shape >= 1 && pad.shape <= 6;
}

// A pin with a drill and no pad is a bare hole (a mounting hole), which is no fault; a pin with
// neither is.
void find_padless_pins(const FPCBTypes::designtype& design, std::vector<finding>& findings) {
  for (const auto& footprint : design.footprints) {
    for (const auto& pin : footprint.pins) {
      if (has_pad(pin.top_pad) || has_pad(pin.inner_pad) || has_pad(pin.bottom_pad)) continue;
      if (pin.hole > 0) continue;
      findings.push_back(
          {finding_kind::pin_without_pad,
           {{"footprint", footprint.name}, {"pin", pin.name}},
           "footprint " + shown(footprint.name) + ": pin " + shown(pin.name) + " has no pad"});
    }
  }
}

using pin_set = std::unordered_set<std::string_view>;

// The pin names of each shape, for the first shape of each name (the one a reader of the
// GenCAD file finds first). Reports pin names that a shape gives more than once.
std::unordered_map<std::string_view, pin_set> index_shapes(const CadTypes::GencadType& gencad,
                                                           std::vector<finding>& findings) {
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
      findings.push_back({finding_kind::repeated_pin_name,
                          {{"shape", shape.name}, {"pin", std::string(name)}},
                          "shape " + shown(shape.name) + ": " + counted(uses[name], "pin") +
                              " named " + shown(name)});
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

  for (const auto& error : design.error_log)
    findings.push_back({finding_kind::read_error, {}, error});
  for (const auto& omission : design.not_carried) {
    std::vector<finding_name> names;
    if (!omission.role.empty()) names.push_back({omission.role, omission.name});
    findings.push_back({finding_kind::not_carried, std::move(names), omission.message});
  }
  find_padless_pins(design, findings);
  const auto shapes = index_shapes(gencad, findings);

  // Each component leads to the first component of its name; its pins are nullptr when its
  // shape is missing, so that its nodes are not reported a second time.
  struct placed {
    std::string_view shape;
    const pin_set* pins;
  };
  const auto& placements = gencad.components;
  std::unordered_map<std::string_view, std::size_t> first_of_name;
  first_of_name.reserve(placements.size());
  std::vector<placed> first_placed;  // by component index
  first_placed.reserve(placements.size());
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const auto& component = placements[i];
    const auto shape = shapes.find(component.shape);
    const pin_set* pins = shape == shapes.end() ? nullptr : &shape->second;
    if (pins == nullptr) {
      findings.push_back(
          {finding_kind::missing_shape,
           {{"component", component.name}, {"shape", component.shape}},
           "component " + shown(component.name) + ": no shape " + shown(component.shape)});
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
      if (hint < placements.size() && placements[hint].name == node.component) {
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
      const auto add = [&](std::string_view kind, std::string_view shape, std::string what) {
        finding f{kind,
                  {{"signal", signal.name},
                   {"component", std::string(node.component)},
                   {"pin", std::string(node.pin)}},
                  "signal " + shown(signal.name) + ", node " + shown(node.component) + "." +
                      shown(node.pin) + ": " + what};
        if (!shape.empty()) f.names.push_back({"shape", std::string(shape)});
        findings.push_back(std::move(f));
      };
      if (component == nullptr) {
        add(finding_kind::missing_component, {}, "no component " + shown(node.component));
      } else if (component->pins != nullptr && !component->pins->contains(node.pin)) {
        add(finding_kind::missing_pin, component->shape,
            "shape " + shown(component->shape) + " has no pin " + shown(node.pin));
      }
    }
  }
  return report;
}

void print_report(const consistency_report& report, progress::sink& sink) {
  sink.line(">Checked: " + counted(report.shapes, "shape") + ", " +
            counted(report.components, "component") + ", " + counted(report.signals, "signal") +
            " with " + counted(report.nodes, "node") + ": " +
            counted(report.findings.size(), "finding"));
  const std::size_t total = report.findings.size();
  const std::size_t shown_count = total < kFindingsShown ? total : kFindingsShown;
  for (std::size_t i = 0; i < shown_count; ++i) sink.alert("  " + report.findings[i].message);
  if (total > shown_count) {
    sink.alert("  ... and " + textstr::int_to_text(static_cast<std::int64_t>(total - shown_count)) +
               " more");
  }
  sink.flush();
}

}  // namespace Marvane
