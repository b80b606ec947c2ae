#include "text/textstr.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace textstr {
namespace {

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

TEST(ExtractLine, Table) {
  const std::string text = "ab\r\ncd";
  struct Case {
    std::size_t position;
    std::string line;
    std::size_t next;
  } cases[] = {
      {1, "ab", 5}, {5, "cd", 8}, {8, "", 99}, {0, "", 99}, {7, "", 99}, {3, "", 5}, {4, "\ncd", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    std::size_t next = 99;
    EXPECT_EQ(extract_line(text, c.position, next), c.line);
    EXPECT_EQ(next, c.next);
  }
  std::size_t next = 42;
  EXPECT_EQ(extract_line("", 1, next), "");
  EXPECT_EQ(next, 42u);
}

TEST(ParseReal, Table) {
  struct Case {
    std::string input;
    double expected;
  } cases[] = {
      {"2.54e1", 25.4},
      {"-0.5", -0.5},
      {"12.5x", 125},
      {"", 0},
      {"abc", 0},
      {"12x", 12},
      {"-2.5x", 25},
      {"1.5e", 15},
      {".5", 0.5},
      {"5.", 5},
      {"  +7", 7},
      {"62.992126", 62.992126},
      {"0.1", 0.1},
      {"5 ", 5},
      {" ", 0},
      {".", 0},
      {"1.2.3", 12},
      {"1e999", std::numeric_limits<double>::infinity()},
      {"-1e999", -std::numeric_limits<double>::infinity()},
      {"1e-999", 0},
      {"1234567890123456789012345678901234567890", 1234567890123456789012345678901234567890.0},
      {"12345678901234567890123456789012345678x", 12345678901234567890123456789012345678.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parse_real(c.input), c.expected);
  }
}

TEST(ParseInt, Table) {
  struct Case {
    std::string input;
    std::int32_t expected;
  } cases[] = {
      {"$1F", 31},
      {"x10", 16},
      {"X10", 16},
      {"0x1f", 31},
      {"-0X10", -16},
      {"-12.5", 12},
      {"12.5", 12},
      {"", 0},
      {"-", 0},
      {"-7x", 7},
      {"U1", 0},
      {"  42", 42},
      {"42 ", 42},
      {"+5", 5},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", 2147483647},
      {"-99999999999999999999999999999999999999", std::numeric_limits<std::int32_t>::min()},
      {"$FFFFFFFF", 2147483647},
      {"99999999999x", 2147483647},
      {"-99999999999x", 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(parse_int(c.input), c.expected);
  }
}

TEST(NumberTexts, Table) {
  EXPECT_EQ(int_to_text(0), "0");
  EXPECT_EQ(int_to_text(-42), "-42");
  EXPECT_EQ(int_to_text(std::numeric_limits<std::int32_t>::min()), "-2147483648");
  struct Case {
    int decimals;
    double value;
    std::string expected;
  } cases[] = {
      {1, 1.5, "         1.5"},         {1, 0.25, "         0.3"},
      {1, -1.25, "        -1.3"},       {1, 0, "         0.0"},
      {1, 2147.483647, "      2147.5"}, {1, 9.96, "        10.0"},
      {1, -0.01, "        -0.0"},       {0, 0.5, "           1"},
      {1, 1e15, "1000000000000000.0"},  {1, 0.000001, "         0.0"},
      {3, 0.0005, "       0.001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(real_to_text(c.decimals, c.value), c.expected);
  }
  EXPECT_EQ(blanks_to_underscores("DIP 14  x"), "DIP_14__x");
}

TEST(SignificantDigits, FixedNotation) {
  EXPECT_EQ(significant_digits_18(1.5), "1.50000000000000000");
  EXPECT_EQ(significant_digits_18(0.25), "0.250000000000000000");
  EXPECT_EQ(significant_digits_18(123456789.0), "123456789.000000000");
  EXPECT_EQ(significant_digits_18(1e20), "100000000000000000000");
  EXPECT_EQ(significant_digits_18(0.001), "0.00100000000000000002");
  EXPECT_EQ(significant_digits_18(0), "0.00000000000000000");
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

TEST(ReadTextFile, CutsAtCtrlZAndKeepsBytes) {
  const auto dir = std::filesystem::temp_directory_path() / "marvane_textstr_test";
  std::filesystem::create_directories(dir);
  const auto path = (dir / "z.txt").string();
  {
    std::ofstream f(path, std::ios::binary);
    f << "ab\r\ncd\x1a"
      << "ef";
  }
  EXPECT_EQ(read_text_file(path), "ab\r\ncd");
  EXPECT_EQ(read_text_file((dir / "missing.txt").string()), "");
  EXPECT_EQ(read_text_file(dir.string()), "");  // a directory is no file
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace textstr
