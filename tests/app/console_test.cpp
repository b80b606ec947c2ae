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
      // Black backgrounds are the terminal's own: no background is set for them.
      {kTitle, "\x1b[0;97;104m"}, {kCredit, "\x1b[0;96;104m"},    {kUsage, "\x1b[0;36m"},
      {kPrompt, "\x1b[0;92m"},    {kMessages, "\x1b[0;93m"},      {kRestore, "\x1b[0m"},
      {0x14, "\x1b[0;31;44m"},    {0x100 | kUsage, "\x1b[0;36m"}, {0x80, "\x1b[0;30;100m"},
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
      {"colours", true, false, "\x1b[0;36musage\n\x1b[0;93m>read... done.\nfinding\n\x1b[0m"},
      {"no colours", false, false, "usage\n>read... done.\nfinding\n"},
      // Quiet: only the alert is written, in its colour; the usage colour never shows.
      {"quiet", true, true, "\x1b[0;93mfinding\n\x1b[0m"},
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

TEST(Visible, ControlBytesAreShownEscaped) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"R12 \"A 1\" ~", "R12 \"A 1\" ~"},
      // A part name that would retitle and clear the terminal.
      {"R\x1b]0;owned\x07\x1b[2J", "R\\x1b]0;owned\\x07\\x1b[2J"},
      {std::string("a\0b\tc\nd\re\x7f", 10), "a\\x00b\\x09c\\x0ad\\x0de\\x7f"},
      // UTF-8 letters stay, the C1 controls go, whether as UTF-8 or as single bytes.
      {"\xc3\xa9\xc3\x84\xe2\x82\xac", "\xc3\xa9\xc3\x84\xe2\x82\xac"},
      {"\xc2\x9b"
       "2J|\x9b"
       "2J|\x85",
       "\\xc2\\x9b"
       "2J|\\x9b"
       "2J|\\x85"},
      // Code-page letters (no UTF-8) stay; so does a cut-off UTF-8 character.
      {"\xe9t\xe9|\xb5|\xe2\x82", "\xe9t\xe9|\xb5|\xe2\\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(visible(c.text), c.shown);
  }
  // The console writes every text that way, and its own line ends as they are.
  std::ostringstream out;
  Console con(out);
  con.text("\x1b[2J");
  con.line("a\nb");
  con.alert("\x1b]0;x\x07");
  EXPECT_EQ(out.str(), "\\x1b[2Ja\\x0ab\n\\x1b]0;x\\x07\n");
}

TEST(Console, LabelledAlertsReadCompilerStyle) {
  std::ostringstream out;
  Console con(out, false, true);
  con.alert("  kept as it is");
  con.label_alerts("boards/a.fpc");
  con.alert("  error: component R42: no shape \"\"");
  con.alert("  ... and 5 more");
  EXPECT_EQ(out.str(),
            "  kept as it is\nboards/a.fpc: error: component R42: no shape \"\"\n"
            "boards/a.fpc: ... and 5 more\n");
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
