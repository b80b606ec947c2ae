// A text kept in 16 bytes, for the millions of short names a design holds (part references, pin
// names): up to 15 characters in place, a longer text in a block of its own. Half the room of a
// std::string, and no block at all for a name of 15 characters or fewer. Reads as a
// std::string_view.
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace textstr {

// Any 8-bit text, held whole; made, copied, compared and shown like a std::string. A moved-from
// one is empty. The view it gives is valid until it is changed, moved (a short text is held in
// place) or goes.
class short_text {
 public:
  short_text() noexcept { set_in_place_size(0); }
  short_text(std::string_view text) { take(text); }
  short_text(const char* text) : short_text(std::string_view(text)) {}
  short_text(const std::string& text) : short_text(std::string_view(text)) {}
  short_text(const short_text& other) {
    if (other.in_place()) {
      std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    } else {
      take(other.view());
    }
  }
  short_text(short_text&& other) noexcept {
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.set_in_place_size(0);
  }
  short_text& operator=(const short_text& other) {
    if (this != &other) short_text(other).swap(*this);
    return *this;
  }
  short_text& operator=(short_text&& other) noexcept {
    short_text(std::move(other)).swap(*this);
    return *this;
  }
  short_text& operator=(std::string_view text) {
    short_text(text).swap(*this);
    return *this;
  }
  short_text& operator=(const char* text) { return *this = std::string_view(text); }
  short_text& operator=(const std::string& text) { return *this = std::string_view(text); }
  ~short_text() {
    if (!in_place()) delete[] block();
  }

  void swap(short_text& other) noexcept {
    char held[sizeof bytes_];
    std::memcpy(held, bytes_, sizeof bytes_);
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    std::memcpy(other.bytes_, held, sizeof bytes_);
  }

  std::string_view view() const noexcept {
    if (in_place()) return {bytes_, static_cast<std::size_t>(bytes_[kTag])};
    return {block(), block_size()};
  }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  const char* data() const noexcept { return in_place() ? bytes_ : block(); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return size() == 0; }

  // Also compares two short texts, and a std::string with one, through the view of the other.
  friend bool operator==(const short_text& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const short_text& text) {
    return out << text.view();
  }

 private:
  // In place: the characters from byte 0 and their count in the last byte. In a block: the
  // block's address in bytes 0 to 7, its size in bytes 8 to 14 (lowest first) and kInBlock last.
  static constexpr std::size_t kInPlace = 15;
  static constexpr std::size_t kTag = 15;
  static constexpr char kInBlock = static_cast<char>(0xFF);

  bool in_place() const noexcept { return bytes_[kTag] != kInBlock; }
  void set_in_place_size(std::size_t n) noexcept { bytes_[kTag] = static_cast<char>(n); }
  char* block() const noexcept {
    char* at = nullptr;
    std::memcpy(&at, bytes_, sizeof at);
    return at;
  }
  std::size_t block_size() const noexcept {
    std::size_t size = 0;
    for (std::size_t k = 0; k < 7; ++k) {
      size |= static_cast<std::size_t>(static_cast<unsigned char>(bytes_[8 + k])) << (8 * k);
    }
    return size;
  }

  void take(std::string_view text) {
    if (text.size() <= kInPlace) {
      if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
      set_in_place_size(text.size());
      return;
    }
    char* const at = new char[text.size()];
    std::memcpy(at, text.data(), text.size());
    std::memcpy(bytes_, &at, sizeof at);
    for (std::size_t k = 0; k < 7; ++k) {
      bytes_[8 + k] = static_cast<char>((text.size() >> (8 * k)) & 0xFF);
    }
    bytes_[kTag] = kInBlock;
  }

  alignas(8) char bytes_[16]{};
};

}  // namespace textstr
