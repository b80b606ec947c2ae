/*
 * Checks the text made from a file's modification time: seconds are rounded down to even ones, and
 * midnight leaves the date alone. One test feeds date_time_text() broken-down local times; the
 * other stamps a real file and expects file_modification_text() to agree with date_time_text().
 * Both build their times through local_tm().
 */
#include "app/file_date.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace front_end {
namespace {

std::tm local_tm(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // With -1 mktime works out itself whether daylight saving time holds on that day; a fixed value
  // could shift the hour.
  t.tm_isdst = -1;
  std::mktime(&t);  // fills in the weekday and day of the year
  return t;
}

std::string strftime_text(const char* format, const std::tm& t) {
  char buffer[256];
  // strftime returns the count of characters written, without the closing zero, which is the
  // length the string needs.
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
    // Compared in the process's own time locale, so the test holds on any machine.
    const std::tm shown = local_tm(2024, 3, 15, c.shown_hour, c.shown_minute, c.shown_second);
    EXPECT_EQ(text, strftime_text(c.with_time ? "%x %X" : "%x", shown));
  }
}

TEST(FileModificationText, TheFileDateOrNothing) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("marvane_date_" + std::to_string(::getpid()) + ".fpc");
  std::ofstream(path) << "[options]\r\n";
  // The odd second is deliberate: the file is stamped 10:15:37 and the text must read as for
  // 10:15:36.
  std::tm odd = local_tm(2023, 11, 2, 10, 15, 37);
  const std::time_t modified = std::mktime(&odd);
  // The first entry is the access time, the second the modification time.
  const timespec times[2] = {{modified, 0}, {modified, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(file_modification_text(path.string()),
            date_time_text(local_tm(2023, 11, 2, 10, 15, 36)));
  std::filesystem::remove(path);
  // A file that is gone gives an empty text rather than an exception.
  EXPECT_EQ(file_modification_text(path.string()), "");
}

}  // namespace
}  // namespace front_end
