// Numbers that are no numbers, or lie beyond the 32-bit range, and sizes below 0: read as the
// finding says, and each a fault of the item it is in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fpcb/read_driver.hpp"
#include "tests/fpcb/fixture.hpp"
#include "text/progress.hpp"

namespace FpcbIO {
namespace {

using FPCBTypes::read_fault;

// Each fault as "kind subject item count text".
std::vector<std::string> faults_of(const FPCBTypes::designtype& d) {
  std::vector<std::string> out;
  // Texts are stored for malformed faults alone, in the order of those faults, so this index moves
  // on just when one is met. If a text is lacking, at() throws and the test fails.
  std::size_t texts = 0;
  for (const read_fault& f : d.faults) {
    // Kinds not listed become "other", which no case expects, so an unforeseen fault shows up as a
    // mismatch.
    const char* kind = f.kind == read_fault::what::negative_pad_sizes   ? "negative"
                       : f.kind == read_fault::what::negative_net_sizes ? "negative net"
                       : f.kind == read_fault::what::malformed_numbers  ? "malformed"
                       : f.kind == read_fault::what::clamped_numbers    ? "clamped"
                                                                        : "other";
    const char* subject = f.subject == read_fault::in::footprints ? "footprint"
                          : f.subject == read_fault::in::parts    ? "part"
                          : f.subject == read_fault::in::nets     ? "net"
                                                                  : "outline";
    out.push_back(
        std::string(kind) + " " + subject + " " + std::to_string(f.item) + " " +
        std::to_string(f.count) +
        (f.kind == read_fault::what::malformed_numbers ? " " + d.fault_texts.at(texts++) : ""));
  }
  return out;
}

TEST(NumberFaults, EachItemSaysWhatWasRead) {
  // Stops after the pin count of 1, so that a case can append its own pin and pad lines.
  const std::string footprint =
      "[footprints]\nname: \"A\"\n units: NM\n ref_text: 1 0 0 0 1\n"
      " outline_polyline: 1 0 0\n  next_corner: 5 0 0\n n_pins: 1\n";
  // Items count from 0, and a fault's count adds up over the whole item: net 0 has 3 negative
  // sizes across two connections. A malformed fault keeps the first bad text, so "inf" stands for
  // both inf and x. In the board case 3000000000 is clamped to 2147483647 and -2147483649 to
  // -2147483648, giving 2, while -2147483648 itself fits; -12abc is read as 12. Pad lengths -5 and
  // 2 both become 0, but -5 and 20 stay as written without a fault.
  struct Case {
    std::string name, text;
    std::vector<std::string> faults;
    std::vector<std::int32_t> values;  // the numbers read, as `read` gives them
  } cases[] = {
      {"a well-formed design", footprint + " pin: \"1\" 28 0 0 0\n  top_pad: 1 60 0 0 0\n", {}, {}},
      {"pin and pad numbers of a footprint",
       footprint + " pin: \"1\" -28 nan 9e99 0\n  top_pad: 1 -60 -5 2 -1\n",
       {"negative footprint 0 4", "malformed footprint 0 1 nan", "clamped footprint 0 1"},
       {0, 0, 2147483647, 0, 0, 0, 0}},
      {"an offset pad is no negative size",
       footprint + " pin: \"1\" 0 0 0 0\n  top_pad: 3 60 -5 20 0\n",
       {},
       {0, 0, 0, 60, -5, 20, 0}},
      {"outline numbers",
       "[footprints]\nname: \"A\"\n units: MIL\n ref_text: 1 0 0 0 1\n"
       " outline_polyline: 1 0 0\n  next_corner: 99999999 inf x\n n_pins: 0\n",
       {"malformed footprint 0 2 inf", "clamped footprint 0 1"},
       {}},
      {"board corners",
       "[board]\noutline: 2 0\n corner: 1 3000000000 -12abc 0\n corner: 2 -2147483648 "
       "-2147483649 0\n[solder_mask_cutouts]\n",
       {"malformed outline 0 1 -12abc", "clamped outline 0 2"},
       {2147483647, 12, -2147483648, -2147483648}},
      {"a part's position",
       "[parts]\npart: U1\n pos: 1x 99999999999 0 90 0\n",
       {"malformed part 0 1 1x", "clamped part 0 1"},
       {1, 2147483647}},
      {"net, vertex, segment and corner lines, plain and not",
       "[nets]\nnet: \"N\" 1 2 1 0 0 0 1\n connect: 1 0 1 1 0\n"
       "  vtx: 1 4000000000 0 12 0 600 -300 0\n  seg: 1 12 a5 0 0\n  vtx: 2 0 0 0 0 -1 0 0\n"
       "connect: 2 0 1 1 0\n  vtx: 1 0 0 0 0 0 0 0\n  seg: 1 12 -254000 0 0\n"
       "  vtx: 2 0 0 0 0 0 0 0\n"
       " area: 1 1 12 1\n  corner: 1 0 -3000000000 0 1\n\n"
       "net: \"M\" 1 0 0 99999999999 0 0 1\n",
       {"negative net net 0 3", "malformed net 0 1 a5", "clamped net 0 2", "clamped net 1 1"},
       {}},
  };
  progress::null_sink quiet;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto d = read_freepcb_text(testing::crlf(c.text), quiet);
    EXPECT_EQ(faults_of(d), c.faults);
    // An empty list means that the numbers are not compared, not that none were read.
    if (c.values.empty()) continue;
    std::vector<std::int32_t> read;
    // Picks the numbers by what the design holds, a footprint's pin before outlines and outlines
    // before parts. A case with values therefore needs its item to be the first of these present.
    if (!d.footprints.empty() && !d.footprints[0].pins.empty()) {
      const auto& pin = d.footprints[0].pins[0];
      // The expected values follow this order: hole, position, then the pad's width, two lengths
      // and radius. The pad's shape is not among them.
      read = {
          pin.hole,          pin.x, pin.y, pin.top_pad.width, pin.top_pad.len1, pin.top_pad.len2,
          pin.top_pad.radius};
    } else if (!d.board_outlines.empty()) {
      for (const auto& corner : d.board_outlines[0].corners) {
        read.push_back(corner.x);
        read.push_back(corner.y);
      }
    } else if (!d.parts.empty()) {
      read = {d.parts[0].x, d.parts[0].y};
    }
    // If no branch above applied, the list is still empty and differs from the expected values, so
    // an item lost in reading fails here.
    EXPECT_EQ(read, c.values);
  }
}

}  // namespace
}  // namespace FpcbIO
