/*
 * Renders a design, or one of its lists, as plain text with one record to a line and nesting shown
 * by indentation. The public functions start from an empty string and pass it down through the
 * append helpers, which add only at its end, so the order of calls is the order of the text. The
 * whole-design dump uses the same list helpers as the single-list dumps, so a list reads the same
 * in both. Names and other texts are quoted and escaped on the way out, so a line break inside one
 * cannot split a record.
 */
#include "tests/support/dump.hpp"

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "text/control_bytes.hpp"
#include "text/numbers.hpp"

namespace FpcbIO {
namespace {

using field = std::pair<std::string_view, std::int64_t>;

// Appends one record line: `depth` levels of indentation, the record's kind, an optional quoted
// name, then "name=value" for each number.
void append_record(std::string& out, int depth, std::string_view kind,
                   std::initializer_list<field> numbers, const std::string* name = nullptr) {
  // Two spaces a level, so depth 3 indents by six. The depth must not be negative: the cast would
  // turn it into a huge length.
  out.append(static_cast<std::size_t>(2 * depth), ' ');
  out += kind;
  // Null and empty differ: a null name writes nothing, while a pointer to an empty string writes a
  // pair of quotes.
  if (name != nullptr) {
    out += ' ';
    out += quoted_text(*name);
  }
  for (const auto& [label, value] : numbers) {
    out += ' ';
    out += label;
    out += '=';
    textstr::append_int(out, value);
  }
  out += '\n';
}

// The heading of a list: its name and how many entries follow.
void append_count(std::string& out, int depth, std::string_view kind, std::size_t count) {
  append_record(out, depth, kind, {{"count", static_cast<std::int64_t>(count)}});
}

// The depth is fixed at 3 because a pad line sits one level below its pin, which is written at
// depth 2.
void append_pad(std::string& out, std::string_view kind, const FPCBTypes::padtype& pad) {
  append_record(out, 3, kind,
                {{"shape", pad.shape},
                 {"width", pad.width},
                 {"len1", pad.len1},
                 {"len2", pad.len2},
                 {"radius", pad.radius}});
}

void append_area(std::string& out, int depth, std::string_view kind,
                 const FPCBTypes::areatype& area) {
  // A zero contour is left off the line, so an area line without that label means zero. The list
  // of numbers is fixed where it is written, hence two whole calls instead of one optional entry.
  if (area.contour != 0) {
    append_record(out, depth, kind,
                  {{"ncorners", area.ncorners},
                   {"layer", area.layer},
                   {"hatch", area.hatch},
                   {"contour", area.contour}});
  } else {
    append_record(out, depth, kind,
                  {{"ncorners", area.ncorners}, {"layer", area.layer}, {"hatch", area.hatch}});
  }
  // The corner lines follow the container, not the ncorners field printed above, so a disagreement
  // between the two shows in the text.
  for (const auto& c : area.corners) {
    append_record(out, depth + 1, "corner",
                  {{"x", c.x}, {"y", c.y}, {"style", c.style}, {"end_contour", c.end_contour}});
  }
}

void append_footprints(std::string& out, const FPCBTypes::footprintsarray& footprints) {
  append_count(out, 0, "footprints", footprints.size());
  for (const auto& f : footprints) {
    append_record(out, 1, "footprint",
                  {{"sel_rect_x1", f.sel_rect_x1},
                   {"sel_rect_y1", f.sel_rect_y1},
                   {"sel_rect_x2", f.sel_rect_x2},
                   {"sel_rect_y2", f.sel_rect_y2},
                   {"ref_text_height", f.ref_text_height},
                   {"ref_text_x", f.ref_text_x},
                   {"ref_text_y", f.ref_text_y},
                   {"ref_text_angle", f.ref_text_angle},
                   {"ref_text_width", f.ref_text_width},
                   {"n_pins", f.n_pins}},
                  &f.name);
    // A footprint without a package gets no package line, unlike a part, whose package line is
    // written even when empty.
    if (!f.package.empty()) append_record(out, 2, "package", {}, &f.package);
    for (const auto& s : f.strokes) {
      append_record(out, 2, "stroke",
                    {{"width", s.width},
                     {"x1", s.x1},
                     {"y1", s.y1},
                     {"x2", s.x2},
                     {"y2", s.y2},
                     {"style", s.style}});
    }
    for (const auto& p : f.pins) {
      append_record(out, 2, "pin", {{"hole", p.hole}, {"x", p.x}, {"y", p.y}, {"angle", p.angle}},
                    &p.name);
      append_pad(out, "top_pad", p.top_pad);
      append_pad(out, "inner_pad", p.inner_pad);
      append_pad(out, "bottom_pad", p.bottom_pad);
    }
  }
}

void append_board_outlines(std::string& out, const FPCBTypes::area_array& outlines) {
  append_count(out, 0, "board_outlines", outlines.size());
  for (const auto& o : outlines) append_area(out, 1, "outline", o);
}

void append_parts(std::string& out, const FPCBTypes::partsarray& parts) {
  append_count(out, 0, "parts", parts.size());
  for (const auto& p : parts) {
    append_record(out, 1, "part", {{"side", p.side}, {"x", p.x}, {"y", p.y}, {"angle", p.angle}},
                  &p.ref);
    // A record line has room for one quoted name, taken here by the reference, so the other three
    // texts each get a line of their own one level deeper.
    append_record(out, 2, "package", {}, &p.package);
    append_record(out, 2, "value", {}, &p.value);
    append_record(out, 2, "shape", {}, &p.shape);
  }
}

void append_nets(std::string& out, const FPCBTypes::netsarray& nets) {
  append_count(out, 0, "nets", nets.size());
  for (const auto& n : nets) {
    // npins, nconnects and nareas are the numbers stored in the net; the lines below come from the
    // containers themselves.
    append_record(out, 1, "net",
                  {{"npins", n.npins},
                   {"nconnects", n.nconnects},
                   {"nareas", n.nareas},
                   {"width", n.width},
                   {"via_width", n.via_width},
                   {"via_hole", n.via_hole},
                   {"visible", n.visible}},
                  &n.name);
    for (const auto& p : n.pins) {
      // append_record takes a pointer to a std::string, so both texts are held in locals that last
      // through the calls.
      const std::string ref = p.ref.str(), pin_name = p.pin_name.str();
      append_record(out, 2, "pin", {{"part_index", p.part_index}}, &ref);
      append_record(out, 3, "pin_name", {}, &pin_name);
    }
    for (const auto& c : n.connects) {
      append_record(out, 2, "connect",
                    {{"start_pin", c.start_pin},
                     {"end_pin", c.end_pin},
                     {"nsegs", c.nsegs},
                     {"locked", c.locked}});
      // All vertices come first, then all segments; the two are not interleaved along the
      // connection.
      for (const auto& v : c.vertices) {
        append_record(out, 3, "vtx",
                      {{"x", v.x},
                       {"y", v.y},
                       {"pad_layer", v.pad_layer},
                       {"force_via", v.force_via},
                       {"via_width", v.via_width},
                       {"via_hole", v.via_hole},
                       {"tee_id", v.tee_id}});
      }
      for (const auto& s : c.segments) {
        append_record(out, 3, "seg", {{"layer", s.layer}, {"width", s.width}});
      }
    }
    for (const auto& a : n.areas) append_area(out, 2, "area", a);
  }
}

}  // namespace

// Wraps the text in quotes and escapes what would make it ambiguous: a, tab, b comes out as
// "a\tb", with a backslash and a t in place of the tab.
std::string quoted_text(std::string_view text) {
  static constexpr textstr::named_escape kEscapes[] = {
      {'\\', "\\\\"}, {'"', "\\\""}, {'\r', "\\r"}, {'\n', "\\n"}, {'\t', "\\t"}};
  std::string out = "\"";
  for (const char ch : text) {
    // Plain char may be signed; the cast keeps bytes above 0x7F from reaching the checks below as
    // negative numbers.
    const auto c = static_cast<unsigned char>(ch);
    // Named escapes must be tried before the printable test: the quote and the backslash are
    // printable too, and written bare they could be taken for the closing quote or the start of an
    // escape.
    if (const std::string_view escape = textstr::escape_of(ch, kEscapes); !escape.empty()) {
      out += escape;
    } else if (textstr::is_printable_ascii(c)) {
      out += ch;
    } else {
      // Works byte by byte, so a character of several bytes in UTF-8 becomes several escapes.
      textstr::append_hex_escape(out, c);
    }
  }
  out += '"';
  return out;
}

std::string dump_footprints(const FPCBTypes::footprintsarray& footprints) {
  std::string out;
  append_footprints(out, footprints);
  return out;
}

std::string dump_board_outlines(const FPCBTypes::area_array& outlines) {
  std::string out;
  append_board_outlines(out, outlines);
  return out;
}

std::string dump_parts(const FPCBTypes::partsarray& parts) {
  std::string out;
  append_parts(out, parts);
  return out;
}

std::string dump_nets(const FPCBTypes::netsarray& nets) {
  std::string out;
  append_nets(out, nets);
  return out;
}

// Lists headed by a count show that heading even when empty, while the cut_short, missing_marker,
// missing_end and unread lines appear only when there is something to tell.
std::string dump_design(const FPCBTypes::designtype& design) {
  std::string out;

  append_record(out, 0, "options_text", {}, &design.options_text);
  append_footprints(out, design.footprints);
  append_board_outlines(out, design.board_outlines);
  append_parts(out, design.parts);
  append_nets(out, design.nets);
  append_count(out, 0, "error_log", design.error_log.size());
  for (const auto& e : design.error_log) {
    const std::string text = FPCBTypes::error_text(design, e);
    append_record(out, 1, "error", {{"times", e.times}}, &text);
  }
  append_count(out, 0, "faults", design.faults.size());
  std::size_t quoted = 0;  // the fault texts go with the malformed_numbers faults, in order
  for (const auto& f : design.faults) {
    // The index moves on only when a text is used. With faults malformed, other, malformed and two
    // texts, the first takes text 0, the second none, the third text 1. Once the texts run out,
    // later malformed faults are written without one.
    const bool quotes = f.kind == FPCBTypes::read_fault::what::malformed_numbers &&
                        quoted < design.fault_texts.size();
    // Enumerations are written as their numeric values, so renumbering the enumerators changes the
    // dump.
    append_record(out, 1, "fault",
                  {{"kind", static_cast<std::int64_t>(f.kind)},
                   {"item", static_cast<std::int64_t>(f.item)},
                   {"count", f.count},
                   {"in", static_cast<std::int64_t>(f.subject)}},
                  quotes ? &design.fault_texts[quoted++] : nullptr);
  }
  for (const std::string& finding : design.cut_short)
    append_record(out, 0, "cut_short", {}, &finding);
  append_count(out, 0, "not_carried", design.not_carried.size());
  for (const auto& n : design.not_carried) {
    append_record(
        out, 1, "finding",
        {{"about", static_cast<std::int64_t>(n.subject)}, {"count", n.count}, {"code", n.code}},
        &n.name);
    // A finding's line already carries its name, so the description goes on a line below, copied
    // into a std::string whose address can be passed.
    const std::string what(n.what);
    append_record(out, 2, "what", {}, &what);
  }
  for (const std::string_view marker : design.missing_markers) {
    const std::string text(marker);
    append_record(out, 0, "missing_marker", {}, &text);
  }
  if (design.missing_end) append_record(out, 0, "missing_end", {});
  // One nonzero number is enough to write both: 0 footprints and 2 parts give "unread footprints=0
  // parts=2".
  if (design.unread_footprints + design.unread_parts > 0) {
    append_record(out, 0, "unread",
                  {{"footprints", static_cast<std::int64_t>(design.unread_footprints)},
                   {"parts", static_cast<std::int64_t>(design.unread_parts)}});
  }
  return out;
}

}  // namespace FpcbIO
