/*
 * Checks how the front end derives and compares path names. The extension rule is tested on
 * strings alone, while the tests of existence, output names and file identity build scratch
 * folders with files and links, since their answers depend on what is on disk. Each test walks a
 * table whose rows give paths and the expected answer. Output names end in ".CAD" throughout,
 * whatever extension was asked for.
 */
#include "app/paths.hpp"

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "process.hpp"

namespace front_end {
namespace {

// The separators argument is a set of characters, and only a dot behind the last of them starts an
// extension. With "/", "dir.old/out" has no such dot and gains ".CAD"; "dir.old\out" has one after
// "dir", so all behind it is replaced. Passing the set in lets both path conventions be tested on
// one platform.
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

// Both questions are put to each path, and both look through links: a link counts as what it leads
// to, and a dangling one as neither file nor folder. The empty path is neither as well.
TEST(FileExists, OnlyFilesCount) {
  testing_support::scratch_dir dir;
  const std::string file = dir.write("board.fpc", "x");
  dir.write("folder/inner.fpc");
  std::filesystem::create_symlink(file, dir.path() + "/link.fpc");
  // The target is never created; making a symbolic link does not require it to exist.
  std::filesystem::create_symlink(dir.path() + "/gone.fpc", dir.path() + "/dangling.fpc");
  std::filesystem::create_directory_symlink(dir.path() + "/folder", dir.path() + "/to_folder");
  struct Case {
    std::string path;
    bool exists, directory;
  } cases[] = {
      {file, true, false},
      {dir.path() + "/link.fpc", true, false},
      {dir.path() + "/folder", false, true},
      {dir.path() + "/to_folder", false, true},
      {dir.path() + "/dangling.fpc", false, false},
      {dir.path() + "/missing.fpc", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(file_exists(c.path), c.exists);
    EXPECT_EQ(is_directory(c.path), c.directory);
  }
}

// With no output the name comes from the design and stays in its folder. An existing folder as
// output takes only the design's last component, so a.b/board.fpc goes to out/board.CAD; other
// outputs are names whose extension is replaced.
TEST(OutputFileName, FromTheOutputOrTheDesignAndInsideAFolder) {
  testing_support::scratch_dir dir;
  // Written only to make the folder "out" exist, which the rows passing it without a trailing
  // separator depend on.
  dir.write("out/keep");
  const std::string out = dir.path() + "/out";
  struct Case {
    std::string input, output, expected;
  } cases[] = {
      {"board.fpc", "", "board.CAD"},
      {"a/board.fpc", "", "a/board.CAD"},
      {"board.fpc", "x.txt", "x.CAD"},
      {"a.b/board.fpc", out, out + "/board.CAD"},
      {"board", out + "/", out + "/board.CAD"},
      {"board.fpc", out + "/new", out + "/new.CAD"},
      // A name ending in a separator names a folder, made or not: never a file named ".CAD".
      {"a/board.fpc", "missing/", "missing/board.CAD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input + " " + c.output);
    EXPECT_EQ(output_file_name(c.input, c.output), c.expected);
  }
}

// Existing files can be matched by identity, but outputs still to be written have none, so their
// names must be resolved through links and "..". A folder that does not exist may also stand
// before "..", as in missing/../new.CAD.
TEST(SameFile, ByIdentityOrByName) {
  testing_support::scratch_dir dir;
  const std::string file = dir.write("board.fpc");
  const std::string other = dir.write("other.fpc");
  std::filesystem::create_symlink(file, dir.path() + "/link.fpc");
  // Neither name leads to the other here, so only the identity of the file itself can show that
  // they match.
  std::filesystem::create_hard_link(file, dir.path() + "/hard.fpc");
  // Links to the folder itself and to a folder deeper down, for files still to be written.
  std::filesystem::create_directory_symlink(".", dir.path() + "/here");
  dir.write("deep/er/keep");
  // The target lies two levels down so that far/.. is "deep" and not the scratch folder.
  // Cancelling "far/.." as text would give the wrong answer in both rows that use it.
  std::filesystem::create_directory_symlink(dir.path() + "/deep/er", dir.path() + "/far");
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
      {dir.path() + "/new.CAD", dir.path() + "/here/new.CAD", true},
      {dir.path() + "/here/here/new.CAD", dir.path() + "/deep/../new.CAD", true},
      // ".." after a link leaves the folder the link leads to.
      {dir.path() + "/far/../new.CAD", dir.path() + "/deep/new.CAD", true},
      {dir.path() + "/far/../new.CAD", dir.path() + "/new.CAD", false},
      {dir.path() + "/far/new.CAD", dir.path() + "/deep/er/new.CAD", true},
      {dir.path() + "/new.CAD", dir.path() + "/missing/../new.CAD", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    EXPECT_EQ(same_file(c.a, c.b), c.same);
  }
}

}  // namespace
}  // namespace front_end
