/*
 * Feeds [parts] text to read_parts and compares the resulting parts, each flattened to one line by
 * describe. The read helper gives every case a fresh design and console. The last test calls
 * read_parts itself, because it measures the package texts held by the parts.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fpcb/read_parts.hpp"
#include "text/progress.hpp"

namespace FpcbIO {
namespace {

// One part as a line: ref|package|value|shape|side|x|y|angle.
std::string describe(const FPCBTypes::parttype& p) {
  std::ostringstream s;
  // Empty fields leave their bars side by side, so a part with nothing but a position reads
  // C1||||0|1|2|180.
  s << p.ref << '|' << p.package << '|' << p.value << '|' << p.shape << '|' << p.side << '|' << p.x
    << '|' << p.y << '|' << p.angle;
  return s.str();
}

std::vector<std::string> read(const std::string& text, std::string* progress = nullptr) {
  std::ostringstream out;
  progress::stream_sink console(out);
  FPCBTypes::designtype design;
  read_parts(text, design, console);
  if (progress != nullptr) *progress = out.str();
  std::vector<std::string> parts;
  for (const auto& p : design.parts) parts.push_back(describe(p));
  return parts;
}

TEST(ReadParts, Sections) {
  struct Case {
    std::string name, text;
    std::vector<std::string> parts;
  } cases[] = {
      {"well formed, quotes removed, extra position numbers ignored",
       "[parts]\r\npart: U1\r\nref_text: 1 2 3 4 5 1\r\npackage: \"DIP8\"\r\n"
       "value: \"10k\" 1270000 254000 0 100 200 1\r\nshape: \"DIP8_300\"\r\n"
       "pos: 1000000 2000000 1 90 0\r\n\r\n",
       {"U1|DIP8|10k|DIP8_300|1|1000000|2000000|90"}},
      {"ends removed whatever they are; unquoted value is empty; bare shape",
       "[parts]\r\npart:   R 7  \r\npackage: DIP8\r\nvalue: 10k\r\nshape: \r\npos: -5 6 0 270\r\n",
       {"R 7|IP|||0|-5|6|270"}},
      {"single-character names give empty texts",
       "[parts]\r\npart: C1\r\npackage: X\r\nshape: \"\r\nvalue: \"a b\"\r\npos: 1 2 0 0\r\n",
       {"C1||a b||0|1|2|0"}},
      {"lines after the position line belong to no part",
       "[parts]\r\npart: C1\r\npos: 1 2 0 180\r\npackage: \"P\"\r\nvalue: \"V\"\r\n"
       "shape: \"S\"\r\n",
       {"C1||||0|1|2|180"}},
      {"parts without a position line take the next part's line and names",
       "[parts]\r\npart: A\r\npart: B\r\npart: C\r\npackage: \"PC\"\r\nvalue: \"VC\"\r\n"
       "shape: \"SC\"\r\npos: 7 8 1 90\r\npart: D\r\npackage: \"PD\"\r\n",
       {"A|PC|VC|SC|1|7|8|90", "B|PC|VC|SC|1|7|8|90", "C|PC|VC|SC|1|7|8|90", "D||||0|0|0|0"}},
      {"short position line and bad numbers",
       "[parts]\r\npart: Q1\r\npos: 12.5 x10\r\n",
       {"Q1||||0|12|16|0"}},
      {"part keys before the section are not parts",
       "[footprints]\r\npart: NOT\r\npos: 9 9 9 9\r\n[parts]\r\npart: J1\r\npos: 1 1 0 0\r\n",
       {"J1||||0|1|1|0"}},
      {"without the section marker every part key counts",
       "part: J1\r\npos: 1 1 0 0\r\npart: J2",
       {"J1||||0|1|1|0", "J2||||0|0|0|0"}},
      {"no parts", "[parts]\r\n[nets]\r\n", {}},
      {"key search ignores line starts and the second colon ends a value",
       "[parts]\r\npart: U1:x\r\n  package: \"AB:C\"\r\npos: 1 2 0 0\r\n",
       {"U1|A|||0|1|2|0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.text), c.parts);
  }
}

TEST(ReadParts, ProgressLine) {
  std::string text = "[parts]\r\n";
  for (int i = 0; i < 25; ++i) text += "part: R" + std::to_string(i) + "\r\npos: 0 0 0 0\r\n\r\n";
  std::string progress;
  EXPECT_EQ(read(text, &progress).size(), 25u);
  EXPECT_EQ(progress, ">reading parts...done. 25 parts found.\n");
  // The helper replaces the string instead of adding to it, so the first run's line is gone. Empty
  // text still reports its 0 parts.
  read("", &progress);
  EXPECT_EQ(progress, ">reading parts...done. 0 parts found.\n");
}

// Parts without position lines share the next part's names; a file must not be able to turn one
// long shared name into a copy per part.
TEST(ReadParts, SharedNamesStayProportionalToTheText) {
  const std::string package(10000, 'P');
  std::string text = "[parts]\r\n";
  for (int i = 0; i < 2000; ++i) text += "part: A\r\n";
  text += "package: \"" + package + "\"\r\nvalue: \"V\"\r\npos: 1 2 0 0\r\n";
  std::ostringstream out;
  progress::stream_sink console(out);
  FPCBTypes::designtype design;
  read_parts(text, design, console);
  ASSERT_EQ(design.parts.size(), 2000u);
  EXPECT_EQ(design.parts[0].package, package);
  std::size_t held = 0;
  for (const auto& p : design.parts) {
    // Later parts may go without the shared name, but the first must have it, and the position
    // still reaches every part.
    EXPECT_TRUE(p.package.empty() || p.package == package);
    EXPECT_EQ(p.x, 1);
    held += p.package.size();
  }
  // The text is about 28,000 characters, so the limit leaves room for some 22 copies of the name;
  // one per part would hold 20,000,000.
  EXPECT_LE(held, 8 * text.size());
}

}  // namespace
}  // namespace FpcbIO
