#include "app/paths.hpp"

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "process.hpp"

namespace front_end {
namespace {

TEST(CadFileName, ReplacesTheExtensionAfterTheLastSeparator) {
  struct Case {
    std::string path, separators, expected;
  } cases[] = {
      {"board.fpc", "/", "board.CAD"},
      {"out.txt", "/", "out.CAD"},
      {"out", "/", "out.CAD"},
      {"out.cad", "/", "out.CAD"},
      {"out.CAD", "/", "out.CAD"},
      {"my.board.fpc", "/", "my.board.CAD"},
      {"dir.old/out", "/", "dir.old/out.CAD"},
      {"dir.old/out.x", "/", "dir.old/out.CAD"},
      {"/home/me/boards/amp.fpc", "/", "/home/me/boards/amp.CAD"},
      {"board.", "/", "board.CAD"},
      // A backslash is an ordinary character where '/' alone separates.
      {"dir.old\\out", "/", "dir.CAD"},
      // Where the backslash and the drive colon separate too.
      {"dir.old\\out", "\\:", "dir.old\\out.CAD"},
      {"c:\\boards\\amp.fpc", "\\:", "c:\\boards\\amp.CAD"},
      {"c:out", "\\:", "c:out.CAD"},
      {"a.b:out", "\\:", "a.b:out.CAD"},
      {"dir.old\\out.cad", "\\:", "dir.old\\out.CAD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " with separators " + c.separators);
    EXPECT_EQ(cad_file_name(c.path, c.separators), c.expected);
  }
}

TEST(FileExists, OnlyFilesCount) {
  testing_support::scratch_dir dir;
  const std::string file = dir.write("board.fpc", "x");
  dir.write("folder/inner.fpc");
  std::filesystem::create_symlink(file, dir.path() + "/link.fpc");
  std::filesystem::create_symlink(dir.path() + "/gone.fpc", dir.path() + "/dangling.fpc");
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {file, true},
      {dir.path() + "/link.fpc", true},
      {dir.path() + "/folder", false},
      {dir.path() + "/dangling.fpc", false},
      {dir.path() + "/missing.fpc", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(file_exists(c.path), c.exists);
  }
}

TEST(SameFile, ByIdentityOrByName) {
  testing_support::scratch_dir dir;
  const std::string file = dir.write("board.fpc");
  const std::string other = dir.write("other.fpc");
  std::filesystem::create_symlink(file, dir.path() + "/link.fpc");
  std::filesystem::create_hard_link(file, dir.path() + "/hard.fpc");
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {file, file, true},
      {file, dir.path() + "/./folder/../board.fpc", true},
      {file, dir.path() + "/link.fpc", true},
      {file, dir.path() + "/hard.fpc", true},
      {file, other, false},
      {dir.path() + "/new.CAD", dir.path() + "/./new.CAD", true},
      {dir.path() + "/new.CAD", dir.path() + "/new.svg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    EXPECT_EQ(same_file(c.a, c.b), c.same);
  }
}

}  // namespace
}  // namespace front_end
