// The header stage's date text: when the input file was last changed, as the user's locale
// writes it.
#pragma once

#include <ctime>
#include <string>

namespace Marvane {

// A local time at the two-second resolution of a DOS file date (odd seconds go down by one),
// as the short date, a blank and the long time of the user's locale (LC_TIME from the
// environment). At exactly midnight the time is left out.
std::string date_time_text(const std::tm& local);

// date_time_text of the local last-modification time of the file at `path`; the empty text
// when the file cannot be examined.
std::string file_modification_text(const std::string& path);

}  // namespace Marvane
