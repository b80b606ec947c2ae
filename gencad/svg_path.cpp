/*
 * Turns GenCAD elements into SVG path text and design texts into XML text. A placement becomes an
 * affine map in transform_of; path_builder::add walks a geometry, decides which end of an element
 * to draw from, and hands mapped points to step, arc and circle. These widen the shared bounds and
 * then either append text or, without a text, add to a byte count. Points stay in board nanometres
 * with y up until append_point writes them, so angles, sweeps and bounds are worked out in the
 * board's frame. The measuring branches must count at least what the writing branches append.
 */
#include "gencad/svg_path.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>
#include <utility>

#include "text/code_page.hpp"
#include "text/control_bytes.hpp"

namespace gencad_IO {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMmPerNm = 1e-6;

// Whole quarter turns are exact, so that pads at 90 degrees land on whole nanometres.
void turn(std::int32_t degrees, double& cosine, double& sine) {
  // The second remainder brings negative angles into 0..359: -90 stays -90, then becomes 270, the
  // last quarter, with cosine 0 and sine -1.
  const std::int64_t r = ((static_cast<std::int64_t>(degrees) % 360) + 360) % 360;
  static constexpr std::array<std::array<double, 2>, 4> kQuarters{
      {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
  if (r % 90 == 0) {
    cosine = kQuarters[static_cast<std::size_t>(r / 90)][0];
    sine = kQuarters[static_cast<std::size_t>(r / 90)][1];
    return;
  }
  cosine = std::cos(static_cast<double>(r) * kPi / 180);
  sine = std::sin(static_cast<double>(r) * kPi / 180);
}

constexpr textstr::named_escape kEntities[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};

// The XML text of one character of a text: itself, an entity, or a character reference (the
// replacement character for the controls XML forbids).
std::string_view character_text(char32_t c, std::array<char, 12>& room) {
  if (c < 0x80) {
    const char ch = static_cast<char>(c);
    const std::string_view entity = textstr::escape_of(ch, kEntities);
    if (!entity.empty()) return entity;
    if (textstr::is_printable_ascii(static_cast<unsigned char>(c))) {
      room[0] = ch;
      return {room.data(), 1};
    }
  }
  const auto code = static_cast<unsigned>(c >= 0x80 || c == '\t' ? c : char32_t{0xFFFD});
  room[0] = '&';
  room[1] = '#';
  room[2] = 'x';
  // The range given to to_chars stops one byte short of the room, which keeps a place for the ';'.
  // The longest reference to a Unicode character, "&#x10ffff;", takes 10 of the 12 bytes.
  char* end = std::to_chars(room.data() + 3, room.data() + room.size() - 1, code, 16).ptr;
  *end++ = ';';
  return {room.data(), static_cast<std::size_t>(end - room.data())};
}

}  // namespace

transform transform_of(const placement& where) {
  double cosine = 1, sine = 0;
  turn(where.rotation, cosine, sine);
  const double mx = where.mirror == CadTypes::mirror::mirrory ? -1 : 1;
  const double my = where.mirror == CadTypes::mirror::mirrorx ? -1 : 1;
  // (a, b) is where (1, 0) goes before the move. With mirrory and 90 degrees it is negated to (-1,
  // 0), then turned to (0, -1).
  return {cosine * mx, sine * mx, -sine * my, cosine * my, where.x, where.y};
}

transform operator*(const transform& outer, const transform& inner) {
  // The inner map sends (0, 0) to (e, f), so the outer map of that point is the joint move; the
  // other four numbers are the product of the two linear parts.
  const point origin = outer(point{inner.e, inner.f});
  return {outer.a * inner.a + outer.c * inner.b,
          outer.b * inner.a + outer.d * inner.b,
          outer.a * inner.c + outer.c * inner.d,
          outer.b * inner.c + outer.d * inner.d,
          origin.x,
          origin.y};
}

placement placement_of(std::int32_t x, std::int32_t y, std::int32_t rotation, std::int32_t mirror) {
  return {static_cast<double>(x), static_cast<double>(y), rotation, mirror};
}

point place(const placement& where, point p) {
  return transform_of(where)(p);
}

void append_mm(std::string& out, double nm) {
  std::array<char, 48> buffer{};
  double mm = nm * kMmPerNm;
  if (std::fabs(mm) < 0.00005) mm = 0;  // no "-0"
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), mm, std::chars_format::fixed, 4);
  std::string_view text(buffer.data(), result.ec == std::errc()
                                           ? static_cast<std::size_t>(result.ptr - buffer.data())
                                           : 0);
  // 2540000 nm gives "2.5400", then "2.54"; 10000000 nm gives "10.0000", then "10". The loop halts
  // at the point, so zeros of the whole part stay.
  if (text.find('.') != std::string_view::npos) {
    while (text.back() == '0') text.remove_suffix(1);
    if (text.back() == '.') text.remove_suffix(1);
  }
  out += text.empty() ? std::string_view("0") : text;
}

std::size_t most_mm_bytes(double nm) {
  // 99999960 nm is 99.99996 mm, which to_chars rounds to "100.0000": with the half step added,
  // three digits are counted instead of two.
  double whole = std::fabs(nm * kMmPerNm) + 0.00005;  // rounding may add a digit
  std::size_t digits = 1;
  // The cap on digits ends the loop for an infinite length, which no division brings below 10.
  for (; whole >= 10 && digits < 400; whole /= 10) ++digits;
  return 1 + digits + 5;
}

void append_text(std::string& out, std::string_view text, const textstr::code_page& names) {
  std::array<char, 12> room{};
  const std::string utf8 = names.to_utf8(text);
  for (std::string_view rest = utf8; !rest.empty();) {
    const auto [c, length] = textstr::utf8_character(rest);
    out += character_text(c, room);
    rest.remove_prefix(length);
  }
}

// Builds the text and drops it, so the count is exact, where most_mm_bytes gives an upper bound.
std::size_t text_bytes(std::string_view text, const textstr::code_page& names) {
  std::string out;
  append_text(out, text, names);
  return out.size();
}

bool begins_reversed(const CadTypes::Geoarray& geometry, std::size_t k) {
  if (k + 1 >= geometry.size()) return false;
  const CadTypes::Geotype &g = geometry[k], &next = geometry[k + 1];
  if (next.kind != CadTypes::kLine && next.kind != CadTypes::kArc) return false;
  const auto joins = [&next](std::int32_t x, std::int32_t y) {
    return (next.p1 == x && next.p2 == y) || (next.p3 == x && next.p4 == y);
  };
  // A line (0, 0) to (10, 0) followed by one from (0, 0) to (0, 5) is reversed: drawn from (10,
  // 0), it ends where the next begins. When both ends join, the element keeps its own direction.
  return !joins(g.p3, g.p4) && joins(g.p1, g.p2);
}

void path_builder::add(const CadTypes::Geoarray& geometry, const transform& t, double margin) {
  // A contour's elements may each run either way (an arc always runs counter-clockwise, so a
  // clockwise contour holds its arcs end first): an element that ends where the pen is is drawn
  // from its end, and so is one that begins a contour the next element joins at its start. A
  // contour that comes back to where it began is closed.
  bool joined = false;
  std::int32_t pen_x = 0, pen_y = 0, start_x = 0, start_y = 0;
  for (std::size_t k = 0; k < geometry.size(); ++k) {
    const CadTypes::Geotype& g = geometry[k];
    const bool linked = g.kind == CadTypes::kLine || g.kind == CadTypes::kArc;
    // Ends are compared as the geometry's integers, before the map is applied, so rounding in a
    // turned placement cannot break a joint.
    const bool starts_at_pen = joined && g.p1 == pen_x && g.p2 == pen_y;
    bool reversed = joined && !starts_at_pen && g.p3 == pen_x && g.p4 == pen_y;
    if (linked && !starts_at_pen && !reversed) {
      // No end lies at the pen, so a new contour begins here. Its start is kept unmapped for the
      // closing test below.
      reversed = begins_reversed(geometry, k);
      start_x = reversed ? g.p3 : g.p1;
      start_y = reversed ? g.p4 : g.p2;
      move(t(start_x, start_y), margin);
    }
    // After a circle or a rectangle nothing is joined, so the pen set from their sizes is not
    // looked at.
    joined = linked;
    pen_x = reversed ? g.p1 : g.p3;
    pen_y = reversed ? g.p2 : g.p4;
    switch (g.kind) {
      case CadTypes::kLine:
        line(t(pen_x, pen_y), margin);
        break;
      case CadTypes::kArc:
        arc(g, t, margin, reversed);
        break;
      case CadTypes::kCircle:
        // The radius is taken over unmapped because the maps of transform_of turn, mirror and move
        // but do not scale.
        circle(t(g.p1, g.p2), std::fabs(static_cast<double>(g.p3)), margin);
        break;
      case CadTypes::kRectangle: {
        // As doubles, x + w and y + h cannot overflow 32 bits. Mapping each corner keeps the
        // rectangle right under turns that are not quarters.
        const double x = g.p1, y = g.p2, w = g.p3, h = g.p4;
        move(t(point{x, y}), margin);
        line(t(point{x + w, y}), margin);
        line(t(point{x + w, y + h}), margin);
        line(t(point{x, y + h}), margin);
        close();
        break;
      }
      default:
        break;
    }
    // Lines (0, 0)-(10, 0), (10, 10)-(10, 0), (10, 10)-(0, 0) close here: the second runs
    // reversed, and the third brings the pen back to (0, 0). Clearing `joined` makes the next
    // element start with a move.
    if (linked && pen_x == start_x && pen_y == start_y) {
      close();
      joined = false;
    }
  }
}

void path_builder::step(char command, point p, double margin) {
  bounds_.add(p, margin);
  if (out_ == nullptr) {
    most_ += 1 + most_point_bytes(p);
    return;
  }
  *out_ += command;
  append_point(p);
}

void path_builder::close() {
  if (out_ == nullptr) {
    ++most_;
    return;
  }
  *out_ += 'Z';
}

std::size_t path_builder::most_point_bytes(point p) {
  return most_mm_bytes(p.x) + 1 + most_mm_bytes(p.y);
}

void path_builder::append_point(point p) {
  append_mm(*out_, p.x);
  *out_ += ' ';
  append_mm(*out_, -p.y);
}

void path_builder::arc_to(double radius, bool large, bool counter_clockwise, point end) {
  if (out_ == nullptr) {
    // The 9 bytes are the 'A', the blank between the radii, five for the rotation and large flag,
    // and two for the sweep flag. They must follow any change to the text below.
    most_ += 9 + 2 * most_mm_bytes(radius) + most_point_bytes(end);
    return;
  }
  *out_ += 'A';
  append_mm(*out_, radius);
  *out_ += ' ';
  append_mm(*out_, radius);
  // SVG's positive sweep runs from +x towards its +y, which is the board's -y: clockwise.
  *out_ += large ? " 0 1 " : " 0 0 ";
  *out_ += counter_clockwise ? "0 " : "1 ";
  append_point(end);
}

void path_builder::arc(const CadTypes::Geotype& g, const transform& t, double margin,
                       bool reversed) {
  point start = t(g.p1, g.p2), end = t(g.p3, g.p4);
  const point centre = t(g.p5, g.p6);
  if (reversed) std::swap(start, end);
  const double radius = std::hypot(start.x - centre.x, start.y - centre.y);
  if (radius == 0) {
    line(end, margin);
    return;
  }
  // The whole circle is added, not just the arc's part of it, so the bounds can be larger than
  // what is drawn; arc_to adds nothing to them itself.
  bounds_.add(centre, radius + margin);
  // Mirroring and reversing each flip the direction, so both together give counter-clockwise
  // again.
  const bool counter_clockwise = t.reverses() == reversed;
  if (g.p1 == g.p3 && g.p2 == g.p4) {  // start and end in one point: the whole circle
    // SVG draws nothing for an arc that ends where it starts, hence two halves by way of the
    // opposite point.
    arc_to(radius, false, counter_clockwise, {2 * centre.x - start.x, 2 * centre.y - start.y});
    arc_to(radius, false, counter_clockwise, start);
    return;
  }
  const double from = std::atan2(start.y - centre.y, start.x - centre.x);
  const double to = std::atan2(end.y - centre.y, end.x - centre.x);
  // Angles from atan2 jump at 180 degrees: counter-clockwise from 170 to -170 gives -340, and a
  // full turn more makes it 20, a small arc.
  double sweep = counter_clockwise ? to - from : from - to;
  if (sweep < 0) sweep += 2 * kPi;
  arc_to(radius, sweep > kPi, counter_clockwise, end);
}

void path_builder::circle(point centre, double radius, double margin) {
  // A circle without a radius leaves both the text and the bounds as they were.
  if (radius == 0) return;
  const point right{centre.x + radius, centre.y}, left{centre.x - radius, centre.y};
  move(right, margin);
  arc_to(radius, false, true, left);
  arc_to(radius, false, true, right);
  close();
  bounds_.add(centre, radius + margin);
}

}  // namespace gencad_IO
