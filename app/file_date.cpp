/*
 * Gives a file's modification time as local date text; a failure in any of its steps yields the
 * empty text.
 */
#include "app/file_date.hpp"

#include <sys/stat.h>

namespace front_end {

std::string date_time_text(const std::tm& local) {
  std::tm t = local;
  // 00:00:01 goes down to 00:00:00 and so prints as a date alone.
  t.tm_sec -= t.tm_sec % 2;
  const bool midnight = t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0;
  char buffer[256];
  const std::size_t n = std::strftime(buffer, sizeof buffer, midnight ? "%x" : "%x %X", &t);
  return std::string(buffer, n);
}

std::string file_modification_text(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::tm local{};
  const std::time_t modified = st.st_mtime;
  if (::localtime_r(&modified, &local) == nullptr) return {};
  return date_time_text(local);
}

}  // namespace front_end
