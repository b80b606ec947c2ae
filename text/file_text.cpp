#include "text/file_text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "text/textstr.hpp"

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

// Files of this size and more are read in pieces, on several threads at once.
constexpr std::size_t kPiecesFrom = std::size_t{8} << 20;

constexpr std::size_t kPiece = storage::kHugePage;
// A piece is read a stretch at a time, each checked while it is still in the cache.
constexpr std::size_t kStretch = std::size_t{1} << 18;
constexpr unsigned kMostReaders = 8;

// What the reading of one piece found.
struct piece {
  std::size_t got = 0;                          // bytes read from its start
  int error = 0;                                // the errno of a read that failed, else 0
  std::size_t ctrl_z = std::string_view::npos;  // where its first Ctrl-Z is, in the file
  bool paired = true;                           // its line ends paired within it
};

// Reads the piece `k` of the file's first `size` bytes into `data` where it stands in the file,
// up to its end, the file's end or a read that fails.
void read_piece(int fd, char* data, std::size_t size, std::size_t k, bool with_ctrl_z, piece& p) {
  const std::size_t start = k * kPiece;
  const std::size_t end = std::min(size, start + kPiece);
  while (start + p.got < end) {
    const std::size_t at = start + p.got;
    const ssize_t n = ::pread(fd, data + at, std::min(kStretch, end - at), static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      p.error = n < 0 ? errno : 0;
      return;
    }
    p.got += static_cast<std::size_t>(n);
    // The stretch with the character before it, which ends the stretch before.
    const std::size_t from = at > start ? at - 1 : at;
    if (p.paired) {
      p.paired =
          textstr::line_ends_paired_within(std::string_view(data + from, start + p.got - from));
    }
    if (with_ctrl_z && p.ctrl_z == std::string_view::npos) {
      const void* z = std::memchr(data + at, CtrlZ, static_cast<std::size_t>(n));
      if (z != nullptr) p.ctrl_z = static_cast<std::size_t>(static_cast<const char*>(z) - data);
    }
  }
}

}  // namespace

pieces_read read_in_pieces(int fd, const std::string& path, char* data, std::size_t size,
                           ctrl_z end) {
  std::vector<piece> pieces((size + kPiece - 1) / kPiece);
  std::atomic<std::size_t> next{0};
  const bool with_ctrl_z = end == ctrl_z::ends_text;
  const auto read_some = [&]() noexcept {
    for (std::size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < pieces.size();) {
      read_piece(fd, data, size, k, with_ctrl_z, pieces[k]);
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto readers =
      static_cast<unsigned>(std::min<std::size_t>({cores, kMostReaders, pieces.size()}));
  {
    std::vector<std::thread> helpers;
    try {
      helpers.reserve(readers);
      while (helpers.size() + 1 < readers) helpers.emplace_back(read_some);
    } catch (const std::exception&) {
      // No more threads to be had: those there are read the pieces.
    }
    read_some();
    for (std::thread& t : helpers) t.join();
  }
  // What a reading from the start gives: the pieces up to the first that the file's end cuts
  // short; a read that failed before fails the reading.
  pieces_read read;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const piece& p = pieces[k];
    if (p.got > 0) {
      read.first_ctrl_z = std::min(read.first_ctrl_z, p.ctrl_z);
      read.paired = read.paired && p.paired &&
                    (k == 0 || (data[read.filled - 1] == CR) == (data[read.filled] == LF));
    }
    read.filled += p.got;
    if (p.error != 0) {
      throw std::system_error(p.error, std::generic_category(), "cannot read " + path);
    }
    if (read.filled < std::min(size, (k + 1) * kPiece)) break;
  }
  return read;
}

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
  const auto size = static_cast<std::size_t>(st.st_size);
  // Room for one byte more than the size seen: filling it means the file grew meanwhile.
  const std::size_t room = size + 1;
  // A block of its own: the text is written once and read once, and a large one is better
  // provided in huge pages than in small ones.
  data_ = storage::block(room, advice);
  std::size_t filled = 0;
  bool pieces_paired = false;                    // the pieces' line ends are known to be paired
  std::size_t first_z = std::string_view::npos;  // the first Ctrl-Z the pieces hold
  if (size >= kPiecesFrom) {
    const pieces_read read = read_in_pieces(file.fd(), path, data_.data(), size, end);
    filled = read.filled;
    pieces_paired = read.paired;
    first_z = read.first_ctrl_z;
    // The rest, as a reading from the start goes on after the pieces: a file that grew since.
    if (::lseek(file.fd(), static_cast<off_t>(filled), SEEK_SET) < 0) {
      throw std::system_error(errno, std::generic_category(), "cannot read " + path);
    }
  }
  const std::size_t searched = filled;  // what the pieces looked for a Ctrl-Z in
  {
    // The reads fill the block from its start while the pages of its second half are provided:
    // the clearing of its fresh pages is shared between the two.
    storage::page_provider ahead(data_.mapped() && filled == 0 ? advice : storage::pages::plain);
    ahead.provide(data_.data() + room / 2, data_.data() + room);
    while (filled < room) {
      const ssize_t n = ::read(file.fd(), data_.data() + filled, room - filled);
      if (n == 0) break;
      if (n < 0) {
        if (errno == EINTR) continue;
        throw std::system_error(errno, std::generic_category(), "cannot read " + path);
      }
      filled += static_cast<std::size_t>(n);
      pieces_paired = false;
    }
  }
  if (filled == room) {
    grown_.assign(data_.data(), filled);
    data_ = storage::block();
    read_to_end(file.fd(), path, SIZE_MAX, grown_);
    text_ = cut(grown_);
    return;
  }
  const std::string_view whole(data_.data(), filled);
  if (pieces_paired && first_z == std::string_view::npos) {
    paired_ = whole.empty() || (whole.front() != LF && whole.back() != CR);
  }
  if (end == ctrl_z::kept) {
    text_ = whole;
  } else if (first_z != std::string_view::npos) {
    text_ = whole.substr(0, first_z);
  } else {
    text_ = whole.substr(0, searched + cut_at_ctrl_z(whole.substr(searched)).size());
  }
}

bool file_text::line_ends_paired() const {
  return paired_.has_value() ? *paired_ : textstr::line_ends_paired(text_);
}

storage::block file_text::release() {
  text_ = {};
  paired_.reset();
  grown_ = std::string();
  return std::move(data_);
}

std::string_view cut_at_ctrl_z(std::string_view text) {
  const void* z = std::memchr(text.data(), CtrlZ, text.size());
  if (z == nullptr) return text;
  return text.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - text.data()));
}

}  // namespace textstr
