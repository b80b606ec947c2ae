#include "app/console.hpp"

#include <unistd.h>
#include <array>
#include <cstdlib>
#include <string>

namespace console {

namespace {

// Console colour bits are blue 1, green 2, red 4; terminal colour numbers are red 1, green 2,
// blue 4.
constexpr int terminal_colour(int bits) {
  return ((bits & 4) ? 1 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 4 : 0);
}

std::string make_sequence(int attribute) {
  if (attribute == kRestore) return "\x1b[0m";
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x0F;
  const int fg_code = ((fg & 8) ? 90 : 30) + terminal_colour(fg & 7);
  const int bg_code = ((bg & 8) ? 100 : 40) + terminal_colour(bg & 7);
  return "\x1b[0;" + std::to_string(fg_code) + ";" + std::to_string(bg_code) + "m";
}

const std::array<std::string, 256>& sequences() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> t;
    for (int a = 0; a < 256; ++a) t[static_cast<std::size_t>(a)] = make_sequence(a);
    return t;
  }();
  return table;
}

}  // namespace

std::string_view colour_sequence(int attribute) {
  return sequences()[static_cast<std::size_t>(attribute & 0xFF)];
}

void Console::emit_colour() {
  if (wanted_ == shown_) return;
  if (colours_) out_ << colour_sequence(wanted_);
  shown_ = wanted_;
}

bool colours_wanted(int fd) {
  const char* no_color = std::getenv("NO_COLOR");
  if (no_color != nullptr && no_color[0] != '\0') return false;
  return ::isatty(fd) == 1;
}

}  // namespace console
