#include "memory/model_storage.hpp"

#include <cstdint>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

namespace storage {
namespace {

struct record {
  std::int32_t a = 0;
  std::int64_t b = 0;
};

struct row {
  vector<record> records;
  auto arrays() { return std::tie(records); }
};

struct model {
  model_storage memory;
  vector<row> rows{memory.get()};
};

// A model's storage outlives its arrays; records filled in another model's storage stay valid
// once it is adopted, after the other model is gone; a model moved keeps its records, and the
// one moved from makes new arrays on the heap.
TEST(ModelStorage, AdoptedRecordsOutliveTheirFirstModel) {
  model kept;
  {
    model other;
    other.memory.set_advice(pages::plain);
    for (std::int32_t k = 0; k < 100; ++k) {
      other.rows.emplace_back().records.assign(static_cast<std::size_t>(k), record{k, k});
    }
    EXPECT_EQ(other.rows.back().records.get_allocator(), other.memory.get());
    kept.memory.adopt(std::move(other.memory));
    kept.rows = std::move(other.rows);
  }
  model moved = std::move(kept);
  ASSERT_EQ(moved.rows.size(), 100u);
  std::int64_t sum = 0;
  for (const row& r : moved.rows) {
    for (const record& each : r.records) sum += each.b;
  }
  EXPECT_EQ(sum, 328350);  // the sum of k * k for k below 100
  EXPECT_NE(moved.memory.get().from(), nullptr);
  EXPECT_EQ(kept.memory.get().from(), nullptr);
}

}  // namespace
}  // namespace storage
