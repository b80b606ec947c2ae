#include "text/file_text.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace textstr {
namespace {

TEST(ReadTextFile, CutsAtCtrlZAndKeepsBytes) {
  const auto dir = std::filesystem::temp_directory_path() / "marvane_textstr_test";
  std::filesystem::create_directories(dir);
  const auto path = (dir / "z.txt").string();
  {
    std::ofstream f(path, std::ios::binary);
    f << "ab\r\ncd\x1a"
      << "ef";
  }
  EXPECT_EQ(read_text_file(path), "ab\r\ncd");
  EXPECT_EQ(read_text_file((dir / "missing.txt").string()), "");
  EXPECT_EQ(read_text_file(dir.string()), "");  // a directory is no file
  std::filesystem::remove_all(dir);
}

// file_text reads what read_text_file reads: files of every size, a file without a size of its
// own (the system's files under /proc are read to their end however big they say they are), and
// no text where there is no file.
TEST(ReadTextFile, FileTextReadsTheSame) {
  const auto dir = std::filesystem::temp_directory_path() / "marvane_file_text_test";
  std::filesystem::create_directories(dir);
  std::vector<std::string> paths = {(dir / "missing.txt").string(), dir.string(), "",
                                    "/proc/self/stat", "/proc/version"};
  std::string big(3 << 20, 'x');
  big[1 << 20] = CtrlZ;
  for (const std::string& content : {std::string(), std::string("a"),
                                     std::string("ab\r\ncd\x1a"
                                                 "ef"),
                                     std::string(4096, 'q'), big}) {
    const auto path = (dir / ("f" + std::to_string(paths.size()) + ".txt")).string();
    std::ofstream(path, std::ios::binary) << content;
    paths.push_back(path);
  }
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const file_text file(path);
    if (path == "/proc/self/stat") {
      EXPECT_FALSE(file.text().empty());  // says its size is 0, and changes from read to read
    } else {
      EXPECT_EQ(file.text(), read_text_file(path));
    }
  }
  EXPECT_EQ(file_text(paths.back()).text().size(), std::size_t{1} << 20);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace textstr
