#include "convert/convert_header.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "convert/Marvane.hpp"

namespace Marvane {
namespace {

std::tm local_tm(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  std::mktime(&t);  // fills in the weekday and day of the year
  return t;
}

std::string strftime_text(const char* format, const std::tm& t) {
  char buffer[256];
  return std::string(buffer, std::strftime(buffer, sizeof buffer, format, &t));
}

TEST(DateTimeText, TwoSecondResolutionAndMidnight) {
  struct Case {
    int hour, minute, second;
    int shown_hour, shown_minute, shown_second;
    bool with_time;
  } cases[] = {
      {10, 15, 37, 10, 15, 36, true}, {10, 15, 36, 10, 15, 36, true},
      {23, 59, 59, 23, 59, 58, true}, {0, 0, 0, 0, 0, 0, false},
      {0, 0, 1, 0, 0, 0, false},  // rounds down to midnight
      {0, 0, 2, 0, 0, 2, true},       {12, 0, 0, 12, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute) + ":" +
                 std::to_string(c.second));
    const std::string text = date_time_text(local_tm(2024, 3, 15, c.hour, c.minute, c.second));
    // Compared in the locale date_time_text has set up, so the test holds on any machine.
    const std::tm shown = local_tm(2024, 3, 15, c.shown_hour, c.shown_minute, c.shown_second);
    EXPECT_EQ(text, strftime_text(c.with_time ? "%x %X" : "%x", shown));
  }
}

TEST(DateTimeText, LeavesNumericFormattingAlone) {
  date_time_text(local_tm(2024, 3, 15, 10, 0, 0));
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

class ConvertHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("marvane_header_" + std::to_string(::getpid()) + ".fpc");
    std::ofstream(path_) << "[options]\r\n";
  }
  void TearDown() override { std::filesystem::remove(path_); }

  void set_modified(std::time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0);
  }

  std::filesystem::path path_;
};

TEST_F(ConvertHeader, FillsEveryField) {
  std::tm odd = local_tm(2023, 11, 2, 10, 15, 37);
  const std::time_t modified = std::mktime(&odd);
  set_modified(modified);
  FPCBTypes::designtype design;
  design.options_text = "[options]\r\nproject_name: \"amp\"\r\nn_copper_layers: 2\r\n";
  CadTypes::GencadType gencad;
  gencad.header.attributes.push_back("stale");
  std::ostringstream out;
  console::Console console(out);

  convert_header(path_.string(), design, gencad, console);

  const CadTypes::HEADERtype& h = gencad.header;
  EXPECT_EQ(h.user, "\"Username\"");
  EXPECT_EQ(h.drawing, "FreePCB-Design->" + path_.string());
  EXPECT_EQ(h.revision, '"' + date_time_text(local_tm(2023, 11, 2, 10, 15, 36)) + '"');
  EXPECT_EQ(h.cadid, "\"amp\"");
  EXPECT_EQ(h.units, "THOU");
  EXPECT_EQ(h.origin_x, 0);
  EXPECT_EQ(h.origin_y, 0);
  EXPECT_EQ(h.intertrack, 0);
  EXPECT_TRUE(h.attributes.empty());
  EXPECT_EQ(out.str(), ">converting header section... done.\n");
}

TEST(ConvertHeaderPaths, RelativePathAndMissingOptions) {
  // No file at the path: the drawing keeps the path as given and the revision stays empty.
  FPCBTypes::designtype design;
  design.options_text = "[options]\r\nn_copper_layers: 2\r\n";
  CadTypes::GencadType gencad;
  std::ostringstream out;
  console::Console console(out);
  convert_header("no such dir/amp.fpc", design, gencad, console);
  EXPECT_EQ(gencad.header.drawing, "FreePCB-Design->no such dir/amp.fpc");
  EXPECT_EQ(gencad.header.revision, "\"\"");
  EXPECT_EQ(gencad.header.cadid, "");
}

}  // namespace
}  // namespace Marvane
