/*
 * Feeds short board texts to read_board and checks the outlines, the corners and the progress
 * line. Each text passes through run_section, which hands back the filled design with the console
 * output; a helper then renders the outlines as one string, so that a single comparison covers a
 * whole case. The FreePCB 2 tests set the dialect in the design before the reader runs, because
 * the reader takes it from there. The last test ties the number of corners held to the size of the
 * text.
 */
#include <string>

#include <gtest/gtest.h>

#include "fpcb/read_board.hpp"
#include "tests/fpcb/fixture.hpp"
#include "tests/support/dump.hpp"

namespace FpcbIO {
namespace {

using testing::crlf;

// Leaves the dialect at its default, so the cases that go through here are read as FreePCB 1.
testing::section_result read(std::string_view text) {
  return testing::run_section(read_board, text);
}

// A corner line gives its number, x, y and style. The number is not kept: "corner: 2 0 50800000 1"
// becomes x=0 y=50800000 style=1.
TEST(ReadBoard, OneOutlineOfFourCorners) {
  const auto result = read(
      crlf("[footprints]\n\n[board]\n\noutline: 4 0\n  corner: 1 0 0 0\n  corner: 2 0 50800000 1\n"
           "  corner: 3 76200000 50800000 0\n  corner: 4 76200000 0 0\n\n[solder_mask_cutouts]\n\n"
           "[parts]\n"));
  EXPECT_EQ(result.console, ">reading boardsection...done. 1 outline(s) found.\n");
  EXPECT_EQ(dump_board_outlines(result.design.board_outlines),
            "board_outlines count=1\n"
            "  outline ncorners=4 layer=0 hatch=0\n"
            "    corner x=0 y=0 style=0 end_contour=0\n"
            "    corner x=0 y=50800000 style=1 end_contour=0\n"
            "    corner x=76200000 y=50800000 style=0 end_contour=0\n"
            "    corner x=76200000 y=0 style=0 end_contour=0\n");
}

// Each outline as "n: x,y,style x,y,style ...".
std::string outlines_text(const FPCBTypes::area_array& outlines) {
  std::string out;
  for (const auto& o : outlines) {
    // Prints the count the reader stored, not the size of the list, so a count taken from the
    // outline line would show up as a difference.
    out += std::to_string(o.ncorners) + ":";
    for (const auto& c : o.corners) {
      out += " " + std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.style);
    }
    out += "\n";
  }
  return out;
}

// The marker limits which outline lines are read, but not how far an outline looks for its
// corners. Reading goes on after the corners taken: with "outline: 0 0" directly before "outline:
// 1 1", the first outline gets corner 7,8 and the second line is already behind the reader. The
// count is that of the corners found, so "outline: 3 0" whose run breaks after two corners gives
// 2.
TEST(ReadBoard, OutlinesAndTheirCornerRuns) {
  struct Case {
    std::string name, text, expected;
  } cases[] = {
      {"two outlines in file order",
       "[board]\noutline: 2 0\n corner: 1 1 2 0\n corner: 2 3 4 1\noutline: 1 1\n"
       " corner: 1 5 6 2\n[solder_mask_cutouts]\n",
       "2: 1,2,0 3,4,1\n1: 5,6,2\n"},
      {"no cutouts marker: no outlines", "[board]\noutline: 1 0\n corner: 1 1 2 0\n[parts]\n", ""},
      {"outline without corners before the marker still counts",
       "[board]\noutline: 0 0\n[solder_mask_cutouts]\n corner: 1 1 2 0\n", "0:\n"},
      {"outline without corners takes the next one's, which is then passed over",
       "[board]\noutline: 0 0\noutline: 1 1\n corner: 1 7 8 0\n[solder_mask_cutouts]\n",
       "1: 7,8,0\n"},
      {"an interruption ends the corner run",
       "[board]\noutline: 3 0\n corner: 1 1 1 0\n corner: 2 2 2 0\n bogus: 1\n corner: 3 3 3 0\n"
       "[solder_mask_cutouts]\n",
       "2: 1,1,0 2,2,0\n"},
      {"no corner line anywhere after an outline ends reading",
       "[board]\noutline: 1 0\noutline: 2 0\n[solder_mask_cutouts]\n", "0:\n"},
      {"without [board] outlines are searched from the top",
       "outline: 1 0\n corner: 1 9 9 0\n[solder_mask_cutouts]\n", "1: 9,9,0\n"},
      {"corner runs are not bounded by the marker",
       "[board]\noutline: 2 0\n corner: 1 1 1 0\n[solder_mask_cutouts]\n", "1: 1,1,0\n"},
      {"outline lines after the marker are not read",
       "[board]\n[solder_mask_cutouts]\noutline: 1 0\n corner: 1 1 1 0\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outlines_text(read(crlf(c.text)).design.board_outlines), c.expected);
  }
}

// FreePCB 2 gives each corner a contour number: the first contour of an outline is the board's
// edge, each later one a cut-out held as an outline of its own, never joined to the edge.
TEST(ReadBoard, FreePcb2ContoursOfAnOutline) {
  struct Case {
    std::string name, text, expected;  // "contour: corners" per entry
  } cases[] = {
      {"one contour",
       "outline: 3 0 0 0 -1\n corner: 1 0 0 0 0\n corner: 2 9 0 1 0\n"
       " corner: 3 9 9 0 0\n",
       "0: 0,0,0 9,0,1 9,9,0\n"},
      {"an edge and two cut-outs",
       "outline: 7 0 254000 1 -1 -1\n corner: 1 0 0 0 0\n corner: 2 90 0 0 0\n"
       " corner: 3 90 90 0 0\n corner: 4 10 10 0 1\n corner: 5 20 10 2 1\n"
       " corner: 6 50 50 0 2\n corner: 7 60 50 0 2\n",
       "0: 0,0,0 90,0,0 90,90,0\n1: 10,10,0 20,10,2\n2: 50,50,0 60,50,0\n"},
      {"a change of number starts a contour, whatever the numbers",
       "outline: 3 0\n corner: 1 1 1 0 5\n corner: 2 2 2 0 0\n corner: 3 3 3 0 5\n",
       "0: 1,1,0\n1: 2,2,0\n2: 3,3,0\n"},
      {"corners without contour numbers are one contour",
       "outline: 2 0\n corner: 1 1 1 0\n corner: 2 2 2 0\n", "0: 1,1,0 2,2,0\n"},
      {"two outlines, each with its own cut-out",
       "outline: 2 0 0 0 -1\n corner: 1 1 1 0 0\n corner: 2 2 2 0 1\n"
       "outline: 2 1 0 0 -1\n corner: 1 3 3 0 0\n corner: 2 4 4 0 1\n",
       "0: 1,1,0\n1: 2,2,0\n0: 3,3,0\n1: 4,4,0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = testing::run_section(
        [](std::string_view t, FPCBTypes::designtype& design, progress::sink& console) {
          // Must come before read_board: with the default dialect the contour numbers are passed
          // over and all corners stay in one outline, as the end of this test shows.
          design.options.format = FPCBTypes::dialect::freepcb2;
          read_board(t, design, console);
        },
        crlf("[board]\n" + c.text + "\n[solder_mask_cutouts]\n"));
    std::string got;
    for (const auto& o : result.design.board_outlines) {
      // Every contour counts its own corners instead of keeping the number on the outline line:
      // the line that declares 7 gives entries of 3, 2 and 2.
      EXPECT_EQ(o.ncorners, static_cast<std::int32_t>(o.corners.size()));
      // The stored contour is a position within its outline line, not the number in the file: 5,
      // 0, 5 are held as 0, 1, 2, and the next outline line starts again at 0.
      got += std::to_string(o.contour) + ":";
      for (const auto& k : o.corners) {
        got +=
            " " + std::to_string(k.x) + "," + std::to_string(k.y) + "," + std::to_string(k.style);
      }
      got += "\n";
    }
    EXPECT_EQ(got, c.expected);
  }
  // The progress line counts outline lines, not contours.
  const auto two = testing::run_section(
      [](std::string_view t, FPCBTypes::designtype& design, progress::sink& console) {
        design.options.format = FPCBTypes::dialect::freepcb2;
        read_board(t, design, console);
      },
      crlf("[board]\noutline: 2 0\n corner: 1 1 1 0 0\n corner: 2 2 2 0 1\n"
           "[solder_mask_cutouts]\n"));
  EXPECT_EQ(two.console, ">reading boardsection...done. 1 outline(s) found.\n");
  // Read as FreePCB 1, the same lines are one outline.
  EXPECT_EQ(read(crlf("[board]\noutline: 2 0\n corner: 1 1 1 0 0\n corner: 2 2 2 0 1\n"
                      "[solder_mask_cutouts]\n"))
                .design.board_outlines.size(),
            1u);
}

// A corner line that also holds "outline:" starts a new outline inside the run of corners; a
// file of such lines must not make each outline read the rest of the run again without end.
TEST(ReadBoard, CornerLinesHoldingOutlineKeysStayBounded) {
  // The outline line has no corner directly below it except the run itself, so it takes all 3000
  // lines, each of which could also open an outline of its own.
  std::string text = "[board]\noutline: 0 0\n";
  for (int i = 0; i < 3000; ++i) text += "corner: 1 2 3 0 outline:\n";
  text += "[solder_mask_cutouts]\n";
  text = crlf(text);
  const auto result = read(text);
  ASSERT_FALSE(result.design.board_outlines.empty());
  // The limit must not cost the first outline any of its corners.
  EXPECT_EQ(result.design.board_outlines[0].ncorners, 3000);
  std::size_t corners = 0;
  for (const auto& o : result.design.board_outlines) corners += o.corners.size();
  // If each line's outline read the rest of the run, there would be about 4.5 million corners
  // (3000 + 2999 + ... + 1). The text is about 78,000 bytes long, so the limit is near 312,000.
  EXPECT_LE(corners, 4 * text.size() + 64);
}

}  // namespace
}  // namespace FpcbIO
