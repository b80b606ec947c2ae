/*
 * Builds device names and gives each distinct pair of name halves one device. A device_names
 * object first holds the plain names of all parts, then is asked through of for one part after
 * another; the order of those calls decides which part is the first of its device and which name
 * gets a suffix.
 */
#include "convert/convert_devices.hpp"

#include "convert/convert_parts.hpp"

#include <cstdint>
#include <cstring>

namespace Marvane {

namespace {

// A key equal for two parts exactly when the two halves of their device names are: each half
// with its length in front.
std::string device_key(std::string_view first, std::string_view second) {
  // Halves AB, C and A, BC would both read ABC; the lengths 2, 1 and 1, 2 keep them apart.
  std::string key;
  for (const std::string_view text : {first, second}) {
    const std::uint64_t size = text.size();
    char bytes[sizeof size];
    std::memcpy(bytes, &size, sizeof size);
    key.append(bytes, sizeof size).append(text);
  }
  return key;
}

}  // namespace

std::string device_name(std::string_view ref, std::string_view package, std::string_view value,
                        std::string_view shape) {
  const std::string_view first = value.empty() ? ref : value;
  const std::string_view second = package.empty() ? shape : package;
  std::string name;
  name.reserve(first.size() + 1 + second.size());
  name.append(first).append("_").append(second);
  return name;
}

device_names::device_names(const FPCBTypes::partsarray& parts) {
  // All names are held before any device is given, so a suffixed name can also avoid those of
  // parts still to come.
  for (const FPCBTypes::parttype& p : parts) {
    names_.hold(device_name(p.ref, p.package, p.value, p.shape));
  }
}

device_names::device device_names::of(const FPCBTypes::parttype& part) {
  const std::string name = device_name(part.ref, part.package, part.value, part.shape);
  const auto [entry, added] =
      devices_.try_emplace(device_key(part.value.empty() ? part.ref : part.value,
                                      part.package.empty() ? part.shape : part.package));
  if (!added) return {entry->second, false};
  // The set and the map keep views, so they need the text held by names_; name ends with this
  // call.
  const std::string_view held = names_.keep(name);
  entry->second = given_.insert(held).second ? held : names_.hold_suffixed(name);
  return {entry->second, true};
}

void convert_devices(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                     progress::sink& sink) {
  sink.text(">converting devices...");
  sink.flush();
  parts_plan(design, gencad.shapes).add_devices(design, gencad);
  sink.line("done.");
}

}  // namespace Marvane
