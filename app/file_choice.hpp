// Choosing the design to convert on the terminal: the console's stand-in for a file-open dialog,
// with line editing and file-name completion (GNU readline) and two file-type filters.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/console.hpp"

namespace file_choice {

enum class filter { freepcb, all };

// The filter entries, in the order they are offered; the first is the default.
inline constexpr std::array<std::string_view, 2> kFilterNames = {"FreePCB File (*.fpc)",
                                                                 "All files (*.*)"};

// True when a file of this name is listed under the filter (".fpc" in any case of letters).
bool matches(filter f, std::string_view file_name);

// The completions of a partly typed path: the entries of its directory whose names begin with
// its last component, as the typed directory part followed by the name; directories end in '/',
// files are listed only when the filter matches them, hidden entries only when the typed name
// begins with '.'. Sorted by name.
std::vector<std::string> completions(std::string_view typed, filter f);

// Asks on the terminal for an existing file until one is named. Returns its full path, or the
// empty text when the answer is empty or the input ends (a cancelled choice).
std::string choose_file(console::Console& console);

}  // namespace file_choice
