#include "text/file_text.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

namespace textstr {

namespace {

// Asks the system to back a large, not yet written buffer with huge pages where it can: the
// input text is written once and read once, and faulting it in 4 KB pages costs more than
// copying it. Only advice: where the system declines, nothing changes.
void advise_huge_pages(char* data, std::size_t size) {
  constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
  if (size < 4 * kHuge) return;
  const auto start = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct fd_closer {
  int fd;
  ~fd_closer() { ::close(fd); }
};

}  // namespace

std::string read_text_file(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::unique_ptr<std::FILE, file_closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  // Reserved, not resized: the text is written once, by the reads, and not cleared first. The
  // size may have changed since stat: whatever there is gets read.
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  advise_huge_pages(text.data(), text.capacity());
  char chunk[1 << 17];
  while (!std::ferror(file.get()) && !std::feof(file.get())) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    text.append(chunk, n);
  }
  if (std::ferror(file.get())) {
    throw std::system_error(errno ? errno : EIO, std::generic_category(), "cannot read " + path);
  }
  text.resize(cut_at_ctrl_z(text).size());
  return text;
}

file_text::file_text(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path);
  const fd_closer closer{fd};
  // Room for one byte more than the size seen: filling it means the file grew meanwhile.
  const std::size_t room = static_cast<std::size_t>(st.st_size) + 1;
  data_ = std::make_unique_for_overwrite<char[]>(room);
  advise_huge_pages(data_.get(), room);
  std::size_t filled = 0;
  while (filled < room) {
    const ssize_t n = ::read(fd, data_.get() + filled, room - filled);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "cannot read " + path);
    }
    filled += static_cast<std::size_t>(n);
  }
  if (filled == room) {
    data_.reset();
    grown_ = read_text_file(path);
    text_ = grown_;
    return;
  }
  text_ = cut_at_ctrl_z(std::string_view(data_.get(), filled));
}

std::string_view cut_at_ctrl_z(std::string_view text) {
  const void* z = std::memchr(text.data(), CtrlZ, text.size());
  if (z == nullptr) return text;
  return text.substr(0, static_cast<std::size_t>(static_cast<const char*>(z) - text.data()));
}

}  // namespace textstr
