// The drawing as librsvg renders it (rsvg-convert; Inkscape and most image tools draw alike):
// the board's outline must come out as thin as a browser shows it. Built only where
// rsvg-convert and libpng were found.
#ifdef MARVANE_RSVG

#include <png.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "convert/run_conversion.hpp"
#include "gencad/svg.hpp"
#include "tests/gencad/sample_board.hpp"

namespace gencad_IO {
namespace {

struct image {
  int width = 0, height = 0;
  std::vector<png_byte> rgba;  // row by row

  const png_byte* at(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)) *
                 4];
  }
};

image read_png(const std::string& path) {
  image result;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return result;
  png.format = PNG_FORMAT_RGBA;
  result.rgba.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, result.rgba.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return {};
  }
  result.width = static_cast<int>(png.width);
  result.height = static_cast<int>(png.height);
  return result;
}

// Whether a pixel is about the colour "#rrggbb".
bool near(const png_byte* pixel, std::string_view colour) {
  int sum = 0;
  for (int k = 0; k < 3; ++k) {
    const int value =
        std::stoi(std::string(colour.substr(1 + 2 * static_cast<std::size_t>(k), 2)), nullptr, 16);
    sum += std::abs(pixel[k] - value);
  }
  return sum < 24;
}

// The drawing rendered by rsvg-convert with `options`; an empty image where that failed.
image render(const std::string& svg_text, const std::string& options) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("marvane_svg_rsvg_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto svg = dir / "board.svg";
  const auto png = dir / "board.png";
  std::ofstream(svg, std::ios::binary) << svg_text;
  const std::string command = "'" MARVANE_RSVG "' " + options + " --output '" + png.string() +
                              "' '" + svg.string() + "' 2>&1";
  const bool rendered = std::system(command.c_str()) == 0;
  image picture = rendered ? read_png(png.string()) : image{};
  std::filesystem::remove_all(dir);
  return picture;
}

// 508 pixels an inch: 20 a millimetre.
constexpr std::string_view kTwentyPerMm = "--dpi-x 508 --dpi-y 508";

// The number in the drawing's head after `attribute`.
double head_number(const std::string& svg, const std::string& attribute) {
  const auto at = svg.find(attribute + "=\"");
  return at == std::string::npos ? 0 : std::stod(svg.substr(at + attribute.size() + 2));
}

TEST(BoardSvgInLibrsvg, RendersAtTheDrawingsSize) {
  // At the usual 96 pixels an inch, and at 20 a millimetre; librsvg rounds up.
  const std::string svg = board_svg(sample::board());
  const double width = head_number(svg, "width"), height = head_number(svg, "height");
  double x = 0, y = 0, view_width = 0, view_height = 0;
  std::istringstream(svg.substr(svg.find("viewBox=\"") + 9)) >> x >> y >> view_width >> view_height;
  EXPECT_EQ(width, view_width);  // a millimetre a unit
  EXPECT_EQ(height, view_height);
  EXPECT_GT(width, 42.4);  // the board with its margins, and the legend
  EXPECT_EQ(height, 32.4);
  const image usual = render(svg, "");
  EXPECT_NEAR(usual.width, width / 25.4 * 96, 1);
  EXPECT_NEAR(usual.height, height / 25.4 * 96, 1);
  const image fine = render(svg, std::string(kTwentyPerMm));
  EXPECT_NEAR(fine.width, width * 20, 1);
  EXPECT_NEAR(fine.height, height * 20, 1);
}

TEST(BoardSvgInLibrsvg, OutlinesAreHairlines) {
  const svg_palette& colours = palette_of(svg_theme::light);
  const image picture = render(board_svg(sample::board()), std::string(kTwentyPerMm));
  ASSERT_GE(picture.width, 848);

  // Along the row at y = 20 mm, from outside the board to 5 mm inside it: background, then the
  // outline, then the board's fill. A stroke that does not scale with the view would be taken
  // as a millimetre wide here, twenty pixels.
  const int row = static_cast<int>((31.2 - 20) * 20);
  int outline = 0, background = 0, board = 0;
  for (int x = 0; x < static_cast<int>(6.2 * 20); ++x) {
    const png_byte* pixel = picture.at(x, row);
    if (near(pixel, colours.background)) {
      ++background;
    } else if (near(pixel, colours.board)) {
      ++board;
    } else {
      ++outline;
    }
  }
  EXPECT_GE(outline, 1);
  EXPECT_LE(outline, 3);
  EXPECT_GE(background, 20);
  EXPECT_GE(board, 90);
}

// A point of the board, in millimetres, and whether the board's fill is to be seen there (or
// the background).
struct probe {
  const char* what;
  double x, y;
  bool board;
};

// Renders `svg` at 20 pixels a millimetre and looks at each probe's pixel.
void expect_fill(const std::string& svg, svg_theme theme, std::initializer_list<probe> probes) {
  const svg_palette& colours = palette_of(theme);
  SCOPED_TRACE(colours.board);
  double left = 0, top = 0;
  std::istringstream(svg.substr(svg.find("viewBox=\"") + 9)) >> left >> top;
  const image picture = render(svg, std::string(kTwentyPerMm));
  ASSERT_GT(picture.width, 0);
  for (const probe& p : probes) {
    SCOPED_TRACE(p.what);
    const int x = static_cast<int>((p.x - left) * 20), y = static_cast<int>((-p.y - top) * 20);
    ASSERT_TRUE(x >= 0 && y >= 0 && x < picture.width && y < picture.height);
    EXPECT_EQ(near(picture.at(x, y), colours.board), p.board);
    EXPECT_EQ(near(picture.at(x, y), colours.background), !p.board);
  }
}

// The outline run clockwise, as FreePCB 2 boards are, holds its arc end first; with a cut-out,
// the board must still fill all of itself but the cut-out, on every side of the arc, in either
// theme.
TEST(BoardSvgInLibrsvg, ClockwiseOutlineWithArcFillsTheBoard) {
  const CadTypes::GencadType g = sample::clockwise_board();
  for (const svg_theme theme : {svg_theme::light, svg_theme::dark}) {
    expect_fill(board_svg(g, std::numeric_limits<std::uint64_t>::max(), theme), theme,
                {
                    {"below the diagonal", 30, 5, true},
                    {"above the diagonal", 10, 25, true},
                    {"by the arc", 37, 25, true},
                    {"middle", 20, 15, true},
                    {"in the cut-out", 6.5, 21.5, false},
                    {"outside the rounded corner", 39.8, 29.8, false},
                    {"left of the board", -0.6, 15, false},
                });
  }
}

// The same through the whole program, from a FreePCB 2 design: a 55.88 x 25.4 mm board with one
// rounded corner (5.08 mm about (50.8, 20.32)) and a cut-out from (20.32, 7.62) to
// (25.4, 12.7).
TEST(BoardSvgInLibrsvg, FreePcb2BoardFillsAroundItsArcAndCutOut) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("marvane_svg_fpc2_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string svg_path = (dir / "board.svg").string();
  std::ostringstream progress;
  progress::stream_sink quiet(progress, true);
  Marvane::run_options options;
  options.svg_path = svg_path;
  Marvane::run_conversion(MARVANE_SOURCE_DIR "/tests/data/freepcb2_board.fpc",
                          (dir / "board.CAD").string(), quiet, options);
  std::ifstream in(svg_path, std::ios::binary);
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(dir);
  expect_fill(svg, svg_theme::light,
              {
                  {"lower right", 40, 5, true},
                  {"upper middle", 30, 20, true},
                  {"inside the rounded corner", 52, 21, true},
                  {"right of the cut-out", 35, 12, true},
                  {"in the cut-out", 22.86, 10.16, false},
                  {"outside the rounded corner", 55.5, 25, false},
                  {"above the board", 30, 25.9, false},
              });
}

}  // namespace
}  // namespace gencad_IO

#endif  // MARVANE_RSVG
