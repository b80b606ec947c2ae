// The consistency report of a conversion: what in the design does not hold together, found by
// comparing the FreePCB design as read with the GenCAD design made from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "convert/finding_kinds.hpp"
#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "gencad/gencad_values.hpp"

namespace storage {
class arena;
}

namespace Marvane {

// The names the findings of one report carry, each held once, in memory of the table's own; a
// finding refers to a name by its number. Moving a table keeps its names where they are; a copy
// holds copies under the same numbers.
class name_table {
 public:
  name_table() = default;
  name_table(const name_table& other);
  name_table(name_table&&) noexcept;
  name_table& operator=(name_table other) noexcept;
  ~name_table();

  // The number of `name`, copied into the table when the table does not hold it yet. Costs a
  // pass over `name`, and one over an equal name the table holds. Throws std::length_error past
  // 2^32 - 2 names.
  std::uint32_t add(std::string_view name);
  std::string_view operator[](std::uint32_t number) const { return names_[number]; }
  std::size_t size() const { return names_.size(); }

 private:
  std::string_view copy_in(std::string_view name);
  void grow_index();

  std::unique_ptr<storage::arena> bytes_;  // made with the first name that is not empty
  std::vector<std::string_view> names_;    // by number, into bytes_
  // Open addressing: number + 1 of the name a slot holds, 0 when free; a power of two long, and
  // at most half full.
  std::vector<std::uint32_t> slots_;
};

// One finding: its kind, its count (what the count means is the kind's: see kFindingKinds), the
// total its count is of for a kind that has one, and the numbers of its names in the name table
// of the report it is in.
class finding {
 public:
  finding() = default;
  // Takes the first kMaxFindingNames of `names`.
  finding(finding_kind kind, std::int64_t count, std::span<const std::uint32_t> names,
          std::int64_t total = 0);
  finding(finding_kind kind, std::int64_t count, std::initializer_list<std::uint32_t> names,
          std::int64_t total = 0)
      : finding(kind, count, std::span<const std::uint32_t>(names.begin(), names.size()), total) {}

  finding_kind kind() const { return kind_; }
  severity level() const { return row_of(kind_).level; }
  std::int64_t count() const { return count_; }
  std::int64_t total() const { return total_; }
  std::size_t name_count() const { return names_; }
  std::uint32_t name_number(std::size_t k) const { return numbers_[k]; }

 private:
  std::int64_t count_ = 0;
  std::int64_t total_ = 0;
  std::array<std::uint32_t, kMaxFindingNames> numbers_{};
  finding_kind kind_{};
  std::uint8_t names_ = 0;
};

// The findings of one conversion, in this order: missing markers, footprints and parts not read,
// read errors, the faults of damaged lines the readers read past, what the design holds that is not
// carried over as it is, a copper layer count capped, footprints (pins missing, pins without any
// pad, a shape renamed), pads renamed, nets without a body or pins or routes, shapes with a pin
// name given twice, devices renamed, parts and nets of an earlier one's name, components without
// their shape, nodes without their component, nodes whose pin is not a pin of their component's
// shape, the names the writer had to change, and what the picture leaves out. The report holds its
// names itself: it refers to no design.
struct consistency_report {
  std::size_t shapes = 0, components = 0, signals = 0, nodes = 0;
  // Whether the file written was read back and compared with the design (see verify.hpp), and
  // found as the design says.
  enum class read_back : std::uint8_t { skipped, verified, differs } read_back = read_back::skipped;
  std::deque<finding> findings;
  name_table names;

  // Adds a finding naming `names`, which the name table holds from then on.
  void add(finding_kind kind, std::int64_t count, std::initializer_list<std::string_view> names,
           std::int64_t total = 0);
  // True when a finding of severity `level` or worse is among the findings.
  bool holds(severity level) const;
  // Name `k` (below f.name_count()) of `f`, a finding of this report; valid as long as the
  // report.
  std::string_view name(const finding& f, std::size_t k) const { return names[f.name_number(k)]; }
};

// Compares the two designs. Runs in time and memory linear in their size.
consistency_report check_consistency(const FPCBTypes::designtype& design,
                                     const CadTypes::GencadType& gencad);

// Adds a finding for each name the writer had to change to write it.
void add_replaced_names(consistency_report& report,
                        const std::vector<gencad_IO::replaced_name>& replaced);

}  // namespace Marvane
