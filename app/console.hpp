// The one way the program talks to its user: text to a stream, with colours given as console
// text attributes (the bits of a Windows console attribute: 1 blue, 2 green, 4 red, 8 intensity
// for the foreground, the same shifted by 4 for the background). Colours become terminal colour
// sequences, and only when they are enabled. Every text written shows its control bytes
// escaped, so that no name or path from a file or a command line can steer the terminal.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "text/progress.hpp"

namespace console {

// The attributes the program uses.
inline constexpr int kTitle = 0x9F;   // bright white on bright blue
inline constexpr int kCredit = 0x9B;  // bright cyan on bright blue
// Black as a background is the terminal's own background, whatever its colour.
inline constexpr int kUsage = 0x03;     // cyan on black
inline constexpr int kPrompt = 0x0A;    // bright green on black
inline constexpr int kMessages = 0x0E;  // yellow on black
inline constexpr int kRestore = 0x07;   // light grey on black: the terminal's own colours

// `text` with its control bytes written as "\x" and two hexadecimal digits ("\x1b"): those
// below 32, 127, and 128 to 159 both as single bytes and as UTF-8 characters. Everything else,
// UTF-8 and code-page letters included, stays as it is.
std::string visible(std::string_view text);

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
    if (!quiet_) write(s, false);
  }
  // Writes progress text and a line end (nothing when quiet).
  void line(std::string_view s = {}) override {
    if (!quiet_) write(s, true);
  }
  // Writes an error or finding and a line end, also when quiet. When progress text without a
  // line end stands on the current line, the caller ends that line first (end_open_line).
  void alert(std::string_view s) override;
  // Alerts from now on are written compiler style: `label`, a colon and a blank, then the alert
  // without its indent. An empty label writes them as they are.
  void label_alerts(std::string label) { label_ = std::move(label); }
  // Ends the current line when progress text without a line end stands on it.
  void end_open_line() {
    if (line_open_) write({}, true);
  }
  // Shows `s` on the current line, with no line end and in place of what was shown there this
  // way before: a terminal's progress bar. The next text written replaces it. Only for a line
  // of one-column characters, started after a line end.
  void show_status(std::string_view s);
  // Clears what show_status() shows, when anything.
  void clear_status();
  void flush() override {
    if (wanted_ == kRestore) emit_colour();
    out_.flush();
    note_failure();
  }
  // The error (an errno value) with which writing to the stream first failed; 0 while every
  // write has succeeded.
  int failure() const { return failure_; }

  bool colours() const { return colours_; }
  bool quiet() const { return quiet_; }

 private:
  void emit_colour();
  // Writes `s` with its control bytes escaped, then a line end when `end_line`. Nothing at all,
  // not even a colour, when there is nothing to write.
  void write(std::string_view s, bool end_line);
  // Notes the error of the first write that failed.
  void note_failure();

  std::ostream& out_;
  bool colours_;
  bool quiet_;
  std::string label_;
  int wanted_ = kRestore;         // the attribute set last
  int shown_ = kRestore;          // the attribute the stream shows, as far as we have set it
  bool line_open_ = false;        // text without a line end stands on the current line
  std::size_t status_width_ = 0;  // the columns show_status() took, until cleared
  int failure_ = 0;
};

// The terminal colour sequence of a console attribute.
std::string_view colour_sequence(int attribute);

// True when colours should be used on this file descriptor: it is a terminal and NO_COLOR is
// unset or empty.
bool colours_wanted(int fd);

}  // namespace console
