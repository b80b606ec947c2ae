// The storage of one model: the arenas its records come from, so that a model of millions of
// small records owns their memory and gives it back all at once when it goes.
#pragma once

#include <memory>
#include <vector>

#include "memory/arena.hpp"
#include "memory/pages.hpp"

namespace storage {

// A model holds its storage as its first member, so that the storage is made before the
// model's arrays and goes after them, and makes its arrays with `get()`. The storage owns one
// arena to which the model's new records go, and the arenas it adopted.
//
// Move-only: a moved storage takes its arenas along, so that the moved model's arrays (which
// carry their arena with them) stay valid. A model is moved, never assigned: its members are
// assigned in turn, the storage first, and its old arrays would then give their records back
// to arenas already gone.
class model_storage {
 public:
  model_storage() : model_storage(pages::advised) {}
  explicit model_storage(pages advice);
  // Takes the arenas of `other`; arrays made from `other` after that take the heap.
  model_storage(model_storage&& other) noexcept = default;
  model_storage& operator=(model_storage&&) = delete;
  model_storage(const model_storage&) = delete;
  model_storage& operator=(const model_storage&) = delete;
  ~model_storage();

  // Where new records of the model take their memory: its first arena, or the heap once the
  // storage was moved.
  allocator<std::byte> get() const {
    return allocator<std::byte>(arenas_.empty() ? nullptr : arenas_.front().get());
  }
  pages advice() const { return advice_; }
  // How the blocks taken from now on are asked of the system.
  void set_advice(pages advice);
  // Has the records added from now on fill `spare` first (see arena::take).
  void take(block spare);
  // Takes the arenas of `other` beside its own, with every record in them: the arrays moved out
  // of `other`'s model stay valid here. `other` may have been filled on another thread, which
  // must be done with it (joined) first: from then on its arenas serve this storage's thread.
  void adopt(model_storage&& other);

 private:
  pages advice_;
  std::vector<std::unique_ptr<arena>> arenas_;  // the one records are added to first
};

}  // namespace storage
