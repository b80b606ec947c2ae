#include "gencad/check_gencad.hpp"

#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gencad/name_table.hpp"

namespace gencad_IO {

namespace {

using namespace CadTypes;
using line_array = source_lines::line_array;

// The line of record `k` of a kind, or 0 for a record the lines do not cover.
std::uint32_t line_at(const line_array& lines, std::size_t k) {
  return k < lines.size() ? lines[k] : 0;
}

constexpr std::uint32_t kNone = name_table::kNone;

// The records of one kind by name: the first of each name; the later ones are noted.
template <class Records>
class name_index {
 public:
  name_index(const Records& records, const line_array& lines, std::string_view kind,
             check_findings& findings, storage::arena& memory)
      : records_(records), table_(records.size(), &memory) {
    for (std::size_t k = 0; k < records.size(); ++k) {
      const auto number = static_cast<std::uint32_t>(k);
      const std::uint32_t held = table_.insert(records[k].name, number, name_of());
      if (held != number) {
        findings.add(check_kind::duplicate_name, line_at(lines, k),
                     {kind, records[k].name, std::to_string(line_at(lines, held))});
      }
    }
  }

  std::uint32_t find(std::string_view name) const { return table_.find(name, name_of()); }
  void prefetch(std::string_view name) const { table_.prefetch(name); }
  bool contains(std::string_view name) const { return find(name) != kNone; }

 private:
  auto name_of() const {
    return [this](std::uint32_t k) { return std::string_view(records_[k].name); };
  }
  const Records& records_;
  name_table table_;
};

// The name looked up last in an index, and whether it was there.
struct last_lookup {
  std::string_view name;
  bool known = false, there = false;

  template <class Index>
  bool found(const Index& index, std::string_view looked_up) {
    if (!known || looked_up != name) {
      name = looked_up;
      there = index.contains(name);
      known = true;
    }
    return there;
  }
};

auto pin_name(const SHAPEtype& shape) {
  return [&shape](std::uint32_t k) { return std::string_view(shape.pins[k].name); };
}

class reference_check {
 public:
  explicit reference_check(gencad_reading& r)
      : memory_(r.design.memory.advice()),
        design_(r.design),
        lines_(r.lines),
        findings_(r.findings),
        tracks_(design_.tracks, lines_.tracks, "track", findings_, memory_),
        pads_(design_.pads, lines_.pads, "pad", findings_, memory_),
        padstacks_(design_.padstacks, lines_.padstacks, "padstack", findings_, memory_),
        artworks_(design_.artworks, lines_.artworks, "artwork", findings_, memory_),
        shapes_(design_.shapes, lines_.shapes, "shape", findings_, memory_),
        components_(design_.components, lines_.components, "component", findings_, memory_),
        devices_(design_.devices, lines_.devices, "device", findings_, memory_),
        signals_(design_.signals, lines_.signals, "signal", findings_, memory_) {}

  // What holds across every section but $ROUTES.
  void records() {
    padstacks();
    artworks();
    shapes();
    components();
    nodes();
  }

  // The references of the routes of `routes` (whose lines are `lines`) but those from
  // `skip.first` on for `skip.count`: to signals, tracks and padstacks. Runs and vias name few
  // tracks and padstacks, most often the one named just before: that one is not looked up
  // again. Safe beside records(), with findings of its own.
  void routes(const ROUTESNETStype& routes, const source_lines& lines, check_findings& findings,
              decltype(gencad_reading::side_routes) skip = {}) const {
    std::size_t run_line = 0, via_line = 0;
    last_lookup track, padstack;
    for (std::size_t k = 0; k < routes.size(); ++k) {
      const routnettype& route = routes[k];
      if (k >= skip.first && k - skip.first < skip.count) {
        run_line += route.routs.size();
        via_line += route.vias.size();
        continue;
      }
      if (!signals_.contains(route.name)) {
        findings.add(check_kind::missing_signal, line_at(lines.routes, k), {route.name});
      }
      for (const rout& run : route.routs) {
        const std::uint32_t line = line_at(lines.runs, run_line++);
        if (!track.found(tracks_, run.track)) {
          findings.add(check_kind::missing_track, line, {"route", route.name, run.track});
        }
      }
      for (const via& v : route.vias) {
        const std::uint32_t line = line_at(lines.vias, via_line++);
        if (!padstack.found(padstacks_, v.padstack)) {
          findings.add(check_kind::missing_via_padstack, line,
                       {v.via_name, route.name, v.padstack});
        }
      }
    }
  }

 private:
  void padstacks() {
    std::size_t pad_line = 0;
    for (std::size_t k = 0; k < design_.padstacks.size(); ++k) {
      const PADstacktype& stack = design_.padstacks[k];
      if (pads_.contains(stack.name)) {
        findings_.add(check_kind::pad_padstack_name, line_at(lines_.padstacks, k), {stack.name});
      }
      for (const padspostype& p : stack.pads) {
        const std::uint32_t line = line_at(lines_.padstack_pads, pad_line++);
        if (!pads_.contains(p.pad))
          findings_.add(check_kind::missing_pad, line, {stack.name, p.pad});
      }
    }
  }

  void artworks() {
    for (std::size_t k = 0; k < design_.artworks.size(); ++k) {
      const std::string_view track =
          k < lines_.artwork_tracks.size() ? lines_.artwork_tracks[k] : "";
      if (!tracks_.contains(track)) {
        findings_.add(check_kind::missing_track, line_at(lines_.artworks, k),
                      {"artwork", design_.artworks[k].name, track});
      }
    }
  }

  void placed_artworks(const storage::vector<ARTPOStype>& placed, std::string_view kind,
                       std::string_view name, const line_array& lines, std::size_t& next_line) {
    for (const ARTPOStype& a : placed) {
      const std::uint32_t line = line_at(lines, next_line++);
      if (!artworks_.contains(a.name)) {
        findings_.add(check_kind::missing_artwork, line, {kind, name, a.name});
      }
    }
  }

  // A pin's pad field names a padstack, or a pad.
  void pin_pads(const SHAPEtype& shape, const pinarraytype& pins, std::string_view kind,
                const line_array& lines, std::size_t& next_line) {
    for (const pintype& p : pins) {
      const std::uint32_t line = line_at(lines, next_line++);
      if (!padstacks_.contains(p.padstack) && !pads_.contains(p.padstack)) {
        findings_.add(check_kind::missing_padstack, line, {kind, p.name, shape.name, p.padstack});
      }
    }
  }

  void shapes() {
    std::size_t pin_line = 0, fid_line = 0, artwork_line = 0;
    pins_.reserve(design_.shapes.size());
    for (std::size_t k = 0; k < design_.shapes.size(); ++k) {
      const SHAPEtype& shape = design_.shapes[k];
      const std::size_t first_pin = pin_line;
      name_table& pins = pins_.emplace_back(shape.pins.size(), &memory_);
      for (std::size_t p = 0; p < shape.pins.size(); ++p) {
        const auto number = static_cast<std::uint32_t>(p);
        const std::uint32_t held = pins.insert(shape.pins[p].name, number, pin_name(shape));
        if (held != number) {
          findings_.add(check_kind::duplicate_pin, line_at(lines_.shape_pins, first_pin + p),
                        {shape.name, shape.pins[p].name,
                         std::to_string(line_at(lines_.shape_pins, first_pin + held))});
        }
      }
      pin_pads(shape, shape.pins, "PIN", lines_.shape_pins, pin_line);
      pin_pads(shape, shape.fids, "FID", lines_.shape_fids, fid_line);
      placed_artworks(shape.artworks, "shape", shape.name, lines_.shape_artworks, artwork_line);
    }
  }

  void components() {
    std::size_t artwork_line = 0;
    shape_of_.reserve(design_.components.size());
    first_slot_.reserve(design_.components.size());
    std::size_t slots = 0;
    for (std::size_t k = 0; k < design_.components.size(); ++k) {
      const COMPONENTtype& c = design_.components[k];
      const std::uint32_t shape = shapes_.find(c.shape);
      if (shape == kNone) {
        findings_.add(check_kind::missing_shape, line_at(lines_.component_shapes, k),
                      {c.name, c.shape});
      }
      if (!devices_.contains(c.device)) {
        findings_.add(check_kind::missing_device, line_at(lines_.component_devices, k),
                      {c.name, c.device});
      }
      placed_artworks(c.artworks, "component", c.name, lines_.component_artworks, artwork_line);
      shape_of_.push_back(shape);
      first_slot_.push_back(slots);
      if (shape != kNone) slots += design_.shapes[shape].pins.size();
    }
    slot_count_ = slots;
  }

  // Each node names a component, and a pin of that component's shape; each pin of a component
  // is in one signal at most. The nodes' components and pins are looked up first, then each node
  // is taken in turn.
  void nodes() {
    const std::size_t signals = design_.signals.size();
    std::vector<std::size_t> first_node(signals + 1, 0);
    for (std::size_t s = 0; s < signals; ++s) {
      first_node[s + 1] = first_node[s] + design_.signals[s].nodes.size();
    }
    std::vector<std::uint64_t> slots(first_node[signals]);
    look_up_nodes(first_node, slots);
    // The signal each pin of each component is in, kept for every pin while their number stays
    // within a bound of the nodes' (a file of many components of a shape of many pins, and few
    // nodes, has far more); else the nodes of each pin found by sorting them.
    std::vector<std::uint32_t> signal_of_slot, owner_before;
    if (slot_count_ <= kMostSlotsPerNode * slots.size() + kFewSlots) {
      signal_of_slot.assign(slot_count_, kNone);
    } else {
      owner_before = owners_before(first_node, slots);
    }
    std::size_t node = 0;
    for (std::size_t s = 0; s < signals; ++s) {
      const SIGNALtype& signal = design_.signals[s];
      for (const nodetype& n : signal.nodes) {
        const std::size_t k = node++;
        const std::uint64_t slot = slots[k];
        if (slot == kShapeless) continue;  // the component's shape is missing: noted there
        if (slot == kNoComponent) {
          findings_.add(check_kind::missing_component, line_at(lines_.nodes, k),
                        {signal.name, n.component, n.pin});
          continue;
        }
        if (slot == kNoPin) {
          const SHAPEtype& placed = design_.shapes[shape_of_[components_.find(n.component)]];
          findings_.add(check_kind::missing_pin, line_at(lines_.nodes, k),
                        {signal.name, n.pin, n.component, placed.name});
          continue;
        }
        std::uint32_t owner = kNone;
        if (owner_before.empty()) {
          owner = std::exchange(signal_of_slot[slot], static_cast<std::uint32_t>(s));
        } else {
          owner = owner_before[k];
        }
        if (owner != kNone && owner != s) {
          findings_.add(check_kind::node_twice, line_at(lines_.nodes, k),
                        {n.pin, n.component, signal.name, design_.signals[owner].name,
                         std::to_string(line_at(lines_.signals, owner))});
        }
      }
    }
  }

  // What a node's look-up found: the slot of its component's pin, or one of these.
  static constexpr std::uint64_t kNoComponent = UINT64_MAX, kShapeless = UINT64_MAX - 1,
                                 kNoPin = UINT64_MAX - 2;
  static constexpr std::size_t kMostSlotsPerNode = 16, kFewSlots = std::size_t{1} << 20;
  // Nodes are looked up in parts of this many at least, in three parts at most (the threads
  // that read the routes have most often ended by then).
  static constexpr std::size_t kNodesPerPart = std::size_t{1} << 16, kMostLookUpParts = 3;

  // Of each node whose pin was found, the signal of the node before it on that pin (kNone when
  // it is the first); by sorting the nodes by pin.
  std::vector<std::uint32_t> owners_before(const std::vector<std::size_t>& first_node,
                                           const std::vector<std::uint64_t>& slots) const {
    struct on_pin {
      std::uint64_t slot;
      std::uint32_t signal;
      std::size_t node;
    };
    std::vector<on_pin> found;
    for (std::size_t s = 0; s + 1 < first_node.size(); ++s) {
      for (std::size_t k = first_node[s]; k < first_node[s + 1]; ++k) {
        if (slots[k] < kNoPin) found.push_back({slots[k], static_cast<std::uint32_t>(s), k});
      }
    }
    std::sort(found.begin(), found.end(), [](const on_pin& a, const on_pin& b) {
      return a.slot != b.slot ? a.slot < b.slot : a.node < b.node;
    });
    std::vector<std::uint32_t> before(slots.size(), kNone);
    for (std::size_t i = 1; i < found.size(); ++i) {
      if (found[i].slot == found[i - 1].slot) before[found[i].node] = found[i - 1].signal;
    }
    return before;
  }

  // The look-ups of every node, in order, into `slots` (as many as the nodes; `first_node` of
  // each signal, and one past the last). Many nodes are looked up in parts of about as many
  // nodes each, all but the last on threads of their own: the look-ups only read.
  void look_up_nodes(const std::vector<std::size_t>& first_node,
                     std::vector<std::uint64_t>& slots) const {
    const std::size_t signals = design_.signals.size();
    const std::size_t parts =
        std::clamp<std::size_t>(slots.size() / kNodesPerPart, 1, kMostLookUpParts);
    std::vector<std::future<void>> done;
    std::size_t from = 0;
    for (std::size_t k = 1; k < parts; ++k) {
      const auto at =
          std::lower_bound(first_node.begin(), first_node.end(), slots.size() / parts * k);
      const auto to = static_cast<std::size_t>(at - first_node.begin());
      if (to <= from || to >= signals) continue;
      done.push_back(std::async(std::launch::async, [this, from, to, &first_node, &slots] {
        look_up_signals(from, to, slots.data() + first_node[from]);
      }));
      from = to;
    }
    look_up_signals(from, signals, slots.data() + first_node[from]);
    for (std::future<void>& d : done) d.get();
  }

  // The look-ups of the nodes of signals [from, to), in order, from `slot` on.
  void look_up_signals(std::size_t from, std::size_t to, std::uint64_t* slot) const {
    // The component of the node a few nodes ahead is brought to the cache meanwhile: the
    // lookups wait for memory, not for work.
    node_walk ahead{design_.signals, from, 0, to};
    for (int k = 0; k < 8; ++k) prefetch_next(ahead);
    for (std::size_t s = from; s < to; ++s) {
      for (const nodetype& n : design_.signals[s].nodes) {
        prefetch_next(ahead);
        *slot++ = look_up(n);
      }
    }
  }

  std::uint64_t look_up(const nodetype& n) const {
    const std::uint32_t component = components_.find(n.component);
    if (component == kNone) return kNoComponent;
    const std::uint32_t shape = shape_of_[component];
    if (shape == kNone) return kShapeless;
    const std::uint32_t pin = pins_[shape].find(n.pin, pin_name(design_.shapes[shape]));
    if (pin == kNone) return kNoPin;
    return first_slot_[component] + pin;
  }

  // A walk over the nodes of the signals before `end`, in order.
  struct node_walk {
    const SIGNALStype& signals;
    std::size_t signal = 0, node = 0, end = 0;
  };
  void prefetch_next(node_walk& w) const {
    while (w.signal < w.end && w.node == w.signals[w.signal].nodes.size()) {
      ++w.signal;
      w.node = 0;
    }
    if (w.signal == w.end) return;
    components_.prefetch(w.signals[w.signal].nodes[w.node++].component);
  }

  storage::arena memory_;  // the indexes', first made and last gone
  const GencadType& design_;
  const source_lines& lines_;
  check_findings& findings_;
  name_index<TRACKStype> tracks_;
  name_index<PADStype> pads_;
  name_index<PADSTACKStype> padstacks_;
  name_index<ARTWORKStype> artworks_;
  name_index<SHAPEStype> shapes_;
  name_index<COMPONENTStype> components_;
  name_index<DEVICEStype> devices_;
  name_index<SIGNALStype> signals_;
  // The pins of each shape by name.
  std::vector<name_table> pins_;
  // Of each component: its shape (kNone when missing), and where its pins' slots begin.
  std::vector<std::uint32_t> shape_of_;
  std::vector<std::size_t> first_slot_;
  // How many pins the components have in all.
  std::size_t slot_count_ = 0;
};

}  // namespace

check_counts count_records(const GencadType& design) {
  check_counts counts;
  counts.shapes = design.shapes.size();
  counts.components = design.components.size();
  counts.signals = design.signals.size();
  for (const SIGNALtype& s : design.signals) counts.nodes += s.nodes.size();
  counts.routes = design.routes.size();
  for (const routnettype& r : design.routes) counts.vias += r.vias.size();
  return counts;
}

gencad_reading check_gencad(std::string_view text, std::size_t side_by_side_from) {
  return check_gencad(text, side_by_side_from, {});
}

gencad_reading check_gencad(std::string_view text, std::size_t side_by_side_from,
                            const check_options& options) {
  gencad_reading reading;
  // What does not need the routes is checked while the routes' threads may still read them, and
  // each of those threads checks the routes it read.
  std::optional<reference_check> check;
  reading_steps steps;
  steps.meanwhile = [&] { check.emplace(reading); };
  steps.afterwards = [&] { check->records(); };
  steps.beside = [&](gencad_reading& side) {
    check->routes(side.design.routes, side.lines, side.findings);
  };
  steps.read_past = options.read_past;
  steps.run_drawings = options.run_drawings;
  read_gencad_into(reading, text, side_by_side_from, steps);
  check->routes(reading.design.routes, reading.lines, reading.findings, reading.side_routes);
  check.reset();
  reading.findings.sort_by_line();
  return reading;
}

}  // namespace gencad_IO
