// A buffered text sink for the design generator: lines are built in one growing buffer that is
// handed to the file in large blocks, so writing hundreds of megabytes costs no allocation per
// line. Without a file the whole text stays in the buffer (for tests).
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bench {

class text_out {
 public:
  explicit text_out(std::FILE* file = nullptr) : file_(file) { buf_.reserve(kBlock + 4096); }
  text_out(const text_out&) = delete;
  text_out& operator=(const text_out&) = delete;

  void put(std::string_view s) { buf_.append(s); }
  void put(char c) { buf_.push_back(c); }

  void put_int(std::int64_t v) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    buf_.append(digits, static_cast<std::size_t>(r.ptr - digits));
  }

  // A blank, then the number: the separator of every numeric field in the format.
  void field(std::int64_t v) {
    buf_.push_back(' ');
    put_int(v);
  }

  // A blank, then a length given in nanometres, written in mils: a whole number when it is one,
  // else six decimals, as the editor writes metric sizes in MIL footprints ("62.992126").
  void field_mil(std::int32_t length_nm) {
    const std::int64_t nm = length_nm;
    buf_.push_back(' ');
    if (nm % 25400 == 0) {
      put_int(nm / 25400);
      return;
    }
    const bool negative = nm < 0;
    const std::int64_t magnitude = negative ? -nm : nm;
    const std::int64_t micro = (magnitude * 1000000 + 12700) / 25400;  // rounded, in 1e-6 mil
    if (negative) buf_.push_back('-');
    put_int(micro / 1000000);
    buf_.push_back('.');
    char frac[8];
    std::int64_t f = micro % 1000000;
    for (int i = 5; i >= 0; --i, f /= 10) frac[i] = static_cast<char>('0' + f % 10);
    buf_.append(frac, 6);
  }

  // Ends the line the way the editor does, with CR LF.
  void eol() {
    buf_.append("\r\n", 2);
    if (file_ != nullptr && buf_.size() >= kBlock) drain();
  }

  // Hands everything buffered to the file; throws when the file refuses it.
  void drain() {
    if (file_ == nullptr || buf_.empty()) return;
    if (std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size())
      throw std::runtime_error("cannot write the design file");
    written_ += buf_.size();
    buf_.clear();
  }

  std::uint64_t bytes() const { return written_ + buf_.size(); }
  // The text not yet handed to a file: all of it when there is no file.
  const std::string& buffered() const { return buf_; }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::FILE* file_;
  std::string buf_;
  std::uint64_t written_ = 0;
};

}  // namespace bench
