/*
 * Turns a fixed catalogue of part kinds into footprints and prints them as the design's footprint
 * section. make_library walks the catalogue round and round; for each entry it wraps the new
 * footprint in a builder with a pad scale and calls the family's build function, which fills in
 * name, package, body, outline and pins. Units and the variant suffix are set after that, because
 * the build functions assign the name. Geometry stays in whole nanometres throughout, and only
 * write_footprints converts it, choosing MIL or NM once per footprint.
 */
#include "bench/footprint_library.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace bench {
namespace {

// Nanometres per mil. Coordinates are 32-bit, so a length must stay below about 2.1 m, or 84,000
// mil.
constexpr std::int32_t kMil = 25400;
constexpr std::int32_t kMm = 1000000;

// One entry of the catalogue the library cycles through: a family and its size parameters.
struct kind_entry {
  family kind;
  // The meaning depends on the family. Chip and SOT use a as a table row or case number; SOIC and
  // TO-220 use it as the pin count. QFP takes pins and pitch in micrometres (0 selects a QFN), BGA
  // balls per side and pitch, DIP pins and row spacing in mil, header rows and pins per row (0
  // rows selects the USB connector), and a mounting hole its diameter in tenths of a millimetre
  // and 1 for plated.
  int a, b;
};

// Each entry has to produce a name of its own, since the variant suffix only tells passes through
// the table apart, not entries within one pass.
constexpr kind_entry kCatalogue[] = {
    {family::chip, 0, 0},        {family::chip, 1, 0},        {family::chip, 2, 0},
    {family::chip, 3, 0},        {family::chip, 4, 0},        {family::chip, 5, 0},
    {family::sot, 0, 0},         {family::sot, 1, 0},         {family::sot, 2, 0},
    {family::sot, 3, 0},         {family::soic, 8, 0},        {family::soic, 14, 0},
    {family::soic, 16, 0},       {family::soic, 20, 0},       {family::soic, 28, 0},
    {family::qfp, 32, 800},      {family::qfp, 44, 800},      {family::qfp, 64, 500},
    {family::qfp, 100, 500},     {family::qfp, 144, 500},     {family::qfp, 208, 500},
    {family::qfp, 16, 0},        {family::qfp, 32, 0},        {family::qfp, 48, 0},
    {family::bga, 8, 1000},      {family::bga, 12, 800},      {family::bga, 16, 1000},
    {family::bga, 22, 1000},     {family::dip, 8, 300},       {family::dip, 14, 300},
    {family::dip, 16, 300},      {family::dip, 28, 600},      {family::dip, 40, 600},
    {family::header, 1, 2},      {family::header, 1, 4},      {family::header, 1, 10},
    {family::header, 2, 5},      {family::header, 2, 10},     {family::header, 2, 20},
    {family::header, 0, 0},      {family::to220, 3, 0},       {family::to220, 5, 0},
    {family::mount_hole, 32, 1}, {family::mount_hole, 25, 1}, {family::mount_hole, 30, 0},
};
constexpr std::size_t kCatalogueSize = sizeof kCatalogue / sizeof kCatalogue[0];

// Builds one footprint; `scale` is the variant's pad size in thousandths of the base size.
class builder {
 public:
  builder(footprint_spec& fp, int scale) : fp_(fp), scale_(scale) {}

  // A pad size of the variant, on a 5 um grid.
  std::int32_t size(std::int64_t nm) const {
    // Adding half a grid step before the division rounds to the nearest step, which works for
    // sizes of zero or more. A 24 mil pad is 609,600 nm and becomes 610,000 even at scale 1000.
    // The product needs 64 bits: 3,500,000 times 1220 no longer fits in 32.
    return static_cast<std::int32_t>((nm * scale_ / 1000 + 2500) / 5000 * 5000);
  }

  // The length is split evenly to both sides of the pin. It is a multiple of 5,000 by then, so
  // halving loses nothing. The radius is scaled like the other sizes, and 0 stays 0 for shapes
  // without one.
  pad_spec pad(int shape, std::int64_t width, std::int64_t length, std::int64_t radius = 0) const {
    const std::int32_t w = size(width), l = size(length);
    return {shape, w, l / 2, l / 2, radius > 0 ? size(radius) : 0};
  }

  // Only the pad sizes have been scaled; positions are taken as given, so every variant keeps the
  // pitch of its base footprint.
  void smd(std::string name, std::int32_t x, std::int32_t y, int angle, pad_spec top) {
    pin_spec p{std::move(name), 0, x, y, angle, top, {}, {}};
    fp_.pins.push_back(std::move(p));
  }

  // The same pad serves top and bottom. The hole goes through size() too, so it grows together
  // with the pads around it in a variant.
  void through(std::string name, std::int64_t hole, std::int32_t x, std::int32_t y, pad_spec pad,
               pad_spec inner) {
    pin_spec p{std::move(name), size(hole), x, y, 0, pad, inner, pad};
    fp_.pins.push_back(std::move(p));
  }

  void body(std::int32_t half_w, std::int32_t half_h) {
    fp_.half_w = half_w;
    fp_.half_h = half_h;
  }

  void line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    fp_.outline.push_back({kSilk, {{x1, y1, 0}, {x2, y2, 0}}, false});
  }

  void rect(std::int32_t hw, std::int32_t hh, std::int32_t r, bool clockwise) {
    fp_.outline.push_back({kSilk, box_corners(-hw, -hh, hw, hh, r, clockwise), true});
  }

  // A rectangle with the corner at pin 1 cut off.
  void chamfered(std::int32_t hw, std::int32_t hh, std::int32_t c) {
    // The cut is at the upper left, where the QFP and BGA builders put their first pin. No side is
    // listed for it: closing the polyline from the last corner back to the first draws the
    // diagonal.
    fp_.outline.push_back(
        {kSilk,
         {{-hw, hh - c, 0}, {-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw + c, hh, 0}},
         true});
  }

  // The half-circle notch that marks pin 1 of a DIP or SOIC body, open.
  void notch(std::int32_t hh, std::int32_t r) {
    // Two quarter arcs, from the left end down to the lowest point and up to the right end, which
    // is counter-clockwise around (0, hh).
    fp_.outline.push_back({kSilk, {{-r, hh, 2}, {0, hh - r, 2}, {r, hh, 0}}, false});
  }

  // Four quarter arcs around the origin. The polyline is closed, so the style of the fourth corner
  // belongs to the arc that returns to the start.
  void circle(std::int32_t r) {
    fp_.outline.push_back({kSilk, {{r, 0, 2}, {0, r, 2}, {-r, 0, 2}, {0, -r, 2}}, true});
  }

 private:
  static constexpr std::int32_t kSilk = 7 * kMil;

  // Held by reference, so the footprint must not move while the builder is in use; make_library
  // sizes its vector once, before it creates the first builder.
  footprint_spec& fp_;
  int scale_;
};

// Row letters of a ball grid, using 20 letters without I, O, Q, S, X and Z. After Y the names get
// two letters: row 19 is Y, row 20 is AA and row 21, the last of a 22 by 22 grid, is AB. Rows from
// 420 on would index past the letters.
std::string bga_row(int r) {
  static constexpr std::string_view kRows = "ABCDEFGHJKLMNPRTUVWY";
  const int n = static_cast<int>(kRows.size());
  std::string s;
  if (r >= n) s += kRows[static_cast<std::size_t>(r / n - 1)];
  s += kRows[static_cast<std::size_t>(r % n)];
  return s;
}

void build_chip(builder& b, footprint_spec& fp, int a, bool rounded) {
  struct size_row {
    const char* code;
    std::int32_t pitch, pad_w, pad_l;
  };
  // The pitch is between pad centres along x. At angle 0 the pad length also runs along x and the
  // width along y, which is why the body below adds half a pad length to half the pitch.
  static constexpr size_row kSizes[] = {
      {"0402", 1000000, 600000, 550000},   {"0603", 1600000, 900000, 800000},
      {"0805", 1900000, 1300000, 1000000}, {"1206", 3000000, 1700000, 1150000},
      {"1210", 3000000, 2700000, 1150000}, {"2512", 5900000, 3400000, 1600000}};
  const size_row& s = kSizes[a];
  fp.name = std::string("SMD_") + s.code;
  fp.package = s.code;
  const pad_spec pad =
      rounded ? b.pad(kRoundRect, s.pad_w, s.pad_l, s.pad_w / 4) : b.pad(kRect, s.pad_w, s.pad_l);
  b.smd("1", -s.pitch / 2, 0, 0, pad);
  b.smd("2", s.pitch / 2, 0, 0, pad);
  const std::int32_t hw = s.pitch / 2 + s.pad_l / 2 + 100000, hh = s.pad_w / 2 + 150000;
  b.body(hw, hh);
  b.line(-hw / 3, hh, hw / 3, hh);
  b.line(-hw / 3, -hh, hw / 3, -hh);
}

// A pin angle of 90 turns the pad so that its length runs along y, away from the body. The two-pin
// SOD123 has its pins left and right and keeps angle 0.
void build_sot(builder& b, footprint_spec& fp, int a) {
  const pad_spec pad = b.pad(kRect, 1000000, 700000);
  switch (a) {
    case 0:
      fp.name = fp.package = "SOT23";
      b.smd("1", -950000, -1100000, 90, pad);
      b.smd("2", 950000, -1100000, 90, pad);
      b.smd("3", 0, 1100000, 90, pad);
      break;
    case 1:
      // Pins 1 to 3 run left to right along the lower edge, then 4 and 5 right to left along the
      // upper one, so the numbering is counter-clockwise.
      fp.name = fp.package = "SOT23-5";
      for (int i = 0; i < 3; ++i) b.smd(std::to_string(i + 1), (i - 1) * 950000, -1300000, 90, pad);
      b.smd("4", 950000, 1300000, 90, pad);
      b.smd("5", -950000, 1300000, 90, pad);
      break;
    case 2:
      fp.name = fp.package = "SOT223";
      for (int i = 0; i < 3; ++i)
        b.smd(std::to_string(i + 1), (i - 1) * 2300000, -3150000, 90,
              b.pad(kRect, 1000000, 2000000));
      b.smd("GND_TAB", 0, 3150000, 90, b.pad(kRect, 3500000, 2000000));  // too long to get pads
      break;
    default:
      fp.name = fp.package = "SOD123";
      b.smd("A", -1650000, 0, 0, b.pad(kRoundRect, 1200000, 900000, 200000));
      b.smd("K", 1650000, 0, 0, b.pad(kRoundRect, 1200000, 900000, 200000));
      break;
  }
  b.body(2200000, 1800000);
  b.rect(1500000, 800000, 0, false);
}

void build_soic(builder& b, footprint_spec& fp, int pins, bool oval) {
  fp.name = "SOIC" + std::to_string(pins);
  fp.package = "SOIC-" + std::to_string(pins);
  const int per_side = pins / 2;
  // Height of the top pin above the centre. With 8 pins there are 4 a side, so top is 3 * 50 / 2 =
  // 75 mil: pins 1 to 4 go down the left side at 75, 25, -25 and -75, and 5 to 8 come up the right
  // side, leaving 8 opposite 1. The pin count must be even.
  const std::int32_t top = (per_side - 1) * 50 * kMil / 2;
  const pad_spec pad = b.pad(oval ? kOval : kRect, 24 * kMil, 80 * kMil);
  for (int i = 0; i < per_side; ++i)
    b.smd(std::to_string(i + 1), -106 * kMil, top - i * 50 * kMil, 0, pad);
  for (int i = 0; i < per_side; ++i)
    b.smd(std::to_string(per_side + i + 1), 106 * kMil, -top + i * 50 * kMil, 0, pad);
  b.body(150 * kMil, top + 40 * kMil);
  b.rect(75 * kMil, top + 25 * kMil, 0, false);
  b.notch(top + 25 * kMil, 15 * kMil);
}

void build_qfp(builder& b, footprint_spec& fp, int pins, int pitch_um) {
  // A pitch of 0 marks the leadless kind, which has a fixed 0.5 mm pitch, rounded pads closer to
  // the body and a centre pad.
  const bool qfn = pitch_um == 0;
  const std::int32_t pitch = qfn ? 500000 : pitch_um * 1000;
  const int per_side = pins / 4;
  fp.name = (qfn ? "QFN" : "LQFP") + std::to_string(pins) +
            (qfn ? "_EP" : "_" + std::to_string(pitch_um));
  fp.package = (qfn ? "QFN-" : "LQFP-") + std::to_string(pins);
  // Half the distance between the first and last pin of a side; row is how far the pad centres lie
  // from the middle. For 64 pins at 500 um, half is 15 * 500,000 / 2 = 3,750,000 and row is
  // 5,350,000.
  const std::int32_t half = (per_side - 1) * pitch / 2;
  const std::int32_t row = half + (qfn ? 900000 : 1600000);
  const pad_spec pad =
      qfn ? b.pad(kRoundRect, 280000, 800000, 70000) : b.pad(kOval, 300000, 1500000);
  // One counter runs through all four loops, so their order is the pin numbering: down the left
  // side, along the bottom, up the right side and back along the top. The pin count must be a
  // multiple of 4.
  int n = 1;
  for (int i = 0; i < per_side; ++i) b.smd(std::to_string(n++), -row, half - i * pitch, 0, pad);
  for (int i = 0; i < per_side; ++i) b.smd(std::to_string(n++), -half + i * pitch, -row, 90, pad);
  for (int i = 0; i < per_side; ++i) b.smd(std::to_string(n++), row, -half + i * pitch, 0, pad);
  for (int i = 0; i < per_side; ++i) b.smd(std::to_string(n++), half - i * pitch, row, 90, pad);
  if (qfn) b.smd("EP", 0, 0, 0, b.pad(kRect, half * 2 - 400000, half * 2 - 400000));
  b.body(row + 800000, row + 800000);
  b.chamfered(row - 600000, row - 600000, 800000);
}

// Ball A1 is at the upper left; letters go down and numbers go right. The pads are half a pitch
// across, so 1,000 um balls get 500,000 nm pads before scaling.
void build_bga(builder& b, footprint_spec& fp, int side, int pitch_um) {
  const std::int32_t pitch = pitch_um * 1000;
  fp.name = "BGA" + std::to_string(side * side) + "_" + std::to_string(pitch_um);
  fp.package = "BGA-" + std::to_string(side * side);
  const std::int32_t half = (side - 1) * pitch / 2;
  const pad_spec pad = b.pad(kRound, pitch / 2, pitch / 2);
  for (int r = 0; r < side; ++r) {
    const std::string row = bga_row(r);
    for (int c = 0; c < side; ++c)
      b.smd(row + std::to_string(c + 1), -half + c * pitch, half - r * pitch, 0, pad);
  }
  b.body(half + pitch, half + pitch);
  b.chamfered(half + pitch, half + pitch, pitch);
  b.circle(pitch / 3);
}

void build_dip(builder& b, footprint_spec& fp, int pins, int row_mil) {
  fp.name = "DIP" + std::to_string(pins) + "_" + std::to_string(row_mil);
  fp.package = "DIP-" + std::to_string(pins);
  const int per_side = pins / 2;
  // x is half the row spacing, so a 300 mil DIP has its rows at -150 and 150 mil. Pins number as
  // on a SOIC, down the left and up the right, and pin 1 alone gets a square pad.
  const std::int32_t x = row_mil * kMil / 2, top = (per_side - 1) * 100 * kMil / 2;
  const pad_spec round = b.pad(kRound, 60 * kMil, 60 * kMil);
  const pad_spec inner = b.pad(kRound, 55 * kMil, 55 * kMil);
  for (int i = 0; i < per_side; ++i)
    b.through(std::to_string(i + 1), 32 * kMil, -x, top - i * 100 * kMil,
              i == 0 ? b.pad(kSquare, 60 * kMil, 60 * kMil) : round, inner);
  for (int i = 0; i < per_side; ++i)
    b.through(std::to_string(per_side + i + 1), 32 * kMil, x, -top + i * 100 * kMil, round, inner);
  b.body(x + 50 * kMil, top + 60 * kMil);
  b.rect(x - 50 * kMil, top + 50 * kMil, 0, false);
  b.notch(top + 50 * kMil, 25 * kMil);
}

void build_header(builder& b, footprint_spec& fp, int rows, int per_row) {
  const pad_spec oct = b.pad(kOctagon, 65 * kMil, 65 * kMil);
  const pad_spec inner = b.pad(kRound, 60 * kMil, 60 * kMil);
  // This case has to return before the loop further down, which divides by rows.
  if (rows == 0) {
    fp.name = fp.package = "USB_B";
    // The low bit of i picks the column and the next one the row: pins 1 and 2 lie at -49 and 49
    // mil with y 0, pins 3 and 4 above them at 79 mil.
    for (int i = 0; i < 4; ++i)
      b.through(std::to_string(i + 1), 36 * kMil, (i % 2) * 98 * kMil - 49 * kMil,
                (i / 2) * 79 * kMil, oct, inner);
    const pad_spec big = b.pad(kOval, 90 * kMil, 150 * kMil);
    b.through("SHIELD1", 90 * kMil, -240 * kMil, -106 * kMil, big, big);
    b.through("SHIELD2", 90 * kMil, 240 * kMil, -106 * kMil, big, big);
    b.body(300 * kMil, 250 * kMil);
    b.rect(240 * kMil, 200 * kMil, 20 * kMil, true);
    return;
  }
  fp.name = "HDR" + std::to_string(rows) + "X" + std::to_string(per_row);
  fp.package = "HEADER-" + std::to_string(rows * per_row);
  const std::int32_t left = -(per_row - 1) * 100 * kMil / 2;
  // Pins count across the rows before moving along. With 2 rows of 5, left is -200 mil, so pin 1
  // is at (-200, 0), pin 2 at (-200, -100) and pin 3 at (-100, 0).
  for (int i = 0; i < rows * per_row; ++i) {
    const std::int32_t x = left + (i / rows) * 100 * kMil, y = (i % rows) * -100 * kMil;
    b.through(std::to_string(i + 1), 40 * kMil, x, y,
              i == 0 ? b.pad(kSquare, 65 * kMil, 65 * kMil) : oct, inner);
  }
  b.body(-left + 60 * kMil, rows * 60 * kMil);
  b.rect(-left + 50 * kMil, rows * 50 * kMil, 0, false);
}

void build_to220(builder& b, footprint_spec& fp, int pins) {
  fp.name = "TO220-" + std::to_string(pins);
  fp.package = "TO-220";
  const std::int32_t pitch = pins == 3 ? 100 * kMil : 67 * kMil;
  const pad_spec oval = b.pad(kOval, 80 * kMil, 140 * kMil);
  // The integer half of the pin count centres the row only for odd counts: 3 pins get positions
  // -1, 0 and 1, and 5 pins get -2 to 2.
  for (int i = 0; i < pins; ++i)
    b.through(std::to_string(i + 1), 1200000, (i - pins / 2) * pitch, 0, oval,
              b.pad(kRound, 70 * kMil, 70 * kMil));
  b.body(210 * kMil, 120 * kMil);
  b.rect(200 * kMil, 90 * kMil, 15 * kMil, false);
}

// A size of 32 gives a hole of 3,200,000 nm and the name MH3.2. An unplated hole keeps its pad
// lines, but with shape 0 and zero sizes, and write_footprints then leaves out its mask lines.
void build_mount_hole(builder& b, footprint_spec& fp, int tenths_mm, bool plated) {
  const std::int32_t hole = tenths_mm * 100000;
  fp.name = "MH" + std::to_string(tenths_mm / 10) + "." + std::to_string(tenths_mm % 10) +
            (plated ? "" : "_NPTH");
  fp.package = "";
  const pad_spec ring = plated ? b.pad(kRound, hole * 2, hole * 2) : pad_spec{};
  b.through("1", hole, 0, 0, ring, ring);
  b.body(hole + 500000, hole + 500000);
  b.circle(hole + 400000);
}

// The key brings its own colon. The shape is a code and is written as it is in either unit; just
// the four sizes are converted. connect_flag appends one more field, a 0, to the line.
void write_pad(text_out& out, std::string_view key, const pad_spec& pad, bool mil,
               bool connect_flag) {
  out.put("      ");
  out.put(key);
  out.field(pad.shape);
  for (std::int32_t v : {pad.width, pad.len1, pad.len2, pad.radius})
    mil ? out.field_mil(v) : out.field(v);
  if (connect_flag) out.field(0);
  out.eol();
}

}  // namespace

std::vector<corner_spec> box_corners(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                     std::int32_t y2, std::int32_t r, bool clockwise) {
  std::vector<corner_spec> ccw;
  if (r <= 0) {
    ccw = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
  } else {
    // Eight corners, with straight sides and arcs taking turns. The radius should be at most half
    // the shorter side, or the straight sides would run backwards.
    ccw = {{x1 + r, y1, 0}, {x2 - r, y1, 2}, {x2, y1 + r, 0}, {x2, y2 - r, 2},
           {x2 - r, y2, 0}, {x1 + r, y2, 2}, {x1, y2 - r, 0}, {x1, y1 + r, 2}};
  }
  if (!clockwise) return ccw;
  // The same corners the other way round: the side leaving corner j is the side that arrived
  // there before, and every arc now turns clockwise.
  const std::size_t n = ccw.size();
  std::vector<corner_spec> cw(n);
  // With a radius there are 8 corners. The first stays at (x1 + r, y1) but takes its style from
  // ccw[7], the arc that used to end there, now turned from 2 to 1; the next corner is ccw[7]
  // itself. The modulo maps n to 0 when j is 0.
  for (std::size_t j = 0; j < n; ++j) {
    const corner_spec& at = ccw[(n - j) % n];
    const int style = ccw[(2 * n - j - 1) % n].style;
    cw[j] = {at.x, at.y, style == 2 ? 1 : style};
  }
  return cw;
}

std::vector<footprint_spec> make_library(std::size_t count, rng& random) {
  // A smaller request still gets the whole catalogue of 45 entries, so the result can be longer
  // than asked for.
  count = std::max(count, kCatalogueSize);
  std::vector<footprint_spec> library(count);
  for (std::size_t i = 0; i < count; ++i) {
    const kind_entry& k = kCatalogue[i % kCatalogueSize];
    // Number of full passes before this one: i = 50 is entry 5 in variant 1. The first pass draws
    // nothing from random; each later footprint draws once, so changing the count or order of
    // draws changes everything generated from the same generator afterwards.
    const int variant = static_cast<int>(i / kCatalogueSize);
    footprint_spec& fp = library[i];
    fp.kind = k.kind;
    // The first of each kind keeps its nominal sizes; variants grow their pads a little.
    builder b(fp, variant == 0
                      ? 1000
                      : 1000 + 40 * (variant % 6) + static_cast<int>(random.below(3)) * 10);
    switch (k.kind) {
      case family::chip:
        // Odd variants swap the pad shape as well, to rounded rectangles here and to ovals for
        // SOIC.
        build_chip(b, fp, k.a, variant % 2 == 1);
        break;
      case family::sot:
        build_sot(b, fp, k.a);
        break;
      case family::soic:
        build_soic(b, fp, k.a, variant % 2 == 1);
        break;
      case family::qfp:
        build_qfp(b, fp, k.a, k.b);
        break;
      case family::bga:
        build_bga(b, fp, k.a, k.b);
        break;
      case family::dip:
        build_dip(b, fp, k.a, k.b);
        break;
      case family::header:
        build_header(b, fp, k.a, k.b);
        break;
      case family::to220:
        build_to220(b, fp, k.a);
        break;
      case family::mount_hole:
        build_mount_hole(b, fp, k.a, k.b == 1);
        break;
    }
    // Through-hole and inch-pitch parts are drawn in MIL by habit, the rest in NM; every other
    // variant the other way, so that each kind shows up in both.
    const bool native_mil = k.kind == family::soic || k.kind == family::dip ||
                            k.kind == family::header || k.kind == family::to220;
    // The comparison works as an exclusive or: a SOIC is in MIL in variant 0 and in NM in variant
    // 1, a chip the reverse.
    fp.mil = native_mil != (variant % 2 == 1);
    // Variant 1 becomes _V2, as in SMD_0402_V2. The package is left alone, so all variants of an
    // entry share it.
    if (variant > 0) fp.name += "_V" + std::to_string(variant + 1);
  }
  return library;
}

void write_footprints(const std::vector<footprint_spec>& library, text_out& out) {
  out.put("[footprints]");
  out.eol();
  out.eol();
  for (std::size_t i = 0; i < library.size(); ++i) {
    const footprint_spec& fp = library[i];
    const bool mil = fp.mil;
    // For lengths only. Angles, shapes, styles and counts go through out.field directly, because
    // converting them to mil would change their meaning.
    auto length = [&](std::int32_t v) { mil ? out.field_mil(v) : out.field(v); };
    out.put("name: \"");
    out.put(fp.name);
    out.put('"');
    out.eol();
    out.put(mil ? "  units: MIL" : "  units: NM");
    out.eol();
    out.put("  sel_rect:");
    for (std::int32_t v : {-fp.half_w, -fp.half_h, fp.half_w, fp.half_h}) length(v);
    out.eol();
    // Text sizes are also kept in nanometres. The reference is placed 50 mil above the body's half
    // height and the value 100 mil below it.
    const std::int32_t text_h = 50 * kMil, stroke = 7 * kMil;
    out.put("  ref_text:");
    for (std::int32_t v : {text_h, 0, fp.half_h + text_h, 0, stroke}) length(v);
    out.eol();
    out.put("  value_text:");
    for (std::int32_t v : {text_h, 0, -fp.half_h - 2 * text_h, 0, stroke}) length(v);
    out.eol();
    out.put("  centroid: 0 0 0 0");
    out.eol();
    if (i % 7 == 3) {  // a few footprints carry a free text, as library parts often do
      out.put("  text: \"");
      // Mounting holes have an empty package name, and this keeps their text from being empty. The
      // first one to get here is i = 87, entry 42 in variant 1.
      out.put(fp.package.empty() ? std::string_view("MH") : std::string_view(fp.package));
      out.put('"');
      for (std::int32_t v : {text_h / 2, -fp.half_w, -fp.half_h, 0, stroke / 2}) length(v);
      out.field(0);
      out.eol();
    }
    // Each polyline needs at least one corner, as the first is read without a check. The outline
    // line carries just the start point, so a notch of three corners gives two next_corner lines,
    // both with style 2.
    for (const polyline_spec& poly : fp.outline) {
      out.put("  outline_polyline:");
      length(poly.width);
      length(poly.corners[0].x);
      length(poly.corners[0].y);
      out.eol();
      for (std::size_t c = 1; c < poly.corners.size(); ++c) {
        out.put("    next_corner:");
        length(poly.corners[c].x);
        length(poly.corners[c].y);
        out.field(poly.corners[c - 1].style);  // the style of the side arriving here
        out.eol();
      }
      if (poly.closed) {
        out.put("    close_polyline:");
        out.field(poly.corners.back().style);
        out.eol();
      }
    }
    out.put("  n_pins:");
    out.field(static_cast<std::int64_t>(fp.pins.size()));
    out.eol();
    // The catalogue length is a multiple of 3, so the same entries get masks in every pass: 1, 46
    // and 91 are all the 0603 chip.
    const bool masks = i % 3 == 1;
    for (const pin_spec& pin : fp.pins) {
      out.put("    pin: \"");
      out.put(pin.name);
      out.put('"');
      length(pin.hole);
      length(pin.x);
      length(pin.y);
      out.field(pin.angle);
      out.eol();
      // The extra field goes on all three pad lines of a drilled pin or on none of them.
      const bool flag = pin.hole > 0 && masks;
      write_pad(out, "top_pad:", pin.top, mil, flag);
      // Mask and paste repeat the pad's own sizes. Paste is for pins without a hole, and a
      // surface-mount pin gets a bottom_pad line with shape 0 but no bottom mask.
      if (masks && pin.top.shape != kNone) write_pad(out, "top_mask:", pin.top, mil, false);
      if (masks && pin.hole == 0) write_pad(out, "top_paste:", pin.top, mil, false);
      if (pin.hole > 0) write_pad(out, "inner_pad:", pin.inner, mil, flag);
      write_pad(out, "bottom_pad:", pin.bottom, mil, flag);
      if (masks && pin.bottom.shape != kNone)
        write_pad(out, "bottom_mask:", pin.bottom, mil, false);
    }
    out.eol();
  }
}

}  // namespace bench
