#include "gencad/line_fields.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace gencad_IO {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool is_digit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// The lines whose rest is a name or text with a `$` OpenBoardView refuses unquoted.
bool dollar_refused(keyword word) {
  switch (word) {
    case keyword::user:
    case keyword::drawing:
    case keyword::revision:
    case keyword::signal:
    case keyword::device:
    case keyword::part:
    case keyword::value:
    case keyword::attribute:
      return true;
    default:
      return false;
  }
}

// Reads a number of the standard form -d[.d] with at most 18 digits from `p`, up to `end` or a
// blank. Gives where it stopped, or null when the text there is not of that form.
const char* standard_number(const char* p, const char* end, number_text& out) {
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t mantissa = 0;
  const char* const whole = p;
  while (p < end && is_digit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  const auto whole_digits = static_cast<std::size_t>(p - whole);
  std::size_t decimals = 0;
  if (p < end && *p == '.') {
    const char* const fraction = ++p;
    while (p < end && is_digit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    decimals = static_cast<std::size_t>(p - fraction);
    if (decimals == 0) return nullptr;
  }
  if ((p < end && !is_blank(*p)) || whole_digits == 0 || whole_digits + decimals > 18) {
    return nullptr;
  }
  out.exact = true;
  out.decimals = static_cast<int>(decimals);
  out.mantissa =
      negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
  return p;
}

// The least mantissa of d decimals whose number a 32-bit float may not hold to its last
// decimal: below 2^k * 10^d, where 2^(k - 24) (a float's step there) is at most 10^-d, the
// nearest float is never half a step of the last decimal away.
constexpr std::array<std::int64_t, 19> kFloatSafe = [] {
  std::array<std::int64_t, 19> safe{};
  double ten = 1;  // 10^d
  for (std::size_t d = 0; d < safe.size(); ++d, ten *= 10) {
    // The most k, if any, with 2^(k - 24) <= 10^-d, that is 2^k * 10^d <= 2^24.
    double limit = 0;
    for (int k = 24; k >= 0 && limit == 0; --k) {
      const double power = static_cast<double>(std::int64_t{1} << k);
      if (power * ten <= static_cast<double>(1 << 24)) limit = power * ten;
    }
    safe[d] = static_cast<std::int64_t>(limit);
  }
  return safe;
}();

// Notes a number of more digits than a 32-bit float holds, which the strict parser reads into
// one.
void check_float(std::string_view text, std::uint32_t line, const number_text& n,
                 check_findings& findings) {
  const std::int64_t safe = kFloatSafe[static_cast<std::size_t>(n.decimals)];
  if (n.mantissa < safe && n.mantissa > -safe) return;
  const double value = n.real();
  const auto single = static_cast<float>(value);
  if (std::fabs(static_cast<double>(single) - value) * kPowersOfTen[n.decimals] <= 0.5) return;
  char shown[64];
  std::to_chars_result r{shown, {}};
  if (findings.wanted(check_kind::float_precision)) {
    r = std::to_chars(shown, shown + sizeof shown, static_cast<double>(single),
                      std::chars_format::fixed, n.decimals);
  }
  findings.add(check_kind::float_precision, line,
               {text, std::string_view(shown, static_cast<std::size_t>(r.ptr - shown))});
}

// Reads the fields of one line; see read_fields.
class field_reader {
 public:
  field_reader(const text_line& line, std::size_t pos, const line_form& form, parsed_line& out,
               check_findings& findings)
      : line_(line),
        s_(line.text),
        pos_(pos),
        form_(form),
        out_(out),
        findings_(findings),
        number_(line.number) {}

  void run() {
    bool optional = false;
    bool complete = true;
    for (const char code : form_.fields) {
      if (code == '[') {
        optional = true;
        continue;
      }
      if (!separator(code)) {
        if (!optional) missing(code);
        complete &= optional;
        break;
      }
      if (out_.count == parsed_line::kMostFields) break;
      field& f = out_.fields[out_.count++];
      f.quoted = false;
      f.escaped = false;
      if (!read(code, f)) {
        complete = false;
        if (stop_) return;
      }
    }
    out_.complete = complete && !stop_;
    rest();
  }

 private:
  keyword word() const { return form_.word; }
  std::string_view keyword_text() const { return keyword_name(form_.word); }

  void missing(char code) {
    const std::string_view role = field_role(code);
    findings_.add(check_kind::missing_field, number_,
                  {keyword_text(), role.substr(0, role.find(" (")), form_roles(form_)});
  }

  // Moves past the blank before a field; false when the line ends there (no field follows).
  // A field that runs to the end of the line may be empty: "USER " is a whole line.
  bool separator(char code) {
    if (pos_ >= s_.size()) return false;
    ++pos_;
    if (pos_ < s_.size() && !is_blank(s_[pos_])) return true;
    const std::size_t next = pos_;
    while (pos_ < s_.size() && is_blank(s_[pos_])) ++pos_;
    if (pos_ == s_.size()) {
      if (pos_ > next || code != 'r') trailing();
      return code == 'r';
    }
    if (pos_ > next) noted(check_kind::extra_blank);
    return true;
  }
  void trailing() {
    out_.trailing_blank = true;
    if (!form_.trailing_blank_read) noted(check_kind::trailing_blank);
  }

  void noted(check_kind kind) {
    if (kind == last_noted_) return;
    last_noted_ = kind;
    findings_.add(kind, number_);
  }

  // Reads a token: between double quotes, or up to the next blank.
  bool token(field& f) {
    const std::size_t start = pos_;
    if (start < s_.size() && s_[start] == '"') return quoted(f);
    pos_ = blank_from(line_, start);
    f.text = s_.substr(start, pos_ - start);
    return true;
  }
  bool quoted(field& f) {
    const std::size_t open = pos_;
    std::size_t close = open;
    do {
      close = s_.find('"', close + 1);
      if (close == std::string_view::npos) {
        findings_.add(check_kind::unclosed_quote, number_);
        f.text = s_.substr(open + 1);
        pos_ = s_.size();
        stop_ = true;
        return false;
      }
      if (s_[close - 1] == '\\') f.escaped = true;
    } while (s_[close - 1] == '\\');
    if (f.escaped) noted(check_kind::escaped_quote);
    f.quoted = true;
    f.text = s_.substr(open + 1, close - open - 1);
    pos_ = close + 1;
    if (pos_ < s_.size() && !is_blank(s_[pos_])) {
      const std::size_t end = s_.find(' ', pos_);
      findings_.add(check_kind::text_after_quote, number_, {s_.substr(pos_, end - pos_)});
      pos_ = end == std::string_view::npos ? s_.size() : end;
      return false;
    }
    return true;
  }

  // The rest of the line as one text: quoted, or as it stands without the blanks at its end.
  bool rest_text(field& f) {
    if (pos_ < s_.size() && s_[pos_] == '"') return quoted(f);
    std::size_t end = s_.size();
    while (end > pos_ && is_blank(s_[end - 1])) --end;
    f.text = s_.substr(pos_, end - pos_);
    pos_ = end;
    const std::size_t blank = f.text.find(' ');
    if (blank != std::string_view::npos) {
      findings_.add(check_kind::unquoted_blank, number_, {keyword_text(), f.text.substr(0, blank)});
    }
    if (f.text.find('$') != std::string_view::npos) {
      if (word() == keyword::route) {
        findings_.add(check_kind::dollar_in_route, number_);
      } else if (dollar_refused(word())) {
        findings_.add(check_kind::dollar_in_field, number_, {keyword_text()});
      }
    }
    return true;
  }

  bool bad_word(char code, const field& f) {
    findings_.add(check_kind::bad_word, number_, {f.text, field_role(code)});
    return false;
  }

  bool number(char code, field& f) {
    const char* const start = s_.data() + pos_;
    const char* const end = s_.data() + s_.size();
    const char* const stop = standard_number(start, end, f.number);
    if (stop != nullptr) {
      f.text = std::string_view(start, static_cast<std::size_t>(stop - start));
      pos_ += f.text.size();
      check_float(f.text, number_, f.number, findings_);
    } else if (!token(f) || f.quoted || !read_number(f.text, number_, f.number, findings_)) {
      if (!stop_) findings_.add(check_kind::bad_number, number_, {f.text});
      return false;
    }
    if (code == 'i' && (!f.number.exact || f.number.decimals != 0 || f.number.mantissa < 0)) {
      return bad_word(code, f);
    }
    return true;
  }

  bool code_word(char code, field& f) {
    if (!token(f)) return false;
    if (f.quoted) return bad_word(code, f);
    std::optional<std::int32_t> value;
    switch (code) {
      case 'M':
        value = mirror_code(f.text);
        break;
      case 'F':
        value = flip_code(f.text);
        break;
      case 'P':
        value = pad_type_code(f.text);
        break;
      case 'Y':
        value = filled_code(f.text);
        break;
      case 'I':
        if (is_insert_word(f.text)) value = 0;
        break;
      default:
        break;
    }
    if (!value) return bad_word(code, f);
    f.code = *value;
    return true;
  }

  bool layer(field& f) {
    if (!token(f)) return false;
    const layer_word l = f.quoted ? layer_word{} : read_layer(f.text);
    if (!l.valid) return bad_word('L', f);
    // The strict parser checks the index only in the layers of pads; elsewhere every reader
    // takes it as it stands.
    const bool pad_layer =
        word() == keyword::pin || word() == keyword::fid || word() == keyword::pad;
    if (l.index_not_positive && pad_layer) {
      findings_.add(check_kind::layer_index, number_, {f.text});
    }
    if (!l.has_code) findings_.add(check_kind::no_layer_code, number_, {f.text});
    f.code = l.code;
    return true;
  }

  bool unit(field& f) {
    if (!token(f)) return false;
    const unit_word u = f.quoted ? unit_word{} : read_unit(f.text);
    if (!u.valid) return bad_word('U', f);
    if (!u.takes_divisor) return true;
    field divisor;
    if (!separator('i') || !token(divisor)) {
      missing('i');
      return false;
    }
    if (divisor.quoted || !read_number(divisor.text, number_, f.number, findings_) ||
        !f.number.exact || f.number.decimals != 0 || f.number.mantissa <= 0) {
      return bad_word('i', divisor);
    }
    return true;
  }

  // A height: a bare number. The form with a unit ("1.5MM") is refused by the strict parser and
  // OpenBoardView; it is still read, as millimetres (code 1).
  bool height(field& f) {
    f.code = 0;
    if (!token(f) || f.quoted) return bad_word('h', f);
    std::string_view number = f.text;
    if (number.ends_with("MM")) {
      number.remove_suffix(2);
      f.code = 1;
    }
    if (!read_number(number, number_, f.number, findings_)) {
      findings_.add(check_kind::bad_number, number_, {f.text});
      return false;
    }
    return f.code == 1 ? bad_word('h', f) : true;
  }

  bool read(char code, field& f) {
    switch (code) {
      case 'x':
      case 'd':
      case 'i':
        return number(code, f);
      case 'L':
        return layer(f);
      case 'M':
      case 'F':
      case 'P':
      case 'Y':
      case 'I':
        return code_word(code, f);
      case 'U':
        return unit(f);
      case 'h':
        return height(f);
      case 'r':
        return rest_text(f);
      default:
        break;
    }
    if (!token(f)) return false;
    if (code == 'q' && !f.quoted) {
      findings_.add(check_kind::unquoted_text, number_, {keyword_text()});
    } else if (code == 'n' && f.quoted && f.text.find(' ') != std::string_view::npos) {
      findings_.add(check_kind::name_blank, number_, {keyword_text(), f.text});
    } else if (code == 't' && word() == keyword::type &&
               (f.text.empty() || f.text.find(' ') != std::string_view::npos)) {
      findings_.add(check_kind::type_blank, number_, {f.text});
    } else if (code == 't' && word() == keyword::attribute && out_.count == 1 && f.quoted) {
      findings_.add(check_kind::quoted_category, number_);
    }
    return true;
  }

  // What stands after the last field: nothing, the blanks some lines may end with, or more.
  void rest() {
    if (pos_ >= s_.size() || stop_) return;
    std::size_t start = pos_;
    while (start < s_.size() && is_blank(s_[start])) ++start;
    if (start == s_.size()) {
      trailing();
      return;
    }
    findings_.add(check_kind::extra_field, number_,
                  {keyword_text(), form_roles(form_), s_.substr(start)});
    out_.complete = false;
  }

  const text_line& line_;
  std::string_view s_;
  std::size_t pos_;
  const line_form& form_;
  parsed_line& out_;
  check_findings& findings_;
  std::uint32_t number_;
  bool stop_ = false;  // the line cannot be read further
  check_kind last_noted_ = check_kind::length_range;
};

}  // namespace

std::string field_text(const field& f) {
  if (!f.escaped) return std::string(f.text);
  std::string out;
  out.reserve(f.text.size());
  for (std::size_t i = 0; i < f.text.size(); ++i) {
    if (f.text[i] == '\\' && i + 1 < f.text.size() && f.text[i + 1] == '"') continue;
    out += f.text[i];
  }
  return out;
}

void read_fields(const text_line& line, std::size_t keyword_end, const line_form& form,
                 parsed_line& out, check_findings& findings) {
  out.form = &form;
  out.number = line.number;
  out.count = 0;
  out.complete = false;
  out.trailing_blank = false;
  field_reader(line, keyword_end, form, out, findings).run();
}

bool read_number(std::string_view text, std::uint32_t line, number_text& out,
                 check_findings& findings) {
  const char* const end = text.data() + text.size();
  if (standard_number(text.data(), end, out) == end) {
    check_float(text, line, out, findings);
    return true;
  }
  // Any other form: checked here, its value read by the library.
  const char* p = text.data();
  const bool negative = p < end && *p == '-';
  const bool plus = p < end && *p == '+';
  if (plus || negative) ++p;
  const char* const begin = p;
  std::size_t digits = 0;
  while (p < end && is_digit(*p)) ++p, ++digits;
  const bool point = p < end && *p == '.';
  std::size_t after_point = 0;
  if (point) {
    ++p;
    while (p < end && is_digit(*p)) ++p, ++after_point;
  }
  const bool exponent = p < end && (*p == 'e' || *p == 'E');
  if (exponent) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* const exponent_digits = p;
    while (p < end && is_digit(*p)) ++p;
    if (p == exponent_digits) return false;
  }
  if (p != end || digits + after_point == 0) return false;
  double value = 0;
  const auto r = std::from_chars(begin, end, value);
  if (r.ec != std::errc() || !std::isfinite(value)) return false;
  out.exact = false;
  out.value = negative ? -value : value;
  if (plus || exponent) findings.add(check_kind::number_form, line, {text});
  if (point && (digits == 0 || after_point == 0))
    findings.add(check_kind::bare_decimal, line, {text});
  return true;
}

}  // namespace gencad_IO
