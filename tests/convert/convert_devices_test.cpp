/*
 * Checks how parts are gathered into GenCAD devices. A device name joins two halves, value and
 * package, with the reference and the footprint standing in for an empty one; device_name is
 * tested alone, then convert_devices on whole part lists. The resulting devices are flattened to
 * text by dump, so one string comparison covers their fields, number and order.
 */
#include "convert/convert_devices.hpp"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/progress.hpp"

namespace Marvane {
namespace {

// All four arguments are strings, so a swapped pair still compiles. The order is that of
// device_name: reference, package, value, footprint.
FPCBTypes::parttype part(std::string ref, std::string package, std::string value,
                         std::string shape) {
  FPCBTypes::parttype p;
  p.ref = std::move(ref);
  p.package = std::move(package);
  p.value = std::move(value);
  p.shape = std::move(shape);
  return p;
}

// One line per device: name|part|type|value|package, plus any other text or count that is set.
std::string dump(const CadTypes::DEVICEStype& devices) {
  std::string out;
  for (const auto& d : devices) {
    for (const auto* text : {&d.name, &d.part, &d.type, &d.value}) (out += *text) += "|";
    out += d.package;
    bool rest = false;
    // Fields the conversion should leave unset are not printed by value; one that is set marks the
    // line as unexpected, which fails the comparison.
    for (const auto* text : {&d.style, &d.ntol, &d.ptol, &d.volts, &d.desc}) rest |= !text->empty();
    if (rest || d.pincount != 0 || !d.pininfo.empty()) out += "|unexpected";
    out += "\n";
  }
  return out;
}

TEST(DeviceName, Table) {
  struct Case {
    const char *ref, *package, *value, *shape, *name;
  } cases[] = {
      {"R1", "0805", "10k", "RES", "10k_0805"},         {"U1", "", "", "DIP8", "U1_DIP8"},
      {"R2", "", "10k", "RES400", "10k_RES400"},        {"U2", "SO 8", "", "SO 8", "U2_SO 8"},
      {"C1", "0805", "100 nF", "C0805", "100 nF_0805"}, {"", "", "", "", "_"},
  };
  // The underscore is put in even between empty halves, and spaces in a half are kept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(device_name(c.ref, c.package, c.value, c.shape), c.name);
  }
}

TEST(ConvertDevices, FirstPartUnderANameDecides) {
  struct Case {
    const char* title;
    FPCBTypes::partsarray parts;
    std::string devices;
  } cases[] = {
      {"same value and package once",
       {part("R1", "0805", "10k", "R"), part("R2", "0805", "10k", "R")},
       "10k_0805|10k_0805|R|10k|0805\n"},
      {"type from the first part",
       {part("R1", "0805", "10k", "R"), part("C1", "0805", "10k", "C")},
       "10k_0805|10k_0805|R|10k|0805\n"},
      {"footprint and reference stand in",
       {part("U1", "", "", "DIP8"), part("R5", "", "10k", "RES400")},
       "U1_DIP8|U1_DIP8|U||\n10k_RES400|10k_RES400|R|10k|\n"},
      {"case counts",
       {part("R1", "0805", "10K", ""), part("R2", "0805", "10k", "")},
       "10K_0805|10K_0805|R|10K|0805\n10k_0805|10k_0805|R|10k|0805\n"},
      {"empty reference gives no type", {part("", "", "", "X")}, "_X|_X|||\n"},
      {"halves that join to one name stay apart, the later suffixed",
       {part("R1", "C", "A_B", ""), part("R2", "B_C", "A", ""), part("R3", "C", "A_B", "")},
       "A_B_C|A_B_C|R|A_B|C\nA_B_C_2|A_B_C_2|R|A|B_C\n"},
      {"a suffix takes no later part's device name",
       {part("R1", "C", "A_B", ""), part("R2", "B_C", "A", ""), part("R3", "2", "A_B_C", "")},
       "A_B_C|A_B_C|R|A_B|C\nA_B_C_3|A_B_C_3|R|A|B_C\nA_B_C_2|A_B_C_2|R|A_B_C|2\n"},
      {"a value and package like the reference and footprint of another share its device",
       {part("U1", "", "", "DIP8"), part("X1", "DIP8", "U1", ""), part("Q1", "", "A", "B_C"),
        part("Q2", "B_C", "A", "")},
       "U1_DIP8|U1_DIP8|U||\nA_B_C|A_B_C|Q|A|\n"},
      {"no parts", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    FPCBTypes::designtype design;
    design.parts = c.parts;
    CadTypes::GencadType gencad;
    std::ostringstream out;
    progress::stream_sink console(out);
    convert_devices(design, gencad, console);
    EXPECT_EQ(dump(gencad.devices), c.devices);
    EXPECT_EQ(out.str(), ">converting devices...done.\n");
  }
}

}  // namespace
}  // namespace Marvane
