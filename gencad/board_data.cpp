#include "gencad/board_data.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gencad/board_index.hpp"
#include "gencad/svg_path.hpp"
#include "text/json_text.hpp"

namespace gencad_IO {

namespace {

using namespace CadTypes;

// The steps of a geometry (see board_data.hpp). An element is joined to the one before when it
// starts where that one ended, or ends there: then it runs the other way, and is drawn from its
// end (an arc always runs counter-clockwise, so a clockwise contour holds its arcs end first),
// as is one that begins a contour run the other way (begins_reversed). A contour that comes
// back to where it began ends there.
void append_steps(const Geoarray& geometry, std::vector<std::int64_t>& steps) {
  bool joined = false;
  std::int32_t pen_x = 0, pen_y = 0, start_x = 0, start_y = 0;
  for (std::size_t k = 0; k < geometry.size(); ++k) {
    const Geotype& g = geometry[k];
    const bool linked = g.kind == kLine || g.kind == kArc;
    const bool at_pen = joined && g.p1 == pen_x && g.p2 == pen_y;
    bool reversed = joined && !at_pen && g.p3 == pen_x && g.p4 == pen_y;
    if (linked && !at_pen && !reversed) {
      reversed = begins_reversed(geometry, k);
      start_x = reversed ? g.p3 : g.p1;
      start_y = reversed ? g.p4 : g.p2;
      steps.insert(steps.end(), {0, start_x, start_y});
    }
    joined = linked;
    pen_x = reversed ? g.p1 : g.p3;
    pen_y = reversed ? g.p2 : g.p4;
    switch (g.kind) {
      case kLine:
        steps.insert(steps.end(), {1, pen_x, pen_y});
        break;
      case kArc:
        steps.insert(steps.end(), {reversed ? 5 : 2, pen_x, pen_y, g.p5, g.p6});
        break;
      case kCircle:
        steps.insert(steps.end(), {3, g.p1, g.p2, std::abs(std::int64_t{g.p3})});
        break;
      case kRectangle:
        steps.insert(steps.end(), {4, g.p1, g.p2, g.p3, g.p4});
        break;
      default:
        break;
    }
    if (linked && pen_x == start_x && pen_y == start_y) joined = false;
  }
}

// Base64's digits two at a time: the two digits of each 12 bits.
struct base64_pairs {
  char digits[4096][2] = {};
  constexpr base64_pairs() {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t k = 0; k < 4096; ++k) {
      digits[k][0] = kDigits[k >> 6];
      digits[k][1] = kDigits[k & 63];
    }
  }
};
constexpr base64_pairs kBase64{};

// The JSON text on its way out: it gathers in one buffer, handed on whenever a piece's worth
// has gathered.
class data_out {
 public:
  data_out(const std::function<void(std::string_view)>& put, const textstr::code_page& names)
      : put_(put), names_(names) {
    text_.reserve(3 * kPiece);
  }

  data_out& operator<<(std::string_view s) {
    text_ += s;
    return *this;
  }
  data_out& number(std::int64_t n) {
    char digits[24];
    text_.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    return *this;
  }
  data_out& string(std::string_view s) {
    textstr::append_json_string(text_, s, names_, true);
    return *this;
  }
  // A comma before every item of a list but its first.
  data_out& item(bool& first) {
    if (!first) text_ += ',';
    first = false;
    return *this;
  }
  data_out& numbers(const std::vector<std::int64_t>& list) {
    bool first = true;
    for (const std::int64_t n : list) item(first).number(n);
    return *this;
  }
  data_out& geometry(const Geoarray& g, std::vector<std::int64_t>& scratch) {
    scratch.clear();
    append_steps(g, scratch);
    text_ += '[';
    numbers(scratch);
    text_ += ']';
    return *this;
  }

  // Whole numbers as one JSON string of base64: each number four bytes, least significant first,
  // as an Int32Array holds them; read by the page at once. The bytes gather and become base64
  // each time the buffer is full, which holds whole groups of three.
  void begin_ints() { text_ += '"'; }
  data_out& integer(std::int64_t n) {
    const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::clamp<std::int64_t>(
        n, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
    if (held_ == kBytes) put_base64();
    std::uint8_t* at = bytes_ + held_;
    at[0] = static_cast<std::uint8_t>(v);
    at[1] = static_cast<std::uint8_t>(v >> 8);
    at[2] = static_cast<std::uint8_t>(v >> 16);
    at[3] = static_cast<std::uint8_t>(v >> 24);
    held_ += 4;
    return *this;
  }
  void end_ints() {
    put_base64();
    text_ += '"';
  }

  // Hands the text on when a piece's worth has gathered; at the end, whatever is left.
  void pass_on(bool all = false) {
    if (text_.size() < kPiece && !(all && !text_.empty())) return;
    put_(text_);
    text_.clear();
  }

 private:
  // The bytes held as base64, the last group padded; none held after.
  void put_base64() {
    const std::size_t whole = held_ / 3 * 3, rest = held_ - whole;
    const std::size_t at = text_.size();
    text_.resize(at + whole / 3 * 4 + (rest > 0 ? 4 : 0));
    char* out = text_.data() + at;
    const std::uint8_t* in = bytes_;
    for (std::size_t k = 0; k < whole; k += 3, out += 4) {
      const std::uint32_t bits =
          (std::uint32_t{in[k]} << 16) | (std::uint32_t{in[k + 1]} << 8) | std::uint32_t{in[k + 2]};
      std::memcpy(out, kBase64.digits[bits >> 12], 2);
      std::memcpy(out + 2, kBase64.digits[bits & 4095], 2);
    }
    if (rest > 0) {
      const std::uint32_t bits =
          (std::uint32_t{in[whole]} << 16) | (rest > 1 ? std::uint32_t{in[whole + 1]} << 8 : 0);
      std::memcpy(out, kBase64.digits[bits >> 12], 2);
      out[2] = rest > 1 ? kBase64.digits[bits & 4095][0] : '=';
      out[3] = '=';
    }
    held_ = 0;
  }

  static constexpr std::size_t kPiece = std::size_t{1} << 16;
  // Whole groups of three bytes and of four: a full buffer needs no padding.
  static constexpr std::size_t kBytes = 3 * (std::size_t{1} << 14);
  const std::function<void(std::string_view)>& put_;
  const textstr::code_page& names_;
  std::string text_;
  std::uint8_t bytes_[kBytes];  // of whole numbers, not yet base64
  std::size_t held_ = 0;
};

class board_writer {
 public:
  board_writer(const GencadType& gencad, const std::function<void(std::string_view)>& put,
               const textstr::code_page& names)
      : gencad_(gencad), out_(put, names) {}

  void write() {
    out_ << ",\n\"title\":";
    out_.string(gencad_.header.drawing);
    out_ << ",\n\"board\":";
    out_.geometry(gencad_.board.outline, scratch_);
    out_ << ",\n\"cutouts\":[";
    bool first = true;
    for (const auto& cutout : gencad_.board.cutouts) {
      out_.item(first).geometry(cutout.geometry, scratch_);
    }
    out_ << "]";
    write_pads();
    write_stacks();
    write_shapes();
    write_parts();
    write_nets();
    write_routes();
    out_ << "\n";
    out_.pass_on(true);
  }

 private:
  // A list: `head` (its member name and opening bracket), then each of `items` written by
  // `each` after a comma but for the first, then the closing bracket.
  template <typename Items, typename Each>
  void list(std::string_view head, const Items& items, Each each) {
    out_ << head;
    bool first = true;
    for (const auto& x : items) {
      out_.item(first);
      each(x);
      out_.pass_on();
    }
    out_ << "]";
  }

  // A list of whole numbers as base64 (see data_out::begin_ints): `head`, then what `each`
  // writes of each of `items`.
  template <typename Items, typename Each>
  void ints(std::string_view head, const Items& items, Each each) {
    out_ << head;
    out_.begin_ints();
    for (const auto& x : items) {
      each(x);
      out_.pass_on();
    }
    out_.end_ints();
  }

  // The count of numbers of a geometry's steps, then the steps, as whole numbers.
  void steps(const Geoarray& geometry) {
    scratch_.clear();
    append_steps(geometry, scratch_);
    out_.integer(static_cast<std::int64_t>(scratch_.size()));
    for (const std::int64_t n : scratch_) out_.integer(n);
    out_.pass_on();
  }

  void write_pads() {
    list(",\n\"pads\":[", gencad_.pads, [this](const PADtype& pad) {
      out_ << "[";
      out_.number(pad.shape) << ",";
      out_.geometry(pad.geometry, scratch_) << "]";
    });
  }

  void write_stacks() {
    const name_index pads(gencad_.pads);
    list(",\n\"stacks\":[", gencad_.padstacks, [this, &pads](const PADstacktype& stack) {
      scratch_.assign({stack.drill});
      for (const auto& position : stack.pads) {
        const std::int64_t pad = pads.find(position.pad);
        if (pad >= 0) {
          scratch_.insert(scratch_.end(),
                          {pad, position.layer, position.rotation, position.mirror});
        }
      }
      out_ << "[";
      out_.numbers(scratch_) << "]";
    });
  }

  void write_shapes() {
    const name_index stacks(gencad_.padstacks);
    list(",\n\"shapes\":[", gencad_.shapes, [this, &stacks](const SHAPEtype& shape) {
      out_ << "[";
      out_.string(shape.name) << ",";
      out_.geometry(shape.geometry, scratch_) << ",[";
      bool first_pin = true;
      for (const auto& pin : shape.pins) out_.item(first_pin).string(pin.name);
      scratch_.clear();
      for (const auto& pin : shape.pins) {
        scratch_.insert(scratch_.end(), {pin.x, pin.y, pin.layer, pin.rotation, pin.mirror,
                                         stacks.find(pin.padstack)});
      }
      out_ << "],[";
      out_.numbers(scratch_) << "]]";
    });
  }

  void write_parts() {
    const name_index devices(gencad_.devices);
    const name_index shapes(gencad_.shapes);
    list(",\n\"devices\":[", gencad_.devices, [this](const DEVICEtype& device) {
      out_ << "[";
      out_.string(device.name) << ",";
      out_.string(device.value) << ",";
      out_.string(device.package) << "]";
    });
    const auto& components = gencad_.components;
    list(",\n\"parts\":{\"names\":[", components,
         [this](const COMPONENTtype& c) { out_.string(c.name); });
    ints(",\n\"devices\":", components,
         [this, &devices](const COMPONENTtype& c) { out_.integer(devices.find(c.device)); });
    ints(",\n\"shapes\":", components,
         [this, &shapes](const COMPONENTtype& c) { out_.integer(shapes.find(c.shape)); });
    ints(",\n\"places\":", components, [this](const COMPONENTtype& c) {
      for (const std::int64_t n : {c.x, c.y, c.layer, c.rotation, c.mirror, c.flip}) {
        out_.integer(n);
      }
    });
    out_ << "}";
  }

  // The nets: the signals, then the routes whose names no signal has. A route belongs to the
  // signal at its own place when that signal has its name (the converter makes them so), else
  // to the first signal of its name.
  void write_nets() {
    std::vector<std::string_view> names;
    std::vector<std::int64_t> nodes;
    names.reserve(gencad_.signals.size());
    nodes.reserve(gencad_.signals.size());
    for (const auto& signal : gencad_.signals) {
      names.push_back(signal.name);
      nodes.push_back(static_cast<std::int64_t>(signal.nodes.size()));
    }
    std::optional<name_index> signals, others;
    std::vector<std::string_view> other_names;
    route_net_.assign(gencad_.routes.size(), -1);
    for (std::size_t k = 0; k < gencad_.routes.size(); ++k) {
      const auto& route = gencad_.routes[k];
      if (route.routs.empty() && route.vias.empty()) continue;
      if (k < gencad_.signals.size() && gencad_.signals[k].name == route.name) {
        route_net_[k] = static_cast<std::int64_t>(k);
        continue;
      }
      if (!signals) signals.emplace(gencad_.signals);
      route_net_[k] = signals->find(route.name);
      if (route_net_[k] >= 0) continue;
      // A net of its own, one for each name.
      std::int64_t& net = other_nets_[route.name];
      if (net == 0) {
        names.push_back(route.name);
        nodes.push_back(0);
        net = static_cast<std::int64_t>(names.size());
      }
      route_net_[k] = net - 1;
    }
    list(",\n\"nets\":{\"names\":[", names, [this](std::string_view name) { out_.string(name); });
    ints(",\n\"nodes\":", nodes, [this](std::int64_t n) { out_.integer(n); });
    out_ << "}";
  }

  void write_routes() {
    const name_index track_index(gencad_.tracks), stack_index(gencad_.padstacks);
    last_found tracks(track_index), stacks(stack_index);
    // The runs; the areas, far fewer, are kept for their own list.
    std::vector<std::pair<std::int64_t, const rout*>> areas;
    out_ << ",\n\"runs\":";
    out_.begin_ints();
    for (std::size_t k = 0; k < gencad_.routes.size(); ++k) {
      const std::int64_t net = route_net_[k];
      for (const auto& run : gencad_.routes[k].routs) {
        if (run.area || is_area_outline(run)) {
          areas.emplace_back(net, &run);
          continue;
        }
        const std::int64_t track = tracks.find(run.track);
        out_.integer(net).integer(run.layer);
        out_.integer(track < 0 ? run.width : gencad_.tracks[static_cast<std::size_t>(track)].width);
        steps(run.geometry);
      }
    }
    out_.end_ints();
    out_ << ",\n\"areas\":";
    out_.begin_ints();
    for (const auto& [net, run] : areas) {
      out_.integer(net).integer(run->layer);
      steps(run->geometry);
    }
    out_.end_ints();
    out_ << ",\n\"vias\":";
    out_.begin_ints();
    for (std::size_t k = 0; k < gencad_.routes.size(); ++k) {
      const auto& route = gencad_.routes[k];
      const std::int64_t net = route_net_[k];
      for (const auto& via : route.vias) {
        const std::int64_t stack = stacks.find(via.padstack);
        for (const std::int64_t n :
             {net, std::int64_t{via.x}, std::int64_t{via.y}, stack, std::int64_t{via.drill}}) {
          out_.integer(n);
        }
        out_.pass_on();
      }
    }
    out_.end_ints();
  }

  const GencadType& gencad_;
  data_out out_;
  std::vector<std::int64_t> scratch_;
  std::vector<std::int64_t> route_net_;  // the net of each route
  std::unordered_map<std::string_view, std::int64_t>
      other_nets_;  // of routes of no signal's name, + 1
};

}  // namespace

bool is_area_outline(const CadTypes::rout& run) {
  if (run.width != kAreaTrackWidth || run.geometry.empty()) return false;
  // Each contour (lines and arcs joined as append_steps joins them) ends where it began.
  bool open = false;  // a contour begun and not yet back at its start
  std::int32_t pen_x = 0, pen_y = 0, start_x = 0, start_y = 0;
  for (std::size_t k = 0; k < run.geometry.size(); ++k) {
    const Geotype& g = run.geometry[k];
    if (g.kind != kLine && g.kind != kArc) return false;
    const bool at_pen = open && g.p1 == pen_x && g.p2 == pen_y;
    bool reversed = open && !at_pen && g.p3 == pen_x && g.p4 == pen_y;
    if (!at_pen && !reversed) {
      if (open) return false;
      open = true;
      reversed = begins_reversed(run.geometry, k);
      start_x = reversed ? g.p3 : g.p1;
      start_y = reversed ? g.p4 : g.p2;
    }
    pen_x = reversed ? g.p1 : g.p3;
    pen_y = reversed ? g.p2 : g.p4;
    if (pen_x == start_x && pen_y == start_y) open = false;
  }
  return !open;
}

void write_pin_nets(const std::vector<std::int32_t>& nets,
                    const std::function<void(std::string_view)>& put) {
  const textstr::code_page windows_1252;
  data_out out(put, windows_1252);
  out << ",\n\"pinNets\":";
  out.begin_ints();
  for (const std::int32_t net : nets) {
    out.integer(net);
    out.pass_on();
  }
  out.end_ints();
  out.pass_on(true);
}

void write_board_data(const CadTypes::GencadType& gencad,
                      const std::function<void(std::string_view)>& put,
                      const textstr::code_page* names) {
  if (names != nullptr) {
    board_writer(gencad, put, *names).write();
  } else {
    const textstr::code_page windows_1252;
    board_writer(gencad, put, windows_1252).write();
  }
}

}  // namespace gencad_IO
