#include "memory/given_back.hpp"

#include <unistd.h>
#include <cstddef>
#include <cstring>

#include <gtest/gtest.h>

#include "memory/pages.hpp"

namespace storage {
namespace {

// The pages wholly inside the range go back and read as zeros; the bytes around them, in the
// pages only partly inside, stay; what is written afterwards stays too.
TEST(GiveBackPages, OnlyWholePagesInsideGoBack) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  block room(64 * page + (std::size_t{1} << 20), pages::advised);
  ASSERT_TRUE(room.mapped());
  std::memset(room.data(), 'x', room.size());
  const std::size_t from = page / 2, to = 40 * page + 77;
  give_back_pages(room.data() + from, to - from);
  EXPECT_EQ(room.data()[from - 1], 'x');
  EXPECT_EQ(room.data()[from], 'x');  // in the first page, partly inside
  EXPECT_EQ(room.data()[page], '\0');
  EXPECT_EQ(room.data()[40 * page - 1], '\0');  // in the last page wholly inside
  EXPECT_EQ(room.data()[40 * page], 'x');       // in the page partly inside
  room.data()[page] = 'y';
  EXPECT_EQ(room.data()[page], 'y');
  give_back_pages(room.data() + 10, 100);  // no whole page: nothing goes
  EXPECT_EQ(room.data()[10], 'x');
}

}  // namespace
}  // namespace storage
