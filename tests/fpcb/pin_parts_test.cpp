#include "fpcb/pin_parts.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace FpcbIO {
namespace {

using FPCBTypes::designtype;

// Linking after reading gives each pin the last part of its ref, or -1, whether the pins are
// few or so many that they are linked in two halves at once.
TEST(LinkNetPins, LastPartOfTheRefInOneOrTwoHalves) {
  for (const int pins : {10, 100'000}) {
    SCOPED_TRACE(pins);
    designtype design;
    for (const char* ref : {"R1", "U1", "R1", "C7"}) design.parts.emplace_back().ref = ref;
    const std::vector<std::pair<std::string, int>> refs = {{"R1", 2},  {"U1", 1},  {"C7", 3},
                                                           {"C8", -1}, {"r1", -1}, {"", -1}};
    for (int i = 0; i < pins; ++i) {
      // Nets of 1 to 7 pins, so that the halves fall inside the list of nets.
      if (i % 7 == 0 || design.nets.empty()) design.nets.emplace_back();
      auto& pin = design.nets.back().pins.emplace_back();
      pin.ref = refs[static_cast<std::size_t>(i) % refs.size()].first;
      pin.part_index = 99;
    }
    link_net_pins(design);
    int i = 0;
    for (const auto& net : design.nets) {
      for (const auto& pin : net.pins) {
        ASSERT_EQ(pin.part_index, refs[static_cast<std::size_t>(i++) % refs.size()].second) << i;
      }
    }
    EXPECT_EQ(i, pins);
  }
}

}  // namespace
}  // namespace FpcbIO
