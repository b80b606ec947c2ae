// The one way the program talks to its user: text to a stream, with colours given as console
// text attributes (the bits of a Windows console attribute: 1 blue, 2 green, 4 red, 8 intensity
// for the foreground, the same shifted by 4 for the background). Colours become terminal colour
// sequences, and only when they are enabled.
#pragma once

#include <ostream>
#include <string_view>

namespace console {

// The attributes the program uses.
inline constexpr int kTitle = 0x9F;     // bright white on bright blue
inline constexpr int kCredit = 0x9B;    // bright cyan on bright blue
inline constexpr int kUsage = 0x03;     // cyan on black
inline constexpr int kPrompt = 0x0A;    // bright green on black
inline constexpr int kMessages = 0x0E;  // yellow on black
inline constexpr int kRestore = 0x07;   // light grey on black: the terminal's own colours

class Console {
 public:
  explicit Console(std::ostream& out, bool colours = false, bool quiet = false)
      : out_(out), colours_(colours), quiet_(quiet) {}

  // Text written after this shows in the colours of `attribute`.
  void set_attribute(int attribute);
  // Writes progress text without a line end (nothing when quiet).
  void text(std::string_view s) {
    if (!quiet_) out_ << s;
  }
  // Writes progress text and a line end (nothing when quiet).
  void line(std::string_view s = {}) {
    if (!quiet_) out_ << s << '\n';
  }
  // Writes an error or finding and a line end, also when quiet. When progress text without a
  // line end stands on the current line, the caller ends that line first.
  void alert(std::string_view s) { out_ << s << '\n'; }
  void flush() { out_.flush(); }

  bool colours() const { return colours_; }
  bool quiet() const { return quiet_; }
  std::ostream& stream() { return out_; }

 private:
  std::ostream& out_;
  bool colours_;
  bool quiet_;
};

// The terminal colour sequence of a console attribute.
std::string_view colour_sequence(int attribute);

// True when colours should be used on this file descriptor: it is a terminal and NO_COLOR is
// unset or empty.
bool colours_wanted(int fd);

}  // namespace console
