#include "app/heap.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <unistd.h>
#define MARVANE_GLIBC_HEAP 1
#endif

namespace heap {

namespace {
constexpr std::size_t kHuge = std::size_t{1} << 21;
}

room prepare_for(std::size_t expected) {
#ifdef MARVANE_GLIBC_HEAP
  constexpr std::size_t kMost = std::size_t{3} << 29;  // the pad is an int: at most 1.5 GB
  if (expected < 4 * kHuge) return {};                 // small runs gain nothing
  expected = std::min(expected, kMost);
  // Every block from the heap, none in a mapping of its own (which would fault in small pages
  // and go back to the system when freed), and no trimming: freed room, the input text's first
  // of all, is reused by the next stage instead of being provided and cleared again.
  ::mallopt(M_MMAP_MAX, 0);
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kMost));
  // Small blocks freed are merged with their neighbours at once rather than parked in fast bins
  // and merged in bulk later: a conversion frees its models block by block, and the bulk passes
  // cost more than merging as it goes.
  ::mallopt(M_MXFAST, 0);
  // The next growth of the heap takes the whole room at once; a block larger than what the heap
  // has free forces that growth, and freeing it leaves the room as the heap's free top.
  ::mallopt(M_TOP_PAD, static_cast<int>(expected));
  char* const before = static_cast<char*>(::sbrk(0));
  // Held through a volatile pointer: a block that is freed unused could be left out altogether.
  void* volatile block = std::malloc(std::size_t{1} << 20);
  char* const after = static_cast<char*>(::sbrk(0));
  std::free(block);
  ::mallopt(M_TOP_PAD, 128 << 10);  // later growth, if any, in the usual steps
  if (before == reinterpret_cast<char*>(-1) || after <= before) return {};
  const auto start = (reinterpret_cast<std::uintptr_t>(before) + kHuge - 1) & ~(kHuge - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(after) & ~(kHuge - 1);
  if (end <= start) return {};
  ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  return {reinterpret_cast<char*>(start), end - start};
#else
  (void)expected;
  return {};
#endif
}

prefault::prefault(room reserved, std::size_t filled) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  filled = std::min(filled, reserved.size) & ~(kHuge - 1);
  if (filled == 0) return;
  filler_ = std::thread([this, start = reserved.start, filled] {
    // A few huge pages at a time, so that a finished conversion does not wait for the rest. A
    // system without this advice refuses the first step, and the thread ends.
    constexpr std::size_t kStep = 8 * kHuge;
    for (std::size_t at = 0; at < filled && !stop_.load(std::memory_order_relaxed); at += kStep) {
      if (::madvise(start + at, std::min(kStep, filled - at), MADV_POPULATE_WRITE) != 0) return;
    }
  });
#else
  (void)reserved;
  (void)filled;
#endif
}

prefault::~prefault() {
  stop_.store(true, std::memory_order_relaxed);
  if (filler_.joinable()) filler_.join();
}

}  // namespace heap
