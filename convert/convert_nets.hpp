// Nets become signals (their pins) and routing entries (runs of track, vias, copper areas).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "convert/catalogue.hpp"
#include "fpcb/FPCBTypes.hpp"
#include "gencad/CadTypes.hpp"
#include "text/progress.hpp"

namespace Marvane {

// Every net becomes a signal with its nodes and a route with its runs, vias and copper areas;
// the nodes name the components as they are named (the components made first).
void convert_nets(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                  progress::sink& sink);
// The same in steps, so that the components can be made between them and the names told apart
// beside the records: the signals and routes, which need nothing of the components, each named
// as its net; the nets whose signals would read as an earlier one's to a reader of the file,
// with the names they are given (from the design alone); those signals and their routes
// renamed; then the nodes of each part whose component was renamed named as the component is
// written (a net pin's part is known from reading, and the components are made from the parts
// in order).
void convert_net_records(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad,
                         progress::sink& sink);
std::vector<std::pair<std::size_t, std::string>> renamed_nets(const FPCBTypes::designtype& design);
void rename_signals(const std::vector<std::pair<std::size_t, std::string>>& renamed,
                    CadTypes::GencadType& gencad);
void name_renamed_components(const FPCBTypes::designtype& design, CadTypes::GencadType& gencad);

// The design's track table with an index of its names beside it.
class track_table {
 public:
  explicit track_table(CadTypes::TRACKStype& tracks);
  track_table(const track_table&) = delete;  // its names are held by address
  track_table& operator=(const track_table&) = delete;

  // "LD" and the width in whole micrometres (truncated toward zero); the track is entered with
  // this full width when its name is new, so the first width under a name keeps it. The name
  // lives as long as the table, and equal names are the same string: two names can be compared
  // by their addresses.
  const std::string& track_name(std::int32_t width) {
    return last_name_ != nullptr && width == last_width_ ? *last_name_ : find_track(width);
  }

 private:
  const std::string& find_track(std::int32_t width);

  CadTypes::TRACKStype& tracks_;
  std::unordered_set<std::string> names_;
  // Names already given, by width; a run of segments mostly repeats the width before.
  std::unordered_map<std::int32_t, const std::string*> by_width_;
  std::int32_t last_width_ = 0;
  const std::string* last_name_ = nullptr;
};

// What a via needs from the design: its padstacks and pads, and the copper layer count.
struct via_context {
  catalogue& pads;
  std::int32_t copper_layers = 0;
  // Padstack names already given, by via width and hole: most vias repeat a few sizes.
  std::unordered_map<std::uint64_t, std::string> padstacks{};
};

// GenCAD layer code of a FreePCB layer: copper 12/13 -> 1/2, pads 11 -> 3, silk and mask
// 7..10 -> 4..7, inner 14 and up -> 11 and up; anything below 7 -> -1.
std::int32_t map_layer(std::int32_t layer);

void add_signal(const std::string& name, const FPCBTypes::pin_array& pins,
                CadTypes::SIGNALStype& signals);

// One LINE from `from` to `to`.
inline void add_segment_line(const FPCBTypes::vertextype& from, const FPCBTypes::vertextype& to,
                             CadTypes::Geoarray& geometry) {
  geometry.push_back({CadTypes::kLine, from.x, from.y, to.x, to.y, 0, 0});
}

// The padstack of a via: round pads of the via width on every copper layer, drilled `via_hole`.
// The name lives as long as `context`.
const std::string& via_padstack(std::int32_t via_width, std::int32_t via_hole,
                                via_context& context);

// One via per vertex with a positive via width; names via<N> count on from `via_count`.
void add_vias(const FPCBTypes::connectarray& connects, std::int32_t& via_count,
              via_context& context, CadTypes::routnettype& route);

// One run on track LD10 per copper area, its outline as geometry; at most `nareas` areas, and
// only those present. Areas on a layer that maps to no GenCAD layer (which the reader names) are
// left out.
void add_area_routs(const std::string& name, std::int32_t nareas,
                    const FPCBTypes::area_array& areas, track_table& tracks,
                    CadTypes::routnettype& route);

}  // namespace Marvane
