// Every conversion proves itself: the GenCAD file written is read back, and what it says is
// compared with the design (see gencad_IO::compare_with_design).
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "fpcb/FPCBTypes.hpp"
#include "gencad/check_findings.hpp"
#include "gencad/design_compare.hpp"

namespace Marvane {

// Where `design` places its parts and their pins, part by part, as the board editor does; a part
// takes the first footprint of its footprint's name.
gencad_IO::design_places place_parts(const FPCBTypes::designtype& design);

// The read-back of a GenCAD file being written, of the text before its $SIGNALS section: read
// on a thread of its own while the writer goes on (once what `start` is given is ready), and its
// components and their pins
// compared with the design. Only the sections the comparison reads are held (the header, the
// shapes and the components; the lines of the pads, padstacks and devices are read past), so
// that the read-back takes memory for what it compares alone.
class read_back {
 public:
  // `gencad` is the model the file is written of, `places` its parts' places: both outlive this.
  read_back(const CadTypes::GencadType& gencad, const gencad_IO::design_places& places, bool strict)
      : gencad_(gencad), places_(places), strict_(strict) {}

  // Starts reading the first `size` bytes of the file at `path` once `first` is ready (work
  // whose memory goes before the reading takes its own, say); the names `replaced` were written
  // changed. Once at most.
  void start(const std::string& path, std::uint64_t size,
             const std::vector<gencad_IO::replaced_name>& replaced,
             std::shared_future<void> first = {});
  bool started() const { return done_.valid(); }
  // Waits for the comparison and gives its differences, each at its line of the file. Throws
  // what the reading threw (the file could not be read, say).
  gencad_IO::check_findings differences();

 private:
  const CadTypes::GencadType& gencad_;
  const gencad_IO::design_places& places_;
  bool strict_;
  std::future<gencad_IO::check_findings> done_;
};

// Compares the GenCAD file read in `reading` with the FreePCB design at `design_path`, routes
// included: the design is read and converted as a conversion does (strict when the file has no
// CADID line), and each difference added to `reading.findings`. Throws as reading the design
// does.
void compare_with_design_file(const std::string& design_path, gencad_IO::gencad_reading& reading);

}  // namespace Marvane
