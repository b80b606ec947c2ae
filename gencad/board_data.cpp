#include "gencad/board_data.hpp"

#include <charconv>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/json_text.hpp"

namespace gencad_IO {

namespace {

using namespace CadTypes;

using name_index = std::unordered_map<std::string_view, std::int64_t>;

template <typename Record>
name_index index_by_name(const storage::vector<Record>& list) {
  name_index index;
  index.reserve(list.size());
  for (std::size_t k = 0; k < list.size(); ++k) {
    index.try_emplace(list[k].name, static_cast<std::int64_t>(k));
  }
  return index;
}

std::int64_t find(const name_index& index, std::string_view name) {
  const auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

// The steps of a geometry (see board_data.hpp), an element joined to the one before when it
// starts where that one ended.
void append_steps(const Geoarray& geometry, std::vector<std::int64_t>& steps) {
  bool joined = false;
  std::int32_t pen_x = 0, pen_y = 0;
  for (const Geotype& g : geometry) {
    const bool at_pen = joined && g.p1 == pen_x && g.p2 == pen_y;
    joined = g.kind == kLine || g.kind == kArc;
    pen_x = g.p3;
    pen_y = g.p4;
    if (joined && !at_pen) steps.insert(steps.end(), {0, g.p1, g.p2});
    switch (g.kind) {
      case kLine:
        steps.insert(steps.end(), {1, g.p3, g.p4});
        break;
      case kArc:
        steps.insert(steps.end(), {2, g.p3, g.p4, g.p5, g.p6});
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
  }
}

// The JSON text on its way out: it gathers in one buffer, handed on whenever a piece's worth
// has gathered.
class data_out {
 public:
  explicit data_out(const std::function<void(std::string_view)>& put) : put_(put) {
    text_.reserve(kPiece + kPiece / 4);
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
    textstr::append_json_string(text_, s, true);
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
  // Hands the text on when a piece's worth has gathered; at the end, whatever is left.
  void pass_on(bool all = false) {
    if (text_.size() < kPiece && !(all && !text_.empty())) return;
    put_(text_);
    text_.clear();
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 16;
  const std::function<void(std::string_view)>& put_;
  std::string text_;
};

class board_writer {
 public:
  board_writer(const GencadType& gencad, const std::function<void(std::string_view)>& put)
      : gencad_(gencad), out_(put) {}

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

  void write_pads() {
    list(",\n\"pads\":[", gencad_.pads, [this](const PADtype& pad) {
      out_ << "[";
      out_.number(pad.shape) << ",";
      out_.geometry(pad.geometry, scratch_) << "]";
    });
  }

  void write_stacks() {
    const name_index pads = index_by_name(gencad_.pads);
    list(",\n\"stacks\":[", gencad_.padstacks, [this, &pads](const PADstacktype& stack) {
      scratch_.assign({stack.drill});
      for (const auto& position : stack.pads) {
        const std::int64_t pad = find(pads, position.pad);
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
    const name_index stacks = index_by_name(gencad_.padstacks);
    list(",\n\"shapes\":[", gencad_.shapes, [this, &stacks](const SHAPEtype& shape) {
      out_ << "[";
      out_.string(shape.name) << ",";
      out_.geometry(shape.geometry, scratch_) << ",[";
      bool first_pin = true;
      for (const auto& pin : shape.pins) out_.item(first_pin).string(pin.name);
      scratch_.clear();
      for (const auto& pin : shape.pins) {
        scratch_.insert(scratch_.end(), {pin.x, pin.y, pin.layer, pin.rotation, pin.mirror,
                                         find(stacks, pin.padstack)});
      }
      out_ << "],[";
      out_.numbers(scratch_) << "]]";
    });
  }

  void write_parts() {
    const name_index devices = index_by_name(gencad_.devices);
    const name_index shapes = index_by_name(gencad_.shapes);
    list(",\n\"devices\":[", gencad_.devices, [this](const DEVICEtype& device) {
      out_ << "[";
      out_.string(device.name) << ",";
      out_.string(device.value) << ",";
      out_.string(device.package) << "]";
    });
    const auto& components = gencad_.components;
    list(",\n\"parts\":{\"names\":[", components,
         [this](const COMPONENTtype& c) { out_.string(c.name); });
    list(",\n\"devices\":[", components,
         [this, &devices](const COMPONENTtype& c) { out_.number(find(devices, c.device)); });
    shape_of_.reserve(components.size());
    list(",\n\"shapes\":[", components, [this, &shapes](const COMPONENTtype& c) {
      shape_of_.push_back(find(shapes, c.shape));
      out_.number(shape_of_.back());
    });
    list(",\n\"places\":[", components, [this](const COMPONENTtype& c) {
      bool first = true;
      for (const std::int64_t n : {c.x, c.y, c.layer, c.rotation, c.mirror, c.flip}) {
        out_.item(first).number(n);
      }
    });
    out_ << "}";
  }

  // The nets: the signals, then the routes whose names no signal has.
  void write_nets() {
    net_index_ = index_by_name(gencad_.signals);
    std::vector<std::string_view> names;
    std::vector<std::int64_t> nodes;
    names.reserve(gencad_.signals.size());
    nodes.reserve(gencad_.signals.size());
    for (const auto& signal : gencad_.signals) {
      names.push_back(signal.name);
      nodes.push_back(static_cast<std::int64_t>(signal.nodes.size()));
    }
    for (const auto& route : gencad_.routes) {
      if (route.routs.empty() && route.vias.empty()) continue;
      if (net_index_.try_emplace(route.name, static_cast<std::int64_t>(names.size())).second) {
        names.push_back(route.name);
        nodes.push_back(0);
      }
    }
    list(",\n\"nets\":{\"names\":[", names, [this](std::string_view name) { out_.string(name); });
    list(",\n\"nodes\":[", nodes, [this](std::int64_t n) { out_.number(n); });
    out_ << "}";
    write_pin_nets();
  }

  // The net of each pin of each component, found through the components and their shapes'
  // pins by name.
  void write_pin_nets() {
    const name_index components = index_by_name(gencad_.components);
    std::vector<name_index> shape_pins(gencad_.shapes.size());
    std::vector<std::size_t> first_pin(gencad_.components.size() + 1, 0);
    for (std::size_t k = 0; k < gencad_.components.size(); ++k) {
      const std::int64_t shape = shape_of_[k];
      first_pin[k + 1] =
          first_pin[k] +
          (shape < 0 ? 0 : gencad_.shapes[static_cast<std::size_t>(shape)].pins.size());
    }
    for (std::size_t s = 0; s < gencad_.shapes.size(); ++s) {
      shape_pins[s] = index_by_name(gencad_.shapes[s].pins);
    }
    std::vector<std::int32_t> nets(first_pin.back(), -1);
    for (std::size_t n = 0; n < gencad_.signals.size(); ++n) {
      for (const auto& node : gencad_.signals[n].nodes) {
        const std::int64_t component = find(components, node.component);
        if (component < 0) continue;
        const std::int64_t shape = shape_of_[static_cast<std::size_t>(component)];
        if (shape < 0) continue;
        const std::int64_t pin = find(shape_pins[static_cast<std::size_t>(shape)], node.pin);
        if (pin < 0) continue;
        std::int32_t& net =
            nets[first_pin[static_cast<std::size_t>(component)] + static_cast<std::size_t>(pin)];
        if (net < 0) net = static_cast<std::int32_t>(n);
      }
    }
    list(",\n\"pinNets\":[", nets, [this](std::int32_t net) { out_.number(net); });
  }

  void write_routes() {
    const name_index tracks = index_by_name(gencad_.tracks);
    const name_index stacks = index_by_name(gencad_.padstacks);
    for (const bool areas : {false, true}) {
      out_ << (areas ? ",\n\"areas\":[" : ",\n\"runs\":[");
      bool first = true;
      for (const auto& route : gencad_.routes) {
        if (route.routs.empty()) continue;
        const std::int64_t net = find(net_index_, route.name);
        for (const auto& run : route.routs) {
          if (is_area_outline(run) != areas) continue;
          scratch_.clear();
          append_steps(run.geometry, scratch_);
          out_.item(first).number(net) << ",";
          out_.number(run.layer) << ",";
          if (!areas) {
            const std::int64_t track = find(tracks, run.track);
            out_.number(track < 0 ? run.width
                                  : gencad_.tracks[static_cast<std::size_t>(track)].width)
                << ",";
          }
          out_.number(static_cast<std::int64_t>(scratch_.size()));
          if (!scratch_.empty()) {
            out_ << ",";
            out_.numbers(scratch_);
          }
          out_.pass_on();
        }
      }
      out_ << "]";
    }
    out_ << ",\n\"vias\":[";
    bool first = true;
    for (const auto& route : gencad_.routes) {
      if (route.vias.empty()) continue;
      const std::int64_t net = find(net_index_, route.name);
      for (const auto& via : route.vias) {
        const std::int64_t stack = find(stacks, via.padstack);
        for (const std::int64_t n :
             {net, std::int64_t{via.x}, std::int64_t{via.y}, stack, std::int64_t{via.drill}}) {
          out_.item(first).number(n);
        }
        out_.pass_on();
      }
    }
    out_ << "]";
  }

  const GencadType& gencad_;
  data_out out_;
  std::vector<std::int64_t> scratch_;
  std::vector<std::int64_t> shape_of_;  // the shape of each component, -1 when missing
  name_index net_index_;
};

}  // namespace

bool is_area_outline(const CadTypes::rout& run) {
  if (run.width != kAreaTrackWidth || run.geometry.empty()) return false;
  // Each contour (elements joined end to start) ends where it began.
  const Geotype* start = &run.geometry.front();
  for (std::size_t k = 1; k <= run.geometry.size(); ++k) {
    const Geotype& before = run.geometry[k - 1];
    if (before.kind != kLine && before.kind != kArc) return false;
    const bool joined = k < run.geometry.size() && run.geometry[k].p1 == before.p3 &&
                        run.geometry[k].p2 == before.p4;
    if (joined) continue;
    if (before.p3 != start->p1 || before.p4 != start->p2) return false;
    if (k < run.geometry.size()) start = &run.geometry[k];
  }
  return true;
}

void write_board_data(const CadTypes::GencadType& gencad,
                      const std::function<void(std::string_view)>& put) {
  board_writer(gencad, put).write();
}

}  // namespace gencad_IO
