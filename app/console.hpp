// The one way the program talks to its user: text to a stream, with colours given as console
// text attributes (the bits of a Windows console attribute: 1 blue, 2 green, 4 red, 8 intensity
// for the foreground, the same shifted by 4 for the background). Colours become terminal colour
// sequences, and only when they are enabled.
#pragma once

#include <ostream>
#include <string_view>

#include "text/progress.hpp"

namespace console {

// The attributes the program uses.
inline constexpr int kTitle = 0x9F;     // bright white on bright blue
inline constexpr int kCredit = 0x9B;    // bright cyan on bright blue
inline constexpr int kUsage = 0x03;     // cyan on black
inline constexpr int kPrompt = 0x0A;    // bright green on black
inline constexpr int kMessages = 0x0E;  // yellow on black
inline constexpr int kRestore = 0x07;   // light grey on black: the terminal's own colours

class Console : public progress::sink {
 public:
  explicit Console(std::ostream& out, bool colours = false, bool quiet = false)
      : out_(out), colours_(colours), quiet_(quiet) {}

  // Text written after this shows in the colours of `attribute`. The colour sequence goes out
  // with the next text written (a return to kRestore also at the next flush), so a quiet run
  // leaves no sequence for a colour it writes nothing in.
  void set_attribute(int attribute) { wanted_ = attribute; }
  // Writes progress text without a line end (nothing when quiet).
  void text(std::string_view s) override {
    if (!quiet_) write(s);
  }
  // Writes progress text and a line end (nothing when quiet).
  void line(std::string_view s = {}) override {
    if (quiet_) return;
    write(s);
    write("\n");
  }
  // Writes an error or finding and a line end, also when quiet. When progress text without a
  // line end stands on the current line, the caller ends that line first (end_open_line).
  void alert(std::string_view s) override {
    write(s);
    write("\n");
  }
  // Ends the current line when progress text without a line end stands on it.
  void end_open_line() {
    if (line_open_) write("\n");
  }
  void flush() override {
    if (wanted_ == kRestore) emit_colour();
    out_.flush();
  }

  bool colours() const { return colours_; }
  bool quiet() const { return quiet_; }
  // The stream itself; text written straight to it has neither colours nor the quiet rule.
  std::ostream& stream() { return out_; }

 private:
  void emit_colour();
  void write(std::string_view s) {
    if (s.empty()) return;
    emit_colour();
    out_ << s;
    line_open_ = s.back() != '\n';
  }

  std::ostream& out_;
  bool colours_;
  bool quiet_;
  int wanted_ = kRestore;   // the attribute set last
  int shown_ = kRestore;    // the attribute the stream shows, as far as we have set it
  bool line_open_ = false;  // text without a line end stands on the current line
};

// The terminal colour sequence of a console attribute.
std::string_view colour_sequence(int attribute);

// True when colours should be used on this file descriptor: it is a terminal and NO_COLOR is
// unset or empty.
bool colours_wanted(int fd);

}  // namespace console
