#include "convert/report_names.hpp"

#include <string>
#include <string_view>
#include <unordered_set>

#include "convert/catalogue.hpp"
#include "convert/convert_devices.hpp"
#include "gencad/gencad_values.hpp"
#include "gencad/suffixed_names.hpp"

namespace Marvane {

namespace {

// True when `device` is the name device_name gives `part`, made without building it.
bool device_named(std::string_view device, const FPCBTypes::parttype& part) {
  const std::string_view first = part.value.empty() ? part.ref : part.value;
  const std::string_view second = part.package.empty() ? part.shape : part.package;
  return device.size() == first.size() + 1 + second.size() && device.starts_with(first) &&
         device[first.size()] == '_' && device.ends_with(second);
}

}  // namespace

void find_renamed_pads(const CadTypes::GencadType& gencad, consistency_report& report) {
  for (const CadTypes::PADtype& pad : gencad.pads) {
    const std::string_view made = unsuffixed_pad_name(pad.name);
    if (!made.empty()) report.add(finding_kind::renamed_pad, 0, {made, pad.name});
  }
}

void find_renamed_parts_and_nets(const FPCBTypes::designtype& design,
                                 const CadTypes::GencadType& gencad, consistency_report& report) {
  const auto& components = gencad.components;
  std::unordered_set<std::string_view> devices;  // those reported
  gencad_IO::suffixed_names refs;
  refs.reserve(design.parts.size());
  std::string room;
  for (std::size_t i = 0; i < design.parts.size(); ++i) {
    const FPCBTypes::parttype& part = design.parts[i];
    const CadTypes::COMPONENTtype* component = i < components.size() ? &components[i] : nullptr;
    if (component != nullptr && !device_named(component->device, part) &&
        devices.insert(component->device).second) {
      report.add(finding_kind::renamed_device, 0,
                 {part.ref, device_name(part.ref, part.package, part.value, part.shape),
                  component->device});
    }
    if (!refs.hold_as_read(part.ref, room)) {
      report.add(finding_kind::repeated_part, 0,
                 {part.ref, component != nullptr ? std::string_view(component->name) : part.ref});
    }
  }
  gencad_IO::suffixed_names nets;
  nets.reserve(design.nets.size());
  for (std::size_t i = 0; i < design.nets.size(); ++i) {
    const std::string_view net = design.nets[i].name;
    if (nets.hold_as_read(net, room)) continue;
    report.add(finding_kind::repeated_net, 0,
               {net, i < gencad.signals.size() ? std::string_view(gencad.signals[i].name) : net});
  }
}

}  // namespace Marvane
