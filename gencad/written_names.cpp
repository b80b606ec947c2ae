#include "gencad/written_names.hpp"

#include <algorithm>

namespace gencad_IO {

namespace {

// A field as a reader reads the name: without the double quotes around it.
std::string_view unquoted(std::string_view field) {
  return is_quoted(field) ? field.substr(1, field.size() - 2) : field;
}

}  // namespace

std::string_view written_names::keep(std::string_view text) {
  if (text.empty()) return {};
  char* const at = static_cast<char*>(memory_.allocate(text.size(), 1));
  std::copy(text.begin(), text.end(), at);
  return {at, text.size()};
}

void written_names::note_unchanged_names() {
  noted_ = true;
  std::string field;
  // The bytes that replaced bytes become.
  const std::string_view replacements = strict_ ? "?'_" : "?";
  for_each_name(gencad_, [&](std::string_view name) {
    if (name.find_first_of(replacements) == std::string_view::npos) return;
    field.clear();
    if (append_field(field, name, {.strict = strict_, .token = true}) == 0 &&
        !taken_.contains(unquoted(field))) {
      taken_.insert(keep(unquoted(field)));
    }
  });
}

written_names::mention written_names::suffixed(std::string_view name, std::string_view written) {
  const auto [chosen, first] = chosen_.try_emplace(name);
  if (!first) return {chosen->second, false};
  if (!noted_) note_unchanged_names();
  const std::string_view key = unquoted(written);
  if (!taken_.contains(key)) {
    taken_.insert(keep(key));
    return {{}, true};
  }
  // The first of "NAME_2", "NAME_3", ... that no name is written as, inside the quotes if any;
  // the tries go on from the last suffix given, so that many names of one key cost one each.
  auto next = next_suffix_.find(key);
  if (next == next_suffix_.end()) next = next_suffix_.emplace(keep(key), 2).first;
  std::size_t& k = next->second;
  std::string tried;
  for (;; ++k) {
    tried.assign(key).append("_").append(std::to_string(k));
    if (!taken_.contains(tried)) break;
  }
  ++k;
  taken_.insert(keep(tried));
  chosen->second = keep(key.size() != written.size() ? "\"" + tried + "\"" : tried);
  return {chosen->second, true};
}

}  // namespace gencad_IO
