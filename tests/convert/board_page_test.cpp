#include "convert/board_page.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gencad/board_data.hpp"
#include "gencad/board_index.hpp"
#include "tests/gencad/sample_board.hpp"

namespace Marvane {
namespace {

using nlohmann::json;

std::string page_of(const CadTypes::GencadType& gencad, const consistency_report& report,
                    bool checked = true) {
  std::string page;
  draw_board_page(gencad, report, checked, [&page](std::string_view piece) { page += piece; });
  return page;
}

// A list of whole numbers the data holds as base64 of their four bytes each, least significant
// first.
json ints(const json& text) {
  static const std::string kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text.get<std::string>()) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<std::uint32_t>(kDigits.find(c));
    if ((held += 6) >= 8) bytes += static_cast<char>((bits >> (held -= 8)) & 0xFF);
  }
  json numbers = json::array();
  for (std::size_t k = 0; k + 4 <= bytes.size(); k += 4) {
    std::uint32_t v = 0;
    for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(bytes[k + b]);
    numbers.push_back(static_cast<std::int32_t>(v));
  }
  return numbers;
}

json data_of(const std::string& page);

// The data element's text, parsed, its lists of numbers decoded.
json data_of_decoded(const std::string& page) {
  json d = data_of(page);
  for (const char* key : {"devices", "shapes", "places"}) d["parts"][key] = ints(d["parts"][key]);
  d["nets"]["nodes"] = ints(d["nets"]["nodes"]);
  for (const char* key : {"pinNets", "runs", "areas", "vias"}) d[key] = ints(d[key]);
  return d;
}

// The data element's text, parsed.
json data_of(const std::string& page) {
  const std::string open = R"(<script type="application/json" id="board-data">)";
  const std::size_t from = page.find(open);
  EXPECT_NE(from, std::string::npos);
  const std::size_t to = page.find("</script>", from);
  return json::parse(page.substr(from + open.size(), to - from - open.size()));
}

TEST(BoardPage, HoldsItsDataAndScriptAndLoadsNothing) {
  const std::string page = page_of(sample::board(), {});
  EXPECT_EQ(page.rfind("<!doctype html>", 0), 0u);
  EXPECT_NE(page.find("default-src 'none'"), std::string::npos);
  EXPECT_NE(page.find("const BoardModel"), std::string::npos);
  EXPECT_NE(page.find("BoardPanels.start"), std::string::npos);
  EXPECT_EQ(page.find("{{"), std::string::npos);
  for (const char* loads : {" src=", " href=", "url(", "@import"}) {
    EXPECT_EQ(page.find(loads), std::string::npos) << loads;
  }
  const json data = data_of(page);
  EXPECT_EQ(data["title"], "sample.fpc");
  EXPECT_EQ(data["parts"]["names"].size(), 5u);
  EXPECT_TRUE(data["checked"].get<bool>());
}

TEST(BoardPage, NamesOfAnyBytesStayInTheirStrings) {
  // A part named to end the script element, a net with a control byte, a Windows-1252 byte and
  // a quote, and a finding naming both.
  CadTypes::GencadType g = sample::board();
  const std::string part = "</script><b>x";
  const std::string net = "N\x01\xe9\"1";
  g.components[0].name = part;
  g.signals.emplace_back().name = net;
  g.signals.back().nodes.push_back({part, "2"});
  g.routes[0].name = net;
  consistency_report report;
  report.add(finding_kind::missing_shape, 1, {part, "<shape>"});
  const std::string page = page_of(g, report, false);
  EXPECT_EQ(page.find("</script><b>"), std::string::npos);
  const json data = data_of_decoded(page);
  EXPECT_EQ(data["parts"]["names"][0], part);
  EXPECT_EQ(data["nets"]["names"][0], "N\x01\xc3\xa9\"1");  // UTF-8
  EXPECT_FALSE(data["checked"].get<bool>());
  ASSERT_EQ(data["findings"].size(), 1u);
  EXPECT_EQ(data["findings"][0]["kind"], "missing_shape");
  EXPECT_EQ(data["findings"][0]["severity"], "error");
  EXPECT_EQ(data["findings"][0]["names"]["component"], part);
  EXPECT_EQ(data["findings"][0]["names"]["shape"], "<shape>");
  // The node names pin 2 of the renamed part: that pin is of the net, and the net's runs too.
  const auto& pin_nets = data["pinNets"];
  ASSERT_EQ(pin_nets.size(), 10u);  // four parts of two pins, J1's two
  EXPECT_EQ(pin_nets[0], -1);
  EXPECT_EQ(pin_nets[1], 0);
  EXPECT_EQ(data["runs"][0], 0);
}

TEST(BoardPage, RecordsAreReferredToByTheirPlaces) {
  CadTypes::GencadType g = sample::board();
  g.components.push_back(sample::component("X1", "no such shape", 1, 1, 0, 0, 0));
  g.shapes[0].pins[1].padstack = "no such padstack";
  g.signals.emplace_back().name = "N1";
  g.signals.back().nodes = {{"U2", "1"}, {"J1", "2"}, {"X1", "1"}, {"nobody", "1"}, {"U2", "9"}};
  const json data = data_of_decoded(page_of(g, {}));
  EXPECT_EQ(data["parts"]["shapes"], json({0, 0, 0, 0, 1, -1}));
  EXPECT_EQ(data["shapes"][0][3][11], -1);  // pin 2's padstack
  // Two nodes found: U2.1 and J1.2, pins 3 and 10 of the list.
  json nets = json::array();
  for (int k = 0; k < 10; ++k) nets.push_back(k == 2 || k == 9 ? 0 : -1);
  EXPECT_EQ(data["pinNets"], nets);
  EXPECT_EQ(data["nets"]["names"], json({"N1", "GND"}));  // GND has runs but no signal
  EXPECT_EQ(data["nets"]["nodes"], json({5, 0}));
  // The via: net, place, padstack, drill; the track's width from its definition.
  EXPECT_EQ(data["vias"], json({0, 18000000, 14000000, 1, 800000}));
  EXPECT_EQ(data["runs"][2], 254000);
}

// A contour run clockwise holds its arcs end first: each is a clockwise step of the one
// contour, as a line given end first is a line of it, so that the board fills whole.
TEST(BoardPage, ContoursRunEitherWayRound) {
  using sample::mm;
  const json data = data_of(page_of(sample::clockwise_board(), {}));
  EXPECT_EQ(data["board"], json({0,      0,      0,      1,      0, mm(30), 1, mm(35), mm(30), 5,
                                 mm(40), mm(25), mm(35), mm(25), 1, mm(40), 0, 1,      0,      0}));
  EXPECT_EQ(data["cutouts"],
            json({{0, mm(5), mm(20), 1, mm(5), mm(23), 1, mm(8), mm(23), 1, mm(8), mm(20)}}));
  // Begun at its arc, end first too.
  CadTypes::GencadType g = sample::clockwise_board();
  std::rotate(g.board.outline.begin(), g.board.outline.begin() + 2, g.board.outline.end());
  EXPECT_EQ(data_of(page_of(g, {}))["board"],
            json({0, mm(35), mm(30), 5, mm(40), mm(25), mm(35), mm(25), 1,      mm(40),
                  0, 1,      0,      0, 1,      0,      mm(30), 1,      mm(35), mm(30)}));
}

TEST(BoardPage, AreasAreTheClosedRunsOfTheAreaTrack) {
  using sample::arc;
  using sample::line;
  const auto run = [](CadTypes::Geoarray geometry,
                      std::int32_t width = gencad_IO::kAreaTrackWidth) {
    return CadTypes::rout{"LD10", width, CadTypes::layer::bottom, std::move(geometry)};
  };
  const struct {
    const char* name;
    CadTypes::rout run;
    bool area;
  } cases[] = {
      {"a closed square", run({line(0, 0, 1, 0), line(1, 0, 1, 1), line(1, 1, 0, 0)}), true},
      {"with a hole",
       run({line(0, 0, 9, 0), line(9, 0, 9, 9), line(9, 9, 0, 0), line(2, 2, 3, 2),
            line(3, 2, 2, 2)}),
       true},
      {"closed by an arc", run({line(0, 0, 2, 0), arc(2, 0, 0, 0, 1, 0)}), true},
      {"closed by an arc run the other way", run({line(0, 0, 2, 0), arc(0, 0, 2, 0, 1, 0)}), true},
      {"begun by an arc run the other way",
       run({arc(0, 0, 2, 0, 1, 0), line(0, 0, 1, 5), line(1, 5, 2, 0)}), true},
      {"open", run({line(0, 0, 1, 0), line(1, 0, 1, 1)}), false},
      {"a hole left open", run({line(0, 0, 9, 0), line(9, 0, 0, 0), line(2, 2, 3, 2)}), false},
      {"a track of another width", run({line(0, 0, 1, 0), line(1, 0, 0, 0)}, 254000), false},
      {"empty", run({}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(gencad_IO::is_area_outline(c.run), c.area) << c.name;
  const json data = data_of_decoded(page_of(sample::board(), {}));
  // The sample's bottom area outline: net GND (1), bottom, 15 numbers of steps.
  EXPECT_EQ(data["areas"].size(), 18u);
  EXPECT_EQ(data["areas"][0], 1);
  EXPECT_EQ(data["areas"][2], 15);
}

// The page places the parts, from the first, while their weight stays within its bound: a part
// 1, its shape's outline items, and each pin 1 and its pads. The sample's SMD2 parts weigh 1 + 6
// + 2 * (1 + 1) = 11 each, J1 (TH2) 1 + 1 + 2 * (1 + 2) = 8, X1 (no shape) 1.
TEST(BoardPage, PlacesThePartsWithinItsBound) {
  CadTypes::GencadType g = sample::board();
  g.components.push_back(sample::component("X1", "no such shape", 1, 1, 0, 0, 0));
  g.signals.emplace_back().name = "N1";
  g.signals.back().nodes = {{"U1", "2"}, {"U3", "1"}};
  const struct {
    std::uint64_t most;
    std::size_t pinned;  // parts placed
    const char* first;   // the first shown without its pins
  } cases[] = {{0, 0, "U1"},  {10, 0, "U1"}, {11, 1, "U2"}, {32, 2, "U3"},
               {44, 4, "J1"}, {52, 5, "X1"}, {53, 6, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(gencad_IO::pinned_components(g, c.most), c.pinned) << c.most;
    std::string page;
    board_page_writer writer(
        g, {}, nullptr, [&page](std::string_view piece) { page += piece; }, nullptr,
        page_bounds{c.most});
    writer.start();
    EXPECT_EQ(writer.unpinned(), 6 - c.pinned) << c.most;
    EXPECT_EQ(writer.first_unpinned(), c.first) << c.most;
    writer.finish({}, true);
    const json data = data_of_decoded(page);
    // Two pins a part placed; U1.2 and U3.1 of N1 where their parts are.
    const std::size_t pins = 2 * std::min<std::size_t>(c.pinned, 5);
    ASSERT_EQ(data["pinNets"].size(), pins) << c.most;
    if (pins >= 2) {
      EXPECT_EQ(data["pinNets"][1], 0) << c.most;
    }
    if (pins >= 6) {
      EXPECT_EQ(data["pinNets"][4], 0) << c.most;
    }
    // Said only when some are left out: a page placed whole is as it was.
    EXPECT_EQ(data.contains("pinnedParts"), c.pinned < 6) << c.most;
    if (c.pinned < 6) {
      EXPECT_EQ(data["pinnedParts"], c.pinned) << c.most;
    }
  }
  // The bound of a design of its size: an ordinary one is placed whole.
  EXPECT_EQ(gencad_IO::pinned_components(g, gencad_IO::view_bound(0)), 6u);
}

// The findings' text stays within its bound: those from the first that does not fit on are left
// out, the page saying how many; the same page whether some of their text was taken beforehand
// (a sixteenth of the bound at most) or not.
TEST(BoardPage, ListsTheFindingsWithinItsBound) {
  const CadTypes::GencadType g = sample::board();
  consistency_report report;
  const std::string name(1000, 'N');  // some 2,100 bytes a finding
  for (int k = 0; k < 40; ++k) {
    report.add(finding_kind::missing_component, 1, {name, "U" + std::to_string(k), "1"});
  }
  const auto page_of_findings = [&](std::uint64_t most, bool taken, std::size_t& unlisted) {
    std::string page;
    board_page_writer writer(
        g, {}, nullptr, [&page](std::string_view piece) { page += piece; }, nullptr,
        page_bounds{{}, most});
    writer.start();
    if (taken) writer.take_findings(report);
    writer.finish(report, true);
    unlisted = writer.unlisted();
    return page;
  };
  for (const auto& [most, listed] : {std::pair<std::uint64_t, std::size_t>{0, 0},
                                     {3000, 1},
                                     {60000, 27},
                                     {std::numeric_limits<std::uint64_t>::max(), 40}}) {
    std::size_t unlisted = 0, unlisted_taken = 0;
    const std::string page = page_of_findings(most, false, unlisted);
    EXPECT_EQ(page_of_findings(most, true, unlisted_taken), page) << most;
    EXPECT_EQ(unlisted_taken, unlisted) << most;
    const json data = data_of(page);
    ASSERT_EQ(data["findings"].size(), listed) << most;
    if (listed > 0) {
      EXPECT_EQ(data["findings"][0]["names"]["component"], "U0") << most;
    }
    EXPECT_EQ(unlisted, 40 - listed) << most;
    EXPECT_EQ(data.contains("unlistedFindings"), listed < 40) << most;
    if (listed < 40) {
      EXPECT_EQ(data["unlistedFindings"], 40 - listed) << most;
    }
  }
}

}  // namespace
}  // namespace Marvane
