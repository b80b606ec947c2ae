#include "app/console.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(ColourSequence, TheSixAttributes) {
  struct Case {
    int attribute;
    std::string sequence;
  } cases[] = {
      {kTitle, "\x1b[0;97;104m"}, {kCredit, "\x1b[0;96;104m"},       {kUsage, "\x1b[0;36;40m"},
      {kPrompt, "\x1b[0;92;40m"}, {kMessages, "\x1b[0;93;40m"},      {kRestore, "\x1b[0m"},
      {0x14, "\x1b[0;31;44m"},    {0x100 | kUsage, "\x1b[0;36;40m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    EXPECT_EQ(colour_sequence(c.attribute), c.sequence);
  }
}

TEST(Console, ColoursGoOutWithTheTextTheyColour) {
  struct Case {
    const char* name;
    bool colours, quiet;
    std::string expected;
  } cases[] = {
      {"colours", true, false, "\x1b[0;36;40musage\n\x1b[0;93;40m>read... done.\nfinding\n\x1b[0m"},
      {"no colours", false, false, "usage\n>read... done.\nfinding\n"},
      // Quiet: only the alert is written, in its colour; the usage colour never shows.
      {"quiet", true, true, "\x1b[0;93;40mfinding\n\x1b[0m"},
      {"quiet without colours", false, true, "finding\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream out;
    Console con(out, c.colours, c.quiet);
    con.set_attribute(kUsage);
    con.line("usage");
    con.set_attribute(kPrompt);  // replaced before anything is written in it
    con.set_attribute(kMessages);
    con.text(">read...");
    con.flush();
    con.line(" done.");
    con.alert("finding");
    con.set_attribute(kRestore);
    con.flush();
    EXPECT_EQ(out.str(), c.expected);
  }
}

TEST(Console, EndOpenLineEndsOnlyAnOpenLine) {
  std::ostringstream out;
  Console con(out);
  con.end_open_line();
  con.text(">reading nets...");
  con.end_open_line();
  con.end_open_line();
  con.line("next");
  con.end_open_line();
  EXPECT_EQ(out.str(), ">reading nets...\nnext\n");

  std::ostringstream quiet_out;
  Console quiet(quiet_out, false, true);
  quiet.text(">reading nets...");
  quiet.end_open_line();
  EXPECT_EQ(quiet_out.str(), "");
}

}  // namespace
}  // namespace console
