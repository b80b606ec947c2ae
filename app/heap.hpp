// Preparing the process's heap for one conversion. A conversion builds two models of millions of
// small records, and on this kind of machine much of its time went to the kernel handing out
// fresh pages: one fault per 4 KB page, and clearing every page before first use.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

namespace heap {

// Sets the heap up for a run that will hold about `expected` bytes at once: room for them is
// reserved in one piece and advised for huge pages, every block comes from that room,
// freed room stays with the process for reuse, and freed blocks merge at once. Only advice and
// tuning: where the C library or the system does not take it, nothing changes. Call before the heap
// has grown, once. Returns the room reserved: its start and size, or a size of 0 when there is
// none.
struct room {
  char* start = nullptr;
  std::size_t size = 0;
};
room prepare_for(std::size_t expected);

// For the lifetime of this object, a second thread has the system provide and clear the pages of
// the first `filled` bytes of the room, in address order, the order in which the heap hands the
// room out: much of the clearing then runs beside the conversion instead of inside its reads and
// allocations. Pages provided stay with the process, so `filled` should not exceed what the run
// will use.
class prefault {
 public:
  prefault(room reserved, std::size_t filled);
  ~prefault();  // stops the thread and waits for it
  prefault(const prefault&) = delete;
  prefault& operator=(const prefault&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread filler_;
};

}  // namespace heap
