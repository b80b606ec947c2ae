/*
 * Checks the helpers that turn single values into GenCAD text: lengths, heights, outline elements,
 * layer and shape codes, and names. Nearly all of it is tables of input and expected text run
 * through one loop, with the input shown by SCOPED_TRACE on failure. The exception is the length
 * test that runs two methods against each other over a wide range of values. Lengths come in as
 * 32-bit nanometres, and a length_scale set by select_units decides the divisor and the number of
 * decimals.
 */
#include "gencad/gencad_values.hpp"

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace gencad_IO {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Unknown units leave the scale as constructed, which writes whole nanometres.
length_scale scale_of(const std::string& units) {
  length_scale scale;
  select_units(scale, units);
  return scale;
}

TEST(LengthText, Table) {
  // THOU has three decimals, MM five, INCH six and MM100 two. Exact halves round away from zero:
  // 1250 nm is 0.125 in MM100 and gives 0.13. A negative length that rounds to zero keeps its
  // sign, so -1 nm in THOU is "-0.000".
  struct Case {
    std::string units;
    std::int32_t nm;
    std::string expected;
  } cases[] = {
      {"THOU", 25400, "1.000"},
      {"THOU", 12700, "0.500"},
      {"THOU", 10000, "0.394"},
      {"THOU", 254000, "10.000"},
      {"THOU", -38100, "-1.500"},
      {"THOU", 0, "0.000"},
      {"THOU", 1, "0.000"},
      {"THOU", 13, "0.001"},  // 12.7 nm is half a step
      {"THOU", 12, "0.000"},
      {"THOU", -1, "-0.000"},
      {"THOU", -13, "-0.001"},
      {"THOU", kMax, "84546.600"},
      {"THOU", kMin, "-84546.600"},
      {"MM", 1500000, "1.50000"},
      {"MM", 5, "0.00001"},
      {"MM", -5, "-0.00001"},
      {"MM", kMin, "-2147.48365"},
      {"INCH", 25400, "0.001000"},
      {"INCH", kMax, "84.546600"},
      {"INCH", -12700, "-0.000500"},
      {"MM100", 12345, "1.23"},
      {"MM100", 50, "0.01"},
      {"MM100", 1250, "0.13"},
      {"MM100", 3750, "0.38"},
      {"MM100", -49, "-0.00"},
      // No unit chosen: whole nanometres.
      {"thou", 25400, "25400"},
      {"THOU ", -7, "-7"},
      {"", kMin, "-2147483648"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units + " " + std::to_string(c.nm));
    EXPECT_EQ(length_text(scale_of(c.units), c.nm), c.expected);
  }
}

TEST(SelectUnits, UnknownTextKeepsTheChosenScale) {
  length_scale scale;
  select_units(scale, "MM");
  // Units must match exactly: lower case, a blank before or after, or a longer word is no match,
  // and neither is an empty text. Were one of them to reset the scale, the next check would see
  // 1500000 instead of 1.50000.
  for (const char* units : {"mm", "THOU ", " INCH", "MM1000", ""}) select_units(scale, units);
  EXPECT_EQ(length_text(scale, 1500000), "1.50000");
  select_units(scale, "THOU");
  EXPECT_EQ(length_text(scale, 25400), "1.000");
}

// The integer method for thousandths must give the text of the division method for every
// 32-bit length: whole thousandths and the half steps around them, both signs, the limits,
// and a large random sample.
TEST(LengthText, ExactThouAgreesWithDivision) {
  std::string exact, divided;
  int mismatches = 0;
  // Takes 64 bits because the loops below step past the 32-bit limits; such values are dropped
  // before the narrowing.
  auto check = [&](std::int64_t wide) {
    if (wide < kMin || wide > kMax) return;
    const auto nm = static_cast<std::int32_t>(wide);
    // Both methods append, so the strings are emptied for each value; reusing them also saves an
    // allocation per call.
    exact.clear();
    divided.clear();
    append_thou_exact(exact, nm);
    append_length_by_division(divided, 25400.0, 3, nm);
    // Counts all mismatches but prints the first ten, so that a broken method does not flood the
    // log.
    if (exact != divided && ++mismatches <= 10) {
      ADD_FAILURE() << nm << ": exact " << exact << ", by division " << divided;
    }
  };
  // Every whole thou, with the nanometres around it and around its half steps (+-12.7 nm).
  for (std::int64_t thou = -84547; thou <= 84547; ++thou) {
    for (std::int64_t offset : {-14, -13, -12, -1, 0, 1, 12, 13, 14}) check(thou * 25400 + offset);
  }
  // Every half step of a thousandth (12.7 nm + k * 25.4 nm) near zero and near both limits.
  auto half_steps = [&](std::int64_t from_step, std::int64_t count) {
    for (std::int64_t k = from_step; k < from_step + count; ++k) {
      // Counted in tenths to stay in integers: k = 0 gives 127, that is 12.7 nm, and k = 1 gives
      // 381, that is 38.1 nm.
      const std::int64_t tenths = 127 + 254 * k;  // the half step in tenths of a nm
      // Rounds down to a whole nanometre. With the next one up this gives the two lengths on
      // either side of the half step, 12 and 13 for k = 0, which must round to different
      // thousandths.
      const std::int64_t below = tenths >= 0 ? tenths / 10 : -((-tenths + 9) / 10);
      for (std::int64_t nm : {below, below + 1}) {
        check(nm);
        check(-nm);
      }
    }
  };
  half_steps(0, 100000);
  // The last step, k = 84546600, lies at 2147483652.7 nm, just beyond the largest length, so the
  // range is covered to its end.
  half_steps(84546601 - 100000, 100001);
  for (std::int64_t d = 0; d < 1000; ++d) {
    check(kMax - d);
    check(kMin + d);
  }
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::int32_t> any(kMin, kMax);
  for (int i = 0; i < 1000000; ++i) check(any(random));
  EXPECT_EQ(mismatches, 0);
}

TEST(HeightText, Table) {
  // Heights are millimetres with one decimal, set to the right in twelve columns, whatever unit
  // the design uses: 2540000 nm is 2.54 and gives 2.5.
  struct Case {
    std::int32_t nm;
    std::string expected;
  } cases[] = {
      {1500000, "         1.5"},
      {2540000, "         2.5"},
      {1, "         0.0"},
      {kMax, "      2147.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nm);
    EXPECT_EQ(height_text(c.nm), c.expected);
  }
}

TEST(GeometryText, Table) {
  using CadTypes::Geotype;
  // The numbers an element does not use are set to something other than zero where possible, so
  // that writing one by mistake would show. Unknown kinds, here 0 and 1005, give an empty text.
  struct Case {
    Geotype g;
    std::string expected;
  } cases[] = {
      {{CadTypes::kLine, 0, 0, 254000, 0, 99, 99}, "LINE 0.000 0.000 10.000 0.000"},
      {{CadTypes::kArc, 25400, 0, 0, 25400, 0, 0}, "ARC 1.000 0.000 0.000 1.000 0.000 0.000"},
      {{CadTypes::kCircle, 0, 0, 12700, 5, 6, 7}, "CIRCLE 0.000 0.000 0.500"},
      {{CadTypes::kRectangle, -25400, -25400, 50800, 25400, 1, 1},
       "RECTANGLE -1.000 -1.000 2.000 1.000"},
      {{0, 1, 2, 3, 4, 5, 6}, ""},
      {{1005, 1, 2, 3, 4, 5, 6}, ""},
  };
  const length_scale thou = scale_of("THOU");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(geometry_text(thou, c.g), c.expected);
  }
}

TEST(CodeNames, LayerTable) {
  // Codes 1 to 9 have fixed names and 10 is plain INNER. From 100 the name is GROUND with code -
  // 100, from 200 POWER with code - 200; everything else is INNER with code - 10, also below 1.
  // The smallest code gives -2147483658, which does not fit in 32 bits.
  struct Case {
    std::int32_t code;
    std::string expected;
  } cases[] = {
      {1, "TOP"},
      {2, "BOTTOM"},
      {3, "ALL"},
      {4, "SILKSCREEN_TOP"},
      {5, "SILKSCREEN_BOTTOM"},
      {6, "SOLDERMASK_TOP"},
      {7, "SOLDERMASK_BOTTOM"},
      {8, "SOLDERPASTE_TOP"},
      {9, "SOLDERPASTE_BOTTOM"},
      {10, "INNER"},
      {11, "INNER1"},
      {99, "INNER89"},
      {0, "INNER-10"},
      {-1, "INNER-11"},
      {kMin, "INNER-2147483658"},
      {100, "GROUND0"},
      {150, "GROUND50"},
      {199, "GROUND99"},
      {200, "POWER0"},
      {205, "POWER5"},
      {kMax, "POWER2147483447"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(layer_name(c.code), c.expected);
  }
}

TEST(CodeNames, ShapeMirrorFlipTables) {
  // The position in the list is the code. Codes 0 and 10 stand just outside the named range and
  // give an empty text; -1 cannot be an index and is checked separately.
  const std::vector<std::string> shapes = {"",        "FINGER",      "ROUND",   "ANNULAR",
                                           "BULLET",  "RECTANGULAR", "HEXAGON", "OCTAGON",
                                           "POLYGON", "UNKNOWN",     ""};
  for (std::int32_t code = 0; code <= 10; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(pad_shape_name(code), shapes[static_cast<std::size_t>(code)]);
  }
  EXPECT_EQ(pad_shape_name(-1), "");
  // Code 0 is written as the digit 0, while a code without a name gives an empty text.
  struct Case {
    std::int32_t code;
    std::string mirror, flip;
  } cases[] = {
      {0, "0", "0"}, {1, "MIRRORX", "FLIP"}, {2, "MIRRORY", ""}, {3, "", ""}, {-1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(mirror_name(c.code), c.mirror);
    EXPECT_EQ(flip_name(c.code), c.flip);
  }
}

TEST(Names, QuotedWhenEmptyOrHoldingBlanksOrQuotes) {
  // A text already enclosed in quotes, with any inner ones escaped, is kept as it is by both
  // functions. A lone double quote does not count as enclosed and is escaped. Backslashes are not
  // doubled, so paths stay readable.
  struct Case {
    std::string text, name, quoted;  // append_name, append_quoted
  } cases[] = {
      {"U1", "U1", "\"U1\""},
      {"", "\"\"", "\"\""},
      {"100 nF_0805", "\"100 nF_0805\"", "\"100 nF_0805\""},
      {"a\"b", "\"a\\\"b\"", "\"a\\\"b\""},
      {"\"", "\"\\\"\"", "\"\\\"\""},
      {"\"\"", "\"\"", "\"\""},
      {"\"Username\"", "\"Username\"", "\"Username\""},
      {"\"a b\"", "\"a b\"", "\"a b\""},
      {"x\"", "\"x\\\"\"", "\"x\\\"\""},
      {"C:\\demo\\b.fpc", "C:\\demo\\b.fpc", "\"C:\\demo\\b.fpc\""},
      {"\"a\\\"b\"", "\"a\\\"b\"", "\"a\\\"b\""},  // already escaped: kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string name, quoted;
    append_name(name, c.text);
    append_quoted(quoted, c.text);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(quoted, c.quoted);
  }
}

// Whatever a name holds, its field is one GenCAD text: printable ASCII (and, outside strict
// output, bytes from 128 up), blanks and double quotes only where a quoted field allows them.
TEST(Names, EveryFieldIsValidGencadText) {
  using namespace name_change;
  // A final backslash matters just inside quotes, where it would escape the closing one, so it
  // becomes a question mark there. Escaping an inner quote is no change, but replacing it by a
  // single one in strict output is. The token form turns blanks into underscores in strict output
  // alone.
  struct Case {
    std::string text;
    field_form form;
    std::string field;
    // Bits of name_change joined together, 0 when the field still says what the text said.
    unsigned changes;
  } cases[] = {
      {"R 1\\", {}, "\"R 1?\"", final_backslash},
      {"R1\\", {}, "R1\\", 0},  // unquoted, the backslash ends nothing
      {"\"R\" \"1\"", {}, "\"R\\\" \\\"1\"", 0},
      {"\"a\" \"b\"", {.strict = true, .quoted = true}, "\"a' 'b\"", double_quotes},
      {"R\"1 2", {.strict = true}, "\"R'1 2\"", double_quotes},
      {"R\"1 2", {.strict = true, .token = true}, "R'1_2", double_quotes | blanks},
      {"R 1", {.token = true}, "\"R 1\"", 0},
      {"\"x\\\"", {}, "\"x?\"", final_backslash},
      {"a\nb\rc\td", {}, "a?b?c?d", control_bytes},
      {std::string("N\0L", 3), {}, "N?L", control_bytes},
      {"a\x7f b", {}, "\"a? b\"", control_bytes},
      {"\xc4\xd6", {}, "\xc4\xd6", 0},
      {"\xc4\xd6", {.strict = true}, "??", high_bytes},
      {"\"\xc4 \x01\\\"",
       {.strict = true},
       "\"? ??\"",
       high_bytes | control_bytes | final_backslash},
      {"plain", {.strict = true, .quoted = true}, "\"plain\"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts with some text to show that append_field adds to the string and leaves what was there
    // alone.
    std::string out = "X ";
    EXPECT_EQ(append_field(out, c.text, c.form), c.changes);
    EXPECT_EQ(out, "X " + c.field);
  }
}

}  // namespace
}  // namespace gencad_IO
