/*
 * Tests two number formatters against fixed texts, one with set decimals padded to a width, the
 * other with 18 significant digits.
 */
#include "gencad/decimal.hpp"

#include <string>

#include <gtest/gtest.h>

namespace gencad_IO {
namespace {

// Results are padded to 12 characters and longer ones kept whole; halves go away from zero, so
// 0.25 gives 0.3.
TEST(RealToText, Table) {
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
}

// Leading zeros do not count as digits, so 0.25 has 18 decimals and 1.5 has 17.
TEST(SignificantDigits, FixedNotation) {
  EXPECT_EQ(significant_digits_18(1.5), "1.50000000000000000");
  EXPECT_EQ(significant_digits_18(0.25), "0.250000000000000000");
  EXPECT_EQ(significant_digits_18(123456789.0), "123456789.000000000");
  EXPECT_EQ(significant_digits_18(1e20), "100000000000000000000");
  EXPECT_EQ(significant_digits_18(0.001), "0.00100000000000000002");
  EXPECT_EQ(significant_digits_18(0), "0.00000000000000000");
}

}  // namespace
}  // namespace gencad_IO
