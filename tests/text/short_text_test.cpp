#include "text/short_text.hpp"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace textstr {
namespace {

// Texts on both sides of the 15 characters kept in place, with characters of every kind.
std::vector<std::string> sample_texts() {
  std::string all_bytes;
  for (int c = 0; c < 256; ++c) all_bytes.push_back(static_cast<char>(c));
  return {"",
          "U",
          "GND_TAB",
          std::string("a\0b", 3),
          std::string(14, 'x'),
          std::string(15, 'y'),
          std::string(16, 'z'),
          std::string(15, '\xFF'),
          all_bytes,
          std::string(70'000, 'q')};
}

TEST(ShortText, HoldsEveryTextWhole) {
  for (const std::string& text : sample_texts()) {
    SCOPED_TRACE(text.size());
    const short_text held(text);
    EXPECT_EQ(held.view(), text);
    EXPECT_EQ(held.size(), text.size());
    EXPECT_EQ(held.empty(), text.empty());
    EXPECT_EQ(held.str(), text);
    EXPECT_EQ(std::string_view(held.data(), held.size()), text);
    EXPECT_TRUE(held == text);
    EXPECT_TRUE(text == held);
    EXPECT_FALSE(held == text + "!");
    std::ostringstream shown;
    shown << held;
    EXPECT_EQ(shown.str(), text);
  }
  EXPECT_TRUE(short_text().empty());
  EXPECT_TRUE(short_text("U1") == "U1");
  EXPECT_TRUE(short_text("U1") == short_text("U1"));
  EXPECT_FALSE(short_text("U1") == short_text("U10"));
}

// Copies, moves and assignments between every pair of sizes (in place or in a block) leave each
// side with the text it should hold; ASan sees any block freed twice or lost.
TEST(ShortText, CopiesMovesAndAssignments) {
  const auto texts = sample_texts();
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      SCOPED_TRACE(std::to_string(a.size()) + " <- " + std::to_string(b.size()));
      short_text x(a);
      const short_text y(b);
      x = y;
      EXPECT_EQ(x.view(), b);
      EXPECT_EQ(y.view(), b);
      short_text z(a);
      z = short_text(b);
      EXPECT_EQ(z.view(), b);
      short_text w(a);
      w = std::string_view(b);
      EXPECT_EQ(w.view(), b);
      short_text moved_from(b);
      short_text moved(std::move(moved_from));
      EXPECT_EQ(moved.view(), b);
      short_text copied(moved);
      EXPECT_EQ(copied.view(), b);
      copied.swap(x);
      EXPECT_EQ(copied.view(), b);
      short_text& same = w;
      w = same;
      EXPECT_EQ(w.view(), b);
    }
  }
}

TEST(ShortText, KeepsHalfTheRoomOfAString) {
  EXPECT_EQ(sizeof(short_text), 16u);
  EXPECT_LT(sizeof(short_text), sizeof(std::string));
}

}  // namespace
}  // namespace textstr
