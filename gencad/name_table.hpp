// An index of the names of one kind of record: each name to the number of its record, in one
// array of slots (open addressing). A slot holds the first 8 bytes of its name, so that names
// of up to 8 bytes (most references and pins) are found without touching the records; longer
// ones are compared with `name_of(number)`, the name of the record held, so the records must
// not change meanwhile.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "memory/arena.hpp"

namespace gencad_IO {

class name_table {
 public:
  static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

  // Room for `most` names, in `memory` (on the heap when null): at least a third of the slots
  // stay empty.
  explicit name_table(std::size_t most, storage::arena* memory = nullptr)
      : slots_(storage::allocator<slot>(memory)) {
    std::size_t size = 16;
    while (size < most + most / 2) size *= 2;
    slots_.assign(size, slot{});
    mask_ = size - 1;
  }

  // The number held for `name`; when there is none, `number` is held for it and given back.
  template <class NameOf>
  std::uint32_t insert(std::string_view name, std::uint32_t number, NameOf name_of) {
    slot key;
    for (std::size_t at = key_of(name, key) & mask_;; at = (at + 1) & mask_) {
      slot& s = slots_[at];
      if (s.number == 0) {
        s = key;
        s.number = number + 1;
        return number;
      }
      if (same(s, key, name, name_of)) return s.number - 1;
    }
  }

  // Has the slot where a lookup of `name` begins brought to the cache, for a lookup soon after.
  void prefetch(std::string_view name) const {
    slot key;
    __builtin_prefetch(&slots_[key_of(name, key) & mask_]);
  }

  // The number held for `name`, kNone when there is none.
  template <class NameOf>
  std::uint32_t find(std::string_view name, NameOf name_of) const {
    slot key;
    for (std::size_t at = key_of(name, key) & mask_;; at = (at + 1) & mask_) {
      const slot& s = slots_[at];
      if (s.number == 0) return kNone;
      if (same(s, key, name, name_of)) return s.number - 1;
    }
  }

 private:
  struct slot {
    std::uint64_t prefix = 0;  // the name's first 8 bytes, zeros after a shorter name
    std::uint32_t number = 0;  // of the record, plus 1; 0 for an empty slot
    std::uint16_t tag = 0;     // from the name's hash
    std::uint16_t size = 0;    // of the name, 0xFFFF for that and more
  };

  // Fills `key` for `name`, and gives the name's hash.
  static std::uint64_t key_of(std::string_view name, slot& key) {
    if (!name.empty()) std::memcpy(&key.prefix, name.data(), name.size() < 8 ? name.size() : 8);
    key.size = static_cast<std::uint16_t>(name.size() < 0xFFFF ? name.size() : 0xFFFF);
    std::uint64_t h = 0x9E3779B97F4A7C15u ^ name.size();
    h = (h ^ key.prefix) * 0xBF58476D1CE4E5B9u;
    h ^= h >> 31;
    std::uint64_t word = 0;
    std::size_t at = 8;
    for (; at + 8 <= name.size(); at += 8) {
      std::memcpy(&word, name.data() + at, 8);
      h = (h ^ word) * 0xBF58476D1CE4E5B9u;
      h ^= h >> 31;
    }
    if (at < name.size()) {
      word = 0;
      std::memcpy(&word, name.data() + at, name.size() - at);
      h = (h ^ word) * 0x94D049BB133111EBu;
    }
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9u;
    h ^= h >> 32;
    key.tag = static_cast<std::uint16_t>(h >> 48);
    return h;
  }

  // Two names of one size and up to 8 bytes are alike when their slots' prefixes are: the
  // zeros after them match too.
  template <class NameOf>
  static bool same(const slot& s, const slot& key, std::string_view name, NameOf name_of) {
    if (s.tag != key.tag || s.size != key.size || s.prefix != key.prefix) return false;
    return name.size() <= 8 || name_of(s.number - 1) == name;
  }

  storage::vector<slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace gencad_IO
