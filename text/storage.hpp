// Where the models keep their records. A model of millions of small records owns an arena that
// hands their memory out of a few large blocks and gives the blocks back all at once when the
// model goes; the model's arrays reach the arena through `storage::allocator`.
#pragma once

#include <sanitizer/asan_interface.h>  // also defines __has_feature where the compiler lacks it

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace storage {

// The one switch for how large blocks are asked of the system. `advised`: in huge pages where
// the system offers them (fewer page faults), and provided ahead of their first use on a thread
// of their own (the system clears every fresh page, and the clearing then runs beside the work
// that fills the block). `plain`: as the system gives them, when first used. Only advice: the
// contents are the same either way.
enum class pages : bool { plain, advised };

// One large block of its own, from the system, not cleared first.
class block {
 public:
  block() = default;
  block(std::size_t size, pages advice);  // throws std::bad_alloc
  ~block();
  block(block&& other) noexcept;
  block& operator=(block&& other) noexcept;
  block(const block&) = delete;
  block& operator=(const block&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool mapped() const { return mapped_; }  // whether it is a mapping of its own, or from the heap

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

// Has the system provide the pages of a mapped block ahead of their first use, in order, on a
// thread of its own that starts with the first request (with pages::advised only). Where the
// system cannot provide pages ahead, requests change nothing.
class page_provider {
 public:
  explicit page_provider(pages advice);
  ~page_provider();  // waits for the page at hand, and drops the rest of the request
  page_provider(const page_provider&) = delete;
  page_provider& operator=(const page_provider&) = delete;

  // Work that fills a block in order asks for the pages a few steps past the one it fills.
  static constexpr std::size_t kStep = std::size_t{1} << 21;  // a huge page

  // The pages of [from, to) (of one mapped block) are needed next, in order; those of an earlier
  // request that are not in it are no longer wanted.
  void provide(char* from, char* to);
  // The pages of the few steps from `from` on, up to `limit`, are needed next.
  void provide_ahead(char* from, char* limit);

 private:
  struct worker;
  pages advice_;
  std::unique_ptr<worker> worker_;
};

// Hands out memory from blocks of growing size, none of it given back before the arena goes,
// except a request large enough to have a block of its own. Not safe to share between threads.
class arena {
 public:
  // Every request starts at a multiple of it: the arrays of an arena hold records of this
  // alignment at most.
  static constexpr std::size_t kStep = 8;

  explicit arena(pages advice = pages::advised) : advice_(advice) {}
  arena(const arena&) = delete;
  arena& operator=(const arena&) = delete;

  ~arena();

  void* allocate(std::size_t size, std::size_t align) {
    if (size <= kOwnFrom && align <= kStep && fits(size)) return bump(size);
    return allocate_slow(size, align);
  }
  // Gives the room back when it is a block of its own or the last handed out; otherwise it
  // stays taken until the arena goes.
  void deallocate(void* at, std::size_t size) noexcept {
    if (size > kOwnFrom && give_back_own(at)) return;
    char* const p = static_cast<char*>(at);
    if (p + room_for(size) == next_) {
      next_ = p;
      ASAN_POISON_MEMORY_REGION(p, room_for(size));
    }
  }
  // Hands out the room of `spare`, a block whose contents are no longer needed, before taking
  // blocks of its own: its pages are already provided.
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
  bool fits(std::size_t size) const {
    return room_for(size) <= static_cast<std::size_t>(end_ - next_);
  }
  char* bump(std::size_t size) {
    char* const at = next_;
    next_ += room_for(size);
    ASAN_UNPOISON_MEMORY_REGION(at, size);
    return at;
  }
  void* allocate_slow(std::size_t size, std::size_t align);
  bool give_back_own(void* at) noexcept;  // false when `at` is in no block of its own
  // Moves the end of the room handed out of the current block on past `room` more bytes.
  void extend(std::size_t room);

  pages advice_;
  char* next_ = nullptr;
  char* end_ = nullptr;  // of the room handed out of the current block, its end or before
  char* block_end_ = nullptr;
  bool taken_ = false;         // whether the current shared block was taken (see take)
  std::size_t next_size_ = 0;  // of the next shared block; 0 before the first
  std::vector<block> shared_;  // blocks that hand out many requests, the current one last
  std::vector<block> own_;     // blocks of one large request each
  std::unique_ptr<page_provider> ahead_;  // for the mapped blocks, with pages::advised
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

// Makes each of the empty `arrays` take its memory from where `where` takes it.
template <class... Arrays>
void attach(const allocator<std::byte>& where, Arrays&... arrays) {
  ((arrays = Arrays(where)), ...);
}

// The storage of one model: the arenas its records come from, the one records are added from
// first. A model's arrays are made with `get()`, and the storage is the model's first member
// so that it outlives them. Moving a storage moves its arenas; assigning one to another adopts
// its arenas beside those already held, so that arrays moved along with it stay valid. A copy
// starts empty of records, as copied arrays take their memory from the heap.
class model_storage {
 public:
  model_storage() : model_storage(pages::advised) {}
  explicit model_storage(pages advice);
  model_storage(const model_storage& other) : model_storage(other.advice_) {}
  model_storage(model_storage&& other) noexcept = default;
  model_storage& operator=(const model_storage&) noexcept { return *this; }
  model_storage& operator=(model_storage&& other) {
    adopt(std::move(other));
    return *this;
  }
  ~model_storage();

  // Where new records of the model take their memory; the heap once the storage was moved.
  allocator<std::byte> get() const {
    return allocator<std::byte>(arenas_.empty() ? nullptr : arenas_.front().get());
  }
  pages advice() const { return advice_; }
  // How the blocks taken from now on are asked of the system.
  void set_advice(pages advice);
  // Has the records added from now on fill `spare` first (see arena::take).
  void take(block spare);
  // Takes the arenas of `other` (filled on another thread, say) beside its own.
  void adopt(model_storage&& other);

 private:
  pages advice_;
  std::vector<std::unique_ptr<arena>> arenas_;
};

}  // namespace storage
