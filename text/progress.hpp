// Where the readers, the conversion stages and the writer say what they are doing. They are
// handed a sink and know nothing of what is behind it: the program's console, a text kept for
// a test, or nothing at all.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace progress {

// What a run says as it goes. A sink is written by one thread at a time: work done on a second
// thread writes into a text_sink of its own, which the first passes on once it has joined it.
class sink {
 public:
  virtual ~sink() = default;

  // Progress text without a line end; shown only when the run is not quiet.
  virtual void text(std::string_view s) = 0;
  // Progress text and a line end; shown only when the run is not quiet.
  virtual void line(std::string_view s = {}) = 0;
  // An error or finding and a line end, shown also when the run is quiet.
  virtual void alert(std::string_view s) = 0;
  // Hands on what has been written so far.
  virtual void flush() = 0;
};

// A sink that writes plain text to a stream.
class stream_sink : public sink {
 public:
  explicit stream_sink(std::ostream& out, bool quiet = false) : out_(out), quiet_(quiet) {}

  void text(std::string_view s) override {
    if (!quiet_) out_ << s;
  }
  void line(std::string_view s = {}) override {
    if (!quiet_) out_ << s << '\n';
  }
  void alert(std::string_view s) override { out_ << s << '\n'; }
  void flush() override { out_.flush(); }

 private:
  std::ostream& out_;
  bool quiet_;
};

// A sink that keeps everything in a text, quiet or not, for a caller to pass on later.
class text_sink : public sink {
 public:
  void text(std::string_view s) override { text_ += s; }
  void line(std::string_view s = {}) override {
    text_ += s;
    text_ += '\n';
  }
  void alert(std::string_view s) override { line(s); }
  void flush() override {}

  const std::string& str() const { return text_; }

  // Hands everything kept on to `to` as the lines and the text without a line end that were
  // written here, so that `to` sees them as if they had been written to it directly.
  void pass_on(sink& to) const {
    std::string_view rest = text_;
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
      to.line(rest.substr(0, end));
      rest.remove_prefix(end + 1);
    }
    if (!rest.empty()) to.text(rest);
  }

 private:
  std::string text_;
};

// A sink that drops everything.
class null_sink : public sink {
 public:
  void text(std::string_view) override {}
  void line(std::string_view = {}) override {}
  void alert(std::string_view) override {}
  void flush() override {}
};

}  // namespace progress
