// Preparing the process's heap for one conversion. A conversion builds two models of millions of
// small records, and on this kind of machine a large share of its time went to the kernel
// handing out fresh 4 KB pages one fault at a time. Backing the heap with transparent huge pages
// cuts those faults 512-fold.
#pragma once

#include <cstddef>

namespace heap {

// Sets the heap up for a run that will hold about `expected` bytes at once: room for them is
// reserved in one piece and advised for huge pages, blocks up to 32 MB come from that room, and
// freed room stays with the process for reuse. Only advice and tuning: where the C library or
// the system does not take it, nothing changes. Call before the heap has grown, once.
void prepare_for(std::size_t expected);

}  // namespace heap
