/*
 * Turns a double into decimal text in two stages: std::to_chars gives the digits, and rounding to
 * the wanted number of decimals then works on the characters, carrying by hand. real_to_text joins
 * both stages and adds sign and padding. The rounding stage takes unsigned text, so a caller
 * writes any minus sign before calling it.
 */
#include "gencad/decimal.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace gencad_IO {

std::string significant_digits_18(double magnitude) {
  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
  std::string_view sci(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = sci.find('e');
  if (e == std::string_view::npos) return std::string(sci);  // inf or nan
  int exponent = 0;
  // from_chars accepts a minus sign but no plus, so a '+' must be skipped or the exponent would
  // stay 0.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                  exponent);
  std::string mantissa;  // the 18 digits without the point
  for (char c : sci.substr(0, e)) {
    if (c != '.') mantissa.push_back(c);
  }
  std::string out;
  if (exponent < 0) {
    out = "0.";
    // 0.05 has exponent -2, so one zero goes between the point and the 18 digits.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += mantissa;
  } else if (static_cast<std::size_t>(exponent) + 1 >= mantissa.size()) {
    out = mantissa;
    out.append(static_cast<std::size_t>(exponent) + 1 - mantissa.size(), '0');
  } else {
    out = mantissa.substr(0, static_cast<std::size_t>(exponent) + 1);
    out += '.';
    out += mantissa.substr(static_cast<std::size_t>(exponent) + 1);
  }
  return out;
}

void append_rounded_decimal(std::string& out, std::string_view fixed, int decimals) {
  const std::size_t point = fixed.find('.');
  std::string_view whole = fixed.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : fixed.substr(point + 1);
  if (whole.empty()) whole = "0";
  const auto keep = static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
  std::string digits(whole);
  for (std::size_t k = 0; k < keep; ++k) digits.push_back(k < fraction.size() ? fraction[k] : '0');
  // Only the first dropped digit decides: 2.675 to 2 decimals keeps 267, sees the 5 and becomes
  // 268, written 2.68.
  if (keep < fraction.size() && fraction[keep] >= '5') {
    bool carry = true;
    for (std::size_t k = digits.size(); carry && k > 0; --k) {
      char& d = digits[k - 1];
      carry = d == '9';
      d = carry ? '0' : static_cast<char>(d + 1);
    }
    if (carry) digits.insert(digits.begin(), '1');  // 99.96 becomes 100.0
  }
  // Taken after the carry, since an inserted 1 lengthens the whole part and not the decimals.
  const std::size_t whole_size = digits.size() - keep;
  out.append(digits, 0, whole_size);
  if (keep > 0) {
    out.push_back('.');
    out.append(digits, whole_size, keep);
  }
}

std::string real_to_text(int decimals, double value) {
  std::string body;
  // The sign is that of the unrounded value: -0.04 with 1 decimal gives -0.0, while a negative
  // zero gets no sign.
  if (std::signbit(value) && value != 0.0) body.push_back('-');
  if (!std::isfinite(value)) {
    body += std::isnan(value) ? "NAN" : "INF";
  } else {
    append_rounded_decimal(body, significant_digits_18(std::fabs(value)), decimals);
  }
  if (body.size() >= 12) return body;
  return std::string(12 - body.size(), ' ') + body;
}

}  // namespace gencad_IO
