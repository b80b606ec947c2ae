#include <sstream>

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
  area.ncorners = static_cast<std::int32_t>(corners.size());
  area.corners = std::move(corners);
  return area;
}

TEST(ConvertBoard, ConcatenatesOutlinesInFileOrder) {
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
  EXPECT_EQ(gencad.board.outline[5].kind, CadTypes::kArc);
  EXPECT_EQ(gencad.board.outline[8], (CadTypes::Geotype{kLine, 200, 200, 200, 0, 0, 0}));
}

TEST(ConvertBoard, NoOutline) {
  FPCBTypes::designtype design;
  CadTypes::GencadType gencad;
  std::ostringstream out;
  progress::stream_sink console(out);
  convert_board(design, gencad, console);
  EXPECT_TRUE(gencad.board.outline.empty());
  EXPECT_EQ(out.str(), ">converting boardsection...done.\n");
}

}  // namespace
}  // namespace Marvane
