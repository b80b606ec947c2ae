/*
 * Builds the device list from the parts in file order, adding a device only when its name is not
 * yet indexed. The index is read from the list once, at construction, so later additions must go
 * through add_device.
 */
#include "convert/convert_devices.hpp"

namespace Marvane {

// Value "10k" with package "0805" gives "10k_0805"; without a value, ref "R1" gives "R1_0805".
std::string device_name(std::string_view ref, std::string_view package, std::string_view value,
                        std::string_view shape) {
  const std::string_view first = value.empty() ? ref : value;
  const std::string_view second = package.empty() ? shape : package;
  std::string name;
  name.reserve(first.size() + 1 + second.size());
  name.append(first).append("_").append(second);
  return name;
}

device_list::device_list(CadTypes::DEVICEStype& devices) : devices_(devices) {
  for (const CadTypes::DEVICEtype& d : devices_) names_.insert(d.name);
}

void device_list::add_device(std::string_view ref, std::string_view package, std::string_view value,
                             std::string_view shape) {
  std::string name = device_name(ref, package, value, shape);
  // The set takes a copy, so the name is still whole for the device below.
  if (!names_.insert(name).second) return;
  CadTypes::DEVICEtype device;
  // Copied before the next line moves the name away.
  device.part = name;
  device.name = std::move(name);
  // A part without a reference gives a device without a type, which is written without one.
  device.type = std::string(ref.substr(0, 1));
  device.value = std::string(value);
  // Stays empty for a part without a package, even though its shape went into the name.
  device.package = std::string(package);
  devices_.push_back(std::move(device));
}

void convert_devices(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                     progress::sink& sink) {
  sink.text(">converting devices...");
  sink.flush();
  device_list devices(gencad.devices);
  for (const FPCBTypes::parttype& p : design.parts) {
    devices.add_device(p.ref, p.package, p.value, p.shape);
  }
  sink.line("done.");
}

}  // namespace Marvane
