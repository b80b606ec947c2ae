#include "memory/arena.hpp"

#include <sys/mman.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace storage {
namespace {

struct record {
  std::int32_t a = 0;
  std::int64_t b = 0;
};

// Requests of every size, small and large, with and without huge pages: each aligned, apart
// from all others, and holding what was written to it until the arena goes.
TEST(Arena, RequestsAreAlignedApartAndKeepTheirContents) {
  for (const pages advice : {pages::plain, pages::advised}) {
    SCOPED_TRACE(advice == pages::advised ? "advised" : "plain");
    arena memory(advice);
    std::vector<std::pair<unsigned char*, std::size_t>> handed;
    for (std::size_t k = 0; k < 3000; ++k) {
      const std::size_t size = k % 500 == 499 ? (std::size_t{3} << 20) + k : 1 + k % 97;
      auto* at = static_cast<unsigned char*>(memory.allocate(size, 8));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % 8, 0u);
      std::memset(at, static_cast<int>(k & 0xFF), size);
      handed.emplace_back(at, size);
    }
    std::sort(handed.begin(), handed.end());
    for (std::size_t k = 1; k < handed.size(); ++k) {
      EXPECT_LE(handed[k - 1].first + handed[k - 1].second, handed[k].first);
    }
    std::size_t checked = 0;
    for (const auto& [at, size] : handed) {
      checked += static_cast<std::size_t>(std::count(at, at + size, at[0])) == size;
    }
    EXPECT_EQ(checked, handed.size());
  }
}

// The last request given back is handed out again; a large one given back goes at once.
TEST(Arena, GivesBackTheLastRequestAndLargeOnes) {
  arena memory(pages::plain);
  void* const first = memory.allocate(24, 8);
  void* const last = memory.allocate(40, 8);
  memory.deallocate(last, 40);
  EXPECT_EQ(memory.allocate(40, 8), last);
  memory.deallocate(first, 24);  // not the last: stays taken
  EXPECT_NE(memory.allocate(24, 8), first);
  constexpr std::size_t kLarge = std::size_t{8} << 20;
  char* const large = static_cast<char*>(memory.allocate(kLarge, 8));
  large[kLarge - 1] = 1;
  memory.deallocate(large, kLarge);
  // The system no longer has the pages mapped.
  const auto page = reinterpret_cast<std::uintptr_t>(large + kLarge - 1) & ~std::uintptr_t{4095};
  unsigned char resident = 0;
  EXPECT_EQ(::mincore(reinterpret_cast<void*>(page), 4096, &resident), -1);
  EXPECT_EQ(errno, ENOMEM);
}

// An array that grows through blocks of its own, with and without pages provided ahead of its
// filling, keeps its records.
TEST(Arena, ArraysGrowThroughBlocksOfTheirOwn) {
  for (const pages advice : {pages::plain, pages::advised}) {
    arena memory(advice);
    vector<record> grown{allocator<record>(&memory)};
    for (std::int32_t k = 0; k < (1 << 21); ++k) grown.push_back({k, k});
    std::int64_t sum = 0;
    for (const record& r : grown) sum += r.b;
    EXPECT_EQ(sum, (std::int64_t{1} << 20) * ((std::int64_t{1} << 21) - 1));
  }
}

// Arrays take their memory from the arena of their allocator, or from the heap without one. A
// copy is on the heap; moving and swapping carry the arena along.
TEST(Allocator, ArraysKeepTheirArenaWhenMovedAndCopiesGoToTheHeap) {
  arena memory;
  vector<record> in_arena{allocator<record>(&memory)};
  for (std::int32_t k = 0; k < 1000; ++k) in_arena.push_back({k, 2 * k});
  EXPECT_EQ(in_arena.get_allocator().from(), &memory);

  const vector<record> copy = in_arena;
  EXPECT_EQ(copy.get_allocator().from(), nullptr);
  EXPECT_EQ(copy.back().b, 1998);

  vector<record> moved = std::move(in_arena);
  EXPECT_EQ(moved.get_allocator().from(), &memory);
  vector<record> on_heap;
  on_heap.swap(moved);
  EXPECT_EQ(on_heap.get_allocator().from(), &memory);
  EXPECT_EQ(moved.get_allocator().from(), nullptr);
  EXPECT_EQ(on_heap[500].a, 500);

  vector<record> attached;
  attach(allocator<std::byte>(&memory), attached);
  attached.push_back({1, 2});
  EXPECT_EQ(attached.get_allocator().from(), &memory);
}

struct row {
  std::int32_t key = 0;
  vector<record> records;
  vector<record> more;
  auto arrays() { return std::tie(records, more); }
};

// A record made empty in an array (emplace_back(), resize) has the arrays it names take their
// memory from the array's arena, and keeps them there as the array grows; a record moved in
// keeps its arrays where they were.
TEST(Allocator, RecordsMadeInAnArrayHaveTheirArraysInItsArena) {
  arena memory(pages::plain);
  vector<row> rows{allocator<row>(&memory)};
  for (std::int32_t k = 0; k < 100; ++k) rows.emplace_back().records.push_back({k, k});
  rows.resize(150);
  row built;
  built.records.push_back({7, 7});
  rows.push_back(std::move(built));
  std::size_t in_arena = 0;
  for (const row& r : rows) {
    in_arena += r.records.get_allocator().from() == &memory &&
                r.more.get_allocator() == r.records.get_allocator();
  }
  EXPECT_EQ(in_arena, 150u);
  EXPECT_EQ(rows.back().records.get_allocator().from(), nullptr);
  EXPECT_EQ(rows[99].records[0].b, 99);
  EXPECT_EQ(rows.back().records[0].b, 7);
}

}  // namespace
}  // namespace storage
