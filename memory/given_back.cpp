#include "memory/given_back.hpp"

#include <sys/mman.h>
#include <unistd.h>
#include <cstdint>

namespace storage {

void give_back_pages(const char* from, std::size_t size) noexcept {
  static_assert(sizeof(std::uintptr_t) == sizeof(const char*));
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (page_size <= 0 || from == nullptr) return;
  const auto page = static_cast<std::uintptr_t>(page_size);
  const auto begin = reinterpret_cast<std::uintptr_t>(from);
  if (size > UINTPTR_MAX - begin) return;
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + size) / page * page;
  if (first >= last) return;
  // Only advice: where the system refuses it, the pages stay, and so do their bytes.
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace storage
