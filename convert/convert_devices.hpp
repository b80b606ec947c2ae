// Devices: the distinct kinds of part a design uses, named from value and package.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "text/progress.hpp"

namespace Marvane {

// One device per distinct name among the parts, in the order of first use.
void convert_devices(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                     progress::sink& sink);

// "<value or ref>_<package or shape>", each half taken whole (blanks stay).
std::string device_name(std::string_view ref, std::string_view package, std::string_view value,
                        std::string_view shape);

// A design's device list with an index of its names beside it. The first part to give a name
// decides that device's type, value and package.
class device_list {
 public:
  explicit device_list(CadTypes::DEVICEStype& devices);

  // Appends the device of a part unless a device of that name exists.
  void add_device(std::string_view ref, std::string_view package, std::string_view value,
                  std::string_view shape);

 private:
  CadTypes::DEVICEStype& devices_;
  std::unordered_set<std::string> names_;
};

}  // namespace Marvane
