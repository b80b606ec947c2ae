/*
 * Checks the number readers and writers of text/numbers.hpp in two ways. Small tables pin exact
 * results for reals, integers, rounding, integer texts and the faults reported for bad numbers.
 * The fast line reader read_key_numbers is instead compared with the slower path of split_fields
 * and parse_int: expect_as_split runs both on one line and returns the form found. Hand-written
 * lines, generated lines and whole design files all go through that helper, and the latter two
 * tests count the lines read as numbers.
 */
#include "text/numbers.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/file_text.hpp"

namespace textstr {
namespace {

// Text that is not wholly a number falls back to the digits before the first character that cannot
// continue it, without sign or point: "12.5x" gives 125, "-2.5x" gives 25, and "1.2.3" stops at
// its second point and gives 12. With no such digits the result is 0.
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
    // The comparison is exact, so a result off by the last bit fails. Infinities compare equal to
    // themselves.
    EXPECT_EQ(parse_real(c.input), c.expected);
  }
}

// The fallback to leading digits drops the sign here too, so "-99999999999x" clamps to the upper
// limit, while a well-formed negative number of that size clamps to the lower one. "$FFFFFFFF"
// must clamp to 2147483647, not wrap round to -1.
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

// What read_key_numbers gives for the line at `from` must be what the general path gives:
// split_fields at ':', split_fields of field 2 at ' ', parse_int of each field. Returns the form.
line_form expect_as_split(std::string_view text, std::size_t from) {
  key_numbers got;
  got.value.fill(-1);  // stale values must not survive where a line has fewer numbers
  // Starts beyond the text, so a reader that accepts the line but forgets to set stop fails the
  // check against cr below.
  std::size_t stop = text.size() + 99;
  const line_form form = read_key_numbers(text, from, got, stop);
  // Nothing is compared for this form, so callers must check the returned form or count the lines
  // that were read.
  if (form == line_form::other) return form;
  const std::size_t cr = text.find(CR, from);
  const std::string_view line = text.substr(from, cr - from);
  field_list fields, words;
  split_fields(line, ':', fields);
  split_fields(fields[2], ' ', words);
  EXPECT_EQ(got.key, fields[1]);
  EXPECT_LE(stop, cr);
  EXPECT_EQ(text.find(CR, from), text.find(CR, std::min(stop, text.size())));
  if (form == line_form::numbers) {
    EXPECT_EQ(stop, cr);
    EXPECT_EQ(got.count, words.count);
    // Runs over every slot rather than up to got.count, so slots after the last number are
    // compared too and a leftover -1 shows up.
    for (int k = 1; k <= field_list::kFields; ++k) {
      EXPECT_EQ(got[k], parse_int(words[k])) << "number " << k;
    }
  }
  // The numbers alone, read from just after the colon, as split_fields at ' ' gives them.
  const auto colon = static_cast<std::size_t>(got.key.data() - text.data()) + got.key.size();
  // The colon is found by pointer subtraction, which needs got.key to be a view into text and not
  // a copy. In "k: 5 6\r" the key starts at 0 with length 1, so the colon is at 1 and reading
  // starts at the blank at 2.
  key_numbers numbers;
  // Must succeed exactly when the whole line was read as numbers; a line of form key is refused
  // here.
  EXPECT_EQ(read_plain_numbers(text, colon + 1, numbers, stop), form == line_form::numbers);
  if (form == line_form::numbers) {
    EXPECT_EQ(stop, cr);
    EXPECT_EQ(numbers.count, got.count);
    EXPECT_EQ(numbers.value, got.value);
    EXPECT_EQ(numbers.key, "");
  }
  return form;
}

// The rows show the borders between the forms: numbers needs single blanks and plain decimal
// digits with at most a minus sign up to the CR, key means only the key could be taken, and other
// means not even that.
TEST(ReadKeyNumbers, AgreesWithTheGeneralPath) {
  using enum line_form;
  struct Case {
    std::string line;
    line_form form;
  } cases[] = {
      {"    vtx: 1 -253706329 -252222424 11 0 0 0 0", numbers},
      {"    vtx: 3 500 600 13 0 0 0 0 7", numbers},
      {"  seg: 1 12 508000 0 0", numbers},
      {"  connect: 3 13 14 2 0", numbers},
      {"a_b: 1 2 3 4 5 6 7 8 9 10 11 12", numbers},
      {"k: 0 -0 00000000000000000000000012 0123456789", numbers},
      {"k: 12345678 123456789 1234567890 12345678901 -12345678901", numbers},
      {"k: 2147483647 2147483648 -2147483648 -2147483649 4294967296", numbers},
      {"k: 1234567890123456789 12345678901234567890 -99999999999999999999999", numbers},
      {"k: 18446744073709551616 9223372036854775808 00000000000000000002147483648", numbers},
      {"  pin: 12 U15.A1", key},
      {"vtx: 1  2", key},
      {"vtx: 1 2 ", key},
      {"vtx:  1", key},
      {"vtx: +1", key},
      {"vtx: 0x1F", key},
      {"vtx: $10 x10", key},
      {"vtx: 1-2", key},
      {"vtx: --1", key},
      {"vtx: - 1", key},
      {"vtx: 1.5", key},
      {"vtx:", key},
      {"vtx: ", key},
      {"vtx:1", key},
      {"vtx: 1\t2", key},
      {"vtx: 1:2", key},
      {"vtx: 1 2\n3", key},
      {"vtx: 1 \xff", key},
      {"\tvtx: 1 2", other},
      {"\n  vtx: 1 2", other},
      {"Vtx: 1", other},
      {"vtx : 1", other},
      {": 1 2", other},
      {"vtx 1 2", other},
      {"v1x: 2", other},
      {"", other},
      {"   ", other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The line is read up to its own CR, not the next line's.
    EXPECT_EQ(expect_as_split(c.line + "\r\nk: 5 6\r", 0), c.form);
    // The same line away from the text's start, with its CR as the very last byte.
    EXPECT_EQ(expect_as_split("x\r\n" + c.line + "\r", 3), c.form);
  }
  // Without a CR at the text's end nothing is read, as a line may run to the end.
  for (const std::string text : {"vtx: 1 2", "vtx: 1 2\n", "vtx: 1 2\r\n"}) {
    SCOPED_TRACE(text);
    // The last of these texts does hold a CR, but an LF follows it: what counts is the text's
    // final byte.
    EXPECT_EQ(expect_as_split(text, 0), other);
  }
  // Starting right at the text's end must read nothing.
  EXPECT_EQ(expect_as_split("k: 1\r", 5), other);
}

// Lines of random numbers of every length, some with a character or two changed at random.
TEST(ReadKeyNumbers, AgreesOnRandomLines) {
  const std::string_view changes = " -:\t\r+x$._k9";
  // The fixed seed makes every run produce the same lines, so a failure can be repeated.
  std::uint32_t state = 12345;
  auto next = [&state](std::uint32_t n) {
    state = state * 1664525U + 1013904223U;
    // The low bits of such a generator repeat after short periods, so they are dropped. The result
    // lies in 0 to n - 1, and n must not be 0.
    return (state >> 8) % n;
  };
  int read = 0;
  for (int t = 0; t < 3000; ++t) {
    std::string text = "  k:";
    for (std::uint32_t n = next(12); n > 0; --n) {
      text += next(4) == 0 ? " -" : " ";
      // One number in four gets 0 to 23 digits, the others 1 to 10. No digits leaves an empty word
      // or a bare minus, and 23 digits go beyond 64 bits.
      for (std::uint32_t d = next(4) == 0 ? next(24) : 1 + next(10); d > 0; --d) {
        text += static_cast<char>('0' + (next(3) == 0 ? 9 : next(10)));
      }
    }
    // A third of the lines get one or two changes; a CR put in this way ends the line early.
    for (std::uint32_t n = next(3) == 0 ? 1 + next(2) : 0; n > 0; --n) {
      text[next(static_cast<std::uint32_t>(text.size()))] = changes[next(changes.size())];
    }
    text += CR;
    SCOPED_TRACE(text);
    read += expect_as_split(text, 0) == line_form::numbers ? 1 : 0;
  }
  // Lines of form other pass unchecked, so this keeps the test from succeeding without having
  // compared much.
  EXPECT_GT(read, 1500);
}

// Every line of the committed fuzz inputs and of the shipped example, read where it stands.
TEST(ReadKeyNumbers, AgreesOnDesignFiles) {
  const std::filesystem::path root(MARVANE_SOURCE_DIR);
  std::vector<std::filesystem::path> files = {root / "examples" / "demo_board.fpc"};
  for (const char* dir : {"fuzz/corpus/whole_path", "fuzz/regressions/whole_path"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / dir)) {
      files.push_back(entry.path());
    }
  }
  int read = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    std::string text = read_text_file(file.string());
    // Cuts the text after its last CR, since the reader takes nothing from a text ending
    // otherwise. Without any CR, npos + 1 is 0 and the text becomes empty.
    text = text.substr(0, text.rfind(CR) + 1);
    for (std::size_t from = 0; from < text.size(); from = text.find(LF, from) + 1) {
      read += expect_as_split(text, from) == line_form::numbers ? 1 : 0;
      // Without this break, a failed search would give npos + 1, which is 0, and the loop would
      // start over for ever.
      if (text.find(LF, from) == std::string::npos) break;
    }
  }
  EXPECT_GT(read, 100);
}

// Ties go to the even neighbour: 1.5 and 2.5 both give 2, while 2.51 is no tie and gives 3.
TEST(RoundHalfEven, Table) {
  struct Case {
    long double value, expected;
  } cases[] = {{0.5L, 0},   {1.5L, 2},  {2.5L, 2},  {-0.5L, 0},   {-1.5L, -2},
               {-2.5L, -2}, {2.49L, 2}, {2.51L, 3}, {-2.51L, -3}, {7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(round_half_even(c.value), c.expected);
  }
}

TEST(IntToText, Table) {
  EXPECT_EQ(int_to_text(0), "0");
  EXPECT_EQ(int_to_text(-42), "-42");
  // The smallest value has no positive counterpart in 32 bits, so simply negating it before
  // writing the digits would overflow.
  EXPECT_EQ(int_to_text(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

}  // namespace
}  // namespace textstr

namespace textstr {
namespace {

// What reading a number finds wrong with its text: no text is no fault, the form's numbers
// within the 32-bit range none, beyond it clamped (2^31 - 1 and -2^31 are the limits), any other
// text malformed; the plain line reader counts the clamped numbers as parse_int finds them.
TEST(NumberFaultsOfTexts, Table) {
  using fault = number_fault;
  // The two readers judge the same text differently: "0x80000000" is a number too large for
  // parse_int but malformed for parse_real, and "1e400" is no fault as a real despite exceeding a
  // double's range.
  struct Case {
    std::string text;
    fault as_int, as_real;
  } cases[] = {
      {"", fault::none, fault::none},
      {"12", fault::none, fault::none},
      {"-2147483648", fault::none, fault::none},
      {"2147483647", fault::none, fault::none},
      {"2147483648", fault::clamped, fault::none},
      {"-2147483649", fault::clamped, fault::none},
      {"99999999999999999999999", fault::clamped, fault::none},
      {"0x7fffffff", fault::none, fault::malformed},
      {"0x80000000", fault::clamped, fault::malformed},
      {"1.5", fault::malformed, fault::none},
      {"1e400", fault::malformed, fault::none},
      {"nan", fault::malformed, fault::malformed},
      {"inf", fault::malformed, fault::malformed},
      {"-12abc", fault::malformed, fault::malformed},
      {"-", fault::malformed, fault::malformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fault f = fault::none;
    EXPECT_EQ(parse_int(c.text, f), parse_int(c.text));
    EXPECT_EQ(f, c.as_int);
    // Reset so that a fault from the integer reading cannot pass for one of the real reading.
    f = fault::none;
    const double real = parse_real(c.text, f);
    // The second half admits a NaN, which is not equal even to itself.
    EXPECT_TRUE(real == parse_real(c.text) || real != real);
    EXPECT_EQ(f, c.as_real);
    const std::string line = "k: 1 " + c.text + "\r";
    key_numbers plain;
    std::size_t stop = 0;
    // Texts such as "1.5" or "0x7fffffff" keep the line from being read as numbers, so only plain
    // decimal rows are checked here.
    if (read_key_numbers(line, 0, plain, stop) == line_form::numbers) {
      // The leading 1 never clamps, so the count depends on the second number alone: 2147483648
      // gives a count of 1 and the value 2147483647.
      EXPECT_EQ(plain.clamped, c.as_int == fault::clamped ? 1 : 0);
      EXPECT_EQ(plain[2], parse_int(c.text));
    }
  }
}

}  // namespace
}  // namespace textstr
