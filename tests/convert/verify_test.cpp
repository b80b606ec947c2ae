// The read-back of a conversion: the file being written is read while its routes are written and
// compared with the design; a place the file does not hold is named.
#include "convert/verify.hpp"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/run_conversion.hpp"
#include "gencad/gencad_IO.hpp"
#include "tests/support/read_file.hpp"
#include "text/progress.hpp"

namespace Marvane {
namespace {

// The kinds and texts of the differences the read-back of the example's file finds when the
// design places its parts at `places`.
std::vector<std::string> differences(const CadTypes::GencadType& gencad,
                                     const gencad_IO::design_places& places, bool strict) {
  const std::string output = (std::filesystem::temp_directory_path() /
                              ("marvane_verify_" + std::to_string(::getpid()) + ".CAD"))
                                 .string();
  read_back verifying(gencad, places, strict);
  gencad_IO::write_options write;
  write.strict = strict;
  write.before_signals = [&](const std::string& path, std::uint64_t size,
                             const std::vector<gencad_IO::replaced_name>& replaced) {
    verifying.start(path, size, replaced);
  };
  progress::null_sink quiet;
  gencad_IO::write_gencad(gencad, output, quiet, write);
  EXPECT_TRUE(verifying.started());
  std::vector<std::string> found;
  const gencad_IO::check_findings found_there = verifying.differences();
  for (const gencad_IO::check_finding& f : found_there.kept()) {
    found.push_back(std::to_string(f.line) + ": " + gencad_IO::check_text(f));
  }
  std::filesystem::remove(output);
  return found;
}

TEST(ReadBack, FindsWhatTheFileDoesNotHold) {
  progress::null_sink quiet;
  const FPCBTypes::designtype design =
      FpcbIO::read_freepcb_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc", quiet);
  const CadTypes::GencadType gencad = convert_design({"demo_board.fpc", ""}, design, quiet);
  const gencad_IO::design_places places = place_parts(design);
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    // U1's COMPONENT line, after the CADID line of the default output.
    const std::string at = strict ? "220: " : "221: ";
    EXPECT_EQ(differences(gencad, places, strict), std::vector<std::string>{});
    // A design that places U1 elsewhere, or turns it on the bottom: the file says otherwise.
    gencad_IO::design_places moved = places;
    moved.parts[0].x += 2540;
    EXPECT_EQ(differences(gencad, moved, strict),
              std::vector<std::string>{at + "component U1 is placed at (500.000, 1000.000), "
                                            "where the design has it at (500.100, 1000.000)"});
    gencad_IO::design_places flipped = places;
    flipped.parts[0].bottom = true;
    EXPECT_EQ(differences(gencad, flipped, strict),
              (std::vector<std::string>{
                  at + "component U1 is on the top, where the design has it on the bottom",
                  at + "component U1 is turned by ROTATION 0 and mirror 0, where the design "
                       "turns it 0 degrees clockwise on the bottom"}));
    // U1's footprint with its first pin elsewhere: the shape read back, past the pads,
    // padstacks and devices the read-back passes over, says otherwise.
    gencad_IO::design_places pin_moved = places;
    const auto footprint = static_cast<std::size_t>(places.parts[0].footprint);
    pin_moved.pins[places.footprints[footprint].first].x += 2540;
    EXPECT_EQ(differences(gencad, pin_moved, strict),
              std::vector<std::string>{at + "component U1: pin 1 is at (500.000, 1000.000), "
                                            "where the design places it at (500.100, 1000.000)"});
  }
}

}  // namespace
}  // namespace Marvane
