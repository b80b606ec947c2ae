// How a text of a design reads in a message: its control bytes shown as \xNN (never sent to a
// terminal), and a name between double quotes when it is empty or holds a blank, so that it still
// reads as one name.
#pragma once

#include <string>
#include <string_view>

namespace textstr {

// Appends `text` as shown; as a name when `name` is set.
void append_shown(std::string& out, std::string_view text, bool name);

}  // namespace textstr
