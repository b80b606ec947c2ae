// Every conversion proves itself: the GenCAD file written for each design of the tests, read
// back, holds the records that were written; its check finds the faults the conversion reported
// and no other error; and the strict output passes every portability check.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/report.hpp"
#include "convert/run_conversion.hpp"
#include "fpcb/read_driver.hpp"
#include "gencad/check_gencad.hpp"
#include "gencad/gencad_IO.hpp"
#include "text/progress.hpp"

namespace {

using namespace CadTypes;

std::string contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The key records of a design, one line each: names as they stand (a component's as a reader
// reads it), lengths as the file holds them (thousandths of a mil). Routes the writer leaves out
// (no runs, no vias) are left out.
std::string key_records(const GencadType& g) {
  gencad_IO::length_scale thou;
  gencad_IO::select_units(thou, "THOU");
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return gencad_IO::length_text(thou, x) + " " + gencad_IO::length_text(thou, y);
  };
  // A text the design holds between double quotes is written as it stands: a quoted field.
  const auto field = [](const std::string& text) {
    return gencad_IO::is_quoted(text) ? text.substr(1, text.size() - 2) : text;
  };
  std::string out = "header " + field(g.header.user) + "|" + field(g.header.drawing) + "|" +
                    field(g.header.revision) + "|" + g.header.units + "\n";
  for (const Trackdef& t : g.tracks) out += "track " + t.name + " " + at(t.width, 0) + "\n";
  for (const PADtype& p : g.pads) {
    out += "pad " + p.name + " " + std::to_string(p.shape) + " " + std::to_string(p.drill) + " " +
           std::to_string(p.geometry.size()) + "\n";
  }
  for (const PADstacktype& s : g.padstacks) {
    out += "padstack " + s.name + " " + at(s.drill, 0) + "\n";
    for (const padspostype& p : s.pads) {
      out += "  pad " + p.pad + " " + std::to_string(p.layer) + " " + std::to_string(p.rotation) +
             " " + std::to_string(p.mirror) + "\n";
    }
  }
  for (const SHAPEtype& s : g.shapes) {
    out += "shape " + s.name + " " + std::to_string(s.geometry.size()) + "\n";
    for (const pintype& p : s.pins) {
      out += "  pin " + p.name + " " + p.padstack + " " + at(p.x, p.y) + " " +
             std::to_string(p.layer) + " " + std::to_string(p.rotation) + "\n";
    }
  }
  for (const DEVICEtype& d : g.devices) {
    out += "device ";
    for (const auto* text : {&d.name, &d.part, &d.type, &d.value}) (out += *text) += "|";
    (out += d.package) += "\n";
  }
  for (const COMPONENTtype& c : g.components) {
    out += "component " + field(c.name.str()) + " " + c.device.str() + " " + c.shape.str() + " " +
           at(c.x, c.y) + " " + std::to_string(c.layer) + " " + std::to_string(c.rotation) + " " +
           std::to_string(c.mirror) + " " + std::to_string(c.flip) + "\n";
  }
  for (const SIGNALtype& s : g.signals) {
    out += "signal " + s.name.str() + "\n";
    for (const nodetype& n : s.nodes)
      out += "  node " + field(n.component.str()) + " " + n.pin.str() + "\n";
  }
  for (const routnettype& r : g.routes) {
    if (r.routs.empty() && r.vias.empty()) continue;
    out += "route " + r.name.str() + "\n";
    for (const rout& run : r.routs) {
      out += "  run " + run.track.str() + " " + std::to_string(run.layer) + " " +
             std::to_string(run.geometry.size()) + "\n";
    }
    for (const via& v : r.vias) {
      out += "  via " + v.padstack.str() + " " + at(v.x, v.y) + " " + std::to_string(v.layer) +
             " " + v.via_name.str() + "\n";
    }
  }
  return out;
}

// The faults of a design as both the conversion and the check name them.
std::multiset<std::string> conversion_faults(const Marvane::consistency_report& report) {
  std::multiset<std::string> faults;
  for (const Marvane::finding& f : report.findings) {
    const auto name = [&](std::size_t k) { return std::string(report.name(f, k)); };
    switch (f.kind()) {
      case Marvane::finding_kind::missing_shape:
        faults.insert("missing_shape " + name(0) + " " + name(1));
        break;
      case Marvane::finding_kind::missing_component:
        faults.insert("missing_component " + name(0) + " " + name(1) + " " + name(2));
        break;
      case Marvane::finding_kind::missing_pin:
        faults.insert("missing_pin " + name(0) + " " + name(1) + " " + name(2) + " " + name(3));
        break;
      case Marvane::finding_kind::repeated_pin_name:
        // The check names each pin after the first.
        for (std::int64_t k = 1; k < f.count(); ++k) {
          faults.insert("duplicate_pin " + name(0) + " " + name(1));
        }
        break;
      default:
        break;
    }
  }
  return faults;
}

// The errors the check finds, and the pins named twice in a shape it warns of (as the conversion
// does).
std::multiset<std::string> check_errors(const gencad_IO::gencad_reading& r) {
  std::multiset<std::string> errors;
  for (const gencad_IO::check_finding& f : r.findings.kept()) {
    const gencad_IO::check_kind_row& row = gencad_IO::row_of(f.kind);
    if (row.severity != diagnostics::severity::error &&
        f.kind != gencad_IO::check_kind::duplicate_pin) {
      continue;
    }
    std::string text(row.json_name);
    // The names in the conversion's order: the signal, the component, the pin, the shape.
    std::vector<std::size_t> order = {0, 1, 2};
    if (f.kind == gencad_IO::check_kind::missing_pin) order = {0, 2, 1, 3};
    if (f.kind == gencad_IO::check_kind::missing_shape) order = {0, 1};
    if (f.kind == gencad_IO::check_kind::duplicate_pin) order = {0, 1};
    for (const std::size_t k : order) text += " " + f.args[k];
    errors.insert(text);
  }
  return errors;
}

std::multiset<std::string> kinds_of(const std::multiset<std::string>& faults) {
  std::multiset<std::string> kinds;
  for (const std::string& f : faults) kinds.insert(f.substr(0, f.find(' ')));
  return kinds;
}

// A part without a footprint and a node on a pin its footprint does not have.
const std::string kFaulty =
    "[options]\r\n[footprints]\r\nname: \"F\"\r\n  n_pins: 1\r\n    pin: \"1\" 28 0 0 0\r\n"
    "      top_pad: 1 60 0 0 0\r\n\r\n[board]\r\n[parts]\r\npart: U1\r\nshape: \"F\"\r\n"
    "pos: 0 0 0 0 0\r\n\r\npart: U2\r\nshape: \"NONE\"\r\npos: 0 0 0 0 0\r\n\r\n[nets]\r\n"
    "net: \"N1\" 2 0 0 0 0 0 1\r\npin: 1 U1.1\r\npin: 2 U1.9\r\n\r\n[texts]\r\n[end]\r\n";

void prove(const std::string& name, const std::string& design_text) {
  SCOPED_TRACE(name);
  progress::null_sink sink;
  const FPCBTypes::designtype design = FpcbIO::read_freepcb_text(design_text, sink);
  const GencadType written = Marvane::convert_design({name, ""}, design, sink);
  const Marvane::consistency_report report = Marvane::check_consistency(design, written);
  const std::multiset<std::string> faults = conversion_faults(report);
  // A design read and converted without an error has a file the check finds none in.
  const bool conversion_errs = report.holds(diagnostics::severity::error);
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "ordinary");
    std::vector<gencad_IO::replaced_name> replaced;
    const std::string text = gencad_IO::gencad_text(written, {.strict = strict}, &replaced);
    const gencad_IO::gencad_reading read = gencad_IO::check_gencad(text);
    // Without names changed on writing, the records read are those of the design; and what is
    // read is written again as it was read.
    const std::string again = gencad_IO::gencad_text(read.design, {.strict = strict});
    EXPECT_EQ(gencad_IO::gencad_text(gencad_IO::read_gencad(again).design, {.strict = strict}),
              again);
    if (replaced.empty()) {
      EXPECT_EQ(key_records(read.design), key_records(written));
      EXPECT_EQ(check_errors(read), faults);
    } else {
      EXPECT_EQ(kinds_of(check_errors(read)), kinds_of(faults));
    }
    if (!conversion_errs) {
      EXPECT_EQ(read.findings.count(diagnostics::severity::error), 0u);
    }
    for (const gencad_IO::check_finding& f : read.findings.kept()) {
      const gencad_IO::check_group group = gencad_IO::row_of(f.kind).group;
      EXPECT_NE(group, gencad_IO::check_group::format) << f.line << ": " << check_text(f);
      if (strict) {
        EXPECT_NE(group, gencad_IO::check_group::portability) << f.line << ": " << check_text(f);
      }
    }
  }
}

TEST(GencadRoundTrip, EveryDesignOfTheTests) {
  const std::filesystem::path root(MARVANE_SOURCE_DIR);
  std::vector<std::filesystem::path> designs = {root / "examples/demo_board.fpc",
                                                root / "tests/data/freepcb2_board.fpc"};
  for (const auto& entry : std::filesystem::directory_iterator(root / "fuzz/corpus/whole_path")) {
    designs.push_back(entry.path());
  }
  for (const auto& path : designs) prove(path.filename().string(), contents(path));
  // Names strict readers trip over: a '$' where OpenBoardView reads to the end of the line (net,
  // value, package, on a bottom part), a double quote in a part's name.
  prove("strict_readers.fpc",
        "[options]\r\n[footprints]\r\nname: \"F\"\r\n  n_pins: 1\r\n    pin: \"1\" 28 0 0 0\r\n"
        "      top_pad: 1 60 0 0 0\r\n\r\n[board]\r\n[parts]\r\npart: R\"1\r\nshape: \"F\"\r\n"
        "pos: 0 0 0 0 0\r\n\r\npart: U$1\r\npackage: \"P$1\"\r\nvalue: \"10$k\" 1 1 0 0 0 0\r\n"
        "shape: \"F\"\r\npos: 1000000 0 1 90 0\r\n\r\n[nets]\r\n"
        "net: \"N000009_$G1\" 2 0 0 0 0 0 1\r\npin: 1 R\"1.1\r\npin: 2 U$1.1\r\n\r\n[texts]\r\n"
        "[end]\r\n");
  // Names that strict output writes alike, parts and the devices named after them: U? as it
  // stands, U\xe9 and U\xe8 suffixed.
  prove("names_written_alike.fpc",
        "[options]\r\n[footprints]\r\nname: \"X Y\"\r\n  n_pins: 1\r\n    pin: \"1\" 0 0 0 0\r\n"
        "      top_pad: 1 60 0 0 0\r\n\r\n[board]\r\n[parts]\r\npart: U?\r\nshape: \"X Y\"\r\n"
        "pos: 0 0 0 0 0\r\n\r\npart: U\xe9\r\nshape: \"X Y\"\r\npos: 0 0 0 0 0\r\n\r\n"
        "part: U\xe8\r\nshape: \"X Y\"\r\npos: 0 0 0 0 0\r\n\r\n[nets]\r\n"
        "net: \"N\" 2 0 0 0 0 0 1\r\npin: 1 U\xe8.1\r\npin: 2 U\xe9.1\r\n\r\n[texts]\r\n[end]\r\n");
  // A part named between double quotes before one of the name without: the first is written
  // as it stands, a quoted field a reader reads as U1; the later is suffixed.
  prove("quoted_part_first.fpc",
        "[options]\r\n[footprints]\r\nname: \"F\"\r\n  n_pins: 1\r\n    pin: \"1\" 28 0 0 0\r\n"
        "      top_pad: 1 60 0 0 0\r\n\r\n[board]\r\n[parts]\r\npart: \"U1\"\r\nshape: \"F\"\r\n"
        "pos: 0 0 0 0 0\r\n\r\npart: U1\r\nshape: \"F\"\r\npos: 0 0 0 0 0\r\n\r\n[nets]\r\n"
        "net: \"N1\" 2 0 0 0 0 0 1\r\npin: 1 \"U1\".1\r\npin: 2 U1.1\r\n\r\n[texts]\r\n[end]\r\n");
  // Two pins of one name, which the conversion warns of and the check too.
  prove(
      "pins_of_one_name.fpc",
      "[options]\r\n[footprints]\r\nname: \"F\"\r\n  n_pins: 2\r\n    pin: \"1\" 28 0 0 0\r\n"
      "      top_pad: 1 60 0 0 0\r\n    pin: \"1\" 28 100 0 0\r\n      top_pad: 1 60 0 0 0\r\n\r\n"
      "[board]\r\n[parts]\r\npart: U1\r\nshape: \"F\"\r\npos: 0 0 0 0 0\r\n\r\n[nets]\r\n"
      "net: \"N1\" 1 0 0 0 0 0 1\r\npin: 1 U1.1\r\n\r\n[texts]\r\n[end]\r\n");
}

TEST(GencadRoundTrip, TheFaultsOfADesignAreNamedAlike) {
  progress::null_sink sink;
  const FPCBTypes::designtype design = FpcbIO::read_freepcb_text(kFaulty, sink);
  const GencadType written = Marvane::convert_design({"faulty.fpc", ""}, design, sink);
  EXPECT_EQ(conversion_faults(Marvane::check_consistency(design, written)),
            (std::multiset<std::string>{"missing_shape U2 NONE", "missing_pin N1 U1 9 F"}));
  prove("faulty.fpc", kFaulty);
}

}  // namespace
