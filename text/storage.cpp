#include "text/storage.hpp"

#include <sys/mman.h>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace storage {

namespace {

constexpr std::size_t kHuge = page_provider::kStep;
// Blocks of this size and more are mappings of their own, in whole huge pages; smaller ones come
// from the heap. Small pages are costly here: each one is a fault of its own.
constexpr std::size_t kMapFrom = std::size_t{1} << 20;
// The first shared block of an arena is small, for the many small models (of a test, of a fuzz
// input); the next ones are mappings, from a huge page on, doubling up to the last size.
constexpr std::size_t kFirstShared = std::size_t{1} << 16;
constexpr std::size_t kLastShared = std::size_t{1} << 26;
// How far ahead of work that fills a block its pages are provided: far enough that the provider
// keeps ahead of a fast filler, near enough that little is provided beyond what is filled.
constexpr std::size_t kAhead = 2 * kHuge;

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
  const std::size_t length = round_up(size, kHuge);
  const std::size_t taken = length + kHuge;
  void* const at =
      ::mmap(nullptr, taken, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  char* const first = static_cast<char*>(at);
  char* const start =
      reinterpret_cast<char*>(round_up(reinterpret_cast<std::uintptr_t>(at), kHuge));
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
      const std::size_t n = std::min(kHuge, static_cast<std::size_t>(to - from));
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

arena::~arena() {
  ahead_.reset();  // before the blocks it provides pages of go
}

void arena::extend(std::size_t room) {
  if (!ahead_ || taken_ || advice_ != pages::advised) {
    end_ = block_end_;
    return;
  }
  // The room is handed out a huge page at a time, and each step asks for the next few.
  const auto end = round_up(reinterpret_cast<std::uintptr_t>(next_) + room, kHuge);
  end_ = std::min(block_end_, reinterpret_cast<char*>(end));
  ahead_->provide_ahead(end_, block_end_);
}

void* arena::allocate_slow(std::size_t size, std::size_t align) {
  const std::size_t room = room_for(size);
  if (align <= kStep && (size <= kOwnFrom || taken_) &&
      room <= static_cast<std::size_t>(block_end_ - next_)) {
    extend(room);
    return bump(size);
  }
  if (size > kOwnFrom || align > kStep) {
    block& own = own_.emplace_back(size + align, advice_);
    ASAN_POISON_MEMORY_REGION(own.data(), own.size());
    char* const at =
        reinterpret_cast<char*>(round_up(reinterpret_cast<std::uintptr_t>(own.data()), align));
    ASAN_UNPOISON_MEMORY_REGION(at, size);
    // An array that grows moves its records into the first half of its new block at once, and
    // fills the rest as it goes: the pages of the rest are provided meanwhile.
    if (own.mapped() && advice_ == pages::advised) {
      if (!ahead_) ahead_ = std::make_unique<page_provider>(advice_);
      ahead_->provide(at + size / 2, at + size);
    }
    return at;
  }
  next_size_ =
      next_size_ == 0 ? kFirstShared : std::min(std::max(2 * next_size_, kHuge), kLastShared);
  block& fresh = shared_.emplace_back(std::max(next_size_, room), advice_);
  ASAN_POISON_MEMORY_REGION(fresh.data(), fresh.size());
  if (fresh.mapped() && advice_ == pages::advised && !ahead_) {
    ahead_ = std::make_unique<page_provider>(advice_);
  }
  taken_ = false;
  next_ = fresh.data();
  block_end_ = fresh.data() + fresh.size();
  extend(room);
  return bump(size);
}

void arena::take(block spare) {
  if (spare.size() == 0) return;
  block& taken = shared_.emplace_back(std::move(spare));
  ASAN_POISON_MEMORY_REGION(taken.data(), taken.size());
  taken_ = true;
  next_ = taken.data();
  end_ = block_end_ = taken.data() + taken.size();
}

bool arena::give_back_own(void* at) noexcept {
  // Blocks of their own are few; the latest is the likeliest.
  const auto p = reinterpret_cast<std::uintptr_t>(at);
  for (auto own = own_.rbegin(); own != own_.rend(); ++own) {
    const auto start = reinterpret_cast<std::uintptr_t>(own->data());
    if (p >= start && p < start + own->size()) {
      std::swap(*own, own_.back());
      own_.pop_back();
      return true;
    }
  }
  return false;
}

model_storage::model_storage(pages advice) : advice_(advice) {
  arenas_.push_back(std::make_unique<arena>(advice));
}

model_storage::~model_storage() = default;

void model_storage::set_advice(pages advice) {
  advice_ = advice;
  for (const std::unique_ptr<arena>& held : arenas_) held->set_advice(advice);
}

void model_storage::take(block spare) {
  if (!arenas_.empty()) arenas_.front()->take(std::move(spare));
}

void model_storage::adopt(model_storage&& other) {
  if (&other == this) return;
  arenas_.reserve(arenas_.size() + other.arenas_.size());
  for (std::unique_ptr<arena>& held : other.arenas_) arenas_.push_back(std::move(held));
  other.arenas_.clear();
}

}  // namespace storage
