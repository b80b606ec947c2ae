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

void convert_parts(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                   progress::sink& sink) {
  sink.text(">converting parts...");
  sink.flush();
  gencad.components.clear();
  gencad.components.reserve(design.parts.size());
  part_shapes shapes(design.footprints, gencad.shapes);
  device_names devices(design.parts);
  for (const FPCBTypes::parttype& p : design.parts) {
    CadTypes::COMPONENTtype c;
    c.name = p.ref;
    c.device = devices.of(p).name;
    c.x = p.x;
    c.y = p.y;
    const placement where = place(p.side, p.angle);
    c.layer = where.layer;
    c.rotation = where.rotation;
    c.mirror = where.mirror;
    c.flip = where.flip;
    c.shape = shapes.shape_of(p.shape);
    gencad.components.push_back(std::move(c));
  }
  // Two components of one name would be one to a reader of the file: the later is renamed, to a
  // name no net pin names either (a pin naming no part must not come to name it).
  auto& components = gencad.components;
  make_read_names_distinct(
      components.size(), [&](std::size_t i) -> std::string_view { return components[i].name; },
      [&](std::size_t i, std::string_view name) { components[i].name = name; },
      [&design](gencad_IO::suffixed_names& names) {
        std::string room;
        for (const FPCBTypes::nettype& net : design.nets) {
          for (const FPCBTypes::pintype& pin : net.pins) {
            names.hold(gencad_IO::name_as_read(pin.ref.view(), room));
          }
        }
      });
  sink.line("done.");
}

}  // namespace Marvane
