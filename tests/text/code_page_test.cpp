#include "text/code_page.hpp"

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace textstr {
namespace {

// Names in the code pages designs come in, read as their designers wrote them; UTF-8 and ASCII
// as they are; what a code page leaves undefined as U+FFFD, the rest of the text still read.
TEST(CodePage, ReadsNamesInTheirCodePage) {
  struct Case {
    const char* page;
    std::string text, utf8;
  } cases[] = {
      {"windows-1251",
       "\xca\xd3"
       "202\xcd(rus)",
       "\u041a\u0423"
       "202\u041d(rus)"},
      {"WINDOWS-1251",
       "\x98"
       "A\x98",
       "\ufffd"
       "A\ufffd"},  // 0x98 is undefined
      {"windows-1252", "caf\xe9 \x80", "caf\u00e9 \u20ac"},
      {"windows-1252", "\x81", "\ufffd"},
      {"windows-1250", "\x8a", "\u0160"},
      {"windows-1253", "\xc1", "\u0391"},
      {"windows-1258", "\xd0", "\u0110"},
      {"cp866", "\x80\xe0", "\u0410\u0440"},
      {"koi8-r", "\xeb\xd5", "\u041a\u0443"},
      {"utf-8", "\xd0\x9a", "\u041a"},
      {"utf-8",
       "a\xff"
       "b\xd0",
       "a\ufffd"
       "b\ufffd"},  // a byte no character begins with, one cut
      {"windows-1251", "ASCII only", "ASCII only"},
      {"windows-1251", "caf\xc3\xa9", "caf\u00e9"},  // UTF-8 already
      {"windows-1251", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.page) + ": " + c.text);
    const code_page page(c.page);
    EXPECT_EQ(page.to_utf8(c.text), c.utf8);
    EXPECT_TRUE(is_utf8(page.to_utf8(c.text)));
  }
}

TEST(CodePage, RefusesWhatCannotHoldNames) {
  for (const char* name : {"no-such-page", "", "UTF-16"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(code_page{name}, std::invalid_argument);
  }
  try {
    code_page("bogus");
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("unknown code page 'bogus'"), std::string::npos);
  }
}

// Every byte of a long text that is not UTF-8, undefined ones too, in one pass; threads may
// share a code page.
TEST(CodePage, LongTextsAndThreads) {
  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  std::string text;
  for (int i = 0; i < 4000; ++i) text += every_byte;
  const code_page page("windows-1251");
  const std::string once = page.to_utf8(every_byte);
  std::vector<std::thread> threads;
  std::vector<std::string> results(4);
  for (auto& result : results) {
    threads.emplace_back([&page, &text, &result] { result = page.to_utf8(text); });
  }
  for (auto& t : threads) t.join();
  std::string expected;
  for (int i = 0; i < 4000; ++i) expected += once;
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

TEST(Utf8, CharactersAndTheirLengths) {
  EXPECT_EQ(utf8_character(""), std::make_pair(char32_t{0}, std::size_t{0}));
  EXPECT_EQ(utf8_character("A"), std::make_pair(char32_t{'A'}, std::size_t{1}));
  EXPECT_EQ(utf8_character("\u041a!"), std::make_pair(char32_t{0x41A}, std::size_t{2}));
  EXPECT_EQ(utf8_character("\u20ac"), std::make_pair(char32_t{0x20AC}, std::size_t{3}));
  EXPECT_EQ(utf8_character("\U0001F600"), std::make_pair(char32_t{0x1F600}, std::size_t{4}));
  EXPECT_EQ(utf8_character("\xc0\x80"), std::make_pair(char32_t{0xFFFD}, std::size_t{1}));
  EXPECT_EQ(utf8_character("\xed\xa0\x80"), std::make_pair(char32_t{0xFFFD}, std::size_t{1}));
}

}  // namespace
}  // namespace textstr
