// Texts as JSON strings, for the program's JSON files and the board view's data.
#pragma once

#include <string>
#include <string_view>

#include "text/code_page.hpp"

namespace textstr {

// Appends `text` as a JSON string, quotes included: as UTF-8 (read in the code page `names`
// when it is not UTF-8 already, Windows-1252 without one), with double quotes, backslashes and
// control characters escaped. With `in_html`, '<' is escaped too (as \u003c), so that the
// string can stand inside an HTML script element, which "</script" would end.
void append_json_string(std::string& out, std::string_view text, const code_page& names,
                        bool in_html = false);
void append_json_string(std::string& out, std::string_view text, bool in_html = false);

}  // namespace textstr
