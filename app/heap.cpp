#include "app/heap.hpp"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define MARVANE_GLIBC_HEAP 1
#endif

namespace heap {

void prepare_for(std::size_t expected) {
#ifdef MARVANE_GLIBC_HEAP
  constexpr std::size_t kHuge = std::size_t{1} << 21;
  constexpr std::size_t kMost = std::size_t{3} << 29;  // the pad is an int: at most 1.5 GB
  if (expected < 4 * kHuge) return;                    // small runs gain nothing
  if (expected > kMost) expected = kMost;
  // Blocks below 32 MB from the heap (not separate mappings, which would fault in small pages),
  // and no trimming: freed room is reused by the next stage instead of being faulted in again.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kMost));
  // The next growth of the heap takes the whole room at once; a block larger than what the heap
  // has free forces that growth, and freeing it leaves the room as the heap's free top.
  ::mallopt(M_TOP_PAD, static_cast<int>(expected));
  char* const before = static_cast<char*>(::sbrk(0));
  // Held through a volatile pointer: a block that is freed unused could be left out altogether.
  void* volatile block = std::malloc(std::size_t{1} << 20);
  char* const after = static_cast<char*>(::sbrk(0));
  std::free(block);
  ::mallopt(M_TOP_PAD, 128 << 10);  // later growth, if any, in the usual steps
  if (before == reinterpret_cast<char*>(-1) || after <= before) return;
  const auto start = (reinterpret_cast<std::uintptr_t>(before) + kHuge - 1) & ~(kHuge - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(after) & ~(kHuge - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)expected;
#endif
}

}  // namespace heap
