// Giving the memory of a part of a block back to the system while the rest of it is still in
// use: a text is read once, and the pages of what was read past are needed no more.
#pragma once

#include <cstddef>

namespace storage {

// Gives the pages that lie wholly inside [from, from + size) back to the system. The memory must
// be private memory of this process (a block's, the heap's) whose bytes there are needed no
// more: they may read as zeros from then on, and what is written there later is kept. Bytes of
// pages only partly inside the range are kept as they are.
void give_back_pages(const char* from, std::size_t size) noexcept;

}  // namespace storage
