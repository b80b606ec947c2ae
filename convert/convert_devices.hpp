// Devices: the distinct kinds of part a design uses, named from value and package.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "gencad/suffixed_names.hpp"
#include "text/progress.hpp"

namespace Marvane {

// One device per distinct value and package among the parts, in the order of first use.
void convert_devices(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                     progress::sink& sink);

// "<value or ref>_<package or shape>", each half taken whole (blanks stay).
std::string device_name(std::string_view ref, std::string_view package, std::string_view value,
                        std::string_view shape);

// The device of each part, the parts taken in order. Parts whose device names have the same two
// halves (value or ref, package or footprint) share a device, whose type, value and package the
// first of them decides. Parts whose halves differ but join to one name (value A_B on package C,
// value A on package B_C) have a device of their own: the later one's name suffixed
// ("A_B_C_2") with a name that no part's device has.
class device_names {
 public:
  explicit device_names(const FPCBTypes::partsarray& parts);
  device_names(const device_names&) = delete;  // its names are held by address
  device_names& operator=(const device_names&) = delete;

  struct device {
    std::string_view name;  // valid as long as this
    bool first = false;     // the part is the first of its device
  };
  device of(const FPCBTypes::parttype& part);

 private:
  gencad_IO::suffixed_names names_;             // every part's device name, and the suffixed ones
  std::unordered_set<std::string_view> given_;  // the names given a device
  std::unordered_map<std::string, std::string_view> devices_;  // by the halves of the name
};

}  // namespace Marvane
