#include "text/file_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace textstr {

namespace {

// An open file, closed at the end of the scope.
class open_file {
 public:
  explicit open_file(int fd) : fd_(fd) {}
  open_file(open_file&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  open_file& operator=(open_file&&) = delete;
  ~open_file() {
    if (fd_ >= 0) ::close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

enum class source { nothing, regular, pipe };

constexpr std::size_t kChunk = std::size_t{1} << 16;

std::string_view kind_name(mode_t mode) {
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// What is at `path`: nothing to read (no such path, or a directory), a regular file or a pipe.
// Anything else may never end or may change what it is read from, and is refused.
source source_of(const std::string& path, const struct stat& st) {
  if (S_ISREG(st.st_mode)) return source::regular;
  if (S_ISFIFO(st.st_mode)) return source::pipe;
  if (S_ISDIR(st.st_mode)) return source::nothing;
  throw input_refused(path + ": " + std::string(kind_name(st.st_mode)) +
                      ", not a file or a pipe; not read");
}

source stat_source(const std::string& path, struct stat& st) {
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return source::nothing;
  return source_of(path, st);
}

// Opens `path` and checks that what was opened is still what `expected` says.
open_file open_source(const std::string& path, source expected, struct stat& st) {
  open_file file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.fd() < 0) {
    throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  }
  if (::fstat(file.fd(), &st) != 0) {
    throw std::system_error(errno, std::generic_category(), "cannot read " + path);
  }
  if (source_of(path, st) != expected) {
    throw input_refused(path + ": changed while it was opened; not read");
  }
  return file;
}

// Appends everything `fd` gives up to its end; more than `most` bytes in all throws.
void read_to_end(int fd, const std::string& path, std::size_t most, std::string& text) {
  // A pipe gives a little at a time: each read goes to a chunk of its own, appended to the text,
  // which grows by half of what it holds. One byte past the bound is enough to know that the
  // stream holds more.
  auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
  for (;;) {
    const std::size_t left = most >= text.size() ? most - text.size() : 0;
    const ssize_t n = ::read(fd, chunk.get(), left < kChunk ? left + 1 : kChunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "cannot read " + path);
    }
    if (n == 0) return;
    const auto got = static_cast<std::size_t>(n);
    if (text.capacity() - text.size() < got) {
      text.reserve(text.size() + std::max(text.size() / 2, kChunk));
    }
    text.append(chunk.get(), got);
    if (text.size() > most) {
      const std::string bound = most >= (std::size_t{1} << 20) ? std::to_string(most >> 20) + " MiB"
                                                               : std::to_string(most) + " bytes";
      throw input_refused(path + ": a pipe giving more than " + bound + "; not read further");
    }
  }
}

}  // namespace

std::string read_text_file(const std::string& path, std::size_t most_from_pipe) {
  struct stat st {};
  const source kind = stat_source(path, st);
  if (kind == source::nothing) return {};
  const open_file file = open_source(path, kind, st);
  std::string text;
  if (kind == source::regular) {
    // The size may have changed since stat: whatever there is gets read.
    text.reserve(static_cast<std::size_t>(st.st_size) + 1);
  }
  read_to_end(file.fd(), path, kind == source::pipe ? most_from_pipe : SIZE_MAX, text);
  text.resize(cut_at_ctrl_z(text).size());
  text.shrink_to_fit();
  return text;
}

file_text::file_text(const std::string& path, std::size_t most_from_pipe, storage::pages advice,
                     ctrl_z end) {
  struct stat st {};
  const source kind = stat_source(path, st);
  if (kind == source::nothing) return;
  const auto cut = [end](std::string_view text) {
    return end == ctrl_z::kept ? text : cut_at_ctrl_z(text);
  };
  if (kind == source::pipe) {
    const open_file file = open_source(path, kind, st);
    read_to_end(file.fd(), path, most_from_pipe, grown_);
    text_ = cut(grown_);
    return;
  }
  const open_file file = open_source(path, kind, st);
  // Room for one byte more than the size seen: filling it means the file grew meanwhile.
  const std::size_t room = static_cast<std::size_t>(st.st_size) + 1;
  // A block of its own: the text is written once and read once, and a large one is better
  // provided in huge pages than in small ones.
  data_ = storage::block(room, advice);
  std::size_t filled = 0;
  {
    // The reads fill the block from its start while the pages of its second half are provided:
    // the clearing of its fresh pages is shared between the two.
    storage::page_provider ahead(data_.mapped() ? advice : storage::pages::plain);
    ahead.provide(data_.data() + room / 2, data_.data() + room);
    while (filled < room) {
      const ssize_t n = ::read(file.fd(), data_.data() + filled, room - filled);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        throw std::system_error(errno, std::generic_category(), "cannot read " + path);
      }
      filled += static_cast<std::size_t>(n);
    }
  }
  if (filled == room) {
    grown_.assign(data_.data(), filled);
    data_ = storage::block();
    read_to_end(file.fd(), path, SIZE_MAX, grown_);
    text_ = cut(grown_);
    return;
  }
  text_ = cut(std::string_view(data_.data(), filled));
}

storage::block file_text::release() {
  text_ = {};
  grown_ = std::string();
  return std::move(data_);
}

std::string_view cut_at_ctrl_z(std::string_view text) {
  const void* z = std::memchr(text.data(), CtrlZ, text.size());
  if (z == nullptr) return text;
  return text.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - text.data()));
}

}  // namespace textstr
