// The $SHAPES section.
#include "gencad/read_context.hpp"

namespace gencad_IO::reading {

void read_shapes(context& c, const parsed_line& l, const text_line& t) {
  const keyword word = l.form->word;
  if (word == keyword::shape) {
    CadTypes::SHAPEtype& shape = c.design.shapes.emplace_back();
    storage::attach(c.where(), shape.attributes, shape.geometry, shape.fids, shape.pins,
                    shape.artworks);
    if (l.complete) shape.name = field_text(l[0]);
    c.lines.shapes.push_back(l.number);
    c.shape.open = true;
    // Each shape starts afresh: its outline and its own attributes are expected before its first
    // pin, fiducial or artwork.
    c.shape.pins_begun = false;
    return;
  }
  if (!c.shape.open) {
    c.no_record(l, "SHAPE", section::shapes, t);
    return;
  }
  CadTypes::SHAPEtype& shape = c.design.shapes.back();
  const bool outline = word == keyword::line || word == keyword::arc || word == keyword::circle ||
                       word == keyword::rectangle || word == keyword::height ||
                       word == keyword::fiducial;
  // The order is only reported; the line is still read into the shape below.
  if (outline && c.shape.pins_begun) {
    c.findings.add(check_kind::geometry_after_pin, l.number, {keyword_name(word), shape.name});
  }
  if (c.geometry(l, shape.geometry)) return;
  switch (word) {
    case keyword::pin:
    case keyword::fid:
      // Set before the test for completeness, so that attributes after an incomplete PIN or FID
      // line are still taken as that record's and not as the shape's.
      c.shape.pins_begun = true;
      if (!l.complete) return;
      if (word == keyword::pin) {
        shape.pins.push_back(c.pin(l));
        c.lines.shape_pins.push_back(l.number);
      } else {
        shape.fids.push_back(c.pin(l));
        c.lines.shape_fids.push_back(l.number);
      }
      return;
    case keyword::artwork:
      // A placed artwork ends the shape's own part just as a pin does, since attributes may follow
      // it too.
      c.shape.pins_begun = true;
      if (!l.complete) return;
      shape.artworks.push_back(c.placed_artwork(l));
      c.lines.shape_artworks.push_back(l.number);
      return;
    case keyword::insert:
    case keyword::height: {
      // What counts as given is the value held, not the line met: after an incomplete INSERT or a
      // HEIGHT of 0 the next such line is still read, without a finding. Once a value is held, the
      // first one stays.
      const bool given = word == keyword::insert ? !shape.insert.empty() : shape.height > 0;
      if (given) {
        c.findings.add(check_kind::repeated_line, l.number, {keyword_name(word), shape.name});
      } else if (word == keyword::insert && l.complete) {
        shape.insert = l[0].text;
      } else if (word == keyword::height && l.count == 1) {
        // Read also in the writer's form with MM, which the finding on the line names.
        shape.height = l[0].code == 1 ? c.millimetres(l[0], l.number) : c.length(l[0], l.number);
      }
      return;
    }
    case keyword::attribute:
      // Those of a pin, fiducial or placed artwork have no place in the design.
      if (c.shape.pins_begun) break;
      shape.attributes.push_back(text_after_keyword(t));
      return;
    default:
      break;
  }
  // Reached by the attributes that follow a pin, fiducial or artwork, and by lines of keywords
  // without a case above that the geometry did not take.
  c.keep(section::shapes, t);
}

}  // namespace gencad_IO::reading
