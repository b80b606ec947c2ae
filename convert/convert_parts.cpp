#include "convert/convert_parts.hpp"

#include "convert/convert_devices.hpp"
#include "convert/shape_names.hpp"
#include "fpcb/angle.hpp"

namespace Marvane {
namespace {

struct placement {
  std::int32_t layer, rotation, mirror, flip;
};

// normalize_angle(-angle), without negating the angle itself (which overflows for INT32_MIN).
std::int32_t negated_angle(std::int32_t angle) {
  return (360 - FpcbIO::normalize_angle(angle)) % 360;
}

placement place(std::int32_t side, std::int32_t angle) {
  using namespace CadTypes;
  if (side == 0) return {layer::top, negated_angle(angle), mirror::none, flip::none};
  switch (angle) {
    case 90:
    case 270:
      return {layer::bottom, angle, mirror::mirrorx, flip::flipped};
    case 0:
    case 180:
      return {layer::bottom, angle, mirror::mirrory, flip::flipped};
  }
  // Angles the editor does not write itself (45, 360, -90): a whole turn changes nothing, and
  // any other angle is placed mirrored about y and turned back, as the design shows the part.
  const std::int32_t a = FpcbIO::normalize_angle(angle);
  if (a % 90 == 0) return place(side, a);
  return {layer::bottom, negated_angle(a), mirror::mirrory, flip::flipped};
}

}  // namespace

parts_plan::parts_plan(const FPCBTypes::designtype& design, const CadTypes::SHAPEStype& shapes)
    : devices_(design.parts), shapes_(design.footprints, shapes) {
  const auto& parts = design.parts;
  device_of_.reserve(parts.size());
  shape_of_.reserve(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const device_names::device named = devices_.of(parts[i]);
    device_of_.push_back(named.name);
    if (named.first) first_of_device_.push_back(i);
    shape_of_.push_back(shapes_.shape_view(parts[i].shape));
  }
  // Two components of one name would be one to a reader of the file: the later is renamed.
  make_read_names_distinct(
      parts.size(), [&](std::size_t i) -> std::string_view { return parts[i].ref; },
      [&](std::size_t i, std::string_view name) { renamed_.emplace_back(i, name); },
      [&design](gencad_IO::suffixed_names& names) {
        std::string room;
        for (const FPCBTypes::nettype& net : design.nets) {
          for (const FPCBTypes::pintype& pin : net.pins) {
            names.hold(gencad_IO::name_as_read(pin.ref.view(), room));
          }
        }
      });
}

void parts_plan::add_devices(const FPCBTypes::designtype& design,
                             CadTypes::GencadType& gencad) const {
  for (const std::size_t i : first_of_device_) {
    const FPCBTypes::parttype& p = design.parts[i];
    CadTypes::DEVICEtype& device = gencad.devices.emplace_back();
    device.name = device_of_[i];
    device.part = device_of_[i];
    // A part without a reference gives a device without a type, which is written without one.
    device.type = std::string_view(p.ref).substr(0, 1);
    device.value = std::string_view(p.value);
    device.package = std::string_view(p.package);
  }
}

void parts_plan::add_components(const FPCBTypes::designtype& design,
                                CadTypes::GencadType& gencad) const {
  auto& components = gencad.components;
  components.clear();
  components.reserve(design.parts.size());
  for (std::size_t i = 0; i < design.parts.size(); ++i) {
    const FPCBTypes::parttype& p = design.parts[i];
    CadTypes::COMPONENTtype& c = components.emplace_back();
    c.name = p.ref;
    c.device = device_of_[i];
    c.x = p.x;
    c.y = p.y;
    const placement where = place(p.side, p.angle);
    c.layer = where.layer;
    c.rotation = where.rotation;
    c.mirror = where.mirror;
    c.flip = where.flip;
    c.shape = shape_of_[i];
  }
  for (const auto& [i, name] : renamed_) components[i].name = name;
}

void convert_parts(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                   progress::sink& sink) {
  sink.text(">converting parts...");
  sink.flush();
  parts_plan(design, gencad.shapes).add_components(design, gencad);
  sink.line("done.");
}

}  // namespace Marvane
