#include "gencad/staged_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

namespace gencad_IO {

namespace {

[[noreturn]] void fail(int error, const std::string& path) {
  throw std::system_error(error, std::generic_category(), "cannot write " + path);
}

// The process's umask: read from /proc where the system offers it, otherwise set and set back
// at once (no other thread of the program creates files meanwhile).
mode_t process_umask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool known = false;
    while (!known && std::fgets(line, sizeof line, status) != nullptr) {
      known = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (known) return static_cast<mode_t>(mask);
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// Makes the rename of a file into `folder` last: failures are ignored where the file system
// cannot sync a folder, as there the rename is as durable as it can be.
void sync_folder(const std::string& folder, const std::string& output) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  const int result = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (result != 0 && error != EINVAL && error != ENOTSUP && error != EROFS) fail(error, output);
}

}  // namespace

class staged_file::syncing {
 public:
  explicit syncing(int fd) : fd_(fd), thread_([this](std::stop_token stop) { run(stop); }) {}

  // Has what was handed on so far synced.
  void want() {
    {
      const std::lock_guard lock(mutex_);
      pending_ = true;
    }
    wanted_.notify_all();
  }
  // Stops the thread, once a sync under way is done.
  void finish() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
  }
  // The first error a sync met (0: none), to be reported by the sync at the end: a sync that
  // met an error clears it for later ones. Once finished.
  int error() const { return error_; }

 private:
  void run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (wanted_.wait(lock, stop, [this] { return pending_; })) {
      pending_ = false;
      lock.unlock();
      const int result = ::fdatasync(fd_);
      const int error = result == 0 ? 0 : errno;
      lock.lock();
      if (error != 0 && error != EINVAL && error_ == 0) error_ = error;
    }
  }

  int fd_;
  std::mutex mutex_;
  std::condition_variable_any wanted_;
  bool pending_ = false;
  int error_ = 0;
  std::jthread thread_;  // last: made once the rest is, joined before it goes
};

int staged_file::stop_syncing() noexcept {
  if (!syncing_) return 0;
  syncing_->finish();
  const int error = syncing_->error();
  syncing_.reset();
  return error;
}

staged_file::staged_file(const std::string& output_path, temporary_files* temporaries)
    : output_(output_path), temporaries_(temporaries) {
  // A device, a pipe or a socket (/dev/null, a FIFO) is written into as it stands: a rename
  // would put a plain file in its place. A pipe without a reader fails at once, not waiting.
  struct stat existing {};
  if (::stat(output_path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
      !S_ISDIR(existing.st_mode)) {
    // Never over a disk's data: no output is meant to go there.
    if (S_ISBLK(existing.st_mode)) {
      throw std::system_error(EINVAL, std::generic_category(),
                              "cannot write " + output_ + " (a block device)");
    }
    fd_ = ::open(output_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) fail(errno, output_);
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) fail(errno, output_);
    direct_ = true;
    return;
  }
  // An output that is a link is written where the link leads: the link stays as it is.
  std::filesystem::path output(output_path);
  std::error_code ec;
  if (std::filesystem::is_symlink(output, ec)) {
    std::filesystem::path target = std::filesystem::canonical(output, ec);
    if (!ec) output = std::move(target);
  }
  target_ = output.string();
  folder_ = output.parent_path().string();
  // A long output name keeps the temporary name within the file system's limit.
  const std::string stem = (folder_.empty() ? std::string() : folder_ + "/") + "." +
                           output.filename().string().substr(0, 200) + ".tmp";
  std::random_device seed;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = stem + std::to_string(seed() % 1000000);
    // Noted before it is made, so that a signal stopping the process meanwhile finds it.
    if (temporaries_ != nullptr) ticket_ = temporaries_->enter(temporary_);
    // Only the owner may read the text until it is complete and given its final mode.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const int error = errno;
    if (fd_ >= 0) break;
    if (temporaries_ != nullptr) temporaries_->leave(ticket_);  // another file's name
    ticket_ = -1;
    if (error != EEXIST) fail(error, output_);
  }
  if (fd_ < 0) fail(EEXIST, output_);
  if (temporaries_ != nullptr) temporaries_->created(ticket_);
}

staged_file::~staged_file() {
  (void)stop_syncing();
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !direct_) ::unlink(temporary_.c_str());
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
    written_ += static_cast<std::uint64_t>(n);
  }
  // The disk is given what has gathered while the rest is made, so that the sync at the end
  // waits for little (a plain file only). A hint: where it fails, the sync does it all.
  if (!direct_ && written_ - handed_ >= kHandOn) {
#ifdef __linux__
    ::sync_file_range(fd_, static_cast<off_t>(handed_), static_cast<off_t>(written_ - handed_),
                      SYNC_FILE_RANGE_WRITE);
#endif
    handed_ = written_;
    if (!syncing_) {
      try {
        syncing_ = std::make_unique<syncing>(fd_);
      } catch (const std::system_error&) {
        // No thread to be had: the sync at the end does it all.
      }
    }
    if (syncing_) syncing_->want();
  }
}

void staged_file::commit(std::jthread* letting_go) {
  if (direct_) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno, output_);
    committed_ = true;
    return;
  }
  // A file that is replaced keeps its read, write and execute bits, as editors keep them (the
  // set-user and set-group bits are not carried over to a file of another owner); a new one has
  // the bits any new file gets. A file system that did not give the temporary file the mode
  // asked for keeps no modes (a FAT stick, say): there the file keeps the one it was given.
  const mode_t mask = process_umask();
  struct stat written {};
  if (::fstat(fd_, &written) != 0) fail(errno, output_);
  if ((written.st_mode & 0777) == (0600 & ~mask)) {
    struct stat replaced {};
    const mode_t mode = ::stat(target_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)
                            ? replaced.st_mode & 0777
                            : 0666 & ~mask;
    if (mode != (written.st_mode & 0777) && ::fchmod(fd_, mode) != 0) fail(errno, output_);
  }
  // The text reaches the disk before the rename makes it the output, and the rename after it.
  if (const int error = stop_syncing(); error != 0) fail(error, output_);
  if (::fsync(fd_) != 0 && errno != EINVAL) fail(errno, output_);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail(errno, output_);
  // The system frees the blocks of the file replaced once its last name and descriptor are gone:
  // a descriptor held over the rename moves that work (20 ms for 58 MB here) to its close,
  // on a thread of its own beside the folder's sync and whatever the caller does next.
  const int replaced = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    if (replaced >= 0) ::close(replaced);
    fail(error, output_);
  }
  committed_ = true;
  std::jthread closing;
  if (replaced >= 0) {
    try {
      closing = std::jthread([replaced] { ::close(replaced); });
    } catch (const std::system_error&) {
      ::close(replaced);  // no thread to be had
    }
  }
  if (letting_go != nullptr) *letting_go = std::move(closing);
  sync_folder(folder_, output_);
}

}  // namespace gencad_IO
