/*
 * Finds and holds names made distinct by a numeric suffix. The containers store views, so text
 * that may not last is first copied into the arena.
 */
#include "gencad/suffixed_names.hpp"

#include <algorithm>

#include "gencad/gencad_values.hpp"

namespace gencad_IO {

std::string_view suffixed_names::keep(std::string_view text) {
  if (text.empty()) return {};
  char* const at = static_cast<char*>(memory_.allocate(text.size(), 1));
  std::copy(text.begin(), text.end(), at);
  return {at, text.size()};
}

bool suffixed_names::hold(std::string_view name) {
  // Tested before copying, so a duplicate takes no arena memory.
  if (held_.contains(name)) return false;
  held_.insert(keep(name));
  return true;
}

bool suffixed_names::hold_as_read(std::string_view name, std::string& room) {
  const std::string_view read = name_as_read(name, room);
  // A name made in `room` (anywhere in it: a quoted one starts past its quote) goes with the
  // next name read there.
  return read.data() == name.data() ? hold_lasting(read) : hold(read);
}

// The counter stays on the free suffix found, and the reference lets the caller advance it. With
// R1_2 held, a new base R1 passes over 2 and stops at 3.
std::size_t& suffixed_names::find_free(std::string_view base, std::string& name) {
  auto next = next_.find(base);
  if (next == next_.end()) next = next_.emplace(keep(base), 2).first;
  std::size_t& k = next->second;
  for (;; ++k) {
    name.assign(base).append("_").append(std::to_string(k));
    if (!held_.contains(name)) return k;
  }
}

std::string suffixed_names::first_free(std::string_view base) {
  std::string name;
  find_free(base, name);
  return name;
}

std::string_view suffixed_names::hold_suffixed(std::string_view base) {
  std::string name;
  // Steps past the suffix taken here; first_free() does not, so it can give the same name again.
  ++find_free(base, name);
  const std::string_view kept = keep(name);
  held_.insert(kept);
  return kept;
}

}  // namespace gencad_IO
