/*
 * Checks how nets become GenCAD signals, routes, tracks, pads and padstacks. The helpers build
 * connections from segments and vertices and flatten the results to text, so one comparison covers
 * content and order. The layer mapping, the track table and the area runs are tested directly
 * first or in between, and convert_nets then shows them working together on whole designs. Lengths
 * are in nanometres, while track and pad names carry whole micrometres, so different widths can
 * share one name.
 */
#include "convert/convert_nets.hpp"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/geometry.hpp"
#include "tests/convert/cad_test_helpers.hpp"
#include "text/progress.hpp"

namespace Marvane {
namespace {

using FPCBTypes::connecttype;
using FPCBTypes::segmenttype;

std::string point(std::int32_t x, std::int32_t y) {
  return std::to_string(x) + "," + std::to_string(y);
}

// One line per run: "track width layer: start>end start>end ...".
std::string dump_runs(const CadTypes::routnettype& route) {
  std::string out;
  for (const CadTypes::rout& r : route.routs) {
    out += r.track.str() + " " + std::to_string(r.width) + " " + std::to_string(r.layer) + ":";
    for (const CadTypes::Geotype& g : r.geometry) {
      out += " " + point(g.p1, g.p2) + ">" + point(g.p3, g.p4);
      if (g.kind != CadTypes::kLine || g.p5 != 0 || g.p6 != 0) out += "(not a plain LINE)";
    }
    out += "\n";
  }
  return out;
}

// The stored width is printed beside the name, because the name alone hides which of several
// widths was kept.
std::string dump_tracks(const CadTypes::TRACKStype& tracks) {
  std::string out;
  for (const auto& t : tracks) out += t.name + "=" + std::to_string(t.width) + " ";
  return out;
}

// A connection of `vertex_count` vertices, vertex k at (base + k, -(base + k)).
connecttype connection(storage::vector<segmenttype> segments, std::size_t vertex_count,
                       std::int32_t base = 0) {
  // Segment k joins vertices k and k + 1, so n segments need n + 1 vertices. The count is given
  // separately to let a case leave a segment without its end.
  connecttype c;
  c.segments = std::move(segments);
  for (std::size_t k = 0; k < vertex_count; ++k) {
    FPCBTypes::vertextype v;
    v.x = base + static_cast<std::int32_t>(k);
    v.y = -v.x;
    c.vertices.push_back(v);
  }
  return c;
}

TEST(MapLayer, Table) {
  struct Case {
    std::int32_t freepcb, gencad;
  } cases[] = {
      {7, 4},   {8, 5},   {9, 6},  {10, 7}, {11, 3},  {12, 1},         {13, 2},
      {14, 11}, {15, 12}, {6, -1}, {0, -1}, {-7, -1}, {INT32_MIN, -1}, {INT32_MAX, INT32_MAX - 3}};
  // Layers 7 to 10 and those from 14 up map to their number less 3, while 11, 12 and 13 go to 3, 1
  // and 2. Anything below 7 gives -1, which the callers take as no GenCAD layer.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.freepcb);
    EXPECT_EQ(map_layer(c.freepcb), c.gencad);
  }
}

TEST(TrackTable, FirstWidthUnderANameStays) {
  // The table starts from the tracks already in the list and adds to that same list, so the list
  // must outlive it. The LD10 entry keeps its 10500 when a width of 10000 asks for the name.
  CadTypes::TRACKStype tracks{{"LD10", 10500}};
  track_table table(tracks);
  struct Case {
    std::int32_t width;
    const char* name;
  } cases[] = {{254000, "LD254"}, {254900, "LD254"},        {10000, "LD10"},          {999, "LD0"},
               {-1500, "LD-1"},   {INT32_MAX, "LD2147483"}, {INT32_MIN, "LD-2147483"}};
  // The width is divided by 1000 and cut towards zero: 254900 gives LD254, 999 gives LD0 and -1500
  // gives LD-1. The two extreme values must not overflow on the way.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(table.track_name(c.width), c.name);
  }
  EXPECT_EQ(dump_tracks(tracks),
            "LD10=10500 LD254=254000 LD0=999 LD-1=-1500 LD2147483=2147483647 "
            "LD-2147483=-2147483648 ");
}

TEST(RouteConnections, Runs) {
  // A segment is given as FreePCB layer and width; layers 12 and 13 come out as 1 and 2 in the
  // expected runs.
  const segmenttype top254{12, 254000}, bottom254{13, 254000}, top381{12, 381000};
  struct Case {
    const char* title;
    FPCBTypes::connectarray connects;
    std::string runs;
    std::string tracks;
  } cases[] = {
      {"one run",
       {connection({top254, top254, top254}, 4)},
       "LD254 254000 1: 0,0>1,-1 1,-1>2,-2 2,-2>3,-3\n",
       "LD254=254000 "},
      {"layer change",
       {connection({top254, bottom254, top254}, 4)},
       "LD254 254000 1: 0,0>1,-1\nLD254 254000 2: 1,-1>2,-2\nLD254 254000 1: 2,-2>3,-3\n",
       "LD254=254000 "},
      {"width change",
       {connection({top254, top381, top254}, 4)},
       "LD254 254000 1: 0,0>1,-1\nLD381 381000 1: 1,-1>2,-2\nLD254 254000 1: 2,-2>3,-3\n",
       "LD254=254000 LD381=381000 "},
      {"same micrometres, one run",
       {connection({{12, 254400}, top254}, 3)},
       "LD254 254400 1: 0,0>1,-1 1,-1>2,-2\n",
       "LD254=254400 "},
      {"zero and negative widths leave gaps",
       {connection({{12, -5}, top254, {12, 0}, top254}, 5)},
       "LD254 254000 1: 1,-1>2,-2 3,-3>4,-4\n",
       "LD254=254000 "},
      {"no run spans two connections",
       {connection({top254}, 2), connection({top254}, 2, 10)},
       "LD254 254000 1: 0,0>1,-1\nLD254 254000 1: 10,-10>11,-11\n",
       "LD254=254000 "},
      {"segments on no GenCAD layer left out", {connection({{5, 254000}, {6, 254000}}, 3)}, "", ""},
      {"segments without an end vertex left out",
       {connection({top254, top254, top381}, 2), connection({top381}, 0)},
       "LD254 254000 1: 0,0>1,-1\n",
       "LD254=254000 "},
      {"no connections", {}, "", ""},
  };
  // A run ends when the layer or the track name changes, not when the exact width does: 254400
  // followed by 254000 stays one LD254 run, with the first width. A skipped segment leaves a gap
  // but does not end the run. Skipped segments add no track either, as the lone 381000 ones
  // without an end vertex show.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    FPCBTypes::designtype design;
    design.nets.resize(1);
    design.nets[0].name = "N1";
    design.nets[0].connects = c.connects;
    CadTypes::GencadType gencad;
    progress::null_sink sink;
    convert_nets(design, gencad, sink);
    const CadTypes::routnettype& route = gencad.routes.at(0);
    EXPECT_EQ(dump_runs(route), c.runs);
    EXPECT_EQ(dump_tracks(gencad.tracks), c.tracks);
    // The name depends on the net having connections, not on runs being made: a net whose segments
    // are all left out is still named.
    EXPECT_EQ(route.name, c.connects.empty() ? "" : "N1");
  }
}

FPCBTypes::vertextype via_vertex(std::int32_t x, std::int32_t via_width, std::int32_t via_hole) {
  FPCBTypes::vertextype v;
  v.x = x;
  // With y twice x, each via in the dump can be traced back to its vertex.
  v.y = 2 * x;
  v.via_width = via_width;
  v.via_hole = via_hole;
  return v;
}

std::string dump_vias(const CadTypes::routnettype& route) {
  std::string out;
  for (const CadTypes::via& v : route.vias) {
    out += v.via_name.str() + " " + v.padstack.str() + " " + point(v.x, v.y) + " L" +
           std::to_string(v.layer) + " D" + std::to_string(v.drill) + "\n";
  }
  return out;
}

TEST(ConvertNets, ViasNumberedAcrossNetsWithSharedPadstacks) {
  FPCBTypes::designtype design;
  design.options.n_copper_layers = 4;
  design.nets.resize(3);
  // First and last vertex count too; a vertex without a positive via width gives no via.
  design.nets[0].connects.resize(2);
  // These vertices have no segments at all, yet give vias: only the via width decides.
  design.nets[0].connects[0].vertices = {via_vertex(1, 508000, 254000), via_vertex(2, 0, 254000),
                                         via_vertex(3, -1, 0), via_vertex(4, 508000, 254000)};
  design.nets[0].connects[1].vertices = {via_vertex(5, 609600, 300000)};
  // Vias in a net without runs are still carried in its routing entry.
  design.nets[2].connects.resize(1);
  design.nets[2].connects[0].segments = {{12, 0}};
  design.nets[2].connects[0].vertices = {via_vertex(6, 0, 0), via_vertex(7, 508000, 254000)};

  CadTypes::GencadType gencad;
  // The entry takes up the first place, so new padstacks are numbered from 1 and must not reuse
  // its name.
  gencad.padstacks.push_back({"padstack0", 100, {}});  // as a footprint pin left it
  std::ostringstream out;
  progress::stream_sink console(out);
  convert_nets(design, gencad, console);

  ASSERT_EQ(gencad.routes.size(), 3u);
  // Via numbers run on through connections and nets, ending with via4 in the third net. A padstack
  // is shared by vias of equal width and hole, so that one uses padstack1 again.
  EXPECT_EQ(dump_vias(gencad.routes[0]),
            "via1 padstack1 1,2 L3 D254000\n"
            "via2 padstack1 4,8 L3 D254000\n"
            "via3 padstack2 5,10 L3 D300000\n");
  EXPECT_EQ(dump_vias(gencad.routes[1]), "");
  EXPECT_EQ(dump_vias(gencad.routes[2]), "via4 padstack1 7,14 L3 D254000\n");
  EXPECT_TRUE(gencad.routes[2].routs.empty());

  ASSERT_EQ(gencad.pads.size(), 2u);
  EXPECT_EQ(gencad.pads[0].name, "r508");
  // 609600 is cut, not rounded, to 609 micrometres.
  EXPECT_EQ(gencad.pads[1].name, "r609");
  ASSERT_EQ(gencad.padstacks.size(), 3u);
  const CadTypes::PADstacktype& stack = gencad.padstacks[1];
  EXPECT_EQ(stack.name, "padstack1");
  EXPECT_EQ(stack.drill, 254000);
  // Four copper layers put the pad on top, bottom and two inner layers, 1, 2, 11 and 12, the
  // numbers that map_layer gives for 12 to 15.
  const CadTypes::padsposarray layers = {
      {"r508", 1, 0, 0}, {"r508", 2, 0, 0}, {"r508", 11, 0, 0}, {"r508", 12, 0, 0}};
  EXPECT_EQ(stack.pads, layers);
  EXPECT_TRUE(gencad.tracks.empty());
}

TEST(AddAreaRouts, DeclaredAndPresentAreas) {
  FPCBTypes::areatype area;
  area.layer = 12;
  area.corners = {{0, 0, 0, 0},   {100, 0, 0, 0}, {100, 100, 0, 0}, {0, 100, 0, 1},
                  {20, 20, 0, 0}, {40, 20, 0, 0}, {40, 40, 0, 1}};  // an outline and a hole
  FPCBTypes::areatype bare;  // as the reader leaves an area it did not find
  struct Case {
    const char* title;
    std::int32_t nareas;
    FPCBTypes::area_array areas;
    std::vector<std::int32_t> layers;  // of the runs made
  } cases[] = {
      {"two areas", 2, {area, area}, {1, 1}},
      {"area without corners, on no GenCAD layer", 1, {bare}, {}},
      {"fewer present than declared", 3, {area}, {1}},
      {"more present than declared", 1, {area, bare}, {1}},
      {"none declared", 0, {area}, {}},
      {"negative count", -1, {area}, {}},
  };
  // The areas handled are the lesser of the declared and the present ones, so neither a count that
  // is too high nor a negative one reads outside the array.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    CadTypes::TRACKStype tracks{{"LD254", 254000}};
    track_table table(tracks);
    CadTypes::routnettype route;
    route.routs.push_back({"LD254", 254000, 1, {}});  // a connection's run stays first
    add_area_routs("GND", c.nareas, c.areas, table, route);
    ASSERT_EQ(route.routs.size(), 1 + c.layers.size());
    for (std::size_t i = 0; i < c.layers.size(); ++i) {
      const CadTypes::rout& r = route.routs[i + 1];
      EXPECT_EQ(r.track, "LD10");
      EXPECT_EQ(r.width, 10000);
      EXPECT_EQ(r.layer, c.layers[i]);
      // Indexing the areas by run number works only because no case has an area left out ahead of
      // one that makes a run.
      EXPECT_EQ(r.geometry, contours_to_geometry(c.areas[i].corners));
    }
    // The LD10 track is added as soon as the declared count is positive, even if no area then
    // makes a run.
    EXPECT_EQ(dump_tracks(tracks), c.nareas > 0 ? "LD254=254000 LD10=10000 " : "LD254=254000 ");
    // Unlike the track, the route name is set only when a run is made.
    EXPECT_EQ(route.name, c.layers.empty() ? "" : "GND");
  }
  EXPECT_EQ(contours_to_geometry(area.corners).size(), 7u);  // both contours in one run
}

TEST(ConvertNets, SignalsAndRoutesPerNet) {
  FPCBTypes::designtype design;
  design.nets.resize(2);
  FPCBTypes::nettype& gnd = design.nets[0];
  gnd.name = "GND";
  // The second pin has part index -1 and still becomes a node, since nodes carry the reference and
  // pin texts.
  gnd.pins = {{0, "U1", "7"}, {-1, "X9", "GND_TAB"}};  // X9 names no part
  gnd.connects = {connection({{12, 254000}}, 2)};
  gnd.nareas = 1;
  gnd.areas.resize(1);
  gnd.areas[0].layer = 13;
  design.nets[1].name = "EMPTY";

  CadTypes::GencadType gencad;
  std::ostringstream out;
  progress::stream_sink console(out);
  convert_nets(design, gencad, console);

  EXPECT_EQ(out.str(), ">converting nets... done.\n");
  ASSERT_EQ(gencad.signals.size(), 2u);
  EXPECT_EQ(gencad.signals[0].name, "GND");
  ASSERT_EQ(gencad.signals[0].nodes.size(), 2u);
  EXPECT_EQ(gencad.signals[0].nodes[1].component, "X9");
  EXPECT_EQ(gencad.signals[0].nodes[1].pin, "GND_TAB");
  EXPECT_EQ(gencad.signals[1].name, "EMPTY");
  EXPECT_TRUE(gencad.signals[1].nodes.empty());

  ASSERT_EQ(gencad.routes.size(), 2u);
  EXPECT_EQ(gencad.routes[0].name, "GND");
  // The area's run follows the connection's. It is made even though the area has no corners,
  // because layer 13 maps to 2; only its geometry is empty.
  EXPECT_EQ(dump_runs(gencad.routes[0]), "LD254 254000 1: 0,0>1,-1\nLD10 10000 2:\n");
  // A net without copper still gets a route, which keeps routes and nets at the same index.
  EXPECT_TRUE(gencad.routes[1].routs.empty());
  EXPECT_TRUE(gencad.routes[1].vias.empty());
  EXPECT_EQ(dump_tracks(gencad.tracks), "LD254=254000 LD10=10000 ");
}

// Copper on a layer without a GenCAD layer is left out, in either dialect (the reader names it in
// the report). A segment left out leaves a gap in its run, as a segment of width 0 does.
TEST(ConvertNets, LayerlessCopperLeftOut) {
  for (const auto format : {FPCBTypes::dialect::freepcb1, FPCBTypes::dialect::freepcb2}) {
    SCOPED_TRACE(static_cast<int>(format));
    FPCBTypes::designtype design;
    design.options.format = format;
    FPCBTypes::nettype& net = design.nets.emplace_back();
    net.name = "N";
    // The middle segment is on layer -1, so the run goes from 0,0>1,-1 straight on to 2,-2>3,-3.
    net.connects = {connection({{12, 254000}, {-1, 254000}, {12, 254000}}, 4)};
    net.nareas = 2;
    net.areas.resize(2);
    net.areas[0].layer = 13;
    // Only this area lacks a GenCAD layer; the one before it on layer 13 must still give its LD10
    // run.
    net.areas[1].layer = -1;
    CadTypes::GencadType gencad;
    std::ostringstream out;
    progress::stream_sink console(out);
    convert_nets(design, gencad, console);
    EXPECT_EQ(dump_runs(gencad.routes[0]), "LD254 254000 1: 0,0>1,-1 2,-2>3,-3\nLD10 10000 2:\n");
  }
}

}  // namespace
}  // namespace Marvane
