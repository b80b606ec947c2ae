#include "convert/verify.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "convert/run_conversion.hpp"
#include "fpcb/read_driver.hpp"
#include "gencad/gencad_IO.hpp"
#include "text/file_text.hpp"

namespace Marvane {

gencad_IO::design_places place_parts(const FPCBTypes::designtype& design) {
  gencad_IO::design_places places;
  std::unordered_map<std::string_view, std::int32_t> footprints;
  places.footprints.reserve(design.footprints.size());
  for (std::size_t i = 0; i < design.footprints.size(); ++i) {
    const FPCBTypes::footprinttype& f = design.footprints[i];
    footprints.try_emplace(f.name, static_cast<std::int32_t>(i));
    places.footprints.push_back({static_cast<std::uint32_t>(places.pins.size()),
                                 static_cast<std::uint32_t>(f.pins.size())});
    for (const FPCBTypes::padstacktype& pin : f.pins) places.pins.push_back({pin.x, pin.y});
  }
  places.parts.reserve(design.parts.size());
  for (const FPCBTypes::parttype& p : design.parts) {
    const auto at = footprints.find(p.shape);
    places.parts.push_back(
        {p.x, p.y, p.angle, p.side != 0, at == footprints.end() ? -1 : at->second});
  }
  return places;
}

namespace {

// A file open for reading, closed when this goes.
class open_file {
 public:
  explicit open_file(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot read " + path);
  }
  open_file(const open_file&) = delete;
  open_file& operator=(const open_file&) = delete;
  ~open_file() { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The first `size` bytes of the file open as `fd`, named `path`.
std::string read_start(int fd, const std::string& path, std::uint64_t size) {
  std::string text(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ::ssize_t n = ::pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), "cannot read " + path);
    }
    got += static_cast<std::size_t>(n);
  }
  return text;
}

}  // namespace

void read_back::start(const std::string& path, std::uint64_t size,
                      const std::vector<gencad_IO::replaced_name>& replaced,
                      std::shared_future<void> first) {
  if (done_.valid()) return;
  // Opened here: the writer may have renamed the file by the time the reading begins.
  auto file = std::make_shared<open_file>(path);
  done_ = std::async(std::launch::async, [this, file, path, size, replaced, first] {
    if (first.valid()) first.wait();
    const std::string text = read_start(file->fd(), path, size);
    gencad_IO::gencad_reading reading = gencad_IO::read_gencad(text);
    reading.findings = gencad_IO::check_findings{};  // only the differences count here
    gencad_IO::compare_with_design(gencad_, places_, gencad_IO::names_read_back(replaced, strict_),
                                   reading, {.signals = false, .routes = false});
    return std::move(reading.findings);
  });
}

gencad_IO::check_findings read_back::differences() {
  return done_.valid() ? done_.get() : gencad_IO::check_findings{};
}

void compare_with_design_file(const std::string& design_path, gencad_IO::gencad_reading& reading) {
  progress::null_sink quiet;
  textstr::file_text file = FpcbIO::load_freepcb_file(design_path, quiet);
  const FPCBTypes::designtype design = FpcbIO::read_loaded_file(file, quiet);
  refuse_non_design(design_path, design);
  const CadTypes::GencadType gencad = convert_design({design_path, ""}, design, quiet);
  const bool strict = reading.findings.count(gencad_IO::check_kind::cadid) == 0;
  std::vector<gencad_IO::replaced_name> replaced;
  (void)gencad_IO::gencad_text(gencad, {.strict = strict}, &replaced);
  gencad_IO::compare_with_design(gencad, place_parts(design),
                                 gencad_IO::names_read_back(replaced, strict), reading);
}

}  // namespace Marvane
