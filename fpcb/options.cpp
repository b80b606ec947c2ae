/*
 * Looks up single option values in the options text and brings angles into one turn.
 */
#include <string>

#include "fpcb/FpcbIO.hpp"
#include "fpcb/text_search.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {

std::string lookup_option(std::string_view options_text, std::string_view key, std::string* line) {
  std::size_t next = 0;
  const std::string_view found =
      textstr::extract_line(options_text, find_from(options_text, key, 1), next);
  if (line != nullptr) *line = std::string(found);
  textstr::field_list fields;
  textstr::split_fields(found, ':', fields);
  // Field 1 is the key, so a second colon ends the value.
  return std::string(fields[2]);
}

std::int32_t normalize_angle(std::int32_t angle) {
  std::int32_t a = angle % 360;  // same result as adding or subtracting 360 until in range
  // The remainder keeps the angle's sign: -450 gives -90, then 270.
  return a < 0 ? a + 360 : a;
}

}  // namespace FpcbIO
