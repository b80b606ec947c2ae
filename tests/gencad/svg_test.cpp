#include "gencad/svg.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>
#include <unistd.h>

#include "gencad/svg_path.hpp"
#include "gencad/svg_style.hpp"
#include "tests/gencad/sample_board.hpp"

namespace gencad_IO {
namespace {

using CadTypes::mirror::mirrorx;
using CadTypes::mirror::mirrory;

TEST(Place, MirrorsThenTurnsCounterClockwiseThenMoves) {
  struct Case {
    const char* what;
    placement where;
    point in, out;
  } cases[] = {
      {"top, 0 degrees", {10, 10, 0, 0}, {-2, 0}, {8, 10}},
      {"top, 90 degrees", {10, 20, 90, 0}, {-2, 0}, {10, 18}},
      {"top, 90 degrees, off the axis", {0, 0, 90, 0}, {3, 1}, {-1, 3}},
      {"MIRRORY negates x", {30, 10, 0, mirrory}, {-2, 1}, {32, 11}},
      {"MIRRORX negates y, before the turn", {30, 20, 90, mirrorx}, {-2, 1}, {31, 18}},
      {"MIRRORY before 180 degrees is MIRRORX", {0, 0, 180, mirrory}, {3, 1}, {3, -1}},
      {"-270 degrees is 90", {0, 0, -270, 0}, {1, 0}, {0, 1}},
      {"unknown mirror codes do not mirror", {0, 0, 0, 7}, {1, 2}, {1, 2}},
      {"45 degrees", {0, 0, 45, 0}, {2, 0}, {std::sqrt(2.0), std::sqrt(2.0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const point p = place(c.where, c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-9);
    EXPECT_NEAR(p.y, c.out.y, 1e-9);
  }
}

// The part of the drawing inside the group `id`.
std::string group(const std::string& svg, const std::string& id) {
  const auto from = svg.find("<g id=\"" + id + "\"");
  const auto to = svg.find("\n<g id=", from + 1);
  return from == std::string::npos ? std::string() : svg.substr(from, to - from);
}

TEST(BoardSvg, PadsOfTopAndBottomComponentsAtZeroAndNinetyDegrees) {
  const std::string svg = board_svg(sample::board());
  const std::string top = group(svg, "top"), bottom = group(svg, "bottom");
  // Pin 1's pad reaches 2.032 mm from the pin towards +x of the shape and is 1.524 mm high;
  // SVG y is the board's y negated.
  struct Case {
    const char* what;
    const std::string& layer;
    const char* path;
  } cases[] = {
      {"U1: top, 0 degrees", top,
       R"(data-pin="U1.1" d="M8 -9.238L10.032 -9.238L10.032 -10.762L8 -10.762Z")"},
      {"U2: top, 90 degrees", top,
       R"(data-pin="U2.1" d="M10.762 -18L10.762 -20.032L9.238 -20.032L9.238 -18Z")"},
      {"U3: bottom, 0 degrees, MIRRORY: the pad reaches towards -x", bottom,
       R"(data-pin="U3.1" d="M32 -9.238L29.968 -9.238L29.968 -10.762L32 -10.762Z")"},
      {"U4: bottom, 90 degrees, MIRRORX", bottom,
       R"(data-pin="U4.1" d="M29.238 -18L29.238 -20.032L30.762 -20.032L30.762 -18Z")"},
      {"J1: through-hole pads on both sides", top, R"(data-pin="J1.2" d="M23.302 -5A)"},
      {"J1 bottom", bottom, R"(data-pin="J1.2" d="M23.302 -5A)"},
      {"via on both sides", bottom, R"(data-via="via1" data-net="N1" d="M18.762 -14A)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(c.layer.find(c.path), std::string::npos) << c.layer;
  }
  // A flipped component's top pads are on the bottom only.
  EXPECT_EQ(top.find("U3.1"), std::string::npos);
  EXPECT_EQ(bottom.find("U1.1"), std::string::npos);
  EXPECT_NE(group(svg, "drills").find(R"(data-pin="J1.1" d="M20.4 -5A0.4 0.4)"), std::string::npos);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// How many times an element appears in a group of the drawing.
struct group_count {
  const char* group;
  const char* element;
  std::size_t times;
};

void expect_counts(const std::string& svg, std::initializer_list<group_count> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.group) + " " + c.element);
    EXPECT_EQ(count(group(svg, c.group), c.element), c.times);
  }
}

// A padstack repeats its inner pad on every inner layer (and could repeat any pad): each side
// draws it once a pin, a flipped component's inner pads staying inner.
TEST(BoardSvg, PadsRepeatedOnOneSideAreDrawnOnce) {
  CadTypes::GencadType g = sample::board();
  auto& pads = g.padstacks[1].pads;  // J1's pins and the via
  for (std::int32_t layer = 11; layer <= 40; ++layer) pads.push_back({"r1524", layer, 0, 0});
  pads.push_back({"r1524", CadTypes::layer::top, 0, 0});
  pads.push_back({"r1524", CadTypes::layer::top, 90, 0});  // placed otherwise: drawn again
  g.components[4].flip = CadTypes::flip::flipped;
  const std::string svg = board_svg(g);
  expect_counts(svg, {
                         {"inner", R"(data-pin="J1.1")", 1},
                         {"inner", R"(data-via="via1")", 1},
                         {"bottom", R"(data-pin="J1.1")", 2},
                         {"top", R"(data-pin="J1.1")", 1},
                         {"top", R"(data-via="via1")", 2},
                         {"bottom", R"(data-via="via1")", 1},
                         {"drills", R"(data-pin="J1.1")", 1},
                     });
}

TEST(BoardSvg, ArcsRunCounterClockwiseUnlessMirrored) {
  const std::string svg = board_svg(sample::board());
  // The board's rounded corner: (40, 25) to (35, 30) about (35, 25), bulging outwards.
  EXPECT_NE(svg.find("M0 0L40 0L40 -25A5 5 0 0 0 35 -30L0 -30L0 0"), std::string::npos);
  // The notch of SMD2 at x = -3 bulges outwards on U1, and keeps bulging outwards, at +x, on
  // the mirrored U3, which turns its arc clockwise.
  EXPECT_NE(svg.find(R"(data-ref="U1" d="M7 -9L14 -9L14 -11L7 -11L7 -10.5A0.5 0.5 0 0 0 7 -9.5)"),
            std::string::npos);
  EXPECT_NE(
      svg.find(R"(data-ref="U3" d="M33 -9L26 -9L26 -11L33 -11L33 -10.5A0.5 0.5 0 0 1 33 -9.5)"),
      std::string::npos);
  // A quarter of the track's arc, and an arc of more than half a turn.
  EXPECT_NE(svg.find("M12 -10L16 -10A2 2 0 0 0 18 -12L18 -14"), std::string::npos);
  CadTypes::GencadType g;
  g.board.outline = {sample::arc(1, 0, 0, -1, 0, 0), sample::arc(2, 0, 2, 0, 0, 0)};
  EXPECT_NE(board_svg(g).find("M1 0A1 1 0 1 0 0 1M2 0A2 2 0 0 0 -2 0A2 2 0 0 0 2 0"),
            std::string::npos);
}

// A contour's elements each run either way: the arc stands end first in a clockwise outline,
// and a line may too. The outline is one closed contour all the same, and the cut-outs are
// contours of the same path.
TEST(BoardSvg, OutlineIsOnePathOfClosedContours) {
  CadTypes::GencadType g = sample::clockwise_board();
  g.board.cutouts.push_back(g.board.cutouts[0]);
  EXPECT_NE(board_svg(g).find("<path d=\"M0 0L0 -30L35 -30A5 5 0 0 1 40 -25L40 0L0 0Z"
                              "M5 -20L5 -23L8 -23L8 -20M5 -20L5 -23L8 -23L8 -20\"/>"),
            std::string::npos)
      << board_svg(g);
  // Begun at its arc, end first too.
  std::rotate(g.board.outline.begin(), g.board.outline.begin() + 2, g.board.outline.end());
  EXPECT_NE(board_svg(g).find("<path d=\"M35 -30A5 5 0 0 1 40 -25L40 0L0 0L0 -30L35 -30Z"),
            std::string::npos)
      << board_svg(g);
}

// A copper area is filled, translucent, under the runs and pads of its side; a run of the same
// thin track that is no area stays a run.
TEST(BoardSvg, CopperAreasAreFilledOnTheirSide) {
  CadTypes::GencadType g = sample::board();
  g.routes[1].routs[0].area = true;
  g.routes[1].routs.push_back(g.routes[1].routs[0]);
  g.routes[1].routs.back().area = false;
  g.routes[1].routs.back().layer = CadTypes::layer::top;
  const std::string svg = board_svg(g);
  const std::string areas = "<g class=\"areas\" fill=\"" +
                            std::string(palette_of(svg_theme::light).copper[bottom_side]) +
                            "\" fill-opacity=\"0.3\" fill-rule=\"evenodd\"";
  const std::string bottom = group(svg, "bottom");
  ASSERT_NE(bottom.find(areas), std::string::npos) << bottom;
  const std::string area = bottom.substr(bottom.find(areas), bottom.find("<g class=\"runs\""));
  EXPECT_NE(area.find(R"(data-net="GND" class="hairline" d="M1 -1L39 -1L39 -4L1 -4L1 -1Z")"),
            std::string::npos);
  EXPECT_EQ(count(svg, R"(data-net="GND")"), 2u);
  const std::string top = group(svg, "top");
  EXPECT_NE(top.find(R"(data-net="GND")"), std::string::npos);
  EXPECT_GT(top.find(R"(data-net="GND")"), top.find("<g class=\"runs\""));
  EXPECT_NE(svg.find(">copper area</text>"), std::string::npos);
  EXPECT_EQ(board_svg(sample::board()).find(">copper area</text>"), std::string::npos);
}

// Each side's components have their outlines in a group of the side and their names in another,
// classed by the side; a bottom component's name goes under it, so that it does not overprint
// the name of a top one at the same place.
TEST(BoardSvg, ComponentsOfEachSideInGroupsOfTheirOwn) {
  CadTypes::GencadType g = sample::board();
  g.components.push_back(sample::component("U5", "SMD2", 10, 10, 0, CadTypes::mirror::mirrory,
                                           CadTypes::flip::flipped));  // under U1
  const std::string svg = board_svg(g);
  expect_counts(svg, {
                         {"top-parts\" class=\"outlines parts top", R"(data-ref="U1")", 1},
                         {"top-parts", R"(data-ref="U5")", 0},
                         {"bottom-parts\" class=\"outlines parts bottom", R"(data-ref="U5")", 1},
                         {"bottom-parts", R"(data-ref="U1")", 0},
                     });
  const auto names = [&svg](const std::string& side) {
    const auto from = svg.find("<g id=\"" + side + "-names\" class=\"names " + side + "\"");
    return from == std::string::npos ? std::string()
                                     : svg.substr(from, svg.find("</g>", from) - from);
  };
  // U1 and U5 reach from y = 9 to 11 mm, and their names are 0.7 mm high.
  EXPECT_NE(names("top").find(R"(<text data-ref="U1" x="10.266" y="-10" font-size="0.7">U1<)"),
            std::string::npos);
  EXPECT_NE(names("bottom").find(R"(<text data-ref="U5" x="9.734" y="-8.51" font-size="0.7">U5<)"),
            std::string::npos);
  EXPECT_EQ(names("bottom").find(R"(data-ref="U1")"), std::string::npos);
  EXPECT_NE(svg.find(R"(<g id="bottom" class="side bottom">)"), std::string::npos);
}

TEST(BoardSvg, ThemesAndTheirNames) {
  for (const svg_theme theme : {svg_theme::light, svg_theme::dark}) {
    const svg_palette& colours = palette_of(theme);
    const std::string svg =
        board_svg(sample::board(), std::numeric_limits<std::uint64_t>::max(), theme);
    SCOPED_TRACE(colours.background);
    EXPECT_NE(svg.find("style=\"background-color:" + std::string(colours.background)),
              std::string::npos);
    EXPECT_NE(svg.find("<g id=\"board\" fill=\"" + std::string(colours.board)), std::string::npos);
    EXPECT_NE(svg.find("<g class=\"pads\" fill=\"" + std::string(colours.copper[top_side])),
              std::string::npos);
  }
  EXPECT_NE(palette_of(svg_theme::light).background, palette_of(svg_theme::dark).background);
  EXPECT_EQ(svg_theme_named("light"), svg_theme::light);
  EXPECT_EQ(svg_theme_named("dark"), svg_theme::dark);
  EXPECT_EQ(svg_theme_named("Dark"), std::nullopt);
  EXPECT_EQ(svg_theme_named(""), std::nullopt);
}

// The legend names what is drawn: the copper of each side that has some, the board, drill holes
// and the two sides' components.
TEST(BoardSvg, LegendNamesTheCopperDrawn) {
  const auto rows = [](const CadTypes::GencadType& g) {
    const std::string svg = board_svg(g);
    std::string labels;
    for (auto end = svg.find("</text>", svg.find("<g id=\"legend\"")); end != std::string::npos;
         end = svg.find("</text>", end + 1)) {
      const auto from = svg.rfind('>', end) + 1;
      labels += svg.substr(from, end - from) + ";";
    }
    return labels;
  };
  EXPECT_EQ(rows(sample::board()),
            "top copper;bottom copper;board;drill hole;top part;bottom part;");
  CadTypes::GencadType inner = sample::board();
  inner.padstacks[1].pads.push_back({"r1524", 11, 0, 0});
  EXPECT_EQ(rows(inner),
            "top copper;bottom copper;inner copper;board;drill hole;top part;bottom part;");
  EXPECT_EQ(rows({}), "board;drill hole;top part;bottom part;");
  // What the bound leaves out is not in the legend: without the signals, and with J1 left out,
  // no inner pad is drawn.
  CadTypes::GencadType& parts = inner;
  parts.routes.clear();
  for (std::uint64_t bound = 0;; bound += 25) {
    std::string svg;
    const picture_cut cut = draw_board_svg(
        parts, [&svg](std::string_view piece) { svg += piece; }, bound);
    if (cut.components > 1) continue;
    ASSERT_EQ(cut.first_component, "J1");
    EXPECT_EQ(svg.substr(svg.find("<g id=\"legend\"")).find("inner copper"), std::string::npos);
    break;
  }
}

TEST(BoardSvg, RunsTakeTheWidthOfTheirTrack) {
  CadTypes::GencadType g = sample::board();
  g.routes[0].routs[0].width = 0;  // the track, LD254, decides
  const std::string svg = board_svg(g);
  EXPECT_NE(group(svg, "top").find(R"(data-net="N1" stroke-width="0.254" d="M12 -10L16 -10)"),
            std::string::npos);
  // Copper-area outlines, 10 micrometres wide, are drawn as hairlines, like the board's and the
  // shapes' outlines: a thousandth of the view box's larger side (42.4 mm) in every renderer.
  EXPECT_NE(group(svg, "bottom").find(R"(data-net="GND" class="hairline" d="M1 -1L39 -1)"),
            std::string::npos);
  EXPECT_NE(svg.find("<style>.hairline,#board path,.outlines path"
                     "{stroke-width:0.0424}</style>"),
            std::string::npos);
  EXPECT_EQ(svg.find("vector-effect"), std::string::npos);
}

TEST(BoardSvg, NetWithoutRunsKeepsItsVias) {
  CadTypes::GencadType g = sample::board();
  g.routes[0].routs.clear();  // the GenCAD file still has N1's routes entry, for its via
  const std::string svg = board_svg(g);
  // The via's pads on top and bottom and its hole; no run.
  EXPECT_EQ(count(svg, R"(data-via="via1" data-net="N1")"), 3u);
  EXPECT_EQ(count(svg, R"(data-net="N1")"), 3u);
}

// Every pad of a pin that a signal's node names carries the signal's name; a node naming no
// component, or no pin of its component's shape, marks nothing, and a pin named again by a later
// signal stays the first one's.
TEST(BoardSvg, PadsCarryTheirNets) {
  CadTypes::GencadType g = sample::board();
  CadTypes::SIGNALtype n1, gnd;
  n1.name = "N1";
  n1.nodes = {{"U1", "2"}, {"U3", "2"}, {"U9", "1"}, {"U2", "7"}};
  gnd.name = "G&ND";
  gnd.nodes = {{"J1", "1"}, {"U1", "2"}};
  g.signals = {n1, gnd};
  const std::string svg = board_svg(g);
  expect_counts(svg, {
                         {"top", R"(data-pin="U1.2" data-net="N1" d=)", 1},
                         {"bottom", R"(data-pin="U3.2" data-net="N1" d=)", 1},
                         {"top", R"(data-pin="J1.1" data-net="G&amp;ND" d=)", 1},
                         {"bottom", R"(data-pin="J1.1" data-net="G&amp;ND" d=)", 1},
                         {"drills", R"(data-pin="J1.1" data-net="G&amp;ND" d=)", 1},
                         {"top", R"(data-pin="U1.1" d=)", 1},
                         {"top", R"(data-pin="U2.1" d=)", 1},
                         {"top", R"(data-pin="J1.2" d=)", 1},
                     });
}

TEST(BoardSvg, NamesAreEscapedAndViewBoxHoldsEverything) {
  CadTypes::GencadType g = sample::board();
  g.header.drawing = "C:\\a&b <\"x\">";
  g.components[0].name = "R&\xe9\x80\x01";
  const std::string svg = board_svg(g);
  EXPECT_NE(svg.find("<title>C:\\a&amp;b &lt;&quot;x&quot;&gt;</title>"), std::string::npos);
  EXPECT_NE(svg.find(R"(data-pin="R&amp;&#xe9;&#x20ac;&#xfffd;.1")"), std::string::npos);
  // The size in millimetres, beside the view box, which is in millimetres too: the board and
  // its margins, 42.4 x 32.4 mm, and the legend, 6.5417 mm wide (13 letters and a swatch at a
  // 70th of the larger side).
  EXPECT_NE(svg.find(R"(width="48.9417mm" height="32.4mm" viewBox="-1.2 -31.2 48.9417 32.4")"),
            std::string::npos);
  // Nothing drawn: a square of 12 mm about the origin, and a legend of four rows, 3.2 mm high,
  // of the smallest letters, 0.5 mm.
  EXPECT_NE(board_svg({}).find(R"(viewBox="-6 -6 16.8 12")"), std::string::npos);
}

// A component without a shape is left out, named in what the picture leaves out: it would only
// put its name where it is placed, mostly where many such are, and stretch the view to there.
TEST(BoardSvg, ComponentsWithoutShapeAreLeftOut) {
  CadTypes::GencadType g = sample::board();
  g.components[1].shape = "none";
  g.components.push_back(sample::component("P1", "", -50, -50, 0, 0, 0));
  picture_cut cut;
  std::string svg;
  cut = draw_board_svg(g, [&svg](std::string_view piece) { svg += piece; });
  EXPECT_EQ(cut.shapeless, 2u);
  EXPECT_EQ(cut.first_shapeless, "U2");
  EXPECT_EQ(cut.components, 0u);
  EXPECT_EQ(svg.find(R"(data-ref="U2")"), std::string::npos);
  EXPECT_EQ(svg.find(R"(data-ref="P1")"), std::string::npos);
  EXPECT_NE(svg.find(R"(data-ref="U1")"), std::string::npos);
  const auto head = [](const std::string& text) { return text.substr(0, text.find("<title>")); };
  EXPECT_EQ(head(svg), head(board_svg(sample::board())));
}

// Within a bound the drawing takes the signals, then the components, in order while what they
// draw, counted at its longest, fits; the rest is left out and named, and the picture is whole.
TEST(BoardSvg, BoundLeavesOutTheLastSignalsThenTheLastComponents) {
  const CadTypes::GencadType g = sample::board();
  const auto drawing = [&g](std::uint64_t bound, picture_cut& cut) {
    std::string svg;
    cut = draw_board_svg(
        g, [&svg](std::string_view piece) { svg += piece; }, bound);
    return svg;
  };
  // What follows the head, whose view box may take a few more bytes as more is drawn, up to the
  // legend, which has a row for each kind of copper drawn.
  const auto body = [](const std::string& svg) {
    const auto from = svg.find("</style>");
    return svg.substr(from, svg.find("<g id=\"legend\"") - from);
  };
  picture_cut cut;
  const std::string empty = body(drawing(0, cut));
  EXPECT_EQ(cut.signals, 2u);
  EXPECT_EQ(cut.first_signal, "N1");
  EXPECT_EQ(cut.components, 5u);
  EXPECT_EQ(cut.first_component, "U1");
  EXPECT_EQ(count(empty, "data-"), 0u);
  EXPECT_NE(empty.find("<g id=\"board\""), std::string::npos);

  std::size_t signals = 2, components = 0;
  for (std::uint64_t bound = 0; cut.components > 0; bound += 25) {
    const std::string svg = drawing(bound, cut);
    SCOPED_TRACE(bound);
    EXPECT_TRUE(svg.ends_with("</text>\n</g>\n</svg>\n"));
    EXPECT_LE(body(svg).size(), empty.size() + bound);
    EXPECT_LE(cut.signals, signals);
    signals = cut.signals;
    components = cut.components;
    const std::string kept[] = {"N1", "GND"}, refs[] = {"U1", "U2", "U3", "U4", "J1"};
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(svg.find("data-net=\"" + kept[k] + "\"") != std::string::npos, k < 2 - signals);
    }
    for (std::size_t k = 0; k < 5; ++k) {
      EXPECT_EQ(svg.find("data-ref=\"" + refs[k] + "\"") != std::string::npos, k < 5 - components);
    }
    if (components > 0) {
      EXPECT_EQ(cut.first_component, refs[5 - components]);
    }
  }
  EXPECT_EQ(drawing(std::numeric_limits<std::uint64_t>::max(), cut), board_svg(g));
  EXPECT_EQ(cut.signals + cut.components, 0u);
}

// The drawing leaves in pieces of some kilobytes, however large it is.
TEST(BoardSvg, HandedOutInPieces) {
  CadTypes::GencadType g = sample::board();
  for (int k = 0; k < 3000; ++k) g.components.push_back(g.components[k % 5]);
  std::string svg;
  std::size_t pieces = 0, largest = 0;
  draw_board_svg(g, [&](std::string_view piece) {
    svg += piece;
    ++pieces;
    largest = std::max(largest, piece.size());
  });
  EXPECT_EQ(svg, board_svg(g));
  EXPECT_GT(pieces, 10u);
  EXPECT_LT(largest, std::size_t{70000});
}

TEST(WriteBoardSvg, WritesWholeFileOrThrowsWithPath) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("marvane_svg_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "board.svg").string();
  write_board_svg(sample::board(), path);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), board_svg(sample::board()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no leftovers

  const std::string missing = (dir / "no" / "board.svg").string();
  try {
    write_board_svg(sample::board(), missing);
    ADD_FAILURE() << "no error";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gencad_IO
