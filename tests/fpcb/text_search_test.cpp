#include "fpcb/text_search.hpp"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace FpcbIO {
namespace {

// find_from, key_finder and find_last give what the plain searches of the standard library give,
// from every start, whichever character of the key they look for first; key_finder also when its
// starts go back.
TEST(TextSearch, AgreesWithThePlainSearches) {
  const std::string texts[] = {
      "",
      "pin:",
      "xpin:pin:pin",
      "  pin: 1 U1.1\r\n  pin: \"2\" 0\r\nnet: \"N\" 1\r\n",
      "aaaa\"aaa\"a\"\"",
      "name: \"name: \"nam",
  };
  const std::string keys[] = {"pin:", "pin: \"",  "net: \"", "\"", "a\"a",
                              "aa",   "name: \"", "x",       ""};
  for (const std::string_view text : texts) {
    for (const std::string_view key : keys) {
      SCOPED_TRACE(std::string(text) + " / " + std::string(key));
      key_finder finder(text, key);
      for (std::size_t from = 0; from <= text.size() + 2; ++from) {
        EXPECT_EQ(find_from(text, key, from), text.find(key, from)) << "from " << from;
        EXPECT_EQ(finder.find(from), text.find(key, from)) << "from " << from;
        EXPECT_EQ(finder.find(from / 2), text.find(key, from / 2)) << "back to " << from / 2;
      }
      EXPECT_EQ(find_last(text, key), text.rfind(key));
    }
  }
}

// The last occurrence is found across the blocks find_last reads, wherever it stands.
TEST(TextSearch, LastOccurrenceAcrossBlocks) {
  constexpr std::size_t kBlock = 1 << 16;
  const std::string key = "pin: \"";
  for (const std::size_t size : {kBlock - 1, kBlock, 3 * kBlock + 5}) {
    for (const std::size_t at : {std::size_t{0}, size - kBlock - 3, size - kBlock, size - 6}) {
      if (at > size - key.size()) continue;
      SCOPED_TRACE(std::to_string(size) + " at " + std::to_string(at));
      std::string text(size, 'p');
      text.replace(at, key.size(), key);
      EXPECT_EQ(find_last(text, key), at);
      if (at > 0) {
        text.replace(0, key.size(), key);  // an earlier one changes nothing
        EXPECT_EQ(find_last(text, key), at);
      }
    }
  }
}

}  // namespace
}  // namespace FpcbIO
