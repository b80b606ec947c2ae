#include "gencad/written_names.hpp"

#include <string>
#include "text/textstr.hpp"

namespace gencad_IO {

namespace {

// A field as a reader reads the name: without the double quotes around it.
std::string_view unquoted(std::string_view field) {
  return is_quoted(field) ? field.substr(1, field.size() - 2) : field;
}

}  // namespace

void written_names::note_unchanged_names() {
  noted_ = true;
  std::string field;
  // The bytes that replaced bytes become.
  const std::string_view replacements = strict_ ? "?'_" : "?";
  for_each_name(gencad_, [&](std::string_view name) {
    if (name.find_first_of(replacements) == std::string_view::npos) return;
    field.clear();
    if (append_field(field, name, {.strict = strict_, .token = true}) != 0) {
      // Written as it stands where it is read to the end of its line (a device, a signal, a
      // route), its blanks kept.
      field.clear();
      if (append_field(field, name, {.strict = strict_}) != 0) return;
    }
    taken_.hold(unquoted(field));
  });
}

written_names::mention written_names::suffixed(std::string_view name, std::string_view written) {
  const auto [chosen, first] = chosen_.try_emplace(name);
  if (!first) return {chosen->second, false};
  if (!noted_) note_unchanged_names();
  const std::string_view key = unquoted(written);
  if (taken_.hold(key)) return {{}, true};
  // The first of "NAME_2", "NAME_3", ... that no name is written as, inside the quotes if any.
  const std::string_view tried = taken_.hold_suffixed(key);
  chosen->second =
      taken_.keep(key.size() != written.size() ? textstr::joined({"\"", tried, "\""}) : tried);
  return {chosen->second, true};
}

}  // namespace gencad_IO
