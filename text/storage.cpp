#include "text/storage.hpp"

#include <sys/mman.h>
#include <algorithm>
#include <cstdint>

namespace storage {

namespace {

constexpr std::size_t kHuge = std::size_t{1} << 21;
// Blocks of this size and more are mappings of their own; smaller ones come from the heap.
constexpr std::size_t kMapFrom = kHuge;
// The shared blocks of an arena double from the first size to the last; a request of more
// than kOwnFrom has a block of its own, which goes back as soon as it is given back.
constexpr std::size_t kFirstShared = std::size_t{1} << 16;
constexpr std::size_t kLastShared = std::size_t{1} << 26;
constexpr std::size_t kOwnFrom = std::size_t{1} << 20;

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
  mapped_ = length;
}

block::~block() {
  if (data_ == nullptr) return;
  ASAN_UNPOISON_MEMORY_REGION(data_, size_);
  if (mapped_ != 0) {
    ::munmap(data_, mapped_);
  } else {
    ::operator delete(data_);
  }
}

block::block(block&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

block& block::operator=(block&& other) noexcept {
  if (this != &other) {
    block gone(std::move(*this));
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void* arena::allocate_slow(std::size_t size, std::size_t align) {
  if (size > kOwnFrom || align > kStep) {
    block& own = own_.emplace_back(size + align, advice_);
    ASAN_POISON_MEMORY_REGION(own.data(), own.size());
    char* const at =
        reinterpret_cast<char*>(round_up(reinterpret_cast<std::uintptr_t>(own.data()), align));
    ASAN_UNPOISON_MEMORY_REGION(at, size);
    return at;
  }
  next_size_ = next_size_ == 0 ? kFirstShared : std::min(2 * next_size_, kLastShared);
  block& fresh = shared_.emplace_back(std::max(next_size_, size + kGap + kStep), advice_);
  ASAN_POISON_MEMORY_REGION(fresh.data(), fresh.size());
  next_ = fresh.data();
  end_ = fresh.data() + fresh.size();
  return allocate(size, align);
}

void arena::deallocate(void* at, std::size_t size) noexcept {
  if (size > kOwnFrom) {
    // Blocks of their own are few; the latest is the likeliest.
    for (auto own = own_.rbegin(); own != own_.rend(); ++own) {
      const auto start = reinterpret_cast<std::uintptr_t>(own->data());
      const auto p = reinterpret_cast<std::uintptr_t>(at);
      if (p >= start && p < start + own->size()) {
        std::swap(*own, own_.back());
        own_.pop_back();
        return;
      }
    }
  }
  char* const p = static_cast<char*>(at);
  const std::size_t room = (size + kGap + kStep - 1) & ~(kStep - 1);
  if (p + room == next_) {
    next_ = p;
    ASAN_POISON_MEMORY_REGION(p, room);
  }
}

model_storage::model_storage(pages advice) : advice_(advice) {
  arenas_.push_back(std::make_unique<arena>(advice));
}

model_storage::~model_storage() = default;

void model_storage::set_advice(pages advice) {
  advice_ = advice;
  for (const std::unique_ptr<arena>& held : arenas_) held->set_advice(advice);
}

void model_storage::adopt(model_storage&& other) {
  if (&other == this) return;
  arenas_.reserve(arenas_.size() + other.arenas_.size());
  for (std::unique_ptr<arena>& held : other.arenas_) arenas_.push_back(std::move(held));
  other.arenas_.clear();
}

}  // namespace storage
