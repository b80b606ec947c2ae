#include "convert/report_names.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "convert/catalogue.hpp"
#include "convert/convert_devices.hpp"
#include "gencad/gencad_values.hpp"

namespace Marvane {

namespace {

// True when `device` is the name device_name gives `part`, made without building it.
bool device_named(std::string_view device, const FPCBTypes::parttype& part) {
  const std::string_view first = part.value.empty() ? part.ref : part.value;
  const std::string_view second = part.package.empty() ? part.shape : part.package;
  return device.size() == first.size() + 1 + second.size() && device.starts_with(first) &&
         device[first.size()] == '_' && device.ends_with(second);
}

// The items of a list (parts, nets) told apart by their names as a GenCAD reader reads them.
// Holds no name: a slot is the item's number and a part of its name's hash, so that the table
// takes at most 32 bytes an item however long the names are, and an earlier item's name is made
// again only when the hashes agree.
template <class NameOf>
class read_names {
 public:
  read_names(std::size_t count, NameOf name_of)
      : slots_(std::bit_ceil(std::max<std::size_t>(2 * count, 16))), name_of_(name_of) {
    if (count >= std::numeric_limits<std::uint32_t>::max()) {
      throw std::length_error("too many names to tell apart");
    }
  }

  // Holds item `i`; false when an earlier item held has its name as read.
  bool hold(std::size_t i) {
    const std::string_view read = gencad_IO::name_as_read(name_of_(i), room_);
    const std::uint64_t hash = std::hash<std::string_view>{}(read);
    const std::size_t mask = slots_.size() - 1;
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      slot& s = slots_[at];
      if (s.item == 0) {
        s = {tag, static_cast<std::uint32_t>(i + 1)};
        return true;
      }
      if (s.tag == tag && gencad_IO::name_as_read(name_of_(s.item - 1), earlier_) == read) {
        return false;
      }
    }
  }

 private:
  struct slot {
    std::uint32_t tag = 0;   // the hash's upper half
    std::uint32_t item = 0;  // the item's number + 1; 0: free
  };
  std::vector<slot> slots_;  // a power of two long, at most half full
  NameOf name_of_;
  std::string room_, earlier_;
};

}  // namespace

void find_renamed_pads(const CadTypes::GencadType& gencad, consistency_report& report) {
  for (const CadTypes::PADtype& pad : gencad.pads) {
    const std::string_view made = unsuffixed_pad_name(pad.name);
    if (!made.empty()) report.add(finding_kind::renamed_pad, 0, {made, pad.name});
  }
}

std::vector<renamed_item> find_renamed_parts_and_nets(const FPCBTypes::designtype& design,
                                                      const CadTypes::GencadType& gencad) {
  std::vector<renamed_item> renamed;
  const auto& components = gencad.components;
  std::unordered_set<std::string_view> devices;  // those reported
  read_names refs(design.parts.size(),
                  [&design](std::size_t i) -> std::string_view { return design.parts[i].ref; });
  for (std::size_t i = 0; i < design.parts.size(); ++i) {
    const FPCBTypes::parttype& part = design.parts[i];
    const CadTypes::COMPONENTtype* component = i < components.size() ? &components[i] : nullptr;
    if (component != nullptr && !device_named(component->device, part) &&
        devices.insert(component->device).second) {
      renamed.push_back({renamed_item::device, i});
    }
    if (!refs.hold(i)) renamed.push_back({renamed_item::part, i});
  }
  read_names nets(design.nets.size(),
                  [&design](std::size_t i) -> std::string_view { return design.nets[i].name; });
  for (std::size_t i = 0; i < design.nets.size(); ++i) {
    if (!nets.hold(i)) renamed.push_back({renamed_item::net, i});
  }
  return renamed;
}

void add_renamed(const std::vector<renamed_item>& renamed, const FPCBTypes::designtype& design,
                 const CadTypes::GencadType& gencad, consistency_report& report) {
  const auto& components = gencad.components;
  for (const renamed_item& item : renamed) {
    const std::size_t i = item.index;
    if (item.what == renamed_item::net) {
      const std::string_view net = design.nets[i].name;
      report.add(finding_kind::repeated_net, 0,
                 {net, i < gencad.signals.size() ? std::string_view(gencad.signals[i].name) : net});
      continue;
    }
    const FPCBTypes::parttype& part = design.parts[i];
    const CadTypes::COMPONENTtype* component = i < components.size() ? &components[i] : nullptr;
    if (item.what == renamed_item::device) {
      report.add(finding_kind::renamed_device, 0,
                 {part.ref, device_name(part.ref, part.package, part.value, part.shape),
                  component->device});
    } else {
      report.add(finding_kind::repeated_part, 0,
                 {part.ref, component != nullptr ? std::string_view(component->name) : part.ref});
    }
  }
}

}  // namespace Marvane
