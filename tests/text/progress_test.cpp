#include "text/progress.hpp"

#include <string>

#include <gtest/gtest.h>

namespace progress {
namespace {

// Writes down each call it gets, so that a test sees lines and open text apart.
class call_log : public sink {
 public:
  void text(std::string_view s) override { calls += "text(" + std::string(s) + ")"; }
  void line(std::string_view s = {}) override { calls += "line(" + std::string(s) + ")"; }
  void alert(std::string_view s) override { calls += "alert(" + std::string(s) + ")"; }
  void flush() override {}
  std::string calls;
};

TEST(TextSink, PassesOnLinesAsLines) {
  text_sink kept;
  kept.text(">reading parts...");
  kept.line("done. 3 parts found.");
  kept.line();
  kept.text(">reading nets...");
  call_log to;
  kept.pass_on(to);
  // A console that shows control bytes escaped must get the line ends as lines, not as text.
  EXPECT_EQ(to.calls, "line(>reading parts...done. 3 parts found.)line()text(>reading nets...)");
}

}  // namespace
}  // namespace progress
