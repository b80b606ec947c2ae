// The component stage: every part becomes a placed component with its layer, rotation, mirror
// and flip.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/convert_devices.hpp"
#include "convert/shape_names.hpp"
#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "text/progress.hpp"

namespace Marvane {

void convert_parts(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                   progress::sink& sink);

// What the parts become, their devices (see convert_devices) and their components, worked out
// from the design and the shapes alone: it takes no memory of the GenCAD model, so that it can
// be made on a thread of its own while the model is filled with other records (but its shapes).
class parts_plan {
 public:
  parts_plan(const FPCBTypes::designtype& design, const CadTypes::SHAPEStype& shapes);
  parts_plan(const parts_plan&) = delete;  // its names are held by address
  parts_plan& operator=(const parts_plan&) = delete;

  // A device for each part that is the first of its device, in order.
  void add_devices(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad) const;
  // A component for each part, in order: a component whose name reads as an earlier one's is
  // renamed to a name no net pin names either (a pin naming no part must not come to name it).
  void add_components(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad) const;

 private:
  device_names devices_;
  part_shapes shapes_;
  std::vector<std::string_view> device_of_;   // by part
  std::vector<std::size_t> first_of_device_;  // the parts first of their device, in order
  std::vector<std::string_view> shape_of_;    // by part
  std::vector<std::pair<std::size_t, std::string>> renamed_;  // parts and their new names
};

}  // namespace Marvane
