// Things that would be written under one name stay apart, each with a finding: rounded
// rectangles of one size with other corners, devices whose halves join to one name, parts and
// nets of one name as a GenCAD reader reads it, parts on missing footprints and the shapes; and a
// copper layer count FreePCB cannot make is capped. Each case is a small design read, converted,
// checked and written.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/finding_text.hpp"
#include "convert/report.hpp"
#include "convert/run_conversion.hpp"
#include "fpcb/read_driver.hpp"
#include "gencad/gencad_IO.hpp"
#include "text/progress.hpp"

namespace Marvane {
namespace {

// A footprint of one pin with the given top pad line, in mil.
std::string footprint(const std::string& name, const std::string& pad) {
  // The declared pin count matches the one pin line, and that pin has a top pad. A wrong count or
  // a pin without a pad would add a finding of its own to the lists the cases compare.
  return "name: \"" + name + "\"\n  units: MIL\n  sel_rect: 0 0 60 60\n  ref_text: 10 0 0 0 1\n" +
         "  n_pins: 1\n    pin: \"1\" 0 0 0 0\n" + "      top_pad: " + pad + "\n\n";
}

std::string part(const std::string& ref, const std::string& shape, const std::string& value = "",
                 const std::string& package = "") {
  // `ref` is written as given, without quotes around it, so a case can pass quote characters as
  // part of the name itself. An empty package or value leaves its whole line out.
  std::string p = "part: " + ref + "\n";
  if (!package.empty()) p += "  package: \"" + package + "\"\n";
  if (!value.empty()) p += "  value: \"" + value + "\" 0 0 0 0 0 1\n";
  return p + "  shape: \"" + shape + "\"\n  pos: 0 0 0 0 0\n\n";
}

std::string net(const std::string& name, const std::string& pin) {
  // Seven numbers follow the name, since a net line with fewer is reported as a fault. The one pin
  // keeps the net out of the finding for nets without pins.
  return "net: \"" + name + "\" 1 0 0 0 0 0 1\n  pin: 1 " + pin + "\n\n";
}

std::string design(const std::string& options, const std::string& footprints,
                   const std::string& parts, const std::string& nets) {
  // The section markers and [end] are written even when a section is empty, because a missing
  // marker is itself a finding and would upset the expected lists.
  return "[options]\n" + options + "\n[footprints]\n\n" + footprints + "[board]\n\n[parts]\n\n" +
         parts + "[nets]\n\n" + nets + "[texts]\n\n[end]\n";
}

struct converted {
  std::string cad;
  std::vector<std::string> findings;
};

// Takes one design text through the whole path: read, convert, write, check. The check gets both
// the design as read and the converted one, so a finding can name a part as the source file does.
converted convert(const std::string& text) {
  progress::null_sink quiet;
  const FPCBTypes::designtype read = FpcbIO::read_freepcb_text(text, quiet);
  const CadTypes::GencadType gencad = convert_design({"in.fpc", ""}, read, quiet);
  converted out;
  // The writer fills this list while it makes the text, so `gencad_text` has to run before the
  // replaced names can be added to the report. They are added after the check, behind the findings
  // it made.
  std::vector<gencad_IO::replaced_name> replaced;
  out.cad = gencad_IO::gencad_text(gencad, {}, &replaced);
  consistency_report report = check_consistency(read, gencad);
  add_replaced_names(report, replaced);
  // The texts are made while the report exists, because a finding's names are kept in the report
  // and not in the finding.
  for (const finding& f : report.findings) out.findings.push_back(finding_text(report, f));
  return out;
}

TEST(NamesApart, EachFault) {
  // With 60 by 80 mil the pad is 1524 by 2032 µm, and 40 mil is the 1016 at the end of its name.
  // The corner of 10 is not in the name, so this pad and the next would share it. It shows in the
  // outline: the edge ends at 40 - 10 = 30 here and at 40 with corners of 0.
  const std::string rrect10 = footprint("A", "4 60 40 40 10");
  const std::string rrect0 = footprint("B", "4 60 40 40 0");
  // A name that is taken gets the first free suffix, counted from _2. Value A_B with package C and
  // value A with package B_C both join to A_B_C, so the second becomes A_B_C_2; R3 repeats R2's
  // pair, reuses that device and adds no finding. Names in use elsewhere are passed over too: X_Y
  // and X_Y_2 are shapes, so the missing footprint becomes X_Y_3, and a net pin on U1_2 sends the
  // renamed part on to U1_3.
  struct Case {
    const char* what;
    std::string design;
    std::vector<std::string> lines;  // in the GenCAD file, each with its line end
    std::vector<std::string> findings;
  } cases[] = {
      {"rounded rectangles of one size with other corners",
       design("", rrect10 + rrect0 + footprint("C", "4 60 40 40 0"), "", ""),
       {"PAD rrect1524x2032_1016 POLYGON 0\r\nLINE -30.000 -30.000 30.000 -30.000",
        "PAD rrect1524x2032_1016_2 POLYGON 0\r\nLINE -40.000 -30.000 40.000 -30.000",
        "PADSTACK padstack0 0.000\r\nPAD rrect1524x2032_1016 TOP",
        "PADSTACK padstack1 0.000\r\nPAD rrect1524x2032_1016_2 TOP", "SHAPE C\r\nPIN 1 padstack1 "},
       {"pad rrect1524x2032_1016: a rounded rectangle of its size with other corners is written "
        "as rrect1524x2032_1016_2"}},
      {"devices whose value and package join to one name",
       design(
           "", footprint("F", "1 60 0 0 0"),
           part("R1", "F", "A_B", "C") + part("R2", "F", "A", "B_C") + part("R3", "F", "A", "B_C"),
           ""),
       {"DEVICE A_B_C\r\nPART A_B_C\r\nTYPE R\r\nVALUE A_B\r\nPACKAGE C\r\n",
        "DEVICE A_B_C_2\r\nPART A_B_C_2\r\nTYPE R\r\nVALUE A\r\nPACKAGE B_C\r\n",
        "COMPONENT R2\r\nDEVICE A_B_C_2\r\n", "COMPONENT R3\r\nDEVICE A_B_C_2\r\n"},
       {"part R2: device A_B_C is the name of another value and package too; written as A_B_C_2"}},
      {"parts on a footprint the design lacks take the first shape name no shape has",
       design("", footprint("X_Y", "1 60 0 0 0") + footprint("X_Y_2", "1 60 0 0 0"),
              part("U1", "X Y") + part("U2", "X Y"), ""),
       {"SHAPE X_Y\r\n", "SHAPE X_Y_2\r\n", "COMPONENT U1\r\n",
        "SHAPE X_Y_3 0 0\r\nCOMPONENT U2\r\n"},
       {"component U1: no shape X_Y_3", "component U2: no shape X_Y_3"}},
      {"two parts of one name: the later renamed, the nodes on the part they were read with",
       design("", footprint("F", "1 60 0 0 0"), part("U1", "F") + part("U1", "F"),
              net("N", "U1.1")),
       {"COMPONENT U1\r\n", "COMPONENT U1_2\r\n", "SIGNAL N\r\nNODE U1_2 1\r\n"},
       {"part U1: an earlier part has this name; written as component U1_2"}},
      {"a suffix takes no name a net pin gives a part the design lacks",
       design("", footprint("F", "1 60 0 0 0"), part("U1", "F") + part("U1", "F"),
              net("N", "U1_2.1")),
       {"COMPONENT U1_3\r\n", "SIGNAL N\r\nNODE U1_2 1\r\n"},
       {"part U1: an earlier part has this name; written as component U1_3",
        "signal N, node U1_2.1: no component U1_2"}},
      {"U1 and \"U1\" are one name to a reader",
       design("", footprint("F", "1 60 0 0 0"), part("U1", "F") + part("\"U1\"", "F"),
              net("N", "U1.1") + net("M", "\"U1\".1")),
       {"COMPONENT U1\r\n", "COMPONENT U1_2\r\n", "SIGNAL N\r\nNODE U1 1\r\n",
        "SIGNAL M\r\nNODE U1_2 1\r\n"},
       {"part \"U1\": an earlier part has this name; written as component U1_2"}},
      {"names written quoted are told apart by all their bytes, not by their length alone",
       design("", footprint("F", "1 60 0 0 0"),
              part("U1", "F") + part("A 1", "F") + part("A 2", "F") + part("A 3", "F"),
              net("N 1", "U1.1") + net("N 2", "U1.1") + net("N 3", "U1.1")),
       {"COMPONENT \"A 1\"\r\n", "COMPONENT \"A 2\"\r\n", "COMPONENT \"A 3\"\r\n",
        "SIGNAL \"N 2\"\r\n", "SIGNAL \"N 3\"\r\n"},
       {}},
      {"two nets of one name, the later with its route",
       design("", footprint("F", "1 60 0 0 0"), part("U1", "F"),
              net("N 1", "U1.1") + net("N 1", "U1.1")),
       {"SIGNAL \"N 1\"\r\n", "SIGNAL \"N 1_2\"\r\nNODE U1 1\r\n"},
       {"net \"N 1\": an earlier net has this name; written as signal \"N 1_2\""}},
      {"a copper layer count FreePCB cannot make",
       design("n_copper_layers: 100\n",
              "name: \"T\"\n  units: MIL\n  sel_rect: 0 0 60 60\n  n_pins: 1\n"
              "    pin: \"1\" 30 0 0 0\n      top_pad: 1 60 0 0 0\n      inner_pad: 1 50 0 0 0\n\n",
              "", ""),
       {"PAD r1524 TOP 0 0\r\nPAD r1270 INNER 0 0\r\n$ENDPADSTACKS"},
       {"the design declares 100 copper layers, more than the 16 FreePCB makes: inner pads written "
        "once, on INNER (every inner layer)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const converted out = convert(c.design);
    // Each expected piece may stand anywhere in the file, and neither the order of the pieces nor
    // additional output is checked. Pieces that span several lines do fix which lines follow each
    // other, such as a NODE directly after its SIGNAL.
    for (const std::string& line : c.lines)
      EXPECT_NE(out.cad.find(line), std::string::npos) << line;
    // The findings are compared as a whole list, so an additional, missing or reordered finding
    // fails the case.
    EXPECT_EQ(out.findings, c.findings);
  }
}

}  // namespace
}  // namespace Marvane
