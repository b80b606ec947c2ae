#include "app/console.hpp"

#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "text/code_page.hpp"
#include "text/control_bytes.hpp"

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
  // Appended piece by piece: gcc 12 at -O3 takes `"literal" + std::string&&` for overlapping
  // copies (-Wrestrict) where it inlines them.
  std::string sequence = "\x1b[0;";
  sequence += std::to_string(fg_code);
  // A black background is left to the terminal, so that light terminals stay readable.
  if (bg != 0) {
    sequence += ';';
    sequence += std::to_string(((bg & 8) ? 100 : 40) + terminal_colour(bg & 7));
  }
  sequence += 'm';
  return sequence;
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

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text[0]);
    std::size_t n = textstr::utf8_length(text);
    if (n == 2 && byte == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F) {
      textstr::append_hex_escape(out, byte);  // U+0080 to U+009F: the C1 controls
      textstr::append_hex_escape(out, static_cast<unsigned char>(text[1]));
    } else if (n == 0) {
      n = 1;
      if (byte <= 0x9F) {
        textstr::append_hex_escape(out, byte);
      } else {
        out += text[0];
      }
    } else if (n == 1 && textstr::is_control_byte(byte)) {
      textstr::append_hex_escape(out, byte);
    } else {
      out.append(text.substr(0, n));
    }
    text.remove_prefix(n);
  }
  return out;
}

std::string_view colour_sequence(int attribute) {
  return sequences()[static_cast<std::size_t>(attribute & 0xFF)];
}

void Console::alert(std::string_view s) {
  if (label_.empty()) {
    write(s, true);
    return;
  }
  const std::size_t text = s.find_first_not_of(' ');
  write(label_ + ": " + std::string(s.substr(text == std::string_view::npos ? s.size() : text)),
        true);
}

void Console::show_status(std::string_view s) {
  clear_status();
  emit_colour();
  const std::string shown = visible(s);
  out_ << shown;
  status_width_ = shown.size();
  out_.flush();
  note_failure();
}

void Console::clear_status() {
  if (status_width_ == 0) return;
  out_ << '\r' << std::string(status_width_, ' ') << '\r';
  status_width_ = 0;
  note_failure();
}

void Console::write(std::string_view s, bool end_line) {
  if (s.empty() && !end_line) return;
  clear_status();
  emit_colour();
  out_ << visible(s);
  if (end_line) out_ << '\n';
  line_open_ = !end_line;
  note_failure();
}

void Console::note_failure() {
  // The stream fails as the write underneath fails, so errno still tells why.
  if (failure_ == 0 && !out_) failure_ = errno != 0 ? errno : EIO;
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
