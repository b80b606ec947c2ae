/*
 * Checks how parts become GenCAD components: layer, rotation, mirroring, position, and the names
 * of shape and device. One test sends a table of sides and angles through a single conversion, the
 * other compares names and positions and runs convert_devices first to tie the components to the
 * device list.
 */
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "convert/convert_devices.hpp"
#include "convert/convert_parts.hpp"
#include "text/progress.hpp"

namespace Marvane {
namespace {

TEST(ConvertParts, Placement) {
  constexpr std::int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  // A side of 0 is the top and the other values tried are the bottom. Angles are reduced modulo
  // 360 first. On top the rotation is 360 less the angle: 450 becomes 90, then 270. On the bottom
  // 0 and 180 stay with mirror 2 and 90 and 270 stay with mirror 1, while the rest are turned
  // about: 45 becomes 315 with mirror 2. Reducing first matters for INT32_MIN, which cannot be
  // negated in 32 bits.
  struct Case {
    std::int32_t side, angle;
    std::int32_t layer, rotation, mirror, flip;
  } cases[] = {
      // Top: the angle turned the other way.
      {0, 0, 1, 0, 0, 0},
      {0, 90, 1, 270, 0, 0},
      {0, 270, 1, 90, 0, 0},
      {0, -90, 1, 90, 0, 0},
      {0, 450, 1, 270, 0, 0},
      {0, 45, 1, 315, 0, 0},
      {0, kMin, 1, 128, 0, 0},  // INT32_MIN is 232 degrees modulo 360
      {0, kMax, 1, 233, 0, 0},  // INT32_MAX is 127
      // Bottom, as the editor writes it.
      {1, 90, 2, 90, 1, 1},
      {1, 270, 2, 270, 1, 1},
      {1, 180, 2, 180, 2, 1},
      {1, 0, 2, 0, 2, 1},
      {2, 90, 2, 90, 1, 1},
      {-1, 180, 2, 180, 2, 1},
      // Bottom, other angles: whole turns dropped, anything else mirrored about y.
      {1, 360, 2, 0, 2, 1},
      {1, -90, 2, 270, 1, 1},
      {1, 450, 2, 90, 1, 1},
      {1, 45, 2, 315, 2, 1},
      {1, -45, 2, 45, 2, 1},
      {1, kMin, 2, 128, 2, 1},
      {1, kMax, 2, 233, 2, 1},
  };
  FPCBTypes::designtype design;
  // The table goes into one design, so the checks below also rely on components keeping the order
  // of the parts.
  for (const auto& c : cases) {
    FPCBTypes::parttype p;
    p.ref = "U" + std::to_string(design.parts.size() + 1);
    p.side = c.side;
    p.angle = c.angle;
    design.parts.push_back(p);
  }
  CadTypes::GencadType gencad;
  std::ostringstream out;
  progress::stream_sink console(out);
  convert_parts(design, gencad, console);
  EXPECT_EQ(out.str(), ">converting parts...done.\n");
  ASSERT_EQ(gencad.components.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE("side " + std::to_string(c.side) + " angle " + std::to_string(c.angle));
    const CadTypes::COMPONENTtype& got = gencad.components[i];
    EXPECT_EQ(got.layer, c.layer);
    EXPECT_EQ(got.rotation, c.rotation);
    EXPECT_EQ(got.mirror, c.mirror);
    EXPECT_EQ(got.flip, c.flip);
  }
}

TEST(ConvertParts, NamesPositionAndShape) {
  FPCBTypes::designtype design;
  FPCBTypes::parttype p;
  p.ref = "U1";
  p.shape = "SO 8";
  p.x = -2540000;
  // The largest 32-bit value must pass through unscaled and unshifted.
  p.y = 2147483647;
  design.parts.push_back(p);
  // Cleared so that nothing of U1 carries over into C1.
  p = {};
  p.ref = "C1";
  p.value = "100 nF";
  p.package = "0805";
  p.shape = "C 0805";
  design.parts.push_back(p);
  design.parts.push_back({});  // a part without anything: still a component

  CadTypes::GencadType gencad;
  std::ostringstream out;
  progress::stream_sink console(out);
  convert_devices(design, gencad, console);
  convert_parts(design, gencad, console);

  ASSERT_EQ(gencad.components.size(), 3u);
  const auto& u1 = gencad.components[0];
  EXPECT_EQ(u1.name, "U1");
  EXPECT_EQ(u1.device, "U1_SO 8");  // the device keeps the blank, the shape does not
  EXPECT_EQ(u1.shape, "SO_8");
  EXPECT_EQ(u1.x, -2540000);
  EXPECT_EQ(u1.y, 2147483647);
  const auto& c1 = gencad.components[1];
  EXPECT_EQ(c1.device, "100 nF_0805");
  EXPECT_EQ(c1.shape, "C_0805");
  EXPECT_EQ(gencad.components[2].device, "_");
  EXPECT_EQ(gencad.components[2].shape, "");
  // Every component names a device of the list.
  ASSERT_EQ(gencad.devices.size(), 3u);
  // Comparing by index works here because the three parts give three different device names. Parts
  // sharing a device would make the device list shorter than the component list.
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(gencad.components[i].device, gencad.devices[i].name);
}

}  // namespace
}  // namespace Marvane
