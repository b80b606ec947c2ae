#include "convert/convert_nets.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "convert/geometry.hpp"
#include "convert/shape_names.hpp"
#include "text/numbers.hpp"

namespace Marvane {
namespace {

// Copper areas are drawn as their outlines with this thin track (10 µm, LD10).
constexpr std::int32_t kAreaTrackWidth = 10000;

}  // namespace

track_table::track_table(CadTypes::TRACKStype& tracks) : tracks_(tracks) {
  for (const CadTypes::Trackdef& t : tracks_) names_.insert(t.name);
}

const std::string& track_table::find_track(std::int32_t width) {
  // A width gives the same name every time, and only its first time can enter a track.
  auto known = by_width_.find(width);
  if (known == by_width_.end()) {
    std::string name = "LD";
    textstr::append_int(name, width / 1000);
    const auto [entry, added] = names_.insert(std::move(name));
    if (added) tracks_.push_back({*entry, width});
    known = by_width_.emplace(width, &*entry).first;
  }
  last_width_ = width;
  last_name_ = known->second;
  return *last_name_;
}

std::int32_t map_layer(std::int32_t layer) {
  switch (layer) {
    case 7:
      return CadTypes::layer::silkscreen_top;
    case 8:
      return CadTypes::layer::silkscreen_bottom;
    case 9:
      return CadTypes::layer::soldermask_top;
    case 10:
      return CadTypes::layer::soldermask_bottom;
    case 11:
      return CadTypes::layer::all;
    case 12:
      return CadTypes::layer::top;
    case 13:
      return CadTypes::layer::bottom;
  }
  return layer >= 14 ? layer - 3 : -1;
}

void add_signal(const std::string& name, const FPCBTypes::pin_array& pins,
                CadTypes::SIGNALStype& signals) {
  CadTypes::SIGNALtype& signal = signals.emplace_back();
  signal.name = name;
  signal.nodes.reserve(pins.size());
  for (const FPCBTypes::pintype& pin : pins) signal.nodes.push_back({pin.ref, pin.pin_name});
}

namespace {

// Walks the segments that are drawn, in order, handing each to `visit` with its connection,
// its index, its track name and whether it starts a new run: consecutive segments of one
// connection with the same track name and FreePCB layer share a run.
template <class Visit>
void walk_runs(const FPCBTypes::connectarray& connects, track_table& tracks, Visit visit) {
  for (const FPCBTypes::connecttype& connect : connects) {
    // A connection cut short in the file has fewer vertices than its segments need.
    const std::size_t ends = connect.vertices.empty() ? 0 : connect.vertices.size() - 1;
    const std::size_t drawn = std::min(connect.segments.size(), ends);
    const std::string* current = nullptr;  // so a connection's first run starts anew
    std::int32_t last_layer = -1;
    for (std::size_t j = 0; j < drawn; ++j) {
      const FPCBTypes::segmenttype& segment = connect.segments[j];
      if (segment.width <= 0) continue;
      if (map_layer(segment.layer) < 0) continue;
      const std::string* previous = current;
      current = &tracks.track_name(segment.width);  // equal names are one string
      const bool starts = current != previous || segment.layer != last_layer;
      if (starts) last_layer = segment.layer;
      visit(connect, j, *current, starts);
    }
  }
}

// Replaces the runs of `route` by those of the connections: consecutive segments of one
// connection with the same track name and FreePCB layer share a run. Segments of width 0 or
// less, segments without an end vertex and segments on a layer that maps to no GenCAD layer
// (which the reader names) are left out. The count of lines of each run is kept in
// `lines`, which the caller hands in again for every net.
void route_runs(const std::string& name, const FPCBTypes::connectarray& connects,
                track_table& tracks, CadTypes::routnettype& route,
                std::vector<std::size_t>& lines) {
  route.routs.clear();
  if (!connects.empty()) route.name = name;
  // Counted first, so that the runs and their lines are made in place, without spare room:
  // the routes are most of what the conversion holds. A name is entered in the track table by
  // the first of the two walks, in the same order as the second would.
  lines.clear();
  walk_runs(connects, tracks,
            [&](const FPCBTypes::connecttype&, std::size_t, const std::string&, bool starts) {
              if (starts) lines.push_back(0);
              ++lines.back();
            });
  if (lines.empty()) return;
  route.routs.reserve(lines.size());
  walk_runs(connects, tracks,
            [&](const FPCBTypes::connecttype& connect, std::size_t j, const std::string& track,
                bool starts) {
              const FPCBTypes::segmenttype& segment = connect.segments[j];
              if (starts) {
                CadTypes::rout& run = route.routs.emplace_back();
                run.track = track;
                run.width = segment.width;
                run.layer = map_layer(segment.layer);
                run.geometry.reserve(lines[route.routs.size() - 1]);
              }
              add_segment_line(connect.vertices[j], connect.vertices[j + 1],
                               route.routs.back().geometry);
            });
}

}  // namespace

const std::string& via_padstack(std::int32_t via_width, std::int32_t via_hole,
                                via_context& context) {
  // The same sizes give the same padstack, and entering them again adds nothing.
  const std::uint64_t key = std::uint64_t{static_cast<std::uint32_t>(via_width)} << 32 |
                            static_cast<std::uint32_t>(via_hole);
  auto [known, added] = context.padstacks.try_emplace(key);
  if (added) {
    FPCBTypes::padtype pad;
    pad.shape = 1;  // round
    pad.width = via_width;
    const made_pad made = make_pad(pad);
    // The top, inner and bottom pads are the same pad: entering it once is entering all three.
    const std::string name = context.pads.add_pad(made);
    known->second =
        context.pads.find_or_add_padstack(context.copper_layers, {name, name, name}, via_hole);
  }
  return known->second;
}

void add_vias(const FPCBTypes::connectarray& connects, std::int32_t& via_count,
              via_context& context, CadTypes::routnettype& route) {
  std::size_t count = 0;
  for (const FPCBTypes::connecttype& connect : connects) {
    for (const FPCBTypes::vertextype& v : connect.vertices) count += v.via_width > 0 ? 1 : 0;
  }
  if (count == 0) return;
  route.vias.reserve(route.vias.size() + count);
  for (const FPCBTypes::connecttype& connect : connects) {
    for (const FPCBTypes::vertextype& v : connect.vertices) {
      if (v.via_width <= 0) continue;
      CadTypes::via& via = route.vias.emplace_back();
      via.x = v.x;
      via.y = v.y;
      via.layer = CadTypes::layer::all;
      via.drill = v.via_hole;
      if (via_count < std::numeric_limits<std::int32_t>::max()) ++via_count;
      char name[16] = "via";
      const char* const end = std::to_chars(name + 3, name + sizeof name, via_count).ptr;
      via.via_name = std::string_view(name, static_cast<std::size_t>(end - name));
      via.padstack = via_padstack(v.via_width, v.via_hole, context);
    }
  }
}

void add_area_routs(const std::string& name, std::int32_t nareas,
                    const FPCBTypes::area_array& areas, track_table& tracks,
                    CadTypes::routnettype& route) {
  if (nareas <= 0) return;
  const std::string& track = tracks.track_name(kAreaTrackWidth);
  // The declared count and the areas read can differ when the file was cut short.
  const std::size_t count = std::min(static_cast<std::size_t>(nareas), areas.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (map_layer(areas[i].layer) < 0) continue;
    route.name = name;
    route.routs.push_back({track, kAreaTrackWidth, map_layer(areas[i].layer),
                           contours_to_geometry(areas[i].corners, route.routs.get_allocator()),
                           true});
  }
}

void name_renamed_components(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad) {
  const auto& components = gencad.components;
  bool renamed = false;
  for (std::size_t i = 0; i < components.size() && i < design.parts.size() && !renamed; ++i) {
    renamed = components[i].name != design.parts[i].ref;
  }
  if (!renamed) return;
  for (std::size_t i = 0; i < gencad.signals.size() && i < design.nets.size(); ++i) {
    const FPCBTypes::pin_array& pins = design.nets[i].pins;
    auto& nodes = gencad.signals[i].nodes;
    for (std::size_t k = 0; k < nodes.size() && k < pins.size(); ++k) {
      const auto part = static_cast<std::size_t>(pins[k].part_index);
      if (pins[k].part_index >= 0 && part < components.size() &&
          components[part].name != nodes[k].component.view()) {
        nodes[k].component = components[part].name;
      }
    }
  }
}

void convert_net_records(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                         progress::sink& sink) {
  sink.text(">converting nets...");
  sink.flush();
  std::int32_t via_count = 0;
  gencad.signals.clear();
  gencad.signals.reserve(design.nets.size());
  gencad.routes.clear();
  gencad.routes.resize(design.nets.size());
  track_table tracks(gencad.tracks);
  std::vector<std::size_t> lines;  // of each run of the net at hand
  catalogue pads(gencad);
  via_context vias{pads, design.options.n_copper_layers};
  for (std::size_t i = 0; i < design.nets.size(); ++i) {
    const FPCBTypes::nettype& net = design.nets[i];
    CadTypes::routnettype& route = gencad.routes[i];
    add_signal(net.name, net.pins, gencad.signals);
    route_runs(net.name, net.connects, tracks, route, lines);
    add_vias(net.connects, via_count, vias, route);
    add_area_routs(net.name, net.nareas, net.areas, tracks, route);
  }
  sink.line(" done.");
}

std::vector<std::pair<std::size_t, std::string>> renamed_nets(const FPCBTypes::designtype& design) {
  std::vector<std::pair<std::size_t, std::string>> renamed;
  make_read_names_distinct(
      design.nets.size(), [&](std::size_t i) -> std::string_view { return design.nets[i].name; },
      [&](std::size_t i, std::string_view name) { renamed.emplace_back(i, name); });
  return renamed;
}

void rename_signals(const std::vector<std::pair<std::size_t, std::string>>& renamed,
                    CadTypes::GencadType& gencad) {
  for (const auto& [i, name] : renamed) {
    gencad.signals[i].name = name;
    if (!gencad.routes[i].name.empty()) gencad.routes[i].name = name;
  }
}

void convert_nets(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                  progress::sink& sink) {
  convert_net_records(design, gencad, sink);
  rename_signals(renamed_nets(design), gencad);
  name_renamed_components(design, gencad);
}

}  // namespace Marvane
