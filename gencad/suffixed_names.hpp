// Names kept apart by suffixes. Of two things that would be written under one name, the later
// is written "NAME_2", "NAME_3", ...: the first of these that no name held has. Shapes, devices,
// components, signals, pads and the names the writer had to change all take their suffixes here.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "memory/arena.hpp"

namespace gencad_IO {

// A set of names and, for each name suffixed, the next suffix to try. Names are only ever added,
// so every suffix below the next one to try stays taken: a suffix is found in amortised constant
// time, each held name being passed over at most once for the one name it is a suffix of.
class suffixed_names {
 public:
  suffixed_names() = default;
  suffixed_names(const suffixed_names&) = delete;  // its names are held by address
  suffixed_names& operator=(const suffixed_names&) = delete;

  // Whether `name` is held.
  bool holds(std::string_view name) const { return held_.contains(name); }
  // Holds a copy of `name`; false when it was held already.
  bool hold(std::string_view name);
  // Holds `name` itself, which must outlive this; false when it was held already.
  bool hold_lasting(std::string_view name) { return held_.insert(name).second; }
  // Holds `name` as a GenCAD reader reads it (name_as_read, `room` its scratch): `name` itself
  // when it reads as it stands, which must then outlive this, else a copy of the name read;
  // false when that was held already.
  bool hold_as_read(std::string_view name, std::string& room);
  // Makes room for `count` names held.
  void reserve(std::size_t count) { held_.reserve(count); }
  // The first of "base_2", "base_3", ... that is not held; it is not held by this call.
  std::string first_free(std::string_view base);
  // The same, held from then on; valid as long as this.
  std::string_view hold_suffixed(std::string_view base);

  // A copy of `text`, not held as a name, valid as long as this.
  std::string_view keep(std::string_view text);

 private:
  // The next suffix to try for `base`, and the first free name from there on in `name`.
  std::size_t& find_free(std::string_view base, std::string& name);

  using text_set = std::unordered_set<std::string_view, std::hash<std::string_view>,
                                      std::equal_to<>, storage::allocator<std::string_view>>;
  using next_map =
      std::unordered_map<std::string_view, std::size_t, std::hash<std::string_view>,
                         std::equal_to<>,
                         storage::allocator<std::pair<const std::string_view, std::size_t>>>;

  // The names, their records and the bases suffixed, all in an arena of its own.
  storage::arena memory_{storage::pages::plain};
  text_set held_{storage::allocator<std::string_view>(&memory_)};
  next_map next_{storage::allocator<std::pair<const std::string_view, std::size_t>>(&memory_)};
};

}  // namespace gencad_IO
