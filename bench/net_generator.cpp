/*
 * Builds the nets of a design in two passes over one random source. The first pass walks the parts
 * in order and deals their pins to power nets and to a few open signal nets. The second takes the
 * finished nets one at a time, draws sizes, routes connections between pin positions, adds copper
 * areas for power nets, and then prints. Geometry is collected before printing because a net's
 * header line carries the connection and area counts. Both passes share the random source, so
 * adding, removing or reordering a draw changes everything generated after it.
 */
#include "bench/net_generator.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace bench {
namespace {

// Layer numbers as the editor writes them.
constexpr int kRatline = 6, kThruPad = 11, kTop = 12, kBottom = 13, kInner1 = 14, kInner2 = 15;
constexpr std::int32_t kDefaultTrack = 254000, kDefaultVia = 508000, kDefaultViaHole = 254000;

// The index is the domain number: 0 is ground, and group_pins picks a supply as 1 + below(3), so
// four entries are needed. add_areas also chooses its planes by this index.
constexpr std::array<std::string_view, 4> kDomains = {"GND", "+3V3", "+5V", "+1V8"};
// The repeated entry is a weight: a uniform draw over nine gives "N$" one time in three.
constexpr std::array<std::string_view, 9> kSignalPrefixes = {"N$",    "N$",   "N$", "NET",   "SIG_",
                                                             "/DATA", "CLK_", "A",  "RESET_"};
// Signal nets being filled at once: pins are dealt among them, so that a net's pins come from
// neighbouring parts rather than from one part in a row.
constexpr std::size_t kOpenNets = 4;
// Marks an open slot that holds no net; no index into the nets can reach this value.
constexpr std::size_t kNoNet = std::numeric_limits<std::size_t>::max();

// Indices rather than pointers: the part in the parts list, then the pin within that part's
// footprint.
struct pin_ref {
  std::uint32_t part, pin;
};

struct net_build {
  std::string name;
  std::vector<pin_ref> pins;
  int domain = -1;  // power domain, -1 for a signal net
  std::uint32_t region = 0;
  // Used only for signal nets; a net can end with fewer pins when its region ends first.
  std::size_t target = 0;  // the pin count at which a signal net is closed
};

// Starts inverted, with minimums at the largest value and maximums at the smallest, so the first
// point folded in sets all four sides.
struct box {
  std::int32_t x1 = std::numeric_limits<std::int32_t>::max(), y1 = x1;
  std::int32_t x2 = std::numeric_limits<std::int32_t>::min(), y2 = x2;
};

struct point {
  std::int32_t x = 0, y = 0;
};

struct vertex {
  point at;
  int pad_layer = 0, force_via = 0;
  std::int32_t via_w = 0, via_hole = 0;
};

struct segment {
  int layer = 0;
  std::int32_t width = 0;
};

// A slice of the writer's flat vertex and segment lists: nsegs segments from first_segment and
// nsegs + 1 vertices from first_vertex. Pins are zero-based, and end_pin is -1 for a stub.
struct connection {
  int start_pin = 0, end_pin = 0;
  std::size_t first_vertex = 0, first_segment = 0, nsegs = 0;
};

// The flag is 1 on the last corner of a contour, which is how several contours share one flat
// list.
struct area_corner {
  corner_spec c;
  int end_contour = 0;
};

struct area {
  int layer = 0, hatch = 0;
  std::size_t first_corner = 0, ncorners = 0;
};

// Where a pin lands on the board: the part's side mirrors it, then the part turns clockwise.
point pin_position(const pin_spec& pin, const placed_part& part) {
  // Widened before negating, since the smallest 32-bit value has no 32-bit negative. Mirroring
  // must precede the turn: pin (100, 20) on a bottom part at 90 becomes (-100, 20), then (20,
  // 100).
  const std::int64_t x = part.side == 0 ? pin.x : -static_cast<std::int64_t>(pin.x);
  const std::int64_t y = pin.y;
  std::int64_t rx = x, ry = y;
  switch (part.angle) {
    case 90:
      rx = y, ry = -x;
      break;
    case 180:
      rx = -x, ry = -y;
      break;
    case 270:
      rx = -y, ry = x;
      break;
    default:
      break;
  }
  return {static_cast<std::int32_t>(part.x + rx), static_cast<std::int32_t>(part.y + ry)};
}

// Every pin of every part grouped into nets, in the order the nets are written.
std::vector<net_build> group_pins(const std::vector<footprint_spec>& library,
                                  const std::vector<placed_part>& parts, rng& random) {
  std::vector<net_build> nets;
  std::array<std::size_t, kOpenNets> open;
  open.fill(kNoNet);
  std::size_t power_first = 0;
  // A value no ordinary region has, so the first part opens its region even when that is region 0.
  std::uint32_t region = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t signals = 0;
  for (std::uint32_t i = 0; i < parts.size(); ++i) {
    const placed_part& part = parts[i];
    // A change of region drops the open signal nets, so signal nets do not cross regions, and adds
    // a fresh set of power nets. Parts must therefore arrive grouped by region; a region that came
    // back later would get a second set under the same names.
    if (part.region != region) {
      region = part.region;
      open.fill(kNoNet);
      power_first = nets.size();
      for (std::size_t d = 0; d < kDomains.size(); ++d) {
        net_build net;
        net.name = kDomains[d];
        // Region 0 keeps the plain names; region 1 gives "GND_2", "+3V3_2" and so on.
        if (region > 0) {
          net.name += '_';
          net.name += std::to_string(region + 1);
        }
        net.domain = static_cast<int>(d);
        net.region = region;
        nets.push_back(std::move(net));
      }
    }
    // Skipped only after the region check, so a part without a footprint can still open a region.
    // Nets therefore never refer to such a part, and the writer can index the library without
    // checking.
    if (part.footprint < 0) continue;
    const footprint_spec& fp = library[static_cast<std::size_t>(part.footprint)];
    for (std::uint32_t k = 0; k < fp.pins.size(); ++k) {
      const pin_spec& pin = fp.pins[k];
      if (pin.top.shape == kNone) continue;  // an unplated hole joins no net
      // One draw per plated pin, shared by the branches below and made even when the pin goes to
      // ground regardless.
      const std::uint32_t r = random.below(100);
      int domain = -1;
      if (pin.name.size() > 5 || fp.kind == family::mount_hole) {
        domain = 0;  // shields, tabs and mounting holes go to ground
      } else if (fp.pins.size() == 2 && k == 1) {
        // Second pin of a two-pin part: 25 in 100 go to ground, 10 to one of the three supplies,
        // and the rest stay signals.
        if (r < 35) domain = r < 25 ? 0 : 1 + static_cast<int>(random.below(3));
      } else if (r < 6) {
        continue;  // left unconnected
      } else if (r < 20) {
        // Reached for r from 6 to 19, so 14 in 100 of these pins are power pins, a little over
        // half of them on ground.
        domain = random.percent(55) ? 0 : 1 + static_cast<int>(random.below(3));
      }
      if (domain >= 0) {
        nets[power_first + static_cast<std::size_t>(domain)].pins.push_back({i, k});
        continue;
      }
      // A reference, so that opening or closing a net below updates the slot itself.
      std::size_t& slot = open[random.below(kOpenNets)];
      if (slot == kNoNet) {
        net_build net;
        net.name = kSignalPrefixes[random.below(kSignalPrefixes.size())];
        net.name += std::to_string(++signals);
        net.region = region;
        // Of 100 nets, about 2 get one pin, 45 two, 25 three, 20 four to six, and 8 between eight
        // and 24.
        const std::uint32_t t = random.below(100);
        net.target = t < 2    ? 1
                     : t < 47 ? 2
                     : t < 72 ? 3
                     : t < 92 ? random.between(4, 6)
                              : random.between(8, 24);
        // The index is taken before the push, so it names the net about to be added. An index also
        // survives the vector's reallocation, which a pointer would not.
        slot = nets.size();
        nets.push_back(std::move(net));
      }
      net_build& net = nets[slot];
      net.pins.push_back({i, k});
      // Closing the slot makes the next pin dealt to it start a new net; a target of 1 closes at
      // once.
      if (net.pins.size() >= net.target) slot = kNoNet;
    }
  }
  return nets;
}

// Writes one net per call to write, reusing its working lists. It keeps references to the
// constructor's arguments, so they must outlive it.
class net_writer {
 public:
  net_writer(const std::vector<footprint_spec>& library, const std::vector<placed_part>& parts,
             rng& random, text_out& out, design_summary& summary)
      : library_(library), parts_(parts), random_(random), out_(out), summary_(summary) {
    // Each region's box covers part origins, not pins, and includes parts without footprints.
    // Regions number the vector directly, hence the growth on demand.
    for (const placed_part& p : parts) {
      if (p.region >= regions_.size()) regions_.resize(p.region + 1);
      box& b = regions_[p.region];
      b.x1 = std::min(b.x1, p.x), b.y1 = std::min(b.y1, p.y);
      b.x2 = std::max(b.x2, p.x), b.y2 = std::max(b.y2, p.y);
    }
  }

  void write(const net_build& net) {
    const bool power = net.domain >= 0;
    std::int32_t width = 0, via_w = 0, via_hole = 0;
    if (power) {
      width = random_.percent(50) ? 508000 : 381000;
    } else if (random_.percent(50)) {
      width = random_.percent(50) ? 203200 : 152400;
    }
    if (random_.percent(30)) via_w = 600000, via_hole = 300000;
    // The header prints the drawn sizes, where 0 stands for no size of its own, while segments and
    // vias need real numbers and take the defaults. Route reads these members, so they are set
    // first.
    track_ = width > 0 ? width : kDefaultTrack;
    via_w_ = via_w > 0 ? via_w : kDefaultVia;
    via_hole_ = via_hole > 0 ? via_hole : kDefaultViaHole;

    ends_.clear();
    // Kept in the order of the net's pins, so a pin index also finds its end. Resolving each pin
    // once keeps its layer the same in every connection that meets there.
    for (const pin_ref& ref : net.pins) ends_.push_back(pin_end(ref));
    connections_.clear(), vertices_.clear(), segments_.clear();
    // Four pins as a star give 0-1, 0-2, 0-3; as a chain they give 0-1, 1-2, 2-3.
    const bool star = net.pins.size() >= 4 && random_.percent(20);
    for (std::size_t i = 1; i < net.pins.size(); ++i) {
      if (power && !random_.percent(25)) continue;  // joined through the plane instead
      route(star ? 0 : static_cast<int>(i - 1), static_cast<int>(i));
    }
    // The stub comes in addition to the routed connections and is the only one a single-pin net
    // can have.
    if (!power && !net.pins.empty() && random_.percent(3)) route(0, -1);
    areas_.clear(), corners_.clear();
    if (power) add_areas(net);

    out_.put("net: \"");
    out_.put(net.name);
    out_.put('"');
    for (std::int64_t v :
         {static_cast<std::int64_t>(net.pins.size()),
          static_cast<std::int64_t>(connections_.size()), static_cast<std::int64_t>(areas_.size())})
      out_.field(v);
    for (std::int64_t v : {width, via_w, via_hole, 1}) out_.field(v);
    out_.eol();
    write_pins(net);
    write_connections();
    write_areas();
    out_.eol();
    ++summary_.nets;
    summary_.net_pins += net.pins.size();
  }

 private:
  struct end_point {
    point at;
    int pad_layer = 0, layer = kTop;
  };

  end_point pin_end(const pin_ref& ref) {
    const placed_part& part = parts_[ref.part];
    const pin_spec& pin = library_[static_cast<std::size_t>(part.footprint)].pins[ref.pin];
    end_point e;
    e.at = pin_position(pin, part);
    if (pin.hole > 0) {
      e.pad_layer = kThruPad;
      // A plated hole can be reached from either side, so the track's layer is drawn; a surface
      // pad is bound to its part's side.
      e.layer = random_.percent(60) ? kTop : kBottom;
    } else {
      e.pad_layer = e.layer = part.side == 0 ? kTop : kBottom;
    }
    return e;
  }

  void add_vertex(point at, int pad_layer) { vertices_.push_back({at, pad_layer, 0, 0, 0}); }
  void make_via(vertex& v, int force) {
    v.force_via = force, v.via_w = via_w_, v.via_hole = via_hole_;
  }

  // One connection from pin `from` to pin `to` (or, with `to` -1, a stub ending in a via):
  // a ratline, or a track with one or two bends that changes layer through vias.
  void route(int from, int to) {
    // The references into ends_ stay valid because routing appends only to the vertex and segment
    // lists.
    const end_point& a = ends_[static_cast<std::size_t>(from)];
    connection c{from, to, vertices_.size(), segments_.size(), 0};
    add_vertex(a.at, a.pad_layer);
    if (to < 0) {
      add_vertex({a.at.x + random_.between(-2000000, 2000000), a.at.y + 1500000}, 0);
      make_via(vertices_.back(), 1);
      segments_.push_back({a.layer, track_});
    } else if (const end_point& b = ends_[static_cast<std::size_t>(to)]; random_.percent(12)) {
      add_vertex(b.at, b.pad_layer);
      segments_.push_back({kRatline, 0});
    } else {
      // One or two bends where the pins are not in line; a straight run, with a mid point to
      // carry the via when the layer changes, where they are.
      const std::int64_t dx = static_cast<std::int64_t>(b.at.x) - a.at.x;
      const bool bent = dx != 0 && b.at.y != a.at.y;
      // Below a distance of 4, a quarter of dx truncates to zero and the first bend would land on
      // the start pin.
      const bool two_bends = bent && (dx >= 4 || dx <= -4) && random_.percent(45);
      if (two_bends) {
        // The middle run sits at a quarter, half or three quarters of the way: from x 1000 with dx
        // 800, a draw of 3 gives 1600.
        const auto mx = static_cast<std::int32_t>(a.at.x + dx * random_.between(1, 3) / 4);
        add_vertex({mx, a.at.y}, 0);
        add_vertex({mx, b.at.y}, 0);
      } else if (bent) {
        add_vertex({b.at.x, a.at.y}, 0);
      } else if (a.layer != b.layer) {
        add_vertex(
            {static_cast<std::int32_t>(a.at.x + dx / 2),
             static_cast<std::int32_t>(a.at.y + (static_cast<std::int64_t>(b.at.y) - a.at.y) / 2)},
            0);
      }
      add_vertex(b.at, b.pad_layer);
      // The number of segments, one less than the vertices just added: 3 with two bends, 2 with
      // one, 1 for a plain straight run.
      const std::size_t first = c.first_vertex, n = vertices_.size() - first - 1;
      if (two_bends && random_.percent(15)) {  // the middle run on an inner plane layer
        make_via(vertices_[first + 1], 0);
        make_via(vertices_[first + 2], 0);
        segments_.push_back({a.layer, track_});
        segments_.push_back({random_.percent(50) ? kInner1 : kInner2, track_});
        segments_.push_back({b.layer, track_});
      } else {
        // Differing layers guarantee a vertex between the pins, either a bend or the mid point, so
        // first + 1 is never the end pin. The first segment uses the start layer and the others
        // the end layer, which puts the change exactly at this via.
        if (a.layer != b.layer) make_via(vertices_[first + 1], 0);
        for (std::size_t s = 0; s < n; ++s)
          segments_.push_back({s == 0 ? a.layer : b.layer, track_});
      }
      // Replaces the last segment instead of removing it, so the segment count still fits the
      // vertices.
      if (random_.percent(8)) segments_.back() = {kRatline, 0};  // partly routed
    }
    c.nsegs = vertices_.size() - c.first_vertex - 1;
    connections_.push_back(c);
  }

  // The contour must hold at least one corner, as the end mark goes on whatever corner is last in
  // the shared list.
  void add_contour(const std::vector<corner_spec>& corners) {
    for (const corner_spec& c : corners) corners_.push_back({c, 0});
    corners_.back().end_contour = 1;
  }

  // The first contour is the outline and later ones are holes; the corner count covers them all.
  void add_area(int layer, int hatch, const std::vector<std::vector<corner_spec>>& contours) {
    area a{layer, hatch, corners_.size(), 0};
    for (const auto& contour : contours) add_contour(contour);
    a.ncorners = corners_.size() - a.first_corner;
    areas_.push_back(a);
  }

  // Copper areas of a power net over its region: ground and the main supply as inner planes with
  // holes, the others as smaller pours on the bottom. The ground plane's lower edge is ragged, as
  // areas clipped around other copper are.
  void add_areas(const net_build& net) {
    const box& r = regions_[net.region];
    const std::int32_t m = 2000000;
    const std::int32_t x1 = r.x1 - m, y1 = r.y1 - m, x2 = r.x2 + m, y2 = r.y2 + m;
    const std::int32_t w = x2 - x1, h = y2 - y1;
    switch (net.domain) {
      case 0: {
        std::vector<corner_spec> outer = box_corners(x1, y1, x2, y2, 3000000, false);
        std::vector<corner_spec> ragged;
        // Sixteen steps give 15 extra points between the first two corners, odd ones raised by
        // 400000. With w 22000000 the spacing is 1000000, running from x1 + 4000000 to x1 +
        // 18000000, inside the corner cuts.
        const int steps = 16;
        for (int i = 1; i < steps; ++i)
          ragged.push_back({x1 + 3000000 + (w - 6000000) / steps * i, y1 + (i % 2) * 400000, 0});
        outer.insert(outer.begin() + 1, ragged.begin(), ragged.end());
        add_area(kInner1, 1,
                 {outer,
                  box_corners(x1 + w / 5, y1 + h / 3, x1 + w / 5 + 4000000, y1 + h / 3 + 3000000, 0,
                              true),
                  box_corners(x1 + w / 2, y1 + h / 2, x1 + w / 2 + 6000000, y1 + h / 2 + 5000000,
                              1000000, true)});
        if (random_.percent(50))
          add_area(kTop, 2, {box_corners(x1, y1, x1 + w / 4, y1 + h / 4, 0, false)});
        break;
      }
      case 1:
        add_area(kInner2, 1,
                 {box_corners(x1, y1, x2, y2, 2000000, false),
                  box_corners(x1 + w / 3, y1 + h / 4, x1 + w / 3 + 5000000, y1 + h / 4 + 5000000, 0,
                              true)});
        break;
      // Domains 2 and 3; signal nets do not get here, since write calls add_areas for power nets
      // only.
      default:
        add_area(kBottom, 2,
                 {box_corners(x1 + w / 2, y1, x2, y1 + h / 2, 1000000, random_.percent(50))});
        break;
    }
  }

  void write_pins(const net_build& net) {
    for (std::size_t i = 0; i < net.pins.size(); ++i) {
      const placed_part& part = parts_[net.pins[i].part];
      out_.put("  pin:");
      out_.field(static_cast<std::int64_t>(i + 1));
      out_.put(' ');
      out_.put(part.ref);
      out_.put('.');
      out_.put(library_[static_cast<std::size_t>(part.footprint)].pins[net.pins[i].pin].name);
      out_.eol();
    }
  }

  void write_connections() {
    for (std::size_t k = 0; k < connections_.size(); ++k) {
      // Item numbers are printed from 1, but the pin indices go out as stored, from 0, with -1 for
      // a stub.
      const connection& c = connections_[k];
      out_.put("  connect:");
      for (std::int64_t v :
           {static_cast<std::int64_t>(k + 1), std::int64_t{c.start_pin}, std::int64_t{c.end_pin},
            static_cast<std::int64_t>(c.nsegs), std::int64_t{0}})
        out_.field(v);
      out_.eol();
      for (std::size_t i = 0; i <= c.nsegs; ++i) {
        const vertex& v = vertices_[c.first_vertex + i];
        out_.put("    vtx:");
        for (std::int64_t f :
             {static_cast<std::int64_t>(i + 1), std::int64_t{v.at.x}, std::int64_t{v.at.y},
              std::int64_t{v.pad_layer}, std::int64_t{v.force_via}, std::int64_t{v.via_w},
              std::int64_t{v.via_hole}, std::int64_t{0}})
          out_.field(f);
        out_.eol();
        if (v.via_w > 0) ++summary_.vias;
        // The last vertex has no segment after it; going on would read the next connection's
        // segment or run past the list.
        if (i == c.nsegs) break;
        const segment& s = segments_[c.first_segment + i];
        out_.put("    seg:");
        for (std::int64_t f : {static_cast<std::int64_t>(i + 1), std::int64_t{s.layer},
                               std::int64_t{s.width}, std::int64_t{0}, std::int64_t{0}})
          out_.field(f);
        out_.eol();
      }
    }
    // The lists are cleared for each net, so their sizes are this net's share of the totals.
    summary_.connections += connections_.size();
    summary_.vertices += vertices_.size();
  }

  void write_areas() {
    for (std::size_t k = 0; k < areas_.size(); ++k) {
      const area& a = areas_[k];
      out_.put("  area:");
      for (std::int64_t v :
           {static_cast<std::int64_t>(k + 1), static_cast<std::int64_t>(a.ncorners),
            std::int64_t{a.layer}, std::int64_t{a.hatch}})
        out_.field(v);
      out_.eol();
      for (std::size_t i = 0; i < a.ncorners; ++i) {
        const area_corner& c = corners_[a.first_corner + i];
        out_.put("    corner:");
        for (std::int64_t f :
             {static_cast<std::int64_t>(i + 1), std::int64_t{c.c.x}, std::int64_t{c.c.y},
              std::int64_t{c.c.style}, std::int64_t{c.end_contour}})
          out_.field(f);
        out_.eol();
      }
    }
    summary_.areas += areas_.size();
    summary_.area_corners += corners_.size();
  }

  const std::vector<footprint_spec>& library_;
  const std::vector<placed_part>& parts_;
  rng& random_;
  text_out& out_;
  design_summary& summary_;
  std::vector<box> regions_;
  std::int32_t track_ = 0, via_w_ = 0, via_hole_ = 0;
  // Reused from net to net.
  std::vector<end_point> ends_;
  std::vector<connection> connections_;
  std::vector<vertex> vertices_;
  std::vector<segment> segments_;
  std::vector<area> areas_;
  std::vector<area_corner> corners_;
};

}  // namespace

void write_nets(const std::vector<footprint_spec>& library, const std::vector<placed_part>& parts,
                rng& random, text_out& out, design_summary& summary) {
  // Grouping finishes, with all its random draws, before the first net is routed.
  const std::vector<net_build> nets = group_pins(library, parts, random);
  out.put("[nets]");
  out.eol();
  out.eol();
  net_writer writer(library, parts, random, out, summary);
  for (const net_build& net : nets) writer.write(net);
}

}  // namespace bench
