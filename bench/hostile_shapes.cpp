#include "bench/hostile_shapes.hpp"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

namespace bench {

namespace {

constexpr std::string_view kHead = "[options]\r\nproject_name: \"hostile\"\r\n[footprints]\r\n";
constexpr std::string_view kTail = "[texts]\r\n[end]\r\n";

// Appends `unit` (given its index) until the text holds `bytes` bytes.
void repeat(std::string& s, std::size_t bytes,
            const std::function<void(std::string&, std::size_t)>& unit) {
  for (std::size_t i = 0; s.size() < bytes; ++i) unit(s, i);
}

std::string number(std::size_t i) {
  return std::to_string(i);
}

// One net, its name half the file, its pins (the other half) on parts that do not exist: every
// node is a finding naming the net.
std::string long_net_missing_parts(std::size_t bytes) {
  std::string s(kHead);
  s += "[board]\r\n[parts]\r\n[nets]\r\nnet: \"";
  s.append(bytes / 2, 'N');
  s += "\" 1 0 0 0 0 0 1\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t i) { t += "pin: 1 U" + number(i) + ".1\r\n"; });
  return s + "\r\n" + std::string(kTail);
}

// One net with a name of 1,000 bytes and as many pins, on parts that do not exist, as the file
// holds: about 200,000 findings naming the net in 4.6 MB. Run with --report, whose JSON names the
// net in every finding.
std::string findings_on_long_net_name(std::size_t bytes) {
  std::string s(kHead);
  s += "[board]\r\n[parts]\r\n[nets]\r\nnet: \"";
  s.append(1000, 'N');
  s += "\" 1 0 0 0 0 0 1\r\n";
  repeat(s, bytes,
         [](std::string& t, std::size_t i) { t += "pin: 1 PART" + number(i) + ".1\r\n"; });
  return s + "\r\n" + std::string(kTail);
}

// One footprint, its name half the file, its pins (the other half) without pads.
std::string long_footprint_padless_pins(std::size_t bytes) {
  std::string s(kHead);
  s += "name: \"";
  s.append(bytes / 2, 'F');
  s += "\"\r\n  units: MIL\r\n  n_pins: 2000000000\r\n";
  repeat(s, bytes,
         [](std::string& t, std::size_t i) { t += "    pin: \"" + number(i) + "\" 0 0 0 0\r\n"; });
  return s + "\r\n[board]\r\n[parts]\r\n[nets]\r\n" + std::string(kTail);
}

// Nets without a body, each declaring as many connections and areas as the file has bytes.
std::string bodyless_nets(std::size_t bytes) {
  std::string s(kHead);
  s += "[board]\r\n[parts]\r\n[nets]\r\n";
  const std::string counts = " " + number(bytes) + " " + number(bytes) + " 0 0 0 1\r\n";
  repeat(s, bytes,
         [&](std::string& t, std::size_t i) { t += "net: \"N" + number(i) + "\" 0" + counts; });
  return s + std::string(kTail);
}

// A footprint declaring two billion pins, with no pin line at all.
std::string declared_pins(std::size_t bytes) {
  std::string s(kHead);
  s += "name: \"F\"\r\n  units: MIL\r\n  n_pins: 2000000000\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t) { t += "  text: \"x\" 0 0 0 0 0\r\n"; });
  return s + "\r\n[board]\r\n[parts]\r\n[nets]\r\n" + std::string(kTail);
}

// Many footprints declaring two billion pins, all reaching for the same few pin lines far ahead.
std::string shared_pin_lines(std::size_t bytes) {
  std::string s(kHead);
  repeat(s, bytes / 2,
         [](std::string& t, std::size_t) { t += "name: \"F\"\r\n  n_pins: 2000000000\r\n"; });
  repeat(s, bytes, [](std::string& t, std::size_t) { t += "    pin: \"P\" 1 0 0 0\r\n"; });
  return s + "\r\n[board]\r\n[parts]\r\n[nets]\r\n" + std::string(kTail);
}

// One footprint whose pins are bare pin markers, back to back.
std::string pin_markers(std::size_t bytes) {
  std::string s(kHead);
  s += "name: \"F\"\r\n  n_pins: 2000000000\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t) { t += "pin: \""; });
  return s + "\r\n[board]\r\n[parts]\r\n[nets]\r\n" + std::string(kTail);
}

// Nets without the empty line between them, each with one routed connection.
std::string nets_without_empty_lines(std::size_t bytes) {
  std::string s(kHead);
  s += "[board]\r\n[parts]\r\npart: U1\r\npos: 0 0 0 0 0\r\n[nets]\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t i) {
    t += "net: \"N" + number(i) +
         "\" 1 1 0 0 0 0 1\r\npin: 1 U1.1\r\nconnect: 1 0 -1 1 0\r\nvtx: 1 0 0 12 0 0 0\r\n"
         "vtx: 2 100 0 12 0 0 0\r\nseg: 1 12 254000 0 0\r\n";
  });
  return s + std::string(kTail);
}

// A net with a long name and many connections whose vertex counts do not match: read errors.
std::string faulty_connections(std::size_t bytes) {
  std::string s(kHead);
  s += "[board]\r\n[parts]\r\n[nets]\r\nnet: \"";
  s.append(bytes / 4, 'E');
  s += "\" 0 2000000000 0 0 0 0 1\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t) { t += "connect: 1 0 0 1 0\r\n"; });
  return s + "\r\n" + std::string(kTail);
}

// One line without a line end that holds the whole file.
std::string one_long_line(std::size_t bytes) {
  std::string s = "[options]\r\nproject_name: ";
  s.append(bytes, 'x');
  return s;
}

// Bytes of every value, section markers among them.
std::string garbage_with_markers(std::size_t bytes) {
  std::string s;
  std::uint32_t state = 12345;
  repeat(s, bytes, [&state](std::string& t, std::size_t i) {
    if (i % 4096 == 0) t += "[options][footprints][board][parts][nets]name: \"pin: \"net: \"";
    state = state * 1103515245u + 12345u;
    t.push_back(static_cast<char>(state >> 24));
  });
  return s;
}

// Parts and nets whose names hold control bytes and end in a backslash: every name is written
// changed and reported once.
std::string hostile_names(std::size_t bytes) {
  std::string s(kHead);
  s += "name: \"F\"\r\n  n_pins: 1\r\n    pin: \"1\" 0 0 0 0\r\n      top_pad: 1 60 0 0 0\r\n\r\n";
  s += "[board]\r\n[parts]\r\n";
  repeat(s, bytes / 2, [](std::string& t, std::size_t i) {
    t += "part: R\x01 " + number(i) + "\\\r\nshape: \"F\"\r\npos: 0 0 0 0 0\r\n";
  });
  s += "[nets]\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t i) {
    t += "net: \"N\x1b " + number(i) + "\\\" 1 0 0 0 0 0 1\r\npin: 1 R\x01 " + number(i) +
         "\\.1\r\n\r\n";
  });
  return s + std::string(kTail);
}

// Footprints whose names all become one shape name: each later one needs a suffix.
std::string clashing_shapes(std::size_t bytes) {
  std::string s(kHead);
  repeat(s, bytes, [](std::string& t, std::size_t i) {
    t += i % 2 == 0 ? "name: \"X Y\"\r\n" : "name: \"X_Y\"\r\n";
    t += "  n_pins: 0\r\n";
  });
  return s + "\r\n[board]\r\n[parts]\r\n[nets]\r\n" + std::string(kTail);
}

// Bare part and footprint markers, back to back.
std::string part_markers(std::size_t bytes) {
  std::string s(kHead);
  s += "[board]\r\n[parts]\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t) { t += "part:"; });
  return s + "\r\n[nets]\r\n" + std::string(kTail);
}

std::string footprint_markers(std::size_t bytes) {
  std::string s(kHead);
  repeat(s, bytes, [](std::string& t, std::size_t) { t += "name: \""; });
  return s + "\r\n[board]\r\n[parts]\r\n[nets]\r\n" + std::string(kTail);
}

// Parts of one 100-pin through-hole footprint on a board of 100 copper layers: each pin has a pad
// on every inner layer, and a picture draws every pin of every part.
std::string layered_pins(std::size_t bytes) {
  std::string s =
      "[options]\r\nproject_name: \"hostile\"\r\nn_copper_layers: 100\r\n[footprints]\r\n";
  s += "name: \"P100\"\r\n  units: MIL\r\n  n_pins: 100\r\n";
  for (std::size_t i = 0; i < 100; ++i) {
    s += "    pin: \"" + number(i + 1) + "\" 30 " + number(i % 50 * 100) + " " +
         number(i / 50 * 300) + " 0\r\n";
    for (const char* pad : {"top_pad", "inner_pad", "bottom_pad"}) {
      s += "      " + std::string(pad) + ": 1 60 0 0 0\r\n";
    }
  }
  s += "\r\n[board]\r\n[parts]\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t i) {
    t += "part: U" + number(i) + "\r\nshape: \"P100\"\r\npos: " + number(i % 100 * 6000000) + " " +
         number(i / 100 % 1000 * 1000000) + " 0 0 0\r\n\r\n";
  });
  return s + "[nets]\r\n" + std::string(kTail);
}

// Footprints X, X_2, X_3, ... (X is forty underscores after an x) and, as many, parts on
// footprints the design lacks whose names all become the shape name X: every other underscore a
// blank or not, in every mix. Each such part's shape is the first suffix of X that no shape has.
std::string missing_clashing_footprints(std::size_t bytes) {
  const std::string base = "x" + std::string(40, '_');
  std::string s(kHead);
  repeat(s, bytes / 2, [&base](std::string& t, std::size_t i) {
    t += "name: \"" + base + (i == 0 ? std::string() : "_" + number(i + 1)) + "\"\r\n";
    t += "  n_pins: 0\r\n\r\n";
  });
  s += "[board]\r\n[parts]\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t i) {
    std::string footprint = "x";
    for (std::size_t bit = 0; bit < 20; ++bit) footprint += (i + 1) >> bit & 1 ? " _" : "__";
    t += "part: P" + number(i) + "\r\nshape: \"" + footprint + "\"\r\npos: 0 0 0 0 0\r\n\r\n";
  });
  return s + "[nets]\r\n" + std::string(kTail);
}

// A board of 100 copper layers whose pins each have an inner pad of a size of their own, so
// that each has a padstack of its own: one entry per inner layer FreePCB makes, at most.
std::string layered_pad_sizes(std::size_t bytes) {
  std::string s =
      "[options]\r\nproject_name: \"hostile\"\r\nn_copper_layers: 100\r\n[footprints]\r\n";
  s += "name: \"P\"\r\n  units: NM\r\n  sel_rect: 0 0 1 1\r\n  n_pins: 2000000000\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t i) {
    t += "    pin: \"" + number(i + 1) + "\" 300000 0 0 0\r\n      inner_pad: 1 " +
         number(1000 * (i + 1)) + " 0 0 0\r\n";
  });
  return s + "\r\n[board]\r\n[parts]\r\n[nets]\r\n" + std::string(kTail);
}

// The same with vias: one net whose vertices are each a via of a width of its own.
std::string layered_via_sizes(std::size_t bytes) {
  std::string s =
      "[options]\r\nproject_name: \"hostile\"\r\nn_copper_layers: 100\r\n[footprints]\r\n"
      "[board]\r\n[parts]\r\n[nets]\r\nnet: \"N\" 0 1 0 0 0 0 1\r\n"
      "connect: 1 0 -1 2000000000 0\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t i) {
    t += "vtx: " + number(i + 1) + " 0 0 12 0 " + number(1000 * (i + 1)) + " 300000 0\r\n";
  });
  return s + "\r\n" + std::string(kTail);
}

// One footprint whose pins, each with a pad, take half the file, and as many parts on it as the
// other half holds: the parts' pins are the square of the file's size (some 5,000 million at
// 8 MB), which a view that places every pin of every part cannot hold.
std::string many_pinned_parts(std::size_t bytes) {
  std::string s(kHead);
  s += "name: \"MANY\"\r\n  units: MIL\r\n  n_pins: 2000000000\r\n";
  repeat(s, bytes / 2, [](std::string& t, std::size_t i) {
    t += "    pin: \"" + number(i + 1) + "\" 30 " + number(i % 1000 * 100) + " " +
         number(i / 1000 * 100) + " 0\r\n      top_pad: 1 60 0 0 0\r\n";
  });
  s += "\r\n[board]\r\n[parts]\r\n";
  repeat(s, bytes, [](std::string& t, std::size_t i) {
    t += "part: U" + number(i) + "\r\nshape: \"MANY\"\r\npos: " + number(i % 100 * 200000000) +
         " " + number(i / 100 % 1000 * 200000000) + " 0 0 0\r\n\r\n";
  });
  return s + "[nets]\r\n" + std::string(kTail);
}

using maker = std::string (*)(std::size_t);

const std::vector<std::pair<std::string_view, maker>>& shapes() {
  static const std::vector<std::pair<std::string_view, maker>> all = {
      {"long_net_missing_parts", long_net_missing_parts},
      {"findings_on_long_net_name", findings_on_long_net_name},
      {"long_footprint_padless_pins", long_footprint_padless_pins},
      {"bodyless_nets", bodyless_nets},
      {"declared_pins", declared_pins},
      {"shared_pin_lines", shared_pin_lines},
      {"pin_markers", pin_markers},
      {"nets_without_empty_lines", nets_without_empty_lines},
      {"faulty_connections", faulty_connections},
      {"one_long_line", one_long_line},
      {"garbage_with_markers", garbage_with_markers},
      {"hostile_names", hostile_names},
      {"clashing_shapes", clashing_shapes},
      {"part_markers", part_markers},
      {"footprint_markers", footprint_markers},
      {"layered_pins", layered_pins},
      {"missing_clashing_footprints", missing_clashing_footprints},
      {"layered_pad_sizes", layered_pad_sizes},
      {"layered_via_sizes", layered_via_sizes},
      {"many_pinned_parts", many_pinned_parts},
  };
  return all;
}

}  // namespace

const std::vector<std::string_view>& hostile_shape_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const auto& [name, make] : shapes()) n.push_back(name);
    return n;
  }();
  return names;
}

std::string hostile_design(std::string_view shape, std::size_t bytes) {
  for (const auto& [name, make] : shapes()) {
    if (name == shape) return make(bytes);
  }
  throw std::invalid_argument("no hostile shape named " + std::string(shape));
}

}  // namespace bench
