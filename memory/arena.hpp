// An arena, which hands out the memory of many small records from a few large blocks and gives
// the blocks back all at once when it goes, and the standard allocator through which arrays
// take their memory from one.
#pragma once

#include <sanitizer/asan_interface.h>  // also defines __has_feature where the compiler lacks it

#include <cassert>
#include <cstddef>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "memory/pages.hpp"

namespace storage {

// Hands out memory from blocks of growing size. Nothing handed out goes back before the arena
// goes, except the last request and a request large enough to have a block of its own. Serves
// one thread at a time; its page provider's thread touches only page tables (see pages.hpp).
class arena {
 public:
  // Every request starts at a multiple of it: the arrays of an arena hold records of this
  // alignment at most.
  static constexpr std::size_t kStep = 8;

  explicit arena(pages advice = pages::advised) : advice_(advice) {}
  ~arena();
  arena(const arena&) = delete;
  arena& operator=(const arena&) = delete;

  // `size` bytes aligned to `align`, not cleared, valid until given back or until the arena
  // goes. Throws std::bad_alloc.
  void* allocate(std::size_t size, std::size_t align) {
    if (size <= kOwnFrom && align <= kStep && room_for(size) <= left()) return bump(size);
    return allocate_slow(size, align);
  }
  // Gives back what allocate(size, ...) returned at `at`. The room is handed out again when it
  // was the last handed out, and goes back to the system when it was a block of its own;
  // otherwise it stays taken until the arena goes.
  void deallocate(void* at, std::size_t size) noexcept {
    if (size > kOwnFrom && give_back_own(at)) return;
    char* const p = static_cast<char*>(at);
    if (p + room_for(size) == next_) {
      next_ = p;
      ASAN_POISON_MEMORY_REGION(p, room_for(size));
    }
  }
  // Hands out the room of `spare`, a block whose contents are no longer needed, before taking
  // blocks of its own: its pages are already provided. The arena owns `spare` from then on.
  void take(block spare);

  pages advice() const { return advice_; }
  void set_advice(pages advice) { advice_ = advice; }  // for the blocks taken from now on

 private:
  // A larger request has a block of its own, which goes back as soon as the request does (an
  // array that grows leaves no copies behind), unless a taken block has room for it.
  static constexpr std::size_t kOwnFrom = std::size_t{1} << 20;
  // Under AddressSanitizer every request is followed by a few bytes that stay unaddressable,
  // as is room not handed out, so that reading past a record is caught.
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
  static constexpr std::size_t kGap = 16;
#else
  static constexpr std::size_t kGap = 0;
#endif

  static std::size_t room_for(std::size_t size) {
    return (size + kGap + kStep - 1) & ~(kStep - 1);
  }
  std::size_t left() const {
    return static_cast<std::size_t>(end_ - next_);
  }
  char* bump(std::size_t size) {
    char* const at = next_;
    next_ += room_for(size);
    ASAN_UNPOISON_MEMORY_REGION(at, size);
    return at;
  }
  void* allocate_slow(std::size_t size, std::size_t align);
  void* allocate_own(std::size_t size, std::size_t align);
  void start_shared(std::size_t room);    // a fresh shared block with `room` bytes at least
  bool give_back_own(void* at) noexcept;  // false when `at` is in no block of its own
  // Moves the end of the room handed out of the current block on past `room` more bytes.
  void extend(std::size_t room);

  pages advice_;
  // The current shared block: [next_, end_) is handed out next; the pages up to block_end_
  // are provided a huge page ahead of end_ (unless the block was taken).
  char* next_ = nullptr;
  char* end_ = nullptr;
  char* block_end_ = nullptr;
  bool taken_ = false;         // whether the current shared block was taken (see take)
  std::size_t next_size_ = 0;  // of the next shared block; 0 before the first
  std::vector<block> shared_;  // blocks that hand out many requests, the current one last
  std::vector<block> own_;     // blocks of one large request each
  std::unique_ptr<page_provider> ahead_;  // for the mapped blocks, with pages::advised
};

template <class T>
class allocator;

// Makes each of `arrays` take its memory from where `where` takes it. The arrays must be empty
// (checked in debug builds): what they held would be lost.
template <class... Arrays>
void attach(const allocator<std::byte>& where, Arrays&... arrays) noexcept {
  assert((arrays.empty() && ...));
  ((arrays = Arrays(where)), ...);
}

// A record that holds arrays of its own names them, so that they take their memory where the
// record does (see allocator::construct):
//   auto arrays() { return std::tie(segments, vertices); }
template <class Record>
concept holds_arrays = requires(Record& record) {
  record.arrays();
};

// A standard allocator that takes its memory from an arena, or from the heap when it has none
// (as a default-made one has, and the copy of an array). Moving or swapping an array moves its
// arena with it; copying an array puts the copy on the heap.
template <class T>
class allocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::false_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;
  using is_always_equal = std::false_type;

  allocator() noexcept = default;
  explicit allocator(arena* from) noexcept : arena_(from) {}
  template <class U>
  allocator(const allocator<U>& other) noexcept : arena_(other.from()) {}

  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= arena::kStep);
    if (n > static_cast<std::size_t>(-1) / 2 / sizeof(T)) throw std::bad_array_new_length();
    if (arena_ == nullptr) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(arena_->allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* at, std::size_t n) noexcept {
    if (arena_ == nullptr) {
      ::operator delete(at);
    } else {
      arena_->deallocate(at, n * sizeof(T));
    }
  }
  allocator select_on_container_copy_construction() const noexcept { return {}; }

  // Makes a record in an array's memory. A record made empty (emplace_back(), resize) has the
  // arrays it names take their memory where this allocator takes its, before anything can be
  // added to them; a record moved in keeps its arrays where they are, and a copy has them on
  // the heap.
  template <class U, class... Args>
  void construct(U* at, Args&&... args) noexcept(std::is_nothrow_constructible_v<U, Args...>) {
    U* const made = ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    if constexpr (sizeof...(Args) == 0 && holds_arrays<U>) {
      std::apply([this](auto&... arrays) { attach(allocator<std::byte>(arena_), arrays...); },
                 made->arrays());
    }
  }

  arena* from() const noexcept { return arena_; }
  template <class U>
  bool operator==(const allocator<U>& other) const noexcept {
    return arena_ == other.from();
  }

 private:
  arena* arena_ = nullptr;
};

template <class T>
using vector = std::vector<T, allocator<T>>;

}  // namespace storage
