// The report's own records: the table that holds each finding's names once, the findings and
// their list.
#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "convert/report.hpp"
#include "memory/arena.hpp"

namespace Marvane {

// The views in names_ must point into this table's own arena, so each name is copied again, in
// number order. The slots hold numbers, not addresses, and so can be taken over as they are.
name_table::name_table(const name_table& other) {
  names_.reserve(other.names_.size());
  for (const std::string_view name : other.names_) names_.push_back(copy_in(name));
  slots_ = other.slots_;
}

name_table::name_table(name_table&&) noexcept = default;

// `other` is already a copy or a moved-from table's content, so swapping cannot fail, and the old
// names go with it. bytes_ and names_ must change hands together, as one points into the other.
name_table& name_table::operator=(name_table other) noexcept {
  std::swap(bytes_, other.bytes_);
  std::swap(names_, other.names_);
  std::swap(slots_, other.slots_);
  return *this;
}

name_table::~name_table() = default;

std::string_view name_table::copy_in(std::string_view name) {
  if (name.empty()) return {};
  if (!bytes_) bytes_ = std::make_unique<storage::arena>(storage::pages::plain);
  char* const at = static_cast<char*>(bytes_->allocate(name.size(), 1));
  std::copy(name.begin(), name.end(), at);
  return {at, name.size()};
}

std::uint32_t name_table::add(std::string_view name) {
  // Growing before the probe keeps a free slot, which ends the loop below for a name not held.
  // With 16 slots and 8 names, 2 * 9 > 16, so the index grows to 32.
  if (2 * (names_.size() + 1) > slots_.size()) grow_index();
  const std::size_t mask = slots_.size() - 1;
  const std::size_t hash = std::hash<std::string_view>{}(name);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots_[i] == 0) {
      if (names_.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
        throw std::length_error("too many names in the findings");
      }
      // The name goes in first: the new size is its number + 1, never the 0 of a free slot.
      names_.push_back(copy_in(name));
      slots_[i] = static_cast<std::uint32_t>(names_.size());
      return slots_[i] - 1;
    }
    if (names_[slots_[i] - 1] == name) return slots_[i] - 1;
  }
}

void name_table::grow_index() {
  std::vector<std::uint32_t> slots(std::max<std::size_t>(16, 2 * slots_.size()));
  const std::size_t mask = slots.size() - 1;
  // The held names all differ, so finding a free slot is enough and no names are compared.
  for (std::uint32_t k = 0; k < names_.size(); ++k) {
    std::size_t i = std::hash<std::string_view>{}(names_[k]) & mask;
    while (slots[i] != 0) i = (i + 1) & mask;
    slots[i] = k + 1;
  }
  slots_.swap(slots);
}

finding::finding(finding_kind kind, std::int64_t count, std::span<const std::uint32_t> names,
                 std::int64_t total)
    : count_(count),
      total_(total),
      kind_(kind),
      names_(static_cast<std::uint8_t>(std::min(names.size(), kMaxFindingNames))) {
  std::copy_n(names.begin(), names_, numbers_.begin());
}

void consistency_report::add(finding_kind kind, std::int64_t count,
                             std::initializer_list<std::string_view> names, std::int64_t total) {
  std::array<std::uint32_t, kMaxFindingNames> numbers{};
  const std::size_t n = std::min(names.size(), numbers.size());
  // Names past kMaxFindingNames are dropped here, before they reach the table.
  for (std::size_t k = 0; k < n; ++k) numbers[k] = this->names.add(names.begin()[k]);
  findings.emplace_back(kind, count, std::span<const std::uint32_t>(numbers.data(), n), total);
}

bool consistency_report::holds(severity level) const {
  // Worse severities compare lower; without findings the answer is false.
  return std::any_of(findings.begin(), findings.end(),
                     [level](const finding& f) { return f.level() <= level; });
}

}  // namespace Marvane
