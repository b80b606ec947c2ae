#include "memory/arena.hpp"

#include <algorithm>
#include <cstdint>

namespace storage {

namespace {

// The first shared block of an arena is small, for the many small models (of a test, of a fuzz
// input); the next ones are mappings, from a huge page on, doubling up to the last size.
constexpr std::size_t kFirstShared = std::size_t{1} << 16;
constexpr std::size_t kLastShared = std::size_t{1} << 26;

std::uintptr_t round_up(std::uintptr_t n, std::size_t step) {
  return (n + step - 1) & ~(step - 1);
}

}  // namespace

arena::~arena() {
  ahead_.reset();  // before the blocks it provides pages of go
}

void* arena::allocate_slow(std::size_t size, std::size_t align) {
  const std::size_t room = room_for(size);
  const bool in_block = room <= static_cast<std::size_t>(block_end_ - next_);
  if (align <= kStep && (size <= kOwnFrom || taken_) && in_block) {
    extend(room);
    return bump(size);
  }
  if (size > kOwnFrom || align > kStep) return allocate_own(size, align);
  start_shared(room);
  extend(room);
  return bump(size);
}

void* arena::allocate_own(std::size_t size, std::size_t align) {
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

void arena::start_shared(std::size_t room) {
  next_size_ =
      next_size_ == 0 ? kFirstShared : std::min(std::max(2 * next_size_, kHugePage), kLastShared);
  block& fresh = shared_.emplace_back(std::max(next_size_, room), advice_);
  ASAN_POISON_MEMORY_REGION(fresh.data(), fresh.size());
  if (fresh.mapped() && advice_ == pages::advised && !ahead_) {
    ahead_ = std::make_unique<page_provider>(advice_);
  }
  taken_ = false;
  next_ = fresh.data();
  block_end_ = fresh.data() + fresh.size();
}

void arena::extend(std::size_t room) {
  if (!ahead_ || taken_ || advice_ != pages::advised) {
    end_ = block_end_;
    return;
  }
  // The room is handed out a huge page at a time, and each step asks for the next few.
  const auto end = round_up(reinterpret_cast<std::uintptr_t>(next_) + room, kHugePage);
  end_ = std::min(block_end_, reinterpret_cast<char*>(end));
  ahead_->provide_ahead(end_, block_end_);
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

}  // namespace storage
