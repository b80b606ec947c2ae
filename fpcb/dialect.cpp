#include "fpcb/dialect.hpp"

#include <array>
#include <cstring>
#include <future>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fpcb/read_budget.hpp"
#include "fpcb/text_search.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {
namespace {

using namespace FPCBTypes;

// FreePCB 1 layers below this one (the rat line and the editor's own) have no GenCAD layer.
constexpr std::int32_t kFirstGencadLayer = 7;

// The markers of the sections whose lines the notes count.
constexpr std::string_view kFootprints = "[footprints]", kCutouts = "[solder_mask_cutouts]",
                           kGraphics = "[graphics]", kTexts = "[texts]";
constexpr std::array<std::string_view, 4> kNotedMarkers = {kFootprints, kCutouts, kGraphics,
                                                           kTexts};

// The lines of the sections the notes count, each from its marker's first occurrence (as
// find_from finds it) up to the next line that starts with "[", or to the end of the text; empty
// where the marker is absent. The markers are looked for together, in one reading of the text:
// every one ends with ']', which few other lines hold.
std::array<std::string_view, 4> noted_sections(std::string_view text) {
  std::array<std::size_t, 4> at;
  at.fill(std::string_view::npos);
  std::size_t left = at.size();
  for (std::size_t j = 0; left > 0 && j < text.size(); ++j) {
    const void* hit = std::memchr(text.data() + j, ']', text.size() - j);
    if (hit == nullptr) break;
    j = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    for (std::size_t k = 0; k < at.size(); ++k) {
      const std::string_view marker = kNotedMarkers[k];
      if (at[k] != std::string_view::npos || j + 1 < marker.size()) continue;
      const std::size_t start = j + 1 - marker.size();
      if (std::memcmp(text.data() + start, marker.data(), marker.size()) != 0) continue;
      at[k] = start;
      --left;
    }
  }
  std::array<std::string_view, 4> sections{};
  for (std::size_t k = 0; k < at.size(); ++k) {
    if (at[k] == std::string_view::npos) continue;
    const std::size_t section_start = at[k] + kNotedMarkers[k].size();
    const std::size_t section_end = find_from(text, "\n[", section_start);
    sections[k] = text.substr(section_start, section_end == std::string_view::npos
                                                 ? std::string_view::npos
                                                 : section_end - section_start);
  }
  return sections;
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
void note_footprint_texts(std::string_view lines, std::vector<omission>& findings) {
  std::string name;
  std::int64_t texts = 0;
  textstr::field_list quoted;
  const auto flush = [&] {
    if (texts > 0) findings.push_back({omission::about::footprint_texts, name, "text", texts});
    texts = 0;
  };
  for_each_key_line(lines, [&](std::string_view key, std::string_view line) {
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

void note_board_items(std::string_view lines, std::initializer_list<std::string_view> keys,
                      std::string_view noun, std::vector<omission>& findings) {
  const std::int64_t n = count_key_lines(lines, keys);
  if (n > 0) findings.push_back({omission::about::board_items, {}, noun, n});
}

// What the text holds that GenCAD has no place for, found from the text alone: the footprint
// texts, the solder mask cut-outs and the graphic lines of the board, noted before the model's
// own findings, and the board's texts, noted after them.
struct text_findings {
  std::vector<omission> before, after;
};

text_findings note_texts(std::string_view text) {
  const std::array<std::string_view, 4> sections = noted_sections(text);
  text_findings found;
  note_footprint_texts(sections[0], found.before);
  note_board_items(sections[1], {"sm_cutout"}, "solder mask cut-out", found.before);
  note_board_items(sections[2], {"line", "polyline"}, "graphic line", found.before);
  note_board_items(sections[3], {"text"}, "text", found.after);
  return found;
}

// Texts of this size and more have their notes found on a second thread while the model is
// settled: the two take about as long, and the notes only read the text.
constexpr std::size_t kNotesBesideFrom = std::size_t{1} << 20;

// The notes of a text, found on a thread of their own from the start where the text is large.
class text_notes {
 public:
  explicit text_notes(std::string_view text) : text_(text) {
    if (text.size() < kNotesBesideFrom) return;
    try {
      done_ = std::async(std::launch::async, [this] { found_ = note_texts(text_); });
    } catch (const std::system_error&) {
      // No thread to be had: the notes are found when asked for.
    }
  }

  text_findings get() {
    if (done_.valid()) {
      done_.get();
    } else {
      found_ = note_texts(text_);
    }
    return std::move(found_);
  }

 private:
  std::string_view text_;
  text_findings found_;
  std::future<void> done_;  // last: waited for before the rest goes
};

// Appends to `findings` the notes of the text before and after those of the model (`model`).
void add_findings(std::vector<omission>& findings, text_findings notes,
                  std::vector<omission>& model) {
  for (std::vector<omission>* part : {&notes.before, &model, &notes.after}) {
    findings.insert(findings.end(), std::make_move_iterator(part->begin()),
                    std::make_move_iterator(part->end()));
  }
}

// Gives every part without a package line of its own the package of its footprint (the first
// footprint of that name). The copies draw on a budget tied to the text's size, so that a long
// package shared by many parts cannot grow the model beyond the file's own size several times.
void take_packages(std::string_view text, designtype& design, std::vector<omission>& findings) {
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
  if (left_out > 0) findings.push_back({omission::about::packages, {}, {}, left_out});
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
  text_notes notes(text);
  settle_pads(design.footprints, design.not_carried);
  std::vector<omission> model;
  take_packages(text, design, model);
  settle_net_layers(design.nets, model, freepcb1_layer);
  add_findings(design.not_carried, notes.get(), model);
}

void note_freepcb1(std::string_view text, FPCBTypes::designtype& design) {
  text_notes notes(text);
  std::vector<omission> model;
  settle_net_layers(design.nets, model, [](std::int32_t layer) { return layer; });
  add_findings(design.not_carried, notes.get(), model);
}

}  // namespace FpcbIO
