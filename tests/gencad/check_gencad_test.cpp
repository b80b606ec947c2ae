// The check of GenCAD files: a small file that holds together, and one fault of each kind put
// into it, each found at its line, whatever the line ends and whether the routes are read on a
// thread of their own.
#include "gencad/check_gencad.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gencad/gencad_IO.hpp"

namespace gencad_IO {
namespace {

// Every section a checked file needs, portable to every reader; line k is kBase[k - 1].
const std::vector<std::string> kBase = {
    "$HEADER",                //  1
    "GENCAD 1.4",             //  2
    "USER \"u\"",             //  3
    "DRAWING \"d\"",          //  4
    "REVISION \"r\"",         //  5
    "UNITS THOU",             //  6
    "ORIGIN 0 0",             //  7
    "INTERTRACK 0",           //  8
    "$ENDHEADER",             //  9
    "$TRACKS",                // 10
    "TRACK T1 10",            // 11
    "$ENDTRACKS",             // 12
    "$PADS",                  // 13
    "PAD P1 ROUND 0",         // 14
    "CIRCLE 0 0 5",           // 15
    "$ENDPADS",               // 16
    "$PADSTACKS",             // 17
    "PADSTACK S1 0",          // 18
    "PAD P1 TOP 0 0",         // 19
    "$ENDPADSTACKS",          // 20
    "$SHAPES",                // 21
    "SHAPE SH1",              // 22
    "LINE 0 0 10 0",          // 23
    "PIN 1 S1 0 0 TOP 0 0",   // 24
    "PIN 2 S1 10 0 TOP 0 0",  // 25
    "$ENDSHAPES",             // 26
    "$DEVICES",               // 27
    "DEVICE D1",              // 28
    "PART \"p\"",             // 29
    "PACKAGE \"pk\"",         // 30
    "$ENDDEVICES",            // 31
    "$COMPONENTS",            // 32
    "COMPONENT U1",           // 33
    "DEVICE D1",              // 34
    "LAYER TOP",              // 35
    "ROTATION 0",             // 36
    "PLACE 0 0",              // 37
    "SHAPE SH1 0 0",          // 38
    "$ENDCOMPONENTS",         // 39
    "$SIGNALS",               // 40
    "SIGNAL N1",              // 41
    "NODE U1 1",              // 42
    "NODE U1 2",              // 43
    "$ENDSIGNALS",            // 44
    "$ROUTES",                // 45
    "ROUTE N1",               // 46
    "LAYER TOP",              // 47
    "TRACK T1",               // 48
    "LINE 0 0 10 0",          // 49
    "VIA S1 5 5 ALL 0 v1",    // 50
    "$ENDROUTES",             // 51
};

// Line k of the base replaced by the lines of a text ("" removes it, "\n" between lines).
using edits = std::map<int, std::string>;
// A text put before line k.
struct insert {
  int before;
  std::string lines;
};

std::string join(const std::vector<std::string>& lines, std::string_view end) {
  std::string text;
  for (const std::string& l : lines) text += l + std::string(end);
  return text;
}

std::vector<std::string> split(const std::string& lines) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t at; (at = lines.find('\n', start)) != std::string::npos; start = at + 1) {
    out.push_back(lines.substr(start, at - start));
  }
  out.push_back(lines.substr(start));
  return out;
}

std::vector<std::string> edited(const edits& changes, const std::vector<insert>& inserts) {
  std::vector<std::string> lines;
  for (int k = 1; k <= static_cast<int>(kBase.size()) + 1; ++k) {
    for (const insert& i : inserts) {
      if (i.before == k) {
        for (const std::string& l : split(i.lines)) lines.push_back(l);
      }
    }
    if (k > static_cast<int>(kBase.size())) break;
    const auto change = changes.find(k);
    if (change == changes.end()) {
      lines.push_back(kBase[static_cast<std::size_t>(k - 1)]);
    } else if (!change->second.empty()) {
      for (const std::string& l : split(change->second)) lines.push_back(l);
    }
  }
  return lines;
}

std::string shown(const gencad_reading& r) {
  std::string out;
  for (const check_finding& f : r.findings.kept()) {
    out += std::to_string(f.line) + ": " + std::string(row_of(f.kind).json_name) + ": " +
           check_text(f) + "\n";
  }
  return out;
}

// The lines kept, as they stand in the text.
std::string kept_texts(const gencad_reading& r) {
  std::string out;
  for (const kept_line& k : r.kept)
    out += std::to_string(k.line) + " " + std::string(k.text) + "\n";
  return out;
}

// The check of a copy of a text in pieces, each part of the text it reads past overwritten as it
// is given (as if its memory went back meanwhile): each byte given once at most. Parts are given
// on several threads.
struct overwritten_check {
  std::string text;
  std::mutex lock;
  std::vector<bool> given = std::vector<bool>(text.size());
  bool given_once = true;
  gencad_reading reading;

  overwritten_check(const std::string& original, bool run_drawings)
      : text(original), reading(check_gencad(text, 0, options(run_drawings))) {}

  check_options options(bool run_drawings) {
    check_options o;
    o.run_drawings = run_drawings;
    o.read_past = [this](std::string_view part) {
      const std::lock_guard held(lock);
      const auto at = static_cast<std::size_t>(part.data() - text.data());
      for (std::size_t k = at; k < at + part.size(); ++k) {
        given_once = given_once && !given[k];
        given[k] = true;
        text[k] = '\x01';
      }
    };
    return o;
  }
};

// The runs of a design, without their drawings.
std::string runs_of(const CadTypes::GencadType& design) {
  std::string out;
  for (const CadTypes::routnettype& route : design.routes) {
    for (const CadTypes::rout& run : route.routs) {
      out += std::string(run.track) + " " + std::to_string(run.layer) + " " +
             std::to_string(run.width) + "\n";
    }
  }
  return out;
}

// The check in pieces with the parts read past overwritten finds and keeps what a check in
// pieces does, and so it does when the runs keep no drawing.
void expect_alike_overwritten(const std::string& text) {
  const gencad_reading in_pieces = check_gencad(text, 0);
  for (const bool run_drawings : {true, false}) {
    SCOPED_TRACE(run_drawings ? "with drawings" : "without drawings");
    const overwritten_check overwritten(text, run_drawings);
    const gencad_reading& r = overwritten.reading;
    EXPECT_TRUE(overwritten.given_once);
    EXPECT_EQ(shown(r), shown(in_pieces));
    EXPECT_EQ(kept_texts(r), kept_texts(in_pieces));
    if (run_drawings) {
      EXPECT_EQ(gencad_text(r.design), gencad_text(in_pieces.design));
      continue;
    }
    EXPECT_EQ(runs_of(r.design), runs_of(in_pieces.design));
    for (const CadTypes::routnettype& route : r.design.routes) {
      for (const CadTypes::rout& run : route.routs) EXPECT_TRUE(run.geometry.empty());
    }
  }
}

bool has(const gencad_reading& r, std::uint32_t line, check_kind kind) {
  for (const check_finding& f : r.findings.kept()) {
    if (f.line == line && f.kind == kind) return true;
  }
  return false;
}

TEST(CheckGencad, TheBaseHoldsTogether) {
  for (const std::string_view end : {"\r\n", "\n"}) {
    const std::string text = join(kBase, end);
    for (const std::size_t side_by_side_from : {kSideBySideFrom, std::size_t{0}}) {
      const gencad_reading r = check_gencad(text, side_by_side_from);
      EXPECT_EQ(shown(r), "");
      const check_counts counts = count_records(r.design);
      EXPECT_EQ(counts.shapes, 1u);
      EXPECT_EQ(counts.components, 1u);
      EXPECT_EQ(counts.signals, 1u);
      EXPECT_EQ(counts.nodes, 2u);
      EXPECT_EQ(counts.routes, 1u);
      EXPECT_EQ(counts.vias, 1u);
    }
  }
}

TEST(CheckGencad, EachFaultAtItsLine) {
  using enum check_kind;
  struct Case {
    std::string what;
    edits changes;
    std::vector<insert> inserts;
    std::uint32_t line;
    check_kind kind;
  };
  const std::string pin = "PIN 1 S1 0 0 TOP 0 0";
  const Case cases[] = {
      // Lines that are not GenCAD 1.4.
      {"control byte", {{24, "PIN 1\x01 S1 0 0 TOP 0 0"}}, {}, 24, control_byte},
      {"tab", {{24, "PIN 1\tS1 0 0 TOP 0 0"}}, {}, 24, tab},
      {"unclosed quote", {{3, "USER \"u"}}, {}, 3, unclosed_quote},
      {"text after a quote", {{22, "SHAPE \"SH1\"x"}}, {}, 22, text_after_quote},
      {"leading blank", {{23, " LINE 0 0 10 0"}}, {}, 23, leading_blank},
      {"unknown keyword", {{23, "LINES 0 0 10 0"}}, {}, 23, unknown_keyword},
      {"lower-case keyword", {{23, "line 0 0 10 0"}}, {}, 23, unknown_keyword},
      {"field missing", {{24, "PIN 1 S1 0 0 TOP 0"}}, {}, 24, missing_field},
      {"field too many", {{23, "LINE 0 0 10 0 7"}}, {}, 23, extra_field},
      {"comma decimal", {{23, "LINE 0 0 1,5 0"}}, {}, 23, bad_number},
      {"number quoted", {{23, "LINE 0 0 \"1\" 0"}}, {}, 23, bad_number},
      {"mirror", {{38, "SHAPE SH1 MIRRORZ 0"}}, {}, 38, bad_word},
      {"layer", {{24, "PIN 1 S1 0 0 TOPS 0 0"}}, {}, 24, bad_word},
      {"side", {{35, "LAYER ALL"}}, {}, 35, bad_word},
      {"pad type in lower case", {{14, "PAD P1 round 0"}}, {}, 14, bad_word},
      {"insert", {}, {{23, "INSERT THT"}}, 23, bad_word},
      {"height with a unit", {}, {{23, "HEIGHT 1.5MM"}}, 23, bad_word},
      {"line outside a section", {}, {{10, "TRACK T9 1"}}, 10, outside_section},
      {"unknown section", {}, {{10, "$FOO\nX 1\n$ENDFOO"}}, 10, unknown_section},
      {"section not closed", {{26, ""}}, {}, 26, unclosed_section},
      {"end of no section", {}, {{10, "$ENDHEADER"}}, 10, stray_end},
      {"end of another section", {{26, "$ENDSHAPE"}}, {}, 26, wrong_end},
      {"no header",
       {{1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}},
       {},
       1,
       missing_header},
      {"header line missing", {{7, ""}}, {}, 1, missing_header_line},
      {"line before its record", {}, {{22, pin}}, 22, no_record},
      {"component without PLACE", {{37, ""}}, {}, 33, missing_component_line},
      {"component without ROTATION", {{36, ""}}, {}, 33, missing_rotation},
      // References that do not resolve, names given twice.
      {"shape", {{38, "SHAPE SH2 0 0"}}, {}, 38, missing_shape},
      {"device", {{34, "DEVICE D2"}}, {}, 34, missing_device},
      {"padstack of a pin", {{24, "PIN 1 S2 0 0 TOP 0 0"}}, {}, 24, missing_padstack},
      {"pad of a padstack", {{19, "PAD P2 TOP 0 0"}}, {}, 19, missing_pad},
      {"component of a node", {{42, "NODE U2 1"}}, {}, 42, missing_component},
      {"pin of a node", {{42, "NODE U1 3"}}, {}, 42, missing_pin},
      {"signal of a route", {{46, "ROUTE N2"}}, {}, 46, missing_signal},
      {"track of a run", {{48, "TRACK T2"}}, {}, 48, missing_track},
      {"padstack of a via", {{50, "VIA S2 5 5 ALL 0 v1"}}, {}, 50, missing_via_padstack},
      {"placed artwork", {}, {{26, "ARTWORK A1 0 0 0 0"}}, 26, missing_artwork},
      {"track defined twice", {}, {{12, "TRACK T1 20"}}, 12, duplicate_name},
      {"pin named twice", {{25, "PIN 1 S1 10 0 TOP 0 0"}}, {}, 25, duplicate_pin},
      {"pin on two signals", {}, {{44, "SIGNAL N2\nNODE U1 1"}}, 45, node_twice},
      {"pad and padstack of one name", {}, {{16, "PAD S1 ROUND 0"}}, 19, pad_padstack_name},
      // What readers disagree on or choke on.
      {"arc end off its circle", {{23, "ARC 10.0 0 0 11.0 0 0"}}, {}, 23, arc_off_circle},
      {"arc start at its end", {{23, "ARC 10 0 10 0 0 0"}}, {}, 23, arc_start_is_end},
      {"arc of radius 0", {{23, "ARC 0 0 0 0 0 0"}}, {}, 23, arc_zero_radius},
      {"empty rectangle", {{23, "RECTANGLE 0 0 0 5"}}, {}, 23, rectangle_size},
      {"bottom without FLIP", {{35, "LAYER BOTTOM"}}, {}, 33, flip_side},
      {"FLIP on top", {{38, "SHAPE SH1 0 FLIP"}}, {}, 33, flip_side},
      {"more digits than a float", {{37, "PLACE 84546.600 0"}}, {}, 37, float_precision},
      {"line given twice", {}, {{38, "PLACE 1 1"}}, 38, repeated_line},
      {"section given twice", {}, {{52, "$TRACKS\n$ENDTRACKS"}}, 52, repeated_section},
      {"other version", {{2, "GENCAD 1.3"}}, {}, 2, version},
      {"unquoted value with a blank", {}, {{30, "VALUE 100 nF"}}, 30, unquoted_blank},
      // What a strict reader refuses or misreads.
      {"blank line before the header", {}, {{1, ""}}, 1, header_not_first},
      {"no $SIGNALS", {{40, ""}, {41, ""}, {42, ""}, {43, ""}, {44, ""}}, {}, 46, missing_section},
      {"CADID", {}, {{6, "CADID x"}}, 6, cadid},
      {"header out of order", {{6, "ORIGIN 0 0"}, {7, "UNITS THOU"}}, {}, 7, header_order},
      {"MM100", {{6, "UNITS MM100"}}, {}, 6, units_mm100},
      {"USER units", {{6, "UNITS USER 100"}}, {}, 6, units_user},
      {"$ in a signal", {{41, "SIGNAL N$1"}, {46, "ROUTE \"N$1\""}}, {}, 41, dollar_in_field},
      {"$ in a route", {{41, "SIGNAL \"N$1\""}, {46, "ROUTE N$1"}}, {}, 46, dollar_in_route},
      {"escaped quote", {{3, "USER \"a\\\"b\""}}, {}, 3, escaped_quote},
      {"unquoted package", {{30, "PACKAGE pk"}}, {}, 30, unquoted_text},
      {"PINCOUNT", {}, {{29, "PINCOUNT 2"}}, 29, pincount},
      {"type with a blank", {}, {{29, "TYPE \"a b\""}}, 29, type_blank},
      {"component FID", {}, {{39, "FID F1 S1 0 0 TOP 0 0 0"}}, 39, component_fid},
      {"cut-out without its blank", {}, {{13, "$BOARD\nCUTOUT c1\n$ENDBOARD"}}, 14, cutout_blank},
      {"TRACK in a board artwork",
       {},
       {{13, "$BOARD\nARTWORK a TOP\nTRACK T1\n$ENDBOARD"}},
       15,
       board_artwork_track},
      {"LAYER outside a set", {}, {{13, "$LAYERS\nLAYER TOP\n$ENDLAYERS"}}, 14, layer_outside_set},
      {"two blanks", {{23, "LINE 0  0 10 0"}}, {}, 23, extra_blank},
      {"trailing blank", {{23, "LINE 0 0 10 0 "}}, {}, 23, trailing_blank},
      {"trailing blank on a section line", {{21, "$SHAPES "}}, {}, 21, trailing_blank},
      {"blank line after SHAPE", {}, {{23, ""}}, 23, blank_after_opener},
      {"name with a blank", {{22, "SHAPE \"SH 1\""}}, {}, 22, name_blank},
      {"bare decimal point", {{23, "LINE .5 0 10 0"}}, {}, 23, bare_decimal},
      {"layer index below 1", {{24, "PIN 1 S1 0 0 INNER-10 0 0"}}, {}, 24, layer_index},
      {"quoted attribute category", {}, {{9, "ATTRIBUTE \"c\" n d"}}, 9, quoted_category},
      {"byte above 127", {{41, "SIGNAL N\xc4"}, {46, "ROUTE N\xc4"}}, {}, 41, high_byte},
      {"drawing after the pins", {}, {{26, "LINE 0 0 1 1"}}, 26, geometry_after_pin},
      {"via without a name", {{50, "VIA S1 5 5 ALL 0 \"\""}}, {}, 50, empty_via_name},
      // Worth knowing.
      {"exponent", {{23, "LINE 1e1 0 10 0"}}, {}, 23, number_form},
      {"lines kept", {}, {{13, "$MECH\nHOLE 0 0 1\n$ENDMECH"}}, 14, kept_lines},
      {"layer without a code", {{24, "PIN 1 S1 0 0 LAYER3 0 0"}}, {}, 24, no_layer_code},
      {"rotation in tenths", {{36, "ROTATION 45.5"}}, {}, 36, rounded_number},
      {"length beyond 32 bits", {{37, "PLACE 99999999 0"}}, {}, 37, length_range},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines = edited(c.changes, c.inserts);
    for (const std::string_view end : {"\r\n", "\n", "\r"}) {
      SCOPED_TRACE(end == "\n" ? "LF" : end == "\r" ? "CR" : "CR LF");
      const std::string text = join(lines, end);
      for (const std::size_t side_by_side_from : {kSideBySideFrom, std::size_t{0}}) {
        const gencad_reading r = check_gencad(text, side_by_side_from);
        EXPECT_TRUE(has(r, c.line, c.kind)) << shown(r);
        EXPECT_EQ(end == "\r", has(r, 1, bare_cr));
      }
      expect_alike_overwritten(text);
    }
  }
}

// Routes read in pieces, each on a thread of its own: the findings of each piece at their lines
// of the file, the records in the file's order, as when read in turn.
TEST(CheckGencad, RoutesInPieces) {
  using enum check_kind;
  std::vector<std::string> lines(kBase.begin(), kBase.end() - 1);
  lines.insert(lines.end(), {"ROUTE N2",             // 51
                             "LAYER TOP",            // 52
                             "PLANE p",              // 53
                             "ROUTE N1",             // 54
                             "TRACK T2",             // 55
                             "LINE 0 0 10 0",        // 56
                             "ROUTE N1",             // 57
                             "VIA S2 5 5 ALL 0 v2",  // 58
                             "$ENDROUTES"});
  const std::string text = join(lines, "\r\n");
  const gencad_reading in_turn = check_gencad(text, SIZE_MAX);
  const gencad_reading in_pieces = check_gencad(text, 0);
  EXPECT_EQ(shown(in_pieces), shown(in_turn));
  EXPECT_EQ(gencad_text(in_pieces.design), gencad_text(in_turn.design));
  for (const auto& [line, kind] : std::vector<std::pair<std::uint32_t, check_kind>>{
           {51, missing_signal}, {55, missing_track}, {58, missing_via_padstack}}) {
    EXPECT_TRUE(has(in_pieces, line, kind)) << line << "\n" << shown(in_pieces);
  }
  EXPECT_EQ(in_pieces.kept.size(), 1u);
  expect_alike_overwritten(text);
  EXPECT_EQ(in_pieces.design.routes.size(), 4u);
  // Each run has its track's width (none for a missing track), as when read in turn.
  const auto widths = [](const gencad_reading& r) {
    std::vector<std::int32_t> found;
    for (const CadTypes::routnettype& route : r.design.routes) {
      for (const CadTypes::rout& run : route.routs) found.push_back(run.width);
    }
    return found;
  };
  EXPECT_EQ(widths(in_pieces), widths(in_turn));
  ASSERT_EQ(widths(in_pieces).size(), 2u);
  EXPECT_NE(widths(in_pieces)[0], 0);
  // A second $ROUTES section, or a section between two: read as in turn.
  for (const std::string_view more :
       {"\r\n$ROUTES\r\nROUTE N1\r\n$ENDROUTES\r\n", "\r\n$MECH\r\n$ENDMECH\r\n$ENDROUTES\r\n"}) {
    const std::string two = text + std::string(more);
    EXPECT_EQ(shown(check_gencad(two, 0)), shown(check_gencad(two, SIZE_MAX))) << more;
    EXPECT_EQ(gencad_text(check_gencad(two, 0).design),
              gencad_text(check_gencad(two, SIZE_MAX).design));
    expect_alike_overwritten(two);
  }
}

// The findings of a kind listed are its first in the text, however the text is read: with more
// of them than are listed, in the signals and in a section between them and the routes, or
// after the routes.
TEST(CheckGencad, FindingsListedInTheTextsOrder) {
  std::vector<std::string> signals(kBase.begin(), kBase.begin() + 40);  // up to $SIGNALS
  for (int k = 0; k < 600; ++k) signals.push_back("SIGNAL N\xc4" + std::to_string(k));
  signals.push_back("$ENDSIGNALS");
  const std::vector<std::string> routes(kBase.begin() + 44, kBase.end());
  std::vector<std::string> devices = {"$DEVICES"};
  for (int k = 0; k < 600; ++k) devices.push_back("DEVICE D\xc4" + std::to_string(k));
  devices.push_back("$ENDDEVICES");
  enum class where { nowhere, between, after };
  for (const where w : {where::nowhere, where::between, where::after}) {
    std::vector<std::string> lines = signals;
    if (w == where::between) lines.insert(lines.end(), devices.begin(), devices.end());
    lines.insert(lines.end(), routes.begin(), routes.end());
    if (w == where::after) lines.insert(lines.end(), devices.begin(), devices.end());
    const std::string text = join(lines, "\r\n");
    const gencad_reading in_pieces = check_gencad(text, 0);
    EXPECT_EQ(in_pieces.findings.count(check_kind::high_byte), w == where::nowhere ? 600u : 1200u);
    EXPECT_EQ(shown(in_pieces), shown(check_gencad(text, SIZE_MAX))) << static_cast<int>(w);
  }
}

// Many components of a shape of many pins, and few nodes: the pins on two signals are found
// without room for every pin of every component.
TEST(CheckGencad, ManyPinsFewNodes) {
  using enum check_kind;
  std::vector<std::string> lines(kBase.begin(), kBase.begin() + 23);  // up to SHAPE SH1
  for (int p = 3; p <= 1100; ++p) lines.push_back("PIN " + std::to_string(p) + " S1 0 0 TOP 0 0");
  lines.insert(lines.end(), kBase.begin() + 23, kBase.begin() + 38);  // PIN 1 to U1's SHAPE
  for (int c = 2; c <= 1000; ++c) {
    lines.insert(lines.end(), {"COMPONENT U" + std::to_string(c), "DEVICE D1", "LAYER TOP",
                               "ROTATION 0", "PLACE 0 0", "SHAPE SH1 0 0"});
  }
  lines.insert(lines.end(),
               {"$ENDCOMPONENTS", "$SIGNALS", "SIGNAL N1", "NODE U1 1", "NODE U1000 1100",
                "SIGNAL N2", "NODE U1000 1100", "NODE U1 7", "$ENDSIGNALS"});
  const gencad_reading r = check_gencad(join(lines, "\r\n"));
  // The second node on U1000's pin 1100, the third line from the end.
  EXPECT_TRUE(has(r, static_cast<std::uint32_t>(lines.size() - 2), node_twice)) << shown(r);
  EXPECT_EQ(r.findings.count(node_twice), 1u) << shown(r);
  EXPECT_EQ(r.findings.count(diagnostics::severity::error), 0u) << shown(r);
}

// Enough nodes to be looked up in parts on threads of their own: each finding at its node's
// line, in whichever part it falls.
TEST(CheckGencad, ManyNodesInParts) {
  using enum check_kind;
  std::vector<std::string> lines(kBase.begin(), kBase.begin() + 23);  // up to SHAPE SH1
  for (int p = 3; p <= 1000; ++p) lines.push_back("PIN " + std::to_string(p) + " S1 0 0 TOP 0 0");
  lines.insert(lines.end(), kBase.begin() + 23, kBase.begin() + 38);  // PIN 1 to U1's SHAPE
  for (int c = 2; c <= 200; ++c) {
    lines.insert(lines.end(), {"COMPONENT U" + std::to_string(c), "DEVICE D1", "LAYER TOP",
                               "ROTATION 0", "PLACE 0 0", "SHAPE SH1 0 0"});
  }
  lines.insert(lines.end(), {"$ENDCOMPONENTS", "$SIGNALS"});
  // 200 signals of 1,000 nodes, each pin of each component once; then the faults.
  for (int c = 1; c <= 200; ++c) {
    lines.push_back("SIGNAL N" + std::to_string(c));
    for (int p = 1; p <= 1000; ++p) {
      lines.push_back("NODE U" + std::to_string(c) + " " + std::to_string(p));
    }
  }
  const std::size_t middle = lines.size() - 100'000, late = lines.size() - 10;
  lines[middle] = "NODE U999 1";
  lines[late] = "NODE U1 1";
  lines.insert(lines.end(), {"NODE U7 1001", "$ENDSIGNALS"});
  const gencad_reading r = check_gencad(join(lines, "\r\n"));
  EXPECT_TRUE(has(r, static_cast<std::uint32_t>(middle + 1), missing_component)) << shown(r);
  EXPECT_TRUE(has(r, static_cast<std::uint32_t>(late + 1), node_twice)) << shown(r);
  EXPECT_TRUE(has(r, static_cast<std::uint32_t>(lines.size() - 1), missing_pin)) << shown(r);
  EXPECT_EQ(r.findings.kept().size(), 3u) << shown(r);
}

// What is known only of the whole text, and a line end of its own.
TEST(CheckGencad, TheWholeText) {
  using enum check_kind;
  const std::string base = join(kBase, "\r\n");
  struct Case {
    std::string what;
    std::string text;
    std::uint32_t line;
    check_kind kind;
  } cases[] = {
      {"empty", "", 1, missing_header},
      {"no line end at the end", base.substr(0, base.size() - 2), 51, no_final_line_end},
      {"CR CR LF",
       join({kBase.begin(), kBase.begin() + 22}, "\r\n") + "LINE 0 0 10 0\r\r\n" +
           join({kBase.begin() + 23, kBase.end()}, "\r\n"),
       23, cr_cr_lf},
      {"section open at the end", base.substr(0, base.rfind("$ENDROUTES")), 50, unclosed_section},
      {"a control byte ends nothing", base + "\x1a", 52, control_byte},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const gencad_reading r = check_gencad(c.text);
    EXPECT_TRUE(has(r, c.line, c.kind)) << shown(r);
  }
}

// A signal's name as long as the file, shown with each of its nodes: the findings kept hold at
// most their bound of text, the first always, and the rest are counted.
TEST(CheckGencad, LongNamesKeptWithinTheirBound) {
  using enum check_kind;
  const std::string name(std::size_t{3} << 20, 'N');
  std::vector<std::string> lines(kBase.begin(), kBase.begin() + 9);  // the header
  lines.insert(lines.end(), {"$SIGNALS", "SIGNAL " + name});
  for (int c = 1; c <= 200; ++c) lines.push_back("NODE U" + std::to_string(c) + " 1");
  lines.push_back("$ENDSIGNALS");
  const gencad_reading r = check_gencad(join(lines, "\n"));
  EXPECT_EQ(r.findings.count(missing_component), 200u);
  const std::size_t listed = r.findings.listed(missing_component);
  EXPECT_GE(listed, 1u);
  EXPECT_LE(listed * name.size(), check_findings::kMostKeptText);

  check_findings one;
  one.add(missing_component, 7, {std::string(check_findings::kMostKeptText + 1, 'x')});
  EXPECT_EQ(one.kept().size(), 1u) << "a finding was found: it is shown";
}

}  // namespace
}  // namespace gencad_IO
