#include "gencad/design_compare.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "gencad/pin_placement.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace gencad_IO {

namespace {

// A field as a reader takes it: without its double quotes, \" a quote (a name holding a double
// quote is always written quoted; a suffixed one may hold the quoted text's escapes).
std::string field_as_read(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  std::string read;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 1 < field.size() && field[i + 1] == '"') ++i;
    read += field[i];
  }
  return read;
}

}  // namespace

names_read_back::names_read_back(const std::vector<replaced_name>& replaced, bool strict) {
  for (const replaced_name& r : replaced) {
    std::string field = r.written.str();
    if (field.empty()) {
      using namespace name_change;
      const unsigned changes = r.changes;
      append_field(field, r.name,
                   {.strict = strict && (changes & (high_bytes | double_quotes | blanks)) != 0,
                    .token = (changes & blanks) != 0});
    }
    changed_.try_emplace(r.name, field_as_read(field));
  }
}

std::string_view names_read_back::operator()(std::string_view name) const {
  // A name held between double quotes is written as it stands, as a quoted field.
  const bool as_field = is_quoted(name) || name.find("\\\"") != std::string_view::npos;
  if (changed_.empty() && !as_field) return name;
  const auto at = changed_.find(name);
  if (at != changed_.end()) return at->second;
  if (!as_field) return name;
  return changed_.try_emplace(name, field_as_read(name)).first->second;
}

namespace {

using namespace CadTypes;
using namespace pin_placement;

bool near(double a, double b) {
  return std::abs(a - b) <= kPlaceTolerance;
}

// A length on the grid the writer writes (a thousandth of a mil), for looking records up.
std::int64_t on_grid(std::int32_t nm) {
  return std::llround(static_cast<double>(nm) / 25.4);
}

// " (and N more)", or nothing.
std::string more(std::size_t n) {
  return n == 0 ? std::string()
                : " (and " + textstr::int_to_text(static_cast<std::int64_t>(n)) + " more)";
}

// Names to records, made at the first look-up (the file keeps the design's order, most often,
// and then needs none); the first of a name wins.
template <class Records>
class lazy_index {
 public:
  explicit lazy_index(const Records& records) : records_(records) {}
  std::optional<std::size_t> find(std::string_view name) {
    if (!built_) {
      index_.reserve(records_.size());
      for (std::size_t k = 0; k < records_.size(); ++k) index_.try_emplace(records_[k].name, k);
      built_ = true;
    }
    const auto at = index_.find(name);
    if (at == index_.end()) return std::nullopt;
    return at->second;
  }
  // Record `guess` when it has the name, else the one the index gives.
  std::optional<std::size_t> find(std::string_view name, std::size_t guess) {
    if (guess < records_.size() && std::string_view(records_[guess].name) == name) return guess;
    return find(name);
  }

 private:
  const Records& records_;
  std::unordered_map<std::string_view, std::size_t> index_;
  bool built_ = false;
};

std::uint32_t line_of(const source_lines::line_array& lines, std::size_t k) {
  return k < lines.size() ? lines[k] : 0;
}

class comparison {
 public:
  comparison(const GencadType& design, const design_places& places, const names_read_back& names,
             gencad_reading& file)
      : design_(design), places_(places), names_(names), file_(file), theirs_(file.design) {
    select_units(thou_, "THOU");
  }

  void components() {
    pair_up(design_.components, theirs_.components, file_.lines.components,
            check_kind::part_not_placed, check_kind::component_not_in_design,
            [this](std::size_t k, const COMPONENTtype& c, std::uint32_t line) {
              if (k < places_.parts.size()) component(k, c, line);
            });
    if (uncompared_ > 0) {
      add(check_kind::pins_not_compared, first_uncompared_line_,
          {textstr::int_to_text(static_cast<std::int64_t>(uncompared_)), first_uncompared_});
    }
  }

  void signals() {
    pair_up(design_.signals, theirs_.signals, file_.lines.signals, check_kind::net_not_a_signal,
            check_kind::signal_not_in_design,
            [this](std::size_t k, const SIGNALtype& s, std::uint32_t line) {
              nodes(design_.signals[k], s, line);
            });
  }

  void routes() {
    const ROUTESNETStype& theirs = theirs_.routes;
    lazy_index<ROUTESNETStype> index(theirs);
    std::size_t next = 0;  // the file's route expected next: the writer leaves out empty ones
    for (const routnettype& route : design_.routes) {
      if (route.routs.empty() && route.vias.empty()) continue;
      const std::optional<std::size_t> at = index.find(names_(route.name), next);
      if (!at) {
        add(check_kind::route_missing, 0, {route.name});
        continue;
      }
      next = *at + 1;
      const std::uint32_t line = line_of(file_.lines.routes, *at);
      vias(route, theirs[*at], line);
      runs(route, theirs[*at], line);
    }
  }

 private:
  // Finds the file's record of each record of the design by its name, and compares the two
  // (`compare` with the design's index, the file's record and its line); names the records
  // either side lacks as `lacking` (the design's) and `extra` (the file's).
  template <class Records, class Compare>
  void pair_up(const Records& mine, const Records& theirs, const source_lines::line_array& lines,
               check_kind lacking, check_kind extra, const Compare& compare) {
    lazy_index<Records> index(theirs);
    std::vector<bool> matched(theirs.size());
    for (std::size_t k = 0; k < mine.size(); ++k) {
      const std::string_view name = names_(mine[k].name);
      std::optional<std::size_t> at = index.find(name, k);
      // A name the design holds twice: the writer suffixes the later records' ("U1_2").
      if ((!at || matched[*at]) && k < theirs.size() && !matched[k] &&
          std::string_view(theirs[k].name).starts_with(std::string(name) + "_")) {
        at = k;
      }
      if (!at) {
        add(lacking, 0, {mine[k].name});
        continue;
      }
      matched[*at] = true;
      compare(k, theirs[*at], line_of(lines, *at));
    }
    for (std::size_t k = 0; k < theirs.size(); ++k) {
      if (!matched[k]) add(extra, line_of(lines, k), {theirs[k].name});
    }
  }

  void add(check_kind kind, std::uint32_t line, std::initializer_list<std::string_view> args) {
    file_.findings.add(kind, line, args);
  }

  std::string at_text(double x, double y) const {
    const auto nm = [](double v) {
      return static_cast<std::int32_t>(std::llround(std::clamp(v, -2147483648.0, 2147483647.0)));
    };
    return textstr::joined({"(", length_text(thou_, nm(x)), ", ", length_text(thou_, nm(y)), ")"});
  }

  void component(std::size_t k, const COMPONENTtype& c, std::uint32_t line) {
    const design_places::part& p = places_.parts[k];
    const bool bottom = c.layer == layer::bottom;
    if (bottom != p.bottom) {
      add(check_kind::component_side, line,
          {c.name, bottom ? "bottom" : "top", p.bottom ? "bottom" : "top"});
    }
    if (!near(c.x, p.x) || !near(c.y, p.y)) {
      add(check_kind::component_moved, line, {c.name, at_text(c.x, c.y), at_text(p.x, p.y)});
      return;
    }
    const turn theirs = gencad_turn(c.rotation, c.mirror);
    const turn mine = design_turn(p.angle, p.bottom);
    if (!same_turn(theirs, mine)) {
      const std::string_view mirror = mirror_name(c.mirror);
      add(check_kind::component_turned, line,
          {c.name, textstr::int_to_text(c.rotation), mirror.empty() ? "0" : mirror,
           textstr::int_to_text(p.angle) + " degrees clockwise on the " +
               (p.bottom ? "bottom" : "top")});
      return;
    }
    if (p.footprint < 0) return;
    const auto f = static_cast<std::size_t>(p.footprint);
    const std::optional<std::size_t> shape = shape_index().find(c.shape);
    if (!shape || f >= places_.footprints.size()) return;  // the check names a missing shape
    if (!charge(f, *shape, c, line, false)) return;
    const pinarraytype& pins = theirs_.shapes[*shape].pins;
    const pin_pairing& pairing = pin_map(*shape, f);
    const std::vector<std::int32_t>& map = pairing.map;
    const design_places::footprint& fp = places_.footprints[f];
    if (pairing.missing > 0) {
      add(check_kind::pin_not_in_shape, line,
          {c.name, footprint_pin(f, pairing.first_missing), c.shape, more(pairing.missing - 1)});
    }
    // Placed alike, pins that lie within `farthest` of their footprint's pins in the shape land
    // within it of the design's on the board: each is then near the design's.
    if (std::max(std::abs(static_cast<double>(c.x) - p.x),
                 std::abs(static_cast<double>(c.y) - p.y)) +
            pairing.farthest <=
        kPlaceTolerance) {
      return;
    }
    if (!charge(f, *shape, c, line, true)) return;
    std::size_t moved = 0;
    std::size_t first_moved = 0;
    spot moved_to{}, moved_from{};
    for (std::size_t j = 0; j < fp.count; ++j) {
      if (map[j] < 0) continue;
      const design_places::point& dp = places_.pins[fp.first + j];
      const pintype& sp = pins[static_cast<std::size_t>(map[j])];
      const spot want = placed(p.x, p.y, mine, dp.x, dp.y);
      const spot got = placed(c.x, c.y, theirs, sp.x, sp.y);
      if (near(want.x, got.x) && near(want.y, got.y)) continue;
      if (moved++ == 0) {
        first_moved = j;
        moved_to = got;
        moved_from = want;
      }
    }
    if (moved > 0) {
      add(check_kind::pin_moved, line,
          {c.name, footprint_pin(f, first_moved), at_text(moved_to.x, moved_to.y),
           at_text(moved_from.x, moved_from.y) + more(moved - 1)});
    }
  }

  // The name of pin `j` of footprint `f` (shape f of the design has its pins).
  std::string_view footprint_pin(std::size_t f, std::size_t j) const {
    if (f >= design_.shapes.size() || j >= design_.shapes[f].pins.size()) return {};
    return names_(design_.shapes[f].pins[j].name);
  }

  lazy_index<SHAPEStype>& shape_index() {
    if (!shapes_) shapes_.emplace(theirs_.shapes);
    return *shapes_;
  }

  // Takes the pins of footprint `f` from what is left to compare, when the comparison of
  // component `c` (at `line`) with it is to look at them all: its pins to be paired with those of
  // its shape `shape` (unless paired before), or to be placed (`placing`). False, and `c` noted
  // as not compared, when too few are left.
  bool charge(std::size_t f, std::size_t shape, const COMPONENTtype& c, std::uint32_t line,
              bool placing) {
    const std::uint64_t key = (static_cast<std::uint64_t>(shape) << 32) | f;
    const std::size_t pins = places_.footprints[f].count;
    if (!placing && pin_maps_.contains(key)) return true;
    if (pins <= pins_left_) {
      pins_left_ -= pins;
      return true;
    }
    if (uncompared_++ == 0) {
      first_uncompared_ = c.name;
      first_uncompared_line_ = line;
    }
    return false;
  }

  // The pins of a file's shape paired with those of a footprint.
  struct pin_pairing {
    std::vector<std::int32_t> map;  // for each pin of the footprint, the shape's of its name, or -1
    std::size_t missing = 0, first_missing = 0;  // the footprint's pins the shape lacks
    // How far a shape pin lies from its footprint pin at most, in any direction once turned: the
    // distance, and what turns alike within same_turn's bound may add.
    double farthest = 0;
  };

  const pin_pairing& pin_map(std::size_t shape, std::size_t f) {
    const std::uint64_t key = (static_cast<std::uint64_t>(shape) << 32) | f;
    const auto known = pin_maps_.find(key);
    if (known != pin_maps_.end()) return known->second;
    pin_pairing& pairing = pin_maps_[key];
    const pinarraytype& pins = theirs_.shapes[shape].pins;
    const design_places::footprint& fp = places_.footprints[f];
    lazy_index<pinarraytype> index(pins);
    pairing.map.resize(fp.count, -1);
    for (std::size_t j = 0; j < pairing.map.size(); ++j) {
      const std::optional<std::size_t> at = index.find(footprint_pin(f, j), j);
      if (!at) {
        if (pairing.missing++ == 0) pairing.first_missing = j;
        continue;
      }
      pairing.map[j] = static_cast<std::int32_t>(*at);
      const design_places::point& dp = places_.pins[fp.first + j];
      const pintype& sp = pins[*at];
      const double dx = static_cast<double>(sp.x) - dp.x, dy = static_cast<double>(sp.y) - dp.y;
      const double spread =
          1e-8 * (std::abs(static_cast<double>(dp.x)) + std::abs(static_cast<double>(dp.y)) + 1);
      pairing.farthest = std::max(pairing.farthest, std::hypot(dx, dy) + spread);
    }
    return pairing;
  }

  void nodes(const SIGNALtype& mine, const SIGNALtype& theirs, std::uint32_t line) {
    const auto same = [&](const nodetype& a, const nodetype& b) {
      return names_(a.component) == b.component.view() && names_(a.pin) == b.pin.view();
    };
    if (mine.nodes.size() == theirs.nodes.size()) {
      bool alike = true;
      for (std::size_t i = 0; i < mine.nodes.size() && alike; ++i) {
        alike = same(mine.nodes[i], theirs.nodes[i]);
      }
      if (alike) return;
    }
    const auto key = [](std::string_view component, std::string_view pin) {
      std::string k(component);
      k += '\0';
      k += pin;
      return k;
    };
    std::unordered_map<std::string, std::size_t> in_file;
    for (const nodetype& n : theirs.nodes) ++in_file[key(n.component, n.pin)];
    std::size_t missing = 0;
    const nodetype* first_missing = nullptr;
    for (const nodetype& n : mine.nodes) {
      const auto at = in_file.find(key(names_(n.component), names_(n.pin)));
      if (at != in_file.end() && at->second > 0) {
        --at->second;
      } else if (missing++ == 0) {
        first_missing = &n;
      }
    }
    std::size_t extra = 0;
    const nodetype* first_extra = nullptr;
    for (const nodetype& n : theirs.nodes) {
      std::size_t& left = in_file[key(n.component, n.pin)];
      if (left == 0) continue;
      --left;
      if (extra++ == 0) first_extra = &n;
    }
    if (first_missing != nullptr) {
      add(check_kind::node_missing, line,
          {theirs.name, names_(first_missing->pin), names_(first_missing->component),
           more(missing - 1)});
    }
    if (first_extra != nullptr) {
      add(check_kind::node_not_in_net, line,
          {theirs.name, first_extra->component, first_extra->pin, more(extra - 1)});
    }
  }

  void vias(const routnettype& mine, const routnettype& theirs, std::uint32_t line) {
    if (mine.vias.size() == theirs.vias.size()) {
      bool alike = true;
      for (std::size_t i = 0; i < mine.vias.size() && alike; ++i) {
        alike = near(mine.vias[i].x, theirs.vias[i].x) && near(mine.vias[i].y, theirs.vias[i].y);
      }
      if (alike) return;
    }
    const auto key = [](const via& v) {
      return std::array<std::int64_t, 2>{on_grid(v.x), on_grid(v.y)};
    };
    std::unordered_map<std::string, std::size_t> in_file;
    const auto text = [&](const via& v) {
      const auto k = key(v);
      return std::string(reinterpret_cast<const char*>(k.data()), sizeof k);
    };
    for (const via& v : theirs.vias) ++in_file[text(v)];
    std::size_t missing = 0;
    const via* first = nullptr;
    for (const via& v : mine.vias) {
      const auto at = in_file.find(text(v));
      if (at != in_file.end() && at->second > 0) {
        --at->second;
      } else if (missing++ == 0) {
        first = &v;
      }
    }
    if (first != nullptr) {
      add(check_kind::via_missing, line,
          {theirs.name, at_text(first->x, first->y), more(missing - 1)});
    }
  }

  static bool same_run(const rout& a, const rout& b) {
    if (a.layer != b.layer || !near(a.width, b.width) || a.geometry.size() != b.geometry.size())
      return false;
    for (std::size_t i = 0; i < a.geometry.size(); ++i) {
      const Geotype& g = a.geometry[i];
      const Geotype& h = b.geometry[i];
      if (g.kind != h.kind || !near(g.p1, h.p1) || !near(g.p2, h.p2) || !near(g.p3, h.p3) ||
          !near(g.p4, h.p4) || !near(g.p5, h.p5) || !near(g.p6, h.p6))
        return false;
    }
    return true;
  }

  // A piece of copper as a key: its kind, layer and width, and its numbers on the writer's grid
  // (a line's ends in either order).
  static std::string copper_key(const rout& run, const Geotype& g) {
    std::array<std::int64_t, 9> k = {g.kind,        run.layer,     on_grid(run.width),
                                     on_grid(g.p1), on_grid(g.p2), on_grid(g.p3),
                                     on_grid(g.p4), on_grid(g.p5), on_grid(g.p6)};
    if (g.kind == kLine && std::pair(k[3], k[4]) > std::pair(k[5], k[6])) {
      std::swap(k[3], k[5]);
      std::swap(k[4], k[6]);
    }
    return std::string(reinterpret_cast<const char*>(k.data()), sizeof k);
  }

  void runs(const routnettype& mine, const routnettype& theirs, std::uint32_t line) {
    if (mine.routs.size() == theirs.routs.size()) {
      bool alike = true;
      for (std::size_t i = 0; i < mine.routs.size() && alike; ++i) {
        alike = same_run(mine.routs[i], theirs.routs[i]);
      }
      if (alike) return;
    }
    std::unordered_map<std::string, std::size_t> in_file;
    for (const rout& run : theirs.routs) {
      for (const Geotype& g : run.geometry) ++in_file[copper_key(run, g)];
    }
    std::size_t missing = 0;
    const rout* first_run = nullptr;
    const Geotype* first = nullptr;
    for (const rout& run : mine.routs) {
      for (const Geotype& g : run.geometry) {
        const auto at = in_file.find(copper_key(run, g));
        if (at != in_file.end() && at->second > 0) {
          --at->second;
        } else if (missing++ == 0) {
          first_run = &run;
          first = &g;
        }
      }
    }
    if (first != nullptr) {
      add(check_kind::run_missing, line,
          {theirs.name,
           geometry_text(thou_, *first) + " on layer " + layer_name(first_run->layer) + ", " +
               length_text(thou_, first_run->width) + " wide",
           more(missing - 1)});
    }
  }

  const GencadType& design_;
  const design_places& places_;
  const names_read_back& names_;
  gencad_reading& file_;
  const GencadType& theirs_;
  length_scale thou_{};
  std::optional<lazy_index<SHAPEStype>> shapes_;
  std::unordered_map<std::uint64_t, pin_pairing> pin_maps_;
  // How many pins may still be paired or placed one by one: a bound tied to the file's size, as
  // a file of many components of a shape of many pins holds far more pins than lines.
  std::uint64_t pins_left_ = kPinsCompared + kPinsPerLine * std::uint64_t{file_.line_count};
  std::size_t uncompared_ = 0;  // components whose pins were not compared
  std::string first_uncompared_;
  std::uint32_t first_uncompared_line_ = 0;
  static constexpr std::uint64_t kPinsCompared = std::uint64_t{1} << 24, kPinsPerLine = 64;
};

}  // namespace

void compare_with_design(const GencadType& design, const design_places& places,
                         const names_read_back& names, gencad_reading& file, compared_parts what) {
  comparison compare(design, places, names, file);
  compare.components();
  if (what.signals) compare.signals();
  if (what.routes) compare.routes();
}

}  // namespace gencad_IO
