// The $PADS and $PADSTACKS sections.
#include "gencad/read_context.hpp"

namespace gencad_IO::reading {

void read_pads(context& c, const parsed_line& l, const text_line& t) {
  if (l.form->word == keyword::pad) {
    c.pads = context::pads_record::pad;
    // The record is made even from an incomplete PAD line, so that the lines after it have a pad
    // to go to and are not attached to the one before. Its line number is likewise added in either
    // case.
    CadTypes::PADtype& pad = c.design.pads.emplace_back();
    storage::attach(c.where(), pad.geometry, pad.attributes);
    if (l.complete) {
      pad.name = field_text(l[0]);
      pad.shape = l[1].code;
      pad.drill = c.whole(l[2], l.number);
    }
    c.lines.pads.push_back(l.number);
    return;
  }
  // Only a PAD line sets this state, right after adding its record, so past this test back() has a
  // pad to return.
  if (c.pads != context::pads_record::pad) {
    c.no_record(l, "PAD", section::pads, t);
    return;
  }
  CadTypes::PADtype& pad = c.design.pads.back();
  if (c.geometry(l, pad.geometry)) return;
  if (l.form->word == keyword::attribute) {
    pad.attributes.push_back(text_after_keyword(t));
    return;
  }
  c.keep(section::pads, t);
}

void read_padstacks(context& c, const parsed_line& l, const text_line& t) {
  switch (l.form->word) {
    case keyword::padstack: {
      c.pads = context::pads_record::padstack;
      CadTypes::PADstacktype& stack = c.design.padstacks.emplace_back();
      storage::attach(c.where(), stack.pads);
      if (l.complete) {
        stack.name = field_text(l[0]);
        stack.drill = c.length(l[1], l.number);
      }
      c.lines.padstacks.push_back(l.number);
      return;
    }
    case keyword::pad:
      // Without an open padstack the line leaves the switch and ends in no_record below.
      if (c.pads != context::pads_record::padstack) break;
      if (!l.complete) return;
      c.design.padstacks.back().pads.push_back(
          {field_text(l[0]), l[1].code, c.whole(l[2], l.number), l[3].code});
      // One flat array serves the pads of all padstacks: with stacks of 2 and 3 pads, index 2 is
      // the first pad of the second stack. An incomplete line must therefore add to neither array.
      c.lines.padstack_pads.push_back(l.number);
      return;
    default:
      // A padstack's attributes have no place in the design.
      if (c.pads == context::pads_record::padstack) return c.keep(section::padstacks, t);
      break;
  }
  c.no_record(l, "PADSTACK", section::padstacks, t);
}

}  // namespace gencad_IO::reading
