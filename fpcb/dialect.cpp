#include "fpcb/dialect.hpp"

#include <array>
#include <map>
#include <set>
#include <string>
#include <unordered_map>

#include "fpcb/read_budget.hpp"
#include "fpcb/text_search.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {
namespace {

using namespace FPCBTypes;

// FreePCB 1 layers below this one (the rat line and the editor's own) have no GenCAD layer.
constexpr std::int32_t kFirstGencadLayer = 7;

// The lines of the section that `marker` opens: from the marker's line end up to the next line
// that starts with "[", or to the end of the text. Empty when the marker is absent.
std::string_view section(std::string_view text, std::string_view marker) {
  const std::size_t marker_at = find_from(text, marker, 0);
  if (marker_at == std::string_view::npos) return {};
  const std::size_t section_start = marker_at + marker.size();
  const std::size_t section_end = text.find("\n[", section_start);
  return text.substr(section_start, section_end == std::string_view::npos
                                        ? std::string_view::npos
                                        : section_end - section_start);
}

// Calls `visit(key, line)` for every line of `lines` that holds a colon: `key` is the text
// before the colon without the blanks in front of it, `line` the line from the key on.
template <class Visit>
void for_each_key_line(std::string_view lines, Visit visit) {
  while (!lines.empty()) {
    const std::size_t end = lines.find(textstr::LF);
    std::string_view line = lines.substr(0, end);
    lines = end == std::string_view::npos ? std::string_view{} : lines.substr(end + 1);
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) continue;
    line.remove_prefix(start);
    if (!line.empty() && line.back() == textstr::CR) line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) visit(line.substr(0, colon), line);
  }
}

std::int64_t count_key_lines(std::string_view lines, std::initializer_list<std::string_view> keys) {
  std::int64_t n = 0;
  for_each_key_line(lines, [&](std::string_view key, std::string_view) {
    for (const std::string_view k : keys) n += key == k ? 1 : 0;
  });
  return n;
}

// FreePCB 1 knows pad shapes 0 to 6; a pad of any higher shape that has a size becomes the
// known pad that covers the same extent: a rounded rectangle when it has a corner radius, a
// rectangle, or a square when it has no length.
void settle_pads(footprintsarray& footprints, std::vector<omission>& findings) {
  std::set<std::int32_t> unknown;
  for (footprinttype& f : footprints) {
    unknown.clear();
    for (padstacktype& pin : f.pins) {
      for (padtype* pad : {&pin.top_pad, &pin.inner_pad, &pin.bottom_pad}) {
        if (pad->shape <= kLastPadShape || pad->width <= 0) continue;
        unknown.insert(pad->shape);
        const bool long_pad = static_cast<std::int64_t>(pad->len1) + pad->len2 > 0;
        pad->shape = !long_pad ? 2 : pad->radius > 0 ? 4 : 3;
      }
    }
    for (const std::int32_t shape : unknown) {
      findings.push_back({omission::about::pad_shapes, f.name, {}, 0, shape});
    }
  }
}

// The free texts of each footprint ("text:" lines; the reference and value texts are the
// part's own), which GenCAD shapes do not hold.
void note_footprint_texts(std::string_view text, std::vector<omission>& findings) {
  std::string name;
  std::int64_t texts = 0;
  textstr::field_list quoted;
  const auto flush = [&] {
    if (texts > 0) findings.push_back({omission::about::footprint_texts, name, "text", texts});
    texts = 0;
  };
  for_each_key_line(section(text, "[footprints]"),
                    [&](std::string_view key, std::string_view line) {
                      if (key == "name") {
                        flush();
                        textstr::split_fields(line, '"', quoted);
                        name = textstr::collapse_blanks(quoted[2]);
                      } else if (key == "text") {
                        ++texts;
                      }
                    });
  flush();
}

void note_board_items(std::string_view text, std::string_view marker,
                      std::initializer_list<std::string_view> keys, std::string_view noun,
                      std::vector<omission>& findings) {
  const std::int64_t n = count_key_lines(section(text, marker), keys);
  if (n > 0) findings.push_back({omission::about::board_items, {}, noun, n});
}

// The solder mask cut-outs and the graphic lines of the board, which GenCAD has no place for.
void note_cutouts_and_graphics(std::string_view text, std::vector<omission>& findings) {
  note_board_items(text, "[solder_mask_cutouts]", {"sm_cutout"}, "solder mask cut-out", findings);
  note_board_items(text, "[graphics]", {"line", "polyline"}, "graphic line", findings);
}

void note_board_texts(std::string_view text, std::vector<omission>& findings) {
  note_board_items(text, "[texts]", {"text"}, "text", findings);
}

// Gives every part without a package line of its own the package of its footprint (the first
// footprint of that name). The copies draw on a budget tied to the text's size, so that a long
// package shared by many parts cannot grow the model beyond the file's own size several times.
void take_packages(std::string_view text, designtype& design) {
  std::unordered_map<std::string_view, const std::string*> packages;
  packages.reserve(design.footprints.size());
  for (const footprinttype& f : design.footprints) packages.try_emplace(f.name, &f.package);
  read_budget copies(text);
  std::int64_t left_out = 0;
  for (parttype& part : design.parts) {
    if (!part.package.empty()) continue;
    const auto found = packages.find(part.shape);
    if (found == packages.end() || found->second->empty()) continue;
    if (copies.take(found->second->size())) {
      part.package = *found->second;
    } else {
      ++left_out;
    }
  }
  if (left_out > 0) design.not_carried.push_back({omission::about::packages, {}, {}, left_out});
}

// Renumbers the layers of the nets with `renumber` (a FreePCB 2 layer to its FreePCB 1 number;
// FreePCB 1 layers stay) and notes, per net and layer as the file numbers it, the drawn segments
// (width above 0) and the copper areas that end up on no GenCAD layer: those the conversion
// leaves out.
template <class Renumber>
void settle_net_layers(netsarray& nets, std::vector<omission>& findings, Renumber renumber) {
  std::map<std::int32_t, std::array<std::int64_t, 2>> stray;  // layer -> segments, areas
  for (nettype& net : nets) {
    stray.clear();
    for (connecttype& c : net.connects) {
      for (segmenttype& s : c.segments) {
        const std::int32_t layer = renumber(s.layer);
        if (layer < kFirstGencadLayer && s.width > 0) ++stray[s.layer][0];
        s.layer = layer;
      }
      for (vertextype& v : c.vertices) {
        if (v.pad_layer != 0) v.pad_layer = renumber(v.pad_layer);
      }
    }
    for (areatype& a : net.areas) {
      const std::int32_t layer = renumber(a.layer);
      if (layer < kFirstGencadLayer && !a.corners.empty()) ++stray[a.layer][1];
      a.layer = layer;
    }
    for (const auto& [layer, n] : stray) {
      for (int k = 0; k < 2; ++k) {
        if (n[k] == 0) continue;
        findings.push_back({omission::about::net_layers, net.name,
                            k == 0 ? "segment" : "copper area", n[k], layer});
      }
    }
  }
}

}  // namespace

FPCBTypes::dialect dialect_of(std::string_view file_version) {
  return textstr::parse_int(file_version) >= 2 ? dialect::freepcb2 : dialect::freepcb1;
}

std::int32_t freepcb1_layer(std::int32_t layer) {
  switch (layer) {
    case 9:  // rat line
      return 6;
    case 10:  // top silk
      return 7;
    case 11:  // bottom silk
      return 8;
    case 12:  // through pad
      return 11;
    case 15:  // top copper
      return 12;
    case 16:  // bottom copper
      return 13;
  }
  return layer >= 17 ? layer - 3 : kNoLayer;
}

void settle_freepcb2(std::string_view text, designtype& design) {
  std::vector<omission>& findings = design.not_carried;
  settle_pads(design.footprints, findings);
  note_footprint_texts(text, findings);
  note_cutouts_and_graphics(text, findings);
  take_packages(text, design);
  settle_net_layers(design.nets, findings, freepcb1_layer);
  note_board_texts(text, findings);
}

void note_freepcb1(std::string_view text, FPCBTypes::designtype& design) {
  std::vector<omission>& findings = design.not_carried;
  note_footprint_texts(text, findings);
  note_cutouts_and_graphics(text, findings);
  settle_net_layers(design.nets, findings, [](std::int32_t layer) { return layer; });
  note_board_texts(text, findings);
}

}  // namespace FpcbIO
