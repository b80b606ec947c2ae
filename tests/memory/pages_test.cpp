#include "memory/pages.hpp"

#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

namespace storage {
namespace {

// Pages provided ahead are the block's own: what is written stays, whatever was asked ahead.
TEST(PageProvider, BlocksFilledWithPagesProvidedAheadHoldWhatIsWritten) {
  for (const pages advice : {pages::plain, pages::advised}) {
    block room(std::size_t{20} << 20, advice);
    ASSERT_TRUE(room.mapped());
    {
      page_provider ahead(advice);
      for (std::size_t at = 0; at < room.size(); at += kHugePage) {
        ahead.provide_ahead(room.data() + at + kHugePage, room.data() + room.size());
        std::memset(room.data() + at, static_cast<int>(at >> 21), kHugePage);
      }
      ahead.provide(room.data(), room.data() + room.size());  // all again: already there
    }
    for (std::size_t at = 0; at < room.size(); at += kHugePage) {
      EXPECT_EQ(room.data()[at + kHugePage - 1], static_cast<char>(at >> 21));
    }
  }
}

}  // namespace
}  // namespace storage
