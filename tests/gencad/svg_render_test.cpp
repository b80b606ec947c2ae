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
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

bool near(const png_byte* pixel, int r, int g, int b) {
  return std::abs(pixel[0] - r) + std::abs(pixel[1] - g) + std::abs(pixel[2] - b) < 24;
}

TEST(BoardSvgInLibrsvg, OutlinesAreHairlines) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("marvane_svg_rsvg_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto svg = dir / "board.svg";
  const auto png = dir / "board.png";
  std::ofstream(svg, std::ios::binary) << board_svg(sample::board());
  // The view box is 42.4 mm wide, from x = -1.2 mm: 20 pixels a millimetre.
  const std::string command =
      "'" MARVANE_RSVG "' --width 848 --output '" + png.string() + "' '" + svg.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const image picture = read_png(png.string());
  std::filesystem::remove_all(dir);
  ASSERT_EQ(picture.width, 848);

  // Along the row at y = 20 mm, from outside the board to 5 mm inside it: background, then the
  // outline, then the board's fill. A stroke that does not scale with the view would be taken
  // as a millimetre wide here, twenty pixels.
  const int row = static_cast<int>((31.2 - 20) * 20);
  int outline = 0, background = 0, board = 0;
  for (int x = 0; x < static_cast<int>(6.2 * 20); ++x) {
    const png_byte* pixel = picture.at(x, row);
    if (near(pixel, 0x1e, 0x1e, 0x1e)) {
      ++background;
    } else if (near(pixel, 0x0c, 0x3a, 0x22)) {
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

}  // namespace
}  // namespace gencad_IO

#endif  // MARVANE_RSVG
