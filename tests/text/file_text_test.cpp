#include "text/file_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "text/textstr.hpp"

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

// A large file is read in pieces of a huge page on several threads, each piece checked for lone
// line ends and Ctrl-Z as it is read: the text, and whether its line ends are paired, are what a
// reading from the start gives, wherever a line end or a Ctrl-Z stands relative to the pieces.
TEST(ReadTextFile, LargeFilesReadInPieces) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("marvane_pieces_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "big.fpc").string();
  constexpr std::size_t kPiece = storage::kHugePage;
  std::string lines;
  while (lines.size() < 9 * kPiece / 2) lines += "pin: 1 2 3 4 5 6\r\n";
  lines += "end";  // the last piece is cut short
  struct Case {
    std::string what;
    std::vector<std::pair<std::size_t, char>> bytes;  // set in the lines
  } cases[] = {
      {"paired", {}},
      {"a lone LF starting a piece", {{kPiece, LF}}},
      {"a lone CR ending a piece", {{kPiece - 1, CR}}},
      {"CR LF across two pieces", {{2 * kPiece - 1, CR}, {2 * kPiece, LF}}},
      {"a lone LF within a piece", {{3 * kPiece + 300007, LF}}},
      {"a lone LF on the last byte", {{lines.size() - 1, LF}}},
      {"a Ctrl-Z, a lone LF after it", {{3 * kPiece + 5, CtrlZ}, {3 * kPiece + 9, LF}}},
      {"two Ctrl-Zs in two pieces", {{kPiece + 1, CtrlZ}, {kPiece - 7, CtrlZ}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string content = lines;
    for (const auto& [at, byte] : c.bytes) content[at] = byte;
    std::ofstream(path, std::ios::binary) << content;
    const file_text file(path);
    EXPECT_TRUE(file.text() == read_text_file(path));
    EXPECT_EQ(file.line_ends_paired(), line_ends_paired(file.text()));
    const file_text whole(path, kMostFromPipe, storage::pages::advised, ctrl_z::kept);
    EXPECT_TRUE(whole.text() == content);
    EXPECT_EQ(whole.line_ends_paired(), line_ends_paired(content));
  }
  // A file that ends before the size asked for (one that shrank since its size was taken) gives
  // what it holds; a read that fails throws, naming the file.
  {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    storage::block data(lines.size() + 3 * kPiece, storage::pages::advised);
    const pieces_read read =
        read_in_pieces(fd, path, data.data(), lines.size() + 3 * kPiece, ctrl_z::ends_text);
    ::close(fd);
    EXPECT_EQ(read.filled, lines.size());
    EXPECT_EQ(read.first_ctrl_z, kPiece - 7);
    const file_text on_disk(path, kMostFromPipe, storage::pages::plain, ctrl_z::kept);
    EXPECT_TRUE(std::string_view(data.data(), read.filled) == on_disk.text());
  }
  {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    storage::block data(lines.size(), storage::pages::advised);
    try {
      read_in_pieces(fd, path, data.data(), lines.size(), ctrl_z::kept);
      ADD_FAILURE() << "read";
    } catch (const std::system_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("cannot read " + path, 0), 0u) << e.what();
    }
    ::close(fd);
  }
  std::filesystem::remove_all(dir);
}

// A pipe (a FIFO here, as process substitution gives) is read to its end like a file, up to a
// bound; a device that would never end, or a socket, is refused without being read.
TEST(ReadTextFile, PipesAreReadAndDevicesRefused) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("marvane_pipe_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string fifo = (dir / "board.fpc").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string design = "[options]\r\n" + std::string(200000, 'x') + "\x1a" + "after";
  const auto feed = [&fifo](const std::string& content) {
    return std::async(std::launch::async,
                      [&fifo, content] { std::ofstream(fifo, std::ios::binary) << content; });
  };
  // A refused pipe is one that fits the pipe's own buffer, so that its writer is never cut off.
  const std::string small(1000, 'y');
  struct Case {
    std::string what;
    const std::string& content;
    std::size_t most;
    bool refused;
  } cases[] = {{"read to its end", design, kMostFromPipe, false},
               {"up to the bound", small, small.size(), false},
               {"one byte over the bound", small, small.size() - 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto writer = feed(c.content);
    if (c.refused) {
      EXPECT_THROW(file_text(fifo, c.most), input_refused);
    } else {
      EXPECT_EQ(file_text(fifo, c.most).text(), c.content.substr(0, c.content.find('\x1a')));
    }
    writer.get();
  }
  for (const std::string path : {"/dev/zero", "/dev/null"}) {
    SCOPED_TRACE(path);
    try {
      const file_text refused(path);
      ADD_FAILURE() << "read";
    } catch (const input_refused& e) {
      EXPECT_EQ(std::string(e.what()),
                path + ": a character device, not a file or a pipe; not read");
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace textstr
