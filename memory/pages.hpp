// Large blocks of memory from the system, and how their pages are asked for: in huge pages
// where the system offers them, and provided ahead of their first use on a thread of their own.
// Only advice: the contents are the same either way.
#pragma once

#include <cstddef>
#include <memory>

namespace storage {

// The one switch for how large blocks are asked of the system. `advised`: in huge pages where
// the system offers them (fewer page faults), and provided ahead of their first use on a thread
// of their own (the system clears every fresh page, and the clearing then runs beside the work
// that fills the block). `plain`: as the system gives them, when first used.
enum class pages : bool { plain, advised };

// A huge page: the unit in which mapped blocks are sized and their pages provided.
inline constexpr std::size_t kHugePage = std::size_t{1} << 21;

// One large block of its own, not cleared first. A block of 1 MB and more is a mapping of its
// own in whole huge pages, with huge pages asked for under pages::advised; a smaller one comes
// from the heap.
class block {
 public:
  block() = default;                      // empty: no memory
  block(std::size_t size, pages advice);  // at least `size` bytes; throws std::bad_alloc
  ~block();
  block(block&& other) noexcept;  // `other` is left empty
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
// system cannot provide pages ahead, or no thread is to be had, requests change nothing.
//
// Threads: the provider is made, asked and destroyed on one thread, the owner's; its own thread
// touches nothing but the page tables of the range last asked for, which it fills without
// changing what the pages hold, so the owner may write them meanwhile. The block must stay
// mapped until the provider is destroyed or has been asked for other pages; one unmapped
// meanwhile only ends the request.
class page_provider {
 public:
  explicit page_provider(pages advice);
  ~page_provider();  // waits for the page at hand, and drops the rest of the request
  page_provider(const page_provider&) = delete;
  page_provider& operator=(const page_provider&) = delete;

  // The pages of [from, to) (of one mapped block) are needed next, in order; those of an earlier
  // request that are not in it are no longer wanted.
  void provide(char* from, char* to);
  // The pages of the few huge pages from `from` on, up to `limit`, are needed next: work that
  // fills a block in order asks for them a huge page at a time as it goes.
  void provide_ahead(char* from, char* limit);

 private:
  struct worker;
  pages advice_;
  std::unique_ptr<worker> worker_;
};

}  // namespace storage
