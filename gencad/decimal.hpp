// Decimal texts of reals for the GenCAD values: the digits of a double's decimal expansion,
// then rounded as a decimal, so that the text never depends on the floating-point environment.
#pragma once

#include <string>
#include <string_view>

namespace gencad_IO {

// `value` in fixed-point with `decimals` digits after the point, rounded half away from zero on
// its 18-significant-digit decimal expansion, right-aligned in 12 characters.
std::string real_to_text(int decimals, double value);

// Rounds a non-negative decimal text in fixed notation ("123.4567", "7") to `decimals` digits
// after the point, a first dropped digit of 5 or more rounding the magnitude up. Appends the
// result to `out`; with 0 decimals no point is written.
void append_rounded_decimal(std::string& out, std::string_view fixed, int decimals);

// The decimal expansion of a finite non-negative double to 18 significant digits, in fixed
// notation.
std::string significant_digits_18(double magnitude);

}  // namespace gencad_IO
