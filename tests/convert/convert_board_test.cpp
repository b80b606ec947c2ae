/*
 * Builds small designs by hand, runs convert_board on them and compares the outline and cut-outs
 * left in the GenCAD model with expected geometry. Expected sides are either spelled out or built
 * with contour_to_geometry from the same corners; the latter checks prove which contour goes where
 * and in what order, not the shape of a side. The third number of a corner sets the style of the
 * side that starts there. Where the progress text is checked as well, the sink writes into a
 * string stream.
 */
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>

#include "convert/convert_board.hpp"
#include "convert/geometry.hpp"
#include "tests/convert/cad_test_helpers.hpp"
#include "text/progress.hpp"

namespace Marvane {
namespace {

using CadTypes::Geoarray;
using CadTypes::kLine;

FPCBTypes::areatype outline(FPCBTypes::cornerstype corners) {
  FPCBTypes::areatype area;
  // Read the count before the corners are moved away; afterwards the vector need not hold them any
  // more.
  area.ncorners = static_cast<std::int32_t>(corners.size());
  area.corners = std::move(corners);
  return area;
}

TEST(ConvertBoard, ConcatenatesOutlinesInFileOrder) {
  // Each corner starts one side, so outlines of 4, 0 and 5 corners give 9 sides, and the empty one
  // in the middle adds nothing.
  FPCBTypes::designtype design;
  design.board_outlines = {
      outline({{0, 0, 0, 0}, {100, 0, 0, 0}, {100, 100, 0, 0}, {0, 100, 0, 0}}),
      outline({}),
      outline(
          {{200, 0, 0, 0}, {300, 0, 2, 0}, {400, 100, 0, 0}, {400, 200, 1, 0}, {200, 200, 0, 1}}),
  };
  CadTypes::GencadType gencad;
  gencad.board.outline = {{kLine, 9, 9, 9, 9, 0, 0}};  // replaced, not added to
  std::ostringstream out;
  progress::stream_sink console(out);
  convert_board(design, gencad, console);

  EXPECT_EQ(out.str(), ">converting boardsection...done.\n");
  ASSERT_EQ(gencad.board.outline.size(), 9u);
  EXPECT_EQ(Geoarray(gencad.board.outline.begin(), gencad.board.outline.begin() + 4),
            (Geoarray{{kLine, 0, 0, 100, 0, 0, 0},
                      {kLine, 100, 0, 100, 100, 0, 0},
                      {kLine, 100, 100, 0, 100, 0, 0},
                      {kLine, 0, 100, 0, 0, 0, 0}}));
  EXPECT_EQ(Geoarray(gencad.board.outline.begin() + 4, gencad.board.outline.end()),
            contour_to_geometry(design.board_outlines[2].corners));
  // Side 5 runs from 300,0 to 400,100: its corner has style 2 and the steps in x and y are both
  // 100, so it is an arc.
  EXPECT_EQ(gencad.board.outline[5].kind, CadTypes::kArc);
  // The last corner joins back to 200,0, the first corner of its own contour, not to the first
  // corner of the board.
  EXPECT_EQ(gencad.board.outline[8], (CadTypes::Geotype{kLine, 200, 200, 200, 0, 0, 0}));
}

// Cut-out contours (FreePCB 2) become cut-outs of the board, each closed on its own; the edges
// around them stay the one board outline.
TEST(ConvertBoard, CutOutContoursBecomeCutOuts) {
  FPCBTypes::designtype design;
  design.board_outlines = {
      outline({{0, 0, 0, 0}, {100, 0, 0, 0}, {100, 100, 0, 0}}),
      outline({{10, 10, 0, 0}, {20, 10, 0, 0}, {20, 20, 0, 0}}),
      outline({{30, 30, 0, 0}, {40, 30, 0, 0}}),
      outline({{200, 0, 0, 0}, {300, 0, 0, 0}, {300, 100, 0, 0}}),
      outline({{210, 10, 0, 0}, {220, 10, 0, 0}, {220, 20, 0, 0}}),
  };
  // The contour number starts again at 1 in the last outline, so it can't number the cut-outs:
  // they are counted across the whole board, and outline 4 becomes cutout3.
  design.board_outlines[1].contour = 1;
  design.board_outlines[2].contour = 2;
  design.board_outlines[4].contour = 1;
  CadTypes::GencadType gencad;
  std::ostringstream out;
  progress::stream_sink console(out);
  convert_board(design, gencad, console);

  Geoarray edges = contour_to_geometry(design.board_outlines[0].corners);
  append_geometry_to(edges, contour_to_geometry(design.board_outlines[3].corners));
  EXPECT_EQ(gencad.board.outline, edges);
  ASSERT_EQ(gencad.board.cutouts.size(), 3u);
  for (const auto& [k, from, name] :
       {std::tuple{0, 1, "cutout1"}, std::tuple{1, 2, "cutout2"}, std::tuple{2, 4, "cutout3"}}) {
    SCOPED_TRACE(name);
    const auto& cutout = gencad.board.cutouts[static_cast<std::size_t>(k)];
    EXPECT_EQ(cutout.name, name);
    EXPECT_EQ(cutout.geometry,
              contour_to_geometry(design.board_outlines[static_cast<std::size_t>(from)].corners));
  }
  // Two corners still make a closed contour: 30,30 to 40,30 and back.
  EXPECT_EQ(gencad.board.cutouts[1].geometry.back(),
            (CadTypes::Geotype{kLine, 40, 30, 30, 30, 0, 0}));
}

// The rounded corners of a real FreePCB 2 board (simple_timer.fpc, its coordinates carrying
// the editor's noise) are arcs; the same corners in a FreePCB 1 design, where coordinates are
// exact, are not quarter circles.
TEST(ConvertBoard, FreePcb2CornersWithinAMicrometreAreArcs) {
  // The first side steps 9999976 in x and 10000008 in y, 32 nanometres short of equal. Even
  // corners have style 1 and odd ones 0, hence the k % 2 below.
  FPCBTypes::designtype design;
  design.board_outlines = {outline({{30000030, 56000007, 1, 0},
                                    {40000006, 45999999, 0, 0},
                                    {39999994, -14000019, 1, 0},
                                    {30000004, -24000001, 0, 0},
                                    {-29999994, -24000003, 1, 0},
                                    {-40000002, -13999989, 0, 0},
                                    {-39999994, 46000003, 1, 0},
                                    {-30000010, 55999991, 0, 0}})};
  for (const auto format : {FPCBTypes::dialect::freepcb2, FPCBTypes::dialect::freepcb1}) {
    design.options.format = format;
    CadTypes::GencadType gencad;
    progress::null_sink quiet;
    convert_board(design, gencad, quiet);
    ASSERT_EQ(gencad.board.outline.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
      SCOPED_TRACE(k);
      const bool arc = format == FPCBTypes::dialect::freepcb2 && k % 2 == 0;
      EXPECT_EQ(gencad.board.outline[k].kind, arc ? CadTypes::kArc : kLine);
    }
  }
}

TEST(ConvertBoard, NoOutline) {
  FPCBTypes::designtype design;
  CadTypes::GencadType gencad;
  std::ostringstream out;
  progress::stream_sink console(out);
  // The progress line is written in full even with nothing to convert.
  convert_board(design, gencad, console);
  EXPECT_TRUE(gencad.board.outline.empty());
  EXPECT_EQ(out.str(), ">converting boardsection...done.\n");
}

}  // namespace
}  // namespace Marvane
