/*
 * Builds synthetic board designs in memory and checks them twice: with a small reader written
 * here, and with the converter's own reader. The local reader splits the text into lines, follows
 * the section markers and tallies what it meets into the same summary type the generator returns,
 * so the two can be compared field by field. It depends on the order of the file: footprints have
 * to come before parts, and parts before nets, because the later sections are looked up in what
 * the earlier ones left behind. Further tests cover repeatability by seed, the size reached and
 * the number format.
 */
#include "bench/design_generator.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "fpcb/read_driver.hpp"
#include "text/progress.hpp"

namespace bench {
namespace {

// Takes the size in units of 1,000,000 bytes, so 1.5 asks for 1,500,000. The text is taken from
// the writer's buffer, and the summary is copied out only when the caller passes a place for it.
std::string generate(double mb, std::uint64_t seed, design_summary* summary = nullptr) {
  design_request request;
  request.target_bytes = static_cast<std::uint64_t>(mb * 1e6);
  request.seed = seed;
  text_out out;
  const design_summary s = generate_design(request, out);
  if (summary != nullptr) *summary = s;
  return out.buffered();
}

// Uses non-fatal checks, so one run reports every total that differs. A new total in the summary
// has to be added here, or neither the local reader nor the converter's reader is held to it.
void expect_same_counts(const design_summary& got, const design_summary& want) {
  EXPECT_EQ(got.footprints, want.footprints);
  EXPECT_EQ(got.parts, want.parts);
  EXPECT_EQ(got.board_outlines, want.board_outlines);
  EXPECT_EQ(got.nets, want.nets);
  EXPECT_EQ(got.net_pins, want.net_pins);
  EXPECT_EQ(got.connections, want.connections);
  EXPECT_EQ(got.vertices, want.vertices);
  EXPECT_EQ(got.vias, want.vias);
  EXPECT_EQ(got.areas, want.areas);
  EXPECT_EQ(got.area_corners, want.area_corners);
}

// Runs of spaces count as one separator, so "  a  b " gives "a" and "b", and a blank line gives an
// empty list. The views point into the line's text, which must outlive them. A quoted name holding
// spaces is split as well, which is why names are read with quoted() instead.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}

// The whole word has to be consumed: "12x" parses as 12 but stops early, which is reported. The
// failure is not fatal, so the caller goes on with the value returned, which is 0 when no digits
// were found.
std::int64_t num(std::string_view s) {
  std::int64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  EXPECT_TRUE(r.ec == std::errc() && r.ptr == s.data() + s.size()) << "not an integer: " << s;
  return v;
}

// Returns the text between the first two quotes, so a later quoted field on the line is ignored.
// An empty result can mean either an empty pair of quotes or a missing quote.
std::string_view quoted(std::string_view line) {
  const std::size_t a = line.find('"'), b = line.find('"', a + 1);
  return a == std::string_view::npos || b == std::string_view::npos ? std::string_view{}
                                                                    : line.substr(a + 1, b - a - 1);
}

// An independent reading of a generated design that checks what a converter relies on: line
// ends, section order, declared counts, and nets that name placed parts and their pins.
struct design_check {
  std::map<std::string, int> sections;  // marker -> line number
  // Filled by the footprint section and looked up by the parts and nets, so it must be complete
  // before either is read.
  std::unordered_map<std::string, std::unordered_set<std::string>> footprint_pins;
  std::unordered_map<std::string, std::int64_t> declared_pins;  // n_pins of each footprint
  std::unordered_map<std::string, std::string> part_footprint;
  std::set<std::string> units;
  std::set<std::int64_t> pad_shapes, outline_styles, part_sides, part_angles, seg_layers;
  design_summary counted;
  std::uint64_t unrouted_segments = 0, areas_with_holes = 0, long_pin_names = 0;

  // A fatal check leaves only the function it stands in, so the caller has to ask
  // HasFatalFailure() before it uses the tallies.
  void read(std::string_view text) {
    std::vector<std::string_view> lines;
    // Each step jumps past both end characters: in "ab\r\nc\r\n" the first CR is at 2, and the
    // next line starts at 4. Text without a final line end fails, because no further CR is found.
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t cr = text.find('\r', at);
      ASSERT_NE(cr, std::string_view::npos) << "text after the last CR LF";
      ASSERT_EQ(text[cr + 1], '\n') << "CR without LF at " << cr;
      lines.push_back(text.substr(at, cr - at));
      at = cr + 2;
    }
    // Splitting looks only for CR, so an LF without a CR before it would still sit inside a line
    // and shows up here.
    for (std::string_view l : lines) ASSERT_EQ(l.find('\n'), std::string_view::npos);
    std::string section;
    std::string footprint;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string_view line = lines[i];
      if (!line.empty() && line.front() == '[') {
        section = std::string(line);
        // Stores a zero-based line index. A marker seen twice keeps its later position and still
        // counts as one entry.
        sections[section] = static_cast<int>(i);
        continue;
      }
      const std::vector<std::string_view> w = words(line);
      if (w.empty()) continue;
      if (section == "[footprints]") {
        if (w[0] == "name:") {
          footprint = std::string(quoted(line));
          // The insertion reports false for a name already present, so two footprints with the
          // same name fail here.
          EXPECT_TRUE(footprint_pins.emplace(footprint, std::unordered_set<std::string>{}).second);
          ++counted.footprints;
        } else if (w[0] == "units:") {
          units.insert(std::string(w[1]));
        } else if (w[0] == "n_pins:") {
          declared_pins[footprint] = num(w[1]);
        } else if (w[0] == "pin:") {
          const std::string name(quoted(line));
          // The comparison adds 1 or 0, counting pin names of six characters or more.
          long_pin_names += name.size() > 5;
          EXPECT_TRUE(footprint_pins[footprint].insert(name).second) << footprint << "." << name;
        } else if (w[0] == "top_pad:") {
          pad_shapes.insert(num(w[1]));
        } else if (w[0] == "next_corner:") {
          outline_styles.insert(num(w[3]));
        }
      } else if (section == "[board]" && w[0] == "outline:") {
        ++counted.board_outlines;
        const std::int64_t n = num(w[1]);
        for (std::int64_t k = 1; k <= n; ++k) {
          // Looks ahead without moving i. The outer loop then visits the corner lines itself and
          // passes over them, as their first word is not "outline:".
          const auto c = words(lines[i + static_cast<std::size_t>(k)]);
          EXPECT_EQ(c[0], "corner:");
          EXPECT_EQ(num(c[1]), k);
        }
      } else if (section == "[parts]") {
        read_part(lines, i);
      } else if (section == "[nets]" && w[0] == "net:") {
        read_net(lines, i);
      }
    }
    EXPECT_EQ(counted.footprints, footprint_pins.size());
    // Declared and listed pins are compared only after the whole text is read. A footprint that
    // never declared a count gets 0 from the map lookup, so it fails if it has pins.
    for (const auto& [name, pins] : footprint_pins)
      EXPECT_EQ(static_cast<std::int64_t>(pins.size()), declared_pins[name]) << name;
  }

  // Reads the part block at line i and moves i to its last line.
  void read_part(const std::vector<std::string_view>& lines, std::size_t& i) {
    const auto w = words(lines[i]);
    ASSERT_EQ(w[0], "part:");
    const std::string ref(w[1]);
    std::string shape;
    // Stops on the empty line that closes the block, and the caller's own increment then steps
    // past it.
    for (++i; !lines[i].empty(); ++i) {
      const auto f = words(lines[i]);
      if (f[0] == "shape:") {
        shape = std::string(quoted(lines[i]));
        // An empty shape is accepted as a part without a footprint; a shape that is named must
        // have been defined earlier.
        EXPECT_TRUE(shape.empty() || footprint_pins.count(shape)) << ref << " " << shape;
      } else if (f[0] == "pos:") {
        ASSERT_EQ(f.size(), 6u);
        part_sides.insert(num(f[3]));
        part_angles.insert(num(f[4]));
      }
    }
    EXPECT_TRUE(part_footprint.emplace(ref, shape).second) << "ref used twice: " << ref;
    ++counted.parts;
  }

  // Reads the net block at line i, checking every declared count, and moves i to the empty
  // line that ends it.
  void read_net(const std::vector<std::string_view>& lines, std::size_t& i) {
    // The net name may contain spaces, so the numbers are split only from what follows the last
    // quote on the line.
    const auto head = words(lines[i].substr(lines[i].rfind('"') + 1));
    ASSERT_EQ(head.size(), 7u) << lines[i];
    const std::int64_t npins = num(head[0]), nconnects = num(head[1]), nareas = num(head[2]);
    ++counted.nets;
    std::int64_t pins = 0, connects = 0, areas = 0;
    for (++i; !lines[i].empty(); ++i) {
      const auto f = words(lines[i]);
      if (f[0] == "pin:") {
        ASSERT_EQ(f.size(), 3u) << lines[i];
        // The counter is raised before comparing, so the numbers must run 1, 2, 3 without gaps,
        // and it ends as the total checked against the header. Connections and areas are numbered
        // the same way.
        EXPECT_EQ(num(f[1]), ++pins);
        // Splits at the first dot, so "U1.A.2" would be part "U1" and pin "A.2". This works only
        // while part references hold no dot.
        const std::size_t dot = f[2].find('.');
        const std::string ref(f[2].substr(0, dot)), pin(f[2].substr(dot + 1));
        const auto part = part_footprint.find(ref);
        ASSERT_NE(part, part_footprint.end()) << "net pin of no part: " << f[2];
        // A part with an empty shape has no pins to find, so a net pin that names such a part
        // fails here.
        EXPECT_TRUE(footprint_pins[part->second].count(pin)) << "no such pin: " << f[2];
      } else if (f[0] == "connect:") {
        EXPECT_EQ(num(f[1]), ++connects);
        EXPECT_LT(num(f[2]), npins);
        EXPECT_LT(num(f[3]), npins);
        // Pin indexes here count from zero and stay below the net's pin count. The second one may
        // also be -1, which is no pin's index.
        EXPECT_GE(num(f[3]), -1);
        const std::int64_t nsegs = num(f[4]);
        EXPECT_GE(nsegs, 1);
        // Vertices and segments alternate: vtx 1, seg 1, vtx 2, ..., vtx nsegs + 1.
        for (std::int64_t k = 0; k < 2 * nsegs + 1; ++k) {
          const auto v = words(lines[++i]);
          EXPECT_EQ(v[0], k % 2 == 0 ? "vtx:" : "seg:") << lines[i];
          // With two segments, k runs from 0 to 4 and gives vtx 1, seg 1, vtx 2, seg 2, vtx 3; at
          // k = 3, 3 / 2 + 1 is 2.
          EXPECT_EQ(num(v[1]), k / 2 + 1);
          if (v[0] == "vtx:") {
            ASSERT_EQ(v.size(), 9u);
            ++counted.vertices;
            counted.vias += num(v[6]) > 0;
          } else {
            ASSERT_EQ(v.size(), 6u);
            seg_layers.insert(num(v[2]));
            // Counts a segment only when its layer is 6 and the field after the layer is 0, so
            // layer 6 alone is not enough.
            unrouted_segments += num(v[2]) == 6 && num(v[3]) == 0;
          }
        }
        ++counted.connections;
      } else if (f[0] == "area:") {
        EXPECT_EQ(num(f[1]), ++areas);
        const std::int64_t n = num(f[2]);
        int contours = 0;
        for (std::int64_t k = 1; k <= n; ++k) {
          const auto c = words(lines[++i]);
          ASSERT_EQ(c[0], "corner:");
          EXPECT_EQ(num(c[1]), k);
          // A 1 in the last field read here closes a contour. An area with more than one closed
          // contour is counted as having holes, and the last corner must close one.
          contours += num(c[5]) == 1;
          EXPECT_TRUE(k < n || num(c[5]) == 1) << "area ends inside a contour";
          ++counted.area_corners;
        }
        areas_with_holes += contours > 1;
        ++counted.areas;
      } else {
        ADD_FAILURE() << "unexpected line in a net: " << lines[i];
      }
    }
    EXPECT_EQ(pins, npins);
    EXPECT_EQ(connects, nconnects);
    EXPECT_EQ(areas, nareas);
    counted.net_pins += static_cast<std::uint64_t>(pins);
    // At this point i stands on the empty line that ended the block, so the next line has to carry
    // text: another net or the next section marker.
    EXPECT_FALSE(lines[i + 1].empty()) << "two empty lines after a net";
  }
};

TEST(GenerateDesign, ReadsFullyAndConsistently) {
  design_summary summary;
  const std::string text = generate(1.5, 3, &summary);
  design_check check;
  check.read(text);
  if (HasFatalFailure()) return;

  std::vector<int> order;
  for (const char* marker : {"[options]", "[footprints]", "[board]", "[solder_mask_cutouts]",
                             "[parts]", "[nets]", "[texts]", "[end]"}) {
    ASSERT_TRUE(check.sections.count(marker)) << marker;
    // The check above has already proved that the marker exists, so this lookup cannot add an
    // entry and upset the section count tested below.
    order.push_back(check.sections[marker]);
  }
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(check.sections.size(), 8u);
  EXPECT_NE(text.find("\r\nn_copper_layers: 4\r\n"), std::string::npos);

  // What the summary claims is what the file holds.
  const design_summary& c = check.counted;
  expect_same_counts(c, summary);

  // The variety a converter must meet.
  EXPECT_EQ(check.units, (std::set<std::string>{"MIL", "NM"}));
  // Whole sets are compared, so a missing value and an unexpected one both fail.
  EXPECT_EQ(check.pad_shapes, (std::set<std::int64_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(check.outline_styles, (std::set<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(check.part_sides, (std::set<std::int64_t>{0, 1}));
  EXPECT_EQ(check.part_angles, (std::set<std::int64_t>{0, 90, 180, 270}));
  EXPECT_EQ(check.seg_layers, (std::set<std::int64_t>{6, 12, 13, 14, 15}));
  EXPECT_GT(check.unrouted_segments, 0u);
  EXPECT_GT(c.vias, 0u);
  EXPECT_GT(check.areas_with_holes, 0u);
  EXPECT_GT(check.long_pin_names, 0u);
  EXPECT_EQ(c.board_outlines, 2u);
}

// The benchmark measures the whole conversion only if the converter's own reader takes in all
// of a generated design, without finding anything amiss.
TEST(GenerateDesign, TheReaderTakesInEverything) {
  design_summary summary;
  std::string text = generate(1.5, 5, &summary);
  std::ostringstream printed;
  progress::stream_sink console(printed, true);
  const FPCBTypes::designtype design = FpcbIO::read_freepcb_text(std::move(text), console);
  EXPECT_TRUE(design.error_log.empty());
  // The reader reports through this sink, so an empty stream shows that it had nothing to say
  // about the design, in addition to the empty error log.
  EXPECT_EQ(printed.str(), "");

  design_summary read;
  read.footprints = design.footprints.size();
  read.parts = design.parts.size();
  read.board_outlines = design.board_outlines.size();
  read.nets = design.nets.size();
  for (const auto& net : design.nets) {
    read.net_pins += net.pins.size();
    // Checked pin by pin, because the totals compared below would still agree if a pin were read
    // but tied to no part.
    for (const auto& pin : net.pins) EXPECT_GE(pin.part_index, 0) << net.name << " " << pin.ref;
    read.connections += net.connects.size();
    for (const auto& c : net.connects) {
      read.vertices += c.vertices.size();
      for (const auto& v : c.vertices) read.vias += v.via_width > 0;
    }
    read.areas += net.areas.size();
    for (const auto& a : net.areas) read.area_corners += a.corners.size();
  }
  expect_same_counts(read, summary);
}

// Repeatable bytes let a benchmark run be repeated on the same input, and the second check shows
// that the seed really changes the text.
TEST(GenerateDesign, SameSeedSameBytes) {
  const std::string a = generate(0.5, 11);
  EXPECT_EQ(a, generate(0.5, 11));
  EXPECT_NE(a, generate(0.5, 12));
}

// Allows a tenth either way: a request for 4.0 must give between 3.6 and 4.4 million bytes.
TEST(GenerateDesign, MeetsTheRequestedSize) {
  for (const double mb : {4.0, 16.0}) {
    SCOPED_TRACE(mb);
    const double got = static_cast<double>(generate(mb, 1).size()) / 1e6;
    EXPECT_GT(got, mb * 0.9);
    EXPECT_LT(got, mb * 1.1);
  }
}

// Whole mils are written without decimals and other values with six, rounded: 1600000 / 25400 is
// 62.99212598, written as 62.992126. The leading space belongs to the field.
TEST(TextOut, WritesMilsAsTheEditorDoes) {
  struct Case {
    std::int64_t nm;
    const char* text;
  } cases[] = {{0, " 0"},
               {25400, " 1"},
               {-2540000, " -100"},
               {1600000, " 62.992126"},
               {-1600000, " -62.992126"},
               {12700, " 0.500000"},
               {1, " 0.000039"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nm);
    text_out out;
    out.field_mil(c.nm);
    EXPECT_EQ(out.buffered(), c.text);
  }
}

}  // namespace
}  // namespace bench
