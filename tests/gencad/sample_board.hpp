// A small board for the drawing tests, in millimetres (written as nanometres): a 40 x 30 outline
// with one rounded corner, a two-pin SMD part placed on top at 0 and 90 degrees (U1, U2) and on
// the bottom at 0 and 90 degrees (U3, U4), a through-hole part J1, a track with an arc and a via
// from U1 pin 2 down to U3 pin 2, and a copper-area outline on the bottom.
//
// The SMD pad is the rectangle rect1524x2032_0: 1.524 high and 2.032 long, reaching from its pin
// towards +x, so its placement shows every turn and mirror. Pin 1 of SMD2 is at (-2, 0), pin 2
// at (2, 0); the centre of pin 1's pad in the shape is (-0.984, 0).
#pragma once

#include <cstdint>
#include <string>

#include "gencad/CadTypes.hpp"

namespace sample {

inline constexpr std::int32_t mm(double v) {
  return static_cast<std::int32_t>(v * 1e6 + (v < 0 ? -0.5 : 0.5));
}

inline CadTypes::Geotype line(double x1, double y1, double x2, double y2) {
  return {CadTypes::kLine, mm(x1), mm(y1), mm(x2), mm(y2), 0, 0};
}
inline CadTypes::Geotype arc(double x1, double y1, double x2, double y2, double cx, double cy) {
  return {CadTypes::kArc, mm(x1), mm(y1), mm(x2), mm(y2), mm(cx), mm(cy)};
}

inline CadTypes::pintype pin(const char* name, const char* padstack, double x, double y) {
  CadTypes::pintype p;
  p.name = name;
  p.padstack = padstack;
  p.x = mm(x);
  p.y = mm(y);
  p.layer = CadTypes::layer::top;
  return p;
}

inline CadTypes::COMPONENTtype component(const char* name, const char* shape, double x, double y,
                                         std::int32_t rotation, std::int32_t mirror,
                                         std::int32_t flip) {
  CadTypes::COMPONENTtype c;
  c.name = name;
  c.shape = shape;
  c.x = mm(x);
  c.y = mm(y);
  c.layer = flip ? CadTypes::layer::bottom : CadTypes::layer::top;
  c.rotation = rotation;
  c.mirror = mirror;
  c.flip = flip;
  return c;
}

inline CadTypes::GencadType board() {
  using namespace CadTypes;
  GencadType g;
  g.header.drawing = "sample.fpc";
  g.board.outline = {line(0, 0, 40, 0), line(40, 0, 40, 25), arc(40, 25, 35, 30, 35, 25),
                     line(35, 30, 0, 30), line(0, 30, 0, 0)};
  g.tracks = {{"LD254", 254000}, {"LD10", 10000}};

  PADtype rect;
  rect.name = "rect1524x2032_0";
  rect.shape = padshape::rectangular;
  rect.geometry = {{kRectangle, 0, mm(-0.762), mm(2.032), mm(1.524), 0, 0}};
  PADtype round;
  round.name = "r1524";
  round.shape = padshape::round;
  round.geometry = {{kCircle, 0, 0, mm(0.762), 0, 0, 0}};
  g.pads = {rect, round};

  g.padstacks = {
      {"padstack0", 0, {{"rect1524x2032_0", layer::top, 0, 0}}},
      {"padstack1", mm(0.8), {{"r1524", layer::top, 0, 0}, {"r1524", layer::bottom, 0, 0}}},
  };

  SHAPEtype smd;
  smd.name = "SMD2";
  // A box with a half-round notch at its left end, so that mirroring shows in the outline.
  smd.geometry = {
      line(-3, -1, 4, -1),           line(4, -1, 4, 1),     line(4, 1, -3, 1), line(-3, 1, -3, 0.5),
      arc(-3, 0.5, -3, -0.5, -3, 0), line(-3, -0.5, -3, -1)};
  smd.pins = {pin("1", "padstack0", -2, 0), pin("2", "padstack0", 2, 0)};
  SHAPEtype th;
  th.name = "TH2";
  th.geometry = {{kCircle, 0, 0, mm(2.5), 0, 0, 0}};
  th.pins = {pin("1", "padstack1", 0, 0), pin("2", "padstack1", 2.54, 0)};
  g.shapes = {smd, th};

  g.components = {
      component("U1", "SMD2", 10, 10, 0, mirror::none, flip::none),
      component("U2", "SMD2", 10, 20, 90, mirror::none, flip::none),
      component("U3", "SMD2", 30, 10, 0, mirror::mirrory, flip::flipped),
      component("U4", "SMD2", 30, 20, 90, mirror::mirrorx, flip::flipped),
      component("J1", "TH2", 20, 5, 0, mirror::none, flip::none),
  };

  routnettype n1;
  n1.name = "N1";
  n1.routs.push_back({"LD254",
                      254000,
                      layer::top,
                      {line(12, 10, 16, 10), arc(16, 10, 18, 12, 16, 12), line(18, 12, 18, 14)}});
  n1.routs.push_back(
      {"LD254", 254000, layer::bottom, {line(18, 14, 28, 14), line(28, 14, 28, 10)}});
  n1.vias.push_back({"padstack1", mm(18), mm(14), layer::all, mm(0.8), "via1"});
  routnettype gnd;
  gnd.name = "GND";
  gnd.routs.push_back(
      {"LD10",
       10000,
       layer::bottom,
       {line(1, 1, 39, 1), line(39, 1, 39, 4), line(39, 4, 1, 4), line(1, 4, 1, 1)}});
  g.routes = {n1, gnd};
  return g;
}

// A board alone, run clockwise as FreePCB 2 boards are, so that its rounded corner's arc (always
// counter-clockwise) stands end first, with a square cut-out at (5, 20) to (8, 23) whose last
// side is left out.
inline CadTypes::GencadType clockwise_board() {
  CadTypes::GencadType g;
  g.board.outline = {line(0, 0, 0, 30), line(0, 30, 35, 30), arc(40, 25, 35, 30, 35, 25),
                     line(40, 25, 40, 0), line(0, 0, 40, 0)};
  CadTypes::Cutouttype cutout;
  cutout.geometry = {line(5, 20, 5, 23), line(5, 23, 8, 23), line(8, 23, 8, 20)};
  g.board.cutouts.push_back(cutout);
  return g;
}

}  // namespace sample
