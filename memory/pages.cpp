#include "memory/pages.hpp"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace storage {

namespace {

// Blocks of this size and more are mappings of their own, in whole huge pages; smaller ones come
// from the heap. Small pages are costly here: each one is a fault of its own.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;
// How far ahead of work that fills a block its pages are provided: far enough that the provider
// keeps ahead of a fast filler, near enough that little is provided beyond what is filled.
constexpr std::size_t kAhead = 2 * kHugePage;

std::uintptr_t round_up(std::uintptr_t n, std::size_t step) {
  return (n + step - 1) & ~(step - 1);
}

}  // namespace

block::block(std::size_t size, pages advice) {
  if (size < kMapFrom) {
    data_ = static_cast<char*>(::operator new(size));
    size_ = size;
    return;
  }
  // The system backs only whole aligned 2 MB runs with huge pages: the mapping takes room to
  // start at such a boundary and gives back what it took before and after.
  if (size > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
  const std::size_t length = round_up(size, kHugePage);
  const std::size_t taken = length + kHugePage;
  void* const at =
      ::mmap(nullptr, taken, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  char* const first = static_cast<char*>(at);
  char* const start =
      reinterpret_cast<char*>(round_up(reinterpret_cast<std::uintptr_t>(at), kHugePage));
  if (start != first) ::munmap(first, static_cast<std::size_t>(start - first));
  const std::size_t after = taken - static_cast<std::size_t>(start - first) - length;
  if (after != 0) ::munmap(start + length, after);
#if defined(MADV_HUGEPAGE)
  if (advice == pages::advised) ::madvise(start, length, MADV_HUGEPAGE);
#else
  (void)advice;
#endif
  data_ = start;
  size_ = length;
  mapped_ = true;
}

block::~block() {
  if (data_ == nullptr) return;
  // An arena that handed the block out may have left parts of it marked unaddressable.
  ASAN_UNPOISON_MEMORY_REGION(data_, size_);
  if (mapped_) {
    ::munmap(data_, size_);
  } else {
    ::operator delete(data_);
  }
}

block::block(block&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

block& block::operator=(block&& other) noexcept {
  if (this != &other) {
    block gone(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

// The provider's thread and what it shares with the owner's: the range still to provide and
// the stop request, under `lock`.
struct page_provider::worker {
  std::mutex lock;
  std::condition_variable wake;
  char* from = nullptr;
  char* to = nullptr;
  bool stop = false;
  std::thread thread;  // last: starts once the rest is made

  worker() : thread([this] { run(); }) {}

  void run() {
    std::unique_lock held(lock);
    for (;;) {
      wake.wait(held, [this] { return stop || from < to; });
      if (stop) return;
      // A huge page at a time, so that a newer request or the end is taken up soon.
      char* const at = from;
      const std::size_t n = std::min(kHugePage, static_cast<std::size_t>(to - from));
      from += n;
      held.unlock();
      const bool provided = ::madvise(at, n, MADV_POPULATE_WRITE) == 0;
      const int error = errno;
      held.lock();
      if (provided) continue;
      // A system without this advice refuses the first step, and the thread ends. A block given
      // back meanwhile ends the request, unless a newer one took its place.
      if (error == EINVAL) return;
      if (from == at + n) from = to;
    }
  }
};

page_provider::page_provider(pages advice) : advice_(advice) {}

page_provider::~page_provider() {
  if (!worker_) return;
  {
    const std::lock_guard held(worker_->lock);
    worker_->stop = true;
  }
  worker_->wake.notify_one();
  worker_->thread.join();
}

void page_provider::provide(char* from, char* to) {
  if (advice_ != pages::advised || from >= to) return;
  // The system provides whole pages: from the start of the one `from` is in.
  from = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(from) & ~std::uintptr_t{4095});
  if (!worker_) {
    try {
      worker_ = std::make_unique<worker>();
    } catch (const std::system_error&) {
      advice_ = pages::plain;  // no thread to be had: the pages come when first used
      return;
    }
  }
  {
    const std::lock_guard held(worker_->lock);
    // Pages behind the request's start are met by the one who asked before they could be
    // provided; pages the provider is already past within the request are not gone over again.
    if (worker_->from < from || worker_->from >= to) worker_->from = from;
    worker_->to = to;
  }
  worker_->wake.notify_one();
}

void page_provider::provide_ahead(char* from, char* limit) {
  if (from >= limit) return;
  provide(from, from + std::min(kAhead, static_cast<std::size_t>(limit - from)));
}

}  // namespace storage
