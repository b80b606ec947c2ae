#include "convert/verify.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>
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

// Whether `line` (with its line end) begins with `word`, a whole word.
bool begins_with(std::string_view line, std::string_view word) {
  return line.starts_with(word) && (line.size() == word.size() || line[word.size()] == ' ' ||
                                    line[word.size()] == '\r' || line[word.size()] == '\n');
}

// Whether a line of a GenCAD file is a section's first or last, and if the first, of which of
// the sections the comparison of the components reads: the header (its units), the shapes and
// the components.
enum class marker { none, header, shapes, components, other, end };

marker marker_of(std::string_view line) {
  if (!line.starts_with('$')) return marker::none;
  if (line.starts_with("$END")) return marker::end;
  if (begins_with(line, "$HEADER")) return marker::header;
  if (begins_with(line, "$SHAPES")) return marker::shapes;
  if (begins_with(line, "$COMPONENTS")) return marker::components;
  return marker::other;
}

// The text the comparison reads, and how many shapes and components it holds.
struct compared_text {
  std::string text;
  std::size_t shapes = 0, components = 0;
};

// The first `size` bytes of the file open as `fd`, named `path`, with the lines of the sections
// the comparison does not read (pads, padstacks, devices and the like, which can be most of the
// file) left empty: every line keeps its number, and the text takes little more memory than
// what is read. Read a piece at a time.
compared_text read_compared(int fd, const std::string& path, std::uint64_t size) {
  compared_text read;
  std::string& text = read.text;
  text.reserve(static_cast<std::size_t>(size));  // pages left untouched take no memory
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  std::string piece(kPiece, '\0');
  std::string line;          // the line the last piece ended in, when it goes on
  marker in = marker::none;  // the section the line is in
  const auto take = [&](std::string_view l) {
    const marker m = marker_of(l);
    if (m != marker::none && m != marker::end) in = m;
    if (in != marker::other) {
      text += l;
      read.shapes += in == marker::shapes && begins_with(l, "SHAPE");
      read.components += in == marker::components && begins_with(l, "COMPONENT");
    } else {
      text += l.ends_with("\r\n") ? "\r\n" : l.ends_with('\n') ? "\n" : "";
    }
    if (m == marker::end) in = marker::none;
  };
  for (std::uint64_t got = 0; got < size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - got));
    const ::ssize_t n = ::pread(fd, piece.data(), want, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), "cannot read " + path);
    }
    got += static_cast<std::uint64_t>(n);
    std::string_view rest(piece.data(), static_cast<std::size_t>(n));
    for (std::size_t end = rest.find('\n'); end != std::string_view::npos; end = rest.find('\n')) {
      if (line.empty()) {
        take(rest.substr(0, end + 1));
      } else {
        line += rest.substr(0, end + 1);
        take(line);
        line.clear();
      }
      rest.remove_prefix(end + 1);
    }
    line += rest;
  }
  take(line);
  return read;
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
    const compared_text read = read_compared(file->fd(), path, size);
    // Made at their size: arrays that grow take their old and new room at once.
    gencad_IO::gencad_reading reading;
    reading.design.shapes.reserve(read.shapes);
    reading.design.components.reserve(read.components);
    gencad_IO::read_gencad_into(reading, read.text, gencad_IO::kSideBySideFrom, {});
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
