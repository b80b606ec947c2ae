// The shipped example converted by the built program, compared byte for byte with the reviewed
// GenCAD file. Only the REVISION line, which holds the file's modification time in the user's
// date form, is masked.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "process.hpp"

namespace {

using testing_support::run_program;
using testing_support::scratch_dir;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the text of the REVISION line by "*"; a line that does not hold a quoted, non-empty
// text is left as it is, so that it shows in the comparison.
std::string mask_revision(std::string cad) {
  const std::string key = "\r\nREVISION \"";
  const std::size_t start = cad.find(key);
  if (start == std::string::npos) return cad;
  const std::size_t text = start + key.size();
  const std::size_t end = cad.find("\r\n", text);
  if (end == std::string::npos || end < text + 2 || cad[end - 1] != '"') return cad;
  return cad.replace(text, end - 1 - text, "*");
}

TEST(EndToEnd, ShippedExampleGivesTheReviewedFile) {
  scratch_dir dir;
  dir.write("demo_board.fpc", read_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc"));
  const auto r = run_program({"demo_board.fpc"}, dir.path());
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  // The example holds together: no read error, and every node names a pin of a placed shape.
  EXPECT_NE(r.out.find(">File loaded, no errors found.\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" 25 nodes: 0 findings\n"), std::string::npos) << r.out;

  const std::string expected = read_file(MARVANE_SOURCE_DIR "/tests/data/demo_board.CAD");
  ASSERT_NE(expected.find("\r\nREVISION \"*\"\r\n"), std::string::npos);
  EXPECT_EQ(mask_revision(read_file(dir.path() + "/demo_board.CAD")), expected);
}

}  // namespace
