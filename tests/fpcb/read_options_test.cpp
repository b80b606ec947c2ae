/*
 * Checks how an option is found by its key, how the file version picks the dialect of a design,
 * and how angles are brought into the range 0 to 359.
 */
#include <string>

#include <gtest/gtest.h>

#include "fpcb/angle.hpp"
#include "fpcb/read_options.hpp"

namespace FpcbIO {
namespace {

TEST(LookupOption, Table) {
  const std::string options =
      "[options]\r\nproject_name: \"amp\"\r\nn_copper_layers: 4\r\nunits: MIL\r\n"
      "default_n_copper_layers: 9\r\nodd: a:b:c\r\n";
  struct Case {
    std::string key, value, line;
  } cases[] = {
      {"project_name:", "\"amp\"", "project_name: \"amp\""},
      {"n_copper_layers:", "4", "n_copper_layers: 4"},
      {"odd:", "a", "odd: a:b:c"},
      {"absent:", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Starting from a non-empty text shows that an absent key clears the line instead of leaving
    // it alone.
    std::string line = "unchanged";
    EXPECT_EQ(lookup_option(options, c.key, &line), c.value);
    EXPECT_EQ(line, c.line);
  }
  // The key is also found inside a longer one and the first hit wins, so the order of the lines
  // decides between 9 and 4.
  EXPECT_EQ(
      lookup_option("default_n_copper_layers: 9\r\nn_copper_layers: 4\r\n", "n_copper_layers:"),
      "9");
  EXPECT_EQ(lookup_option("", "n_copper_layers:"), "");
}

// The file version, not the editor's version, tells a FreePCB 2 design.
TEST(ReadOptions, FileVersionTellsTheDialect) {
  struct Case {
    std::string options, version;
    FPCBTypes::dialect format;
  } cases[] = {
      {"version: 2.032\r\nfile_version: 2.032\r\n", "2.032", FPCBTypes::dialect::freepcb2},
      {"file_version: 1.359\r\n", "1.359", FPCBTypes::dialect::freepcb1},
      {"version: 2.032\r\n", "", FPCBTypes::dialect::freepcb1},
      {"", "", FPCBTypes::dialect::freepcb1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    FPCBTypes::designtype design;
    progress::null_sink sink;
    read_options("[options]\r\n" + c.options + "[footprints]\r\n", design, sink);
    EXPECT_EQ(design.options.file_version, c.version);
    EXPECT_EQ(design.options.format, c.format);
  }
}

TEST(NormalizeAngle, Table) {
  // Whole turns must give 0, not 360, for negative input too. The last row is the lowest 32-bit
  // value, whose magnitude needs a wider type, hence the LL: 2147483648 % 360 is 128, so 232 is
  // expected.
  struct Case {
    std::int32_t in, out;
  } cases[] = {{-90, 270},
               {360, 0},
               {725, 5},
               {-720, 0},
               {359, 359},
               {-1, 359},
               {0, 0},
               {2147483647, 2147483647 % 360},
               {-2147483647 - 1, 360 - 2147483648LL % 360}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(normalize_angle(c.in), c.out);
  }
}

}  // namespace
}  // namespace FpcbIO
