// The date a design file was last changed, as the GenCAD header's revision shows it.
#pragma once

#include <ctime>
#include <string>

namespace front_end {

// A local time at the two-second resolution of a DOS file date (odd seconds go down by one),
// as the short date, a blank and the long time of the process's time locale. At exactly
// midnight the time is left out.
std::string date_time_text(const std::tm& local);

// date_time_text of the local last-modification time of the file at `path`; the empty text
// when the file cannot be examined.
std::string file_modification_text(const std::string& path);

}  // namespace front_end
