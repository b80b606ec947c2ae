#include "gencad/staged_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace gencad_IO {

namespace {

[[noreturn]] void fail(int error, const std::string& path) {
  throw std::system_error(error, std::generic_category(), "cannot write " + path);
}

}  // namespace

staged_file::staged_file(const std::string& output_path, temporary_files* temporaries)
    : output_(output_path), temporaries_(temporaries) {
  const std::filesystem::path output(output_path);
  const std::string folder = output.parent_path().string();
  // A long output name keeps the temporary name within the file system's limit.
  const std::string stem = (folder.empty() ? std::string() : folder + "/") + "." +
                           output.filename().string().substr(0, 200) + ".tmp";
  std::random_device seed;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = stem + std::to_string(seed() % 1000000);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) fail(errno, output_);
  }
  if (fd_ < 0) fail(EEXIST, output_);
  if (temporaries_ != nullptr) ticket_ = temporaries_->enter(temporary_);
}

staged_file::~staged_file() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_) ::unlink(temporary_.c_str());
  if (temporaries_ != nullptr) temporaries_->leave(ticket_);
}

void staged_file::write(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, output_);
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void staged_file::commit() {
  // A file that is replaced keeps its read, write and execute bits, as editors keep them (the
  // set-user and set-group bits are not carried over to a file of another owner); a new one has
  // the bits any new file gets.
  struct stat replaced {};
  if (::stat(output_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode) &&
      ::fchmod(fd_, replaced.st_mode & 0777) != 0) {
    fail(errno, output_);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno, output_);
  if (std::rename(temporary_.c_str(), output_.c_str()) != 0) fail(errno, output_);
  committed_ = true;
}

}  // namespace gencad_IO
