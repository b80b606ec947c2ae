/*
 * Runs the text helpers over tables of inputs and expected results. Each table test loops over its
 * cases and puts the current input or start into SCOPED_TRACE, so a failure names its row. The
 * splitting test reuses one list for its rows, and the line extraction test presets the next
 * position with a marker, so stale fields and untouched outputs show too.
 */
#include "text/textstr.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace textstr {
namespace {

// CR and LF count as blanks here: a leading run vanishes, while a trailing one leaves a single
// space, so "\tx\r" gives "x ".
TEST(CollapseBlanks, Table) {
  struct Case {
    std::string input, expected;
  } cases[] = {
      {"  part:  U1  ", "part: U1 "},
      {"  a   b  ", "a b "},
      {"   ", ""},
      {"", ""},
      {"a\tb", "a b"},
      {"\tx\r", "x "},
      {"a\r\nb", "a b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(collapse_blanks(c.input), c.expected);
  }
}

TEST(SplitFields, Table) {
  struct Case {
    std::string input;
    char separator;
    int count;
    std::vector<std::string> fields;  // fields 1 to 10
  } cases[] = {
      {"a::b", ':', 3, {"a", "", "b"}},
      {":a", ':', 2, {"", "a"}},
      {"a:", ':', 2, {"a", ""}},
      {"", ':', 1, {}},
      {"key: ", ':', 2, {"key", ""}},
      {"\tx\r", ' ', 2, {"x", ""}},
      {"net: \"GND\" 3 1 0 0 0 0 1", '"', 3, {"net:", "GND", "3 1 0 0 0 0 1"}},
      {"3 1 0 0 0 0 1", ' ', 7, {"3", "1", "0", "0", "0", "0", "1"}},
      {"0:1:2:3:4:5:6:7:8:9:10:11:12", ':', 13, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
      {"  a  :  b  ", ':', 2, {"a", "b"}},
      {"x: ", ' ', 2, {"x:", ""}},
      {"    vtx: 1 -2 3", ':', 2, {"vtx", "1 -2 3"}},
      {"\t vtx: 1 -2 3", ' ', 4, {"vtx:", "1", "-2", "3"}},
      {"    vtx: 1  -2\t3", ' ', 4, {"vtx:", "1", "-2", "3"}},
  };
  // Fields left over from the thirteen-field row would fail the two-field row after it, which
  // expects fields 3 to 10 empty.
  field_list f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    split_fields(c.input, c.separator, f);
    EXPECT_EQ(f.count, c.count);
    for (int k = 1; k <= 10; ++k) {
      std::string want = static_cast<std::size_t>(k) <= c.fields.size() ? c.fields[k - 1] : "";
      EXPECT_EQ(f[k], want) << "field " << k;
    }
  }
}

// The text has 6 characters: the line from 4 runs to the end and gives 7, one past the size, while
// starts 6 and 7 find no line. A lone LF ends nothing, so start 3 yields it with the rest.
TEST(ExtractLine, Table) {
  const std::string text = "ab\r\ncd";
  constexpr std::size_t kNone = std::string_view::npos;
  struct Case {
    std::size_t line_start;
    std::string line;
    std::size_t next_line_start;  // 99: left unchanged
  } cases[] = {
      {0, "ab", 4},    {4, "cd", 7}, {6, "", 99},    {7, "", 99},
      {kNone, "", 99}, {2, "", 4},   {3, "\ncd", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line_start);
    std::size_t next = 99;
    EXPECT_EQ(extract_line(text, c.line_start, next), c.line);
    EXPECT_EQ(next, c.next_line_start);
  }
  std::size_t next = 42;
  EXPECT_EQ(extract_line("", 0, next), "");
  EXPECT_EQ(next, 42u);
}

TEST(LineEnds, Table) {
  struct Case {
    std::string input, expected;
  } cases[] = {
      {"a\r\nb", "a\r\nb"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\rb\r", "a\r\nb\r\n"},
      {"a\n\r\nb", "a\r\n\r\nb"},
      {"a\r\rb", "a\r\n\r\nb"},
      {"\n", "\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(normalize_line_ends(c.input), c.expected);
  }
  // A lone line end is found wherever it stands in a long text, also where the text is checked
  // in pieces: at the end of one piece, at the start of the next, and on the last character.
  const std::string lines(3 * 4096, 'x');
  // With pieces of 4096, position 4095 ends the first, 4096 begins the second and 8191 ends it.
  for (std::size_t at :
       {std::size_t{4095}, std::size_t{4096}, std::size_t{8191}, lines.size() - 1}) {
    for (char lone : {LF, CR}) {
      SCOPED_TRACE(at);
      std::string input = lines, expected = lines;
      input[at] = lone;
      expected.replace(at, 1, "\r\n");
      EXPECT_EQ(normalize_line_ends(input), expected);
    }
  }
}

TEST(BlanksToUnderscores, EveryBlank) {
  EXPECT_EQ(blanks_to_underscores("DIP 14  x"), "DIP_14__x");
}

}  // namespace
}  // namespace textstr
