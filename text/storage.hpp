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

// The one switch for how large blocks are asked of the system: `advised` asks for huge pages
// where the system offers them (fewer page faults while a block is first filled); `plain` takes
// whatever the system gives. Only advice: the contents are the same either way.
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

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  // the length of the mapping; 0 when the block came from the heap
};

// Hands out memory from blocks of growing size, none of it given back before the arena goes,
// except a request large enough to have a block of its own. Not safe to share between threads.
class arena {
 public:
  explicit arena(pages advice = pages::advised) : advice_(advice) {}
  arena(const arena&) = delete;
  arena& operator=(const arena&) = delete;

  void* allocate(std::size_t size, std::size_t align) {
    const std::size_t room = (size + kGap + kStep - 1) & ~(kStep - 1);
    if (align <= kStep && room <= static_cast<std::size_t>(end_ - next_)) {
      char* const at = next_;
      next_ += room;
      ASAN_UNPOISON_MEMORY_REGION(at, size);
      return at;
    }
    return allocate_slow(size, align);
  }
  // Gives the room back when it is a block of its own or the last handed out; otherwise it
  // stays taken until the arena goes.
  void deallocate(void* at, std::size_t size) noexcept;

  pages advice() const { return advice_; }
  void set_advice(pages advice) { advice_ = advice; }  // for the blocks taken from now on

 private:
  static constexpr std::size_t kStep = 8;  // every request starts at a multiple of it
  // Under AddressSanitizer every request is followed by a few bytes that stay unaddressable,
  // as is room not handed out, so that reading past a record is caught.
#if __has_feature(address_sanitizer) || defined(__SANITIZE_ADDRESS__)
  static constexpr std::size_t kGap = 16;
#else
  static constexpr std::size_t kGap = 0;
#endif

  void* allocate_slow(std::size_t size, std::size_t align);

  pages advice_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t next_size_ = 0;  // of the next shared block; 0 before the first
  std::vector<block> shared_;  // blocks that hand out many requests, the current one last
  std::vector<block> own_;     // blocks of one large request each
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
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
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
  // Takes the arenas of `other` (filled on another thread, say) beside its own.
  void adopt(model_storage&& other);

 private:
  pages advice_;
  std::vector<std::unique_ptr<arena>> arenas_;
};

}  // namespace storage
