/*
 * Writes an artificial board design as text, close to a requested size. The size is turned into a
 * number of parts, a footprint library is made, and the parts are laid out on a grid in memory;
 * the board, parts, nets and texts are then written from that one placement. A single random
 * generator, seeded from the request, serves the library, the placement, the parts and the nets in
 * that order, so one draw added or dropped in an early stage changes the later ones too.
 */
#include "bench/design_generator.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "bench/footprint_library.hpp"
#include "bench/net_generator.hpp"
#include "bench/rng.hpp"

namespace bench {
namespace {

// Bytes a placed part brings into the file with its share of footprints, nets and areas;
// measured on generated designs, so that the requested size is met within a few per cent.
constexpr std::uint64_t kBytesPerPart = 2260;
// Parts are placed in tiles of this many cells a side, row by row inside a tile, so that parts
// placed one after the other are neighbours; four tiles of a row make one power region.
constexpr int kTile = 32;
// A region thus spans up to 128 by 32 cells, or 4096 parts.
constexpr int kTilesPerRegion = 4;

void line(text_out& out, std::string_view s) {
  out.put(s);
  out.eol();
}

void write_options(const design_request& request, text_out& out) {
  line(out, "[options]");
  out.eol();
  out.put("project_name: \"");
  out.put(request.project_name);
  out.put('"');
  out.eol();
  // The counts in these lines are kept in step by hand: n_width_menu is 3 for the three
  // width_menu_item lines, and n_copper_layers is 4 for the top, bottom and two inner copper rows
  // of layer_info.
  static constexpr std::string_view kLines[] = {
      "version: 1.360",
      "file_version: 1.344",
      "parent_folder: \"C:\\FreePCB\\projects\"",
      "library_folder: \"C:\\FreePCB\\lib\"",
      "full_library_folder: \"C:\\FreePCB\\lib\"",
      "CAM_folder: \"\"",
      "ses_file_path: \"\"",
      "netlist_import_flags: 0x00000000",
      "units: MIL",
      "default_trace_width: 254000",
      "default_via_pad_width: 508000",
      "default_via_hole_width: 254000",
      "n_width_menu: 3",
      "width_menu_item: 1 152400 457200 254000",
      "width_menu_item: 2 254000 508000 254000",
      "width_menu_item: 3 508000 762000 381000",
      "n_copper_layers: 4",
      "layer_info: \"selection\" 0 255 255 255 1",
      "layer_info: \"background\" 1 0 0 0 1",
      "layer_info: \"visible grid\" 2 255 255 255 1",
      "layer_info: \"highlight\" 3 255 255 255 1",
      "layer_info: \"DRC error\" 4 255 128 64 1",
      "layer_info: \"board outline\" 5 0 0 255 1",
      "layer_info: \"rat line\" 6 255 0 255 1",
      "layer_info: \"top silk\" 7 255 255 0 1",
      "layer_info: \"bottom silk\" 8 255 192 192 1",
      "layer_info: \"top sm cutout\" 9 160 160 160 0",
      "layer_info: \"bottom sm cutout\" 10 95 95 95 0",
      "layer_info: \"thru pad\" 11 0 0 255 1",
      "layer_info: \"top copper\" 12 0 255 0 1",
      "layer_info: \"bottom copper\" 13 255 0 0 1",
      "layer_info: \"inner 1\" 14 64 128 64 1",
      "layer_info: \"inner 2\" 15 128 64 64 1",
  };
  for (std::string_view s : kLines) line(out, s);
  out.eol();
}

// How often each family is placed, in parts per hundred: mostly passives, a few large chips.
constexpr std::array<int, kFamilies> kFamilyWeights = {52, 10, 9, 5, 2, 4, 5, 3, 1};

// One of the four values is drawn with equal chance, so a repeated text is a weight: "10uH" stands
// twice under L and comes up half the time.
struct ref_kind {
  std::string_view prefix;
  std::array<std::string_view, 4> values;  // empty texts: the part has no value
};

constexpr ref_kind kRefKinds[] = {
    {"R", {"10k", "4.7k", "100R", "10k 1%"}},
    {"C", {"100nF", "10uF", "22pF", "1uF"}},
    {"L", {"10uH", "2.2uH", "10uH", "1uH"}},
    {"FB", {"600R@100MHz", "", "", ""}},
    {"Q", {"BC847", "2N7002", "IRF540N", ""}},
    {"D", {"1N4148", "BAT54", "LED_RED", ""}},
    {"U", {"LM358", "74HC595", "STM32F407VGT6", "XC7A35T"}},
    {"J", {"CONN", "", "", ""}},
    {"H", {"", "", "", ""}},
};
// Positions in kRefKinds, which must follow the order of its rows: a row put in the middle shifts
// all the later ones.
constexpr std::size_t kR = 0, kC = 1, kL = 2, kFB = 3, kQ = 4, kD = 5, kU = 6, kJ = 7, kH = 8;
constexpr std::size_t kRefKindCount = sizeof kRefKinds / sizeof kRefKinds[0];

// Picks the reference prefix that suits a footprint. The number is drawn even where the family
// alone decides. For a chip, 0 to 49 gives R, 50 to 89 C, 90 to 94 L and 95 to 99 FB.
std::size_t ref_kind_of(const footprint_spec& fp, rng& random) {
  const std::uint32_t r = random.below(100);
  switch (fp.kind) {
    case family::chip:
      return r < 50 ? kR : r < 90 ? kC : r < 95 ? kL : kFB;
    case family::sot:
      return fp.pins.size() == 2 ? kD : r < 60 ? kQ : kU;
    case family::header:
      return kJ;
    case family::to220:
      return r < 50 ? kQ : kU;
    case family::mount_hole:
      return kH;
    default:
      return kU;
  }
}

// The two vectors run in parallel: entry i of each describes the same part, so they must grow
// together.
struct placement {
  std::vector<placed_part> parts;
  std::vector<std::size_t> ref_kind;    // per part, into kRefKinds
  std::int32_t half_w = 0, half_h = 0;  // half the extent of the placement grid
};

// Fills a nearly square grid tile by tile until `count` parts are placed. The library needs at
// least one footprint of each family, since a family is drawn by weight before its list is looked
// at.
placement place_parts(const std::vector<footprint_spec>& library, std::uint64_t count,
                      rng& random) {
  std::array<std::vector<std::int32_t>, kFamilies> by_family;
  for (std::size_t i = 0; i < library.size(); ++i)
    by_family[static_cast<std::size_t>(library[i].kind)].push_back(static_cast<std::int32_t>(i));
  int weight_sum = 0;
  for (int w : kFamilyWeights) weight_sum += w;

  // The columns are the square root rounded up and the rows are rounded up too, so the grid has
  // room for every part: 24 parts give 5 by 5 cells, one of them left empty.
  const auto cols = static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(count))));
  const std::int64_t rows = (static_cast<std::int64_t>(count) + cols - 1) / cols;
  // 5 mm cells, closer on designs so big that the board would leave the 32-bit range.
  const std::int64_t pitch = std::min<std::int64_t>(5000000, 1900000000 / std::max(cols, rows));
  placement pl;
  // The pitch limit keeps this at 950,000,000 or less, so the margins added around the placement
  // later still fit in 32 bits. The limit takes effect above 380 cells a side.
  pl.half_w = static_cast<std::int32_t>(cols * pitch / 2);
  pl.half_h = static_cast<std::int32_t>(rows * pitch / 2);
  pl.parts.reserve(count);
  // One counter per prefix, so references run R1, R2, C1 and do not repeat.
  std::array<std::uint64_t, kRefKindCount> numbers{};
  const std::int64_t tiles_x = (cols + kTile - 1) / kTile;
  for (std::int64_t ty = 0; ty * kTile < rows; ++ty) {
    for (std::int64_t tx = 0; tx < tiles_x; ++tx) {
      for (std::int64_t cy = ty * kTile; cy < std::min(rows, (ty + 1) * kTile); ++cy) {
        for (std::int64_t cx = tx * kTile; cx < std::min(cols, (tx + 1) * kTile); ++cx) {
          if (pl.parts.size() == count) return pl;
          placed_part p;
          // The weights add up to 91, not 100, hence the draw below their sum. A pick of 60 passes
          // the first family (52), leaves 8, and stops at the second, whose weight is 10.
          int pick = static_cast<int>(random.below(static_cast<std::uint32_t>(weight_sum)));
          std::size_t fam = 0;
          while (pick >= kFamilyWeights[fam]) pick -= kFamilyWeights[fam++];
          const auto& choices = by_family[fam];
          p.footprint = choices[random.below(static_cast<std::uint32_t>(choices.size()))];
          // Taken before the footprint may be dropped below, so such a part still gets its
          // reference and side from the footprint it was drawn with.
          const footprint_spec& fp = library[static_cast<std::size_t>(p.footprint)];
          const std::size_t kind = ref_kind_of(fp, random);
          p.ref = std::string(kRefKinds[kind].prefix) + std::to_string(++numbers[kind]);
          // Now and then a part placed before its footprint was chosen: no footprint at all.
          if (pl.parts.size() % 5000 == 4999) p.footprint = -1;
          // The grid is centred on the origin. The random shift is at most 200,000 each way, so
          // neighbours at the full pitch stay at least 4,600,000 apart.
          p.x =
              static_cast<std::int32_t>((cx - cols / 2) * pitch + random.between(-200000, 200000));
          p.y =
              static_cast<std::int32_t>((cy - rows / 2) * pitch + random.between(-200000, 200000));
          p.side = random.percent(fp.kind == family::chip ? 35 : 15) ? 1 : 0;
          p.angle = 90 * static_cast<int>(random.below(4));
          // Regions are numbered row by row, with the regions per tile row rounded up. With 10
          // tiles across there are 3 in a row, so tile 5 of tile row 2 lies in region 2 * 3 + 1 =
          // 7.
          p.region = static_cast<std::uint32_t>(
              ty * ((tiles_x + kTilesPerRegion - 1) / kTilesPerRegion) + tx / kTilesPerRegion);
          pl.parts.push_back(std::move(p));
          pl.ref_kind.push_back(kind);
        }
      }
    }
  }
  // Reached only when the parts fill the grid exactly, as 30 parts do on 6 by 5 cells.
  return pl;
}

void write_contour_lines(const std::vector<corner_spec>& corners, text_out& out) {
  for (std::size_t i = 0; i < corners.size(); ++i) {
    out.put("  corner:");
    for (std::int64_t v : {static_cast<std::int64_t>(i + 1), std::int64_t{corners[i].x},
                           std::int64_t{corners[i].y}, std::int64_t{corners[i].style}})
      out.field(v);
    out.eol();
  }
}

// The board edge with rounded corners around the placement, and a milled slot with round ends.
std::uint64_t write_board(const placement& pl, text_out& out) {
  line(out, "[board]");
  out.eol();
  const std::int32_t m = 10000000, w = pl.half_w + m, h = pl.half_h + m;
  const std::vector<corner_spec> edge = box_corners(-w, -h, w, h, 5000000, false);
  // The slot is 8,000,000 long between its arc centres and 11,000,000 with its ends. Style 0
  // stands on the corners where a straight side begins and style 2 where a quarter arc begins; the
  // last arc leads back to the first corner.
  const std::int32_t r = 1500000, x0 = -w / 2, x1 = x0 + 8000000;
  const std::vector<corner_spec> slot = {{x0, -r, 0}, {x1, -r, 2}, {x1 + r, 0, 2},
                                         {x1, r, 0},  {x0, r, 2},  {x0 - r, 0, 2}};
  // Numbers the outlines from 0 and, after the loop, is their count for the summary.
  std::uint64_t index = 0;
  for (const auto* outline : {&edge, &slot}) {
    out.put("outline:");
    out.field(static_cast<std::int64_t>(outline->size()));
    out.field(static_cast<std::int64_t>(index++));
    out.eol();
    write_contour_lines(*outline, out);
  }
  out.eol();
  line(out, "[solder_mask_cutouts]");
  out.eol();
  // The 4 must equal the number of corner lines written below it.
  out.put("sm_cutout: 4 0 9");
  out.eol();
  write_contour_lines(box_corners(w - 30000000, h - 20000000, w - 10000000, h - 10000000, 0, false),
                      out);
  out.eol();
  return index;
}

// Relies on the placement being made from this same library, because parts hold indexes into it. A
// footprint of -1 becomes a null pointer, and each use below has a case for it.
void write_parts(const std::vector<footprint_spec>& library, const placement& pl, rng& random,
                 text_out& out) {
  line(out, "[parts]");
  out.eol();
  for (std::size_t i = 0; i < pl.parts.size(); ++i) {
    const placed_part& p = pl.parts[i];
    const footprint_spec* fp =
        p.footprint >= 0 ? &library[static_cast<std::size_t>(p.footprint)] : nullptr;
    out.put("part: ");
    out.put(p.ref);
    out.eol();
    out.put("  ref_text: 1000000 150000 0 0");
    out.field(fp != nullptr ? fp->half_h + 700000 : 700000);
    out.put(" 1");
    out.eol();
    out.put("  package: \"");
    // About 8 in 100 packages are left empty. A part without a footprint makes no draw here.
    if (fp != nullptr && !random.percent(8)) out.put(fp->package);
    out.put('"');
    out.eol();
    const std::string_view value = kRefKinds[pl.ref_kind[i]].values[random.below(4)];
    if (!value.empty()) {
      out.put("  value: \"");
      out.put(value);
      out.put("\" 700000 100000 0 0");
      out.field(fp != nullptr ? -fp->half_h - 700000 : -700000);
      // This draw happens only when there is a value, so emptying or filling a text in kRefKinds
      // also changes the parts and nets after it.
      out.put(random.percent(70) ? " 1" : " 0");
      out.eol();
    }
    if (fp != nullptr) {
      out.put("  shape: \"");
      out.put(fp->name);
      out.put('"');
    } else {
      out.put("  shape: ");
    }
    out.eol();
    out.put("  pos:");
    for (std::int64_t v : {std::int64_t{p.x}, std::int64_t{p.y}, std::int64_t{p.side},
                           std::int64_t{p.angle}, std::int64_t{0}})
      out.field(v);
    out.eol();
    out.eol();
  }
}

void write_texts(const placement& pl, text_out& out) {
  line(out, "[texts]");
  out.eol();
  static constexpr std::string_view kTexts[] = {"BENCH BOARD", "REV A", "MADE BY MARVANE BENCH"};
  // The three lines start at 4,000,000, 1,000,000 and -2,000,000 from the top of the grid, the
  // first still within the board's 10,000,000 margin.
  std::int32_t y = pl.half_h + 4000000;
  for (std::string_view t : kTexts) {
    out.put("text: \"");
    out.put(t);
    out.put('"');
    for (std::int64_t v :
         {std::int64_t{-pl.half_w}, std::int64_t{y}, std::int64_t{7}, std::int64_t{0},
          std::int64_t{0}, std::int64_t{2540000}, std::int64_t{254000}})
      out.field(v);
    out.eol();
    y -= 3000000;
  }
  out.eol();
  // Closes the whole design, so the texts have to be the last section written.
  line(out, "[end]");
}

}  // namespace

design_summary generate_design(const design_request& request, text_out& out) {
  rng random(request.seed);
  // Targets below 56,500 bytes all give the minimum of 24 parts; 10,000,000 bytes give 4424.
  const std::uint64_t part_count =
      std::max<std::uint64_t>(24, request.target_bytes / kBytesPerPart);
  design_summary summary;
  // The library grows slowly with the design: 4424 parts ask for 45 + 17 = 62.
  const std::vector<footprint_spec> library = make_library(45 + part_count / 250, random);
  summary.footprints = library.size();
  write_options(request, out);
  write_footprints(library, out);
  const placement pl = place_parts(library, part_count, random);
  summary.parts = pl.parts.size();
  summary.board_outlines = write_board(pl, out);
  write_parts(library, pl, random, out);
  write_nets(library, pl.parts, random, out, summary);
  write_texts(pl, out);
  out.drain();
  return summary;
}

}  // namespace bench
