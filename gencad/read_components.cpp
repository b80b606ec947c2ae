// The $COMPONENTS and $DEVICES sections.
#include <utility>

#include "gencad/read_context.hpp"

namespace gencad_IO::reading {

namespace {

// The lines every component needs, with the bit that marks each as met.
struct needed_line {
  keyword word;
  unsigned bit;
};
constexpr needed_line kNeeded[] = {{keyword::device, component_line::device},
                                   {keyword::place, component_line::place},
                                   {keyword::layer, component_line::layer},
                                   {keyword::rotation, component_line::rotation},
                                   {keyword::shape, component_line::shape}};

// Zero says that the keyword isn't one of the needed ones, so read_components doesn't refuse it
// when it comes again: ARTWORK, FID and ATTRIBUTE may repeat.
unsigned bit_of(keyword word) {
  for (const needed_line& n : kNeeded) {
    if (n.word == word) return n.bit;
  }
  return 0;
}

// Notes a line given again for the component or device `name`; true when it was.
bool repeated(context& c, const parsed_line& l, bool given, std::string_view name) {
  // `given` is the caller's own sign, a bit already set or a value already filled; a true answer
  // tells it to leave the first value alone.
  if (given)
    c.findings.add(check_kind::repeated_line, l.number, {keyword_name(l.form->word), name});
  return given;
}

}  // namespace

// Runs when the next COMPONENT begins and when the section ends; clearing `open` makes a second
// call do nothing. The checks wait until here because a component's lines may come in any order.
void end_component(context& c) {
  if (!c.component.open) return;
  c.component.open = false;
  const CadTypes::COMPONENTtype& component = c.design.components.back();
  const unsigned seen = c.component.seen;
  for (const needed_line& n : kNeeded) {
    if ((seen & n.bit) != 0) continue;
    if (n.word == keyword::rotation) {
      c.findings.add(check_kind::missing_rotation, c.component.line, {component.name});
    } else {
      c.findings.add(check_kind::missing_component_line, c.component.line,
                     {component.name, keyword_name(n.word)});
    }
  }
  // Side and flip are compared only when both lines came, since otherwise a default would be
  // judged. The mask is 4 | 16 = 20: a component with LAYER but no SHAPE has only the 4 and is
  // passed over. BOTTOM goes with a flip and any other side without one, so BOTTOM with 0 gives a
  // finding.
  const unsigned sides = component_line::layer | component_line::shape;
  const bool bottom = component.layer == CadTypes::layer::bottom;
  if ((seen & sides) == sides && bottom != (component.flip == CadTypes::flip::flipped)) {
    c.findings.add(check_kind::flip_side, c.component.line,
                   {component.name, bottom ? "BOTTOM" : "TOP",
                    component.flip == CadTypes::flip::flipped ? "FLIP" : "0"});
  }
}

void read_components(context& c, const parsed_line& l, const text_line& t) {
  const keyword word = l.form->word;
  if (word == keyword::component) {
    end_component(c);
    CadTypes::COMPONENTtype& component = c.design.components.emplace_back();
    storage::attach(c.where(), component.artworks, component.fids, component.attributes);
    if (l.complete) component.name = field_text(l[0]);
    c.lines.components.push_back(l.number);
    // The shape and device lists start with the COMPONENT line's number, so that they stay in step
    // with `components` and have a line to point to even if no SHAPE or DEVICE follows. Those
    // lines overwrite the entry.
    c.lines.component_shapes.push_back(l.number);
    c.lines.component_devices.push_back(l.number);
    c.component = {true, 0, false, l.number};
    return;
  }
  if (!c.component.open) {
    c.no_record(l, "COMPONENT", section::components, t);
    return;
  }
  CadTypes::COMPONENTtype& component = c.design.components.back();
  const unsigned bit = bit_of(word);
  if (bit != 0) {
    // The first line of a kind wins. The bit is set before completeness is tested, so an
    // incomplete line counts as met and end_component doesn't report it missing as well.
    if (repeated(c, l, (c.component.seen & bit) != 0, component.name)) return;
    c.component.seen |= bit;
    if (!l.complete) return;
  }
  switch (word) {
    case keyword::device:
      component.device = field_text(l[0]);
      c.lines.component_devices.back() = l.number;
      return;
    case keyword::place:
      component.x = c.length(l[0], l.number);
      component.y = c.length(l[1], l.number);
      return;
    case keyword::layer:
      component.layer = l[0].code;
      if (l[0].code != CadTypes::layer::top && l[0].code != CadTypes::layer::bottom) {
        c.findings.add(check_kind::bad_word, l.number, {l[0].text, "side (TOP or BOTTOM)"});
      }
      return;
    case keyword::rotation:
      component.rotation = c.whole(l[0], l.number);
      return;
    case keyword::shape:
      component.shape = field_text(l[0]);
      component.mirror = l[1].code;
      component.flip = l[2].code;
      c.lines.component_shapes.back() = l.number;
      return;
    case keyword::artwork:
      // Set before the tests below, so that ATTRIBUTE lines after an ARTWORK that is itself kept
      // aren't taken for the component's own.
      c.component.sub_record = true;
      // The design holds no flip for a placed artwork: a flipped one is kept as it stands.
      if (!l.complete || l[5].code != CadTypes::flip::none) break;
      component.artworks.push_back(c.placed_artwork(l));
      c.lines.component_artworks.push_back(l.number);
      return;
    case keyword::fid:
      c.component.sub_record = true;
      c.findings.add(check_kind::component_fid, l.number);
      // A complete line may end before the eighth field, hence the count before `l[7]`. A flipped
      // fiducial is kept as text, like a flipped artwork.
      if (!l.complete || (l.count > 7 && l[7].code != CadTypes::flip::none)) break;
      component.fids.push_back(c.pin(l));
      return;
    case keyword::attribute:
      // Those of a placed artwork or fiducial have no place in the design.
      if (c.component.sub_record) break;
      component.attributes.push_back(text_after_keyword(t));
      return;
    default:
      break;
  }
  c.keep(section::components, t);
}

void read_devices(context& c, const parsed_line& l, const text_line& t) {
  const keyword word = l.form->word;
  if (word == keyword::device) {
    CadTypes::DEVICEtype& device = c.design.devices.emplace_back();
    storage::attach(c.where(), device.pininfo);
    if (l.complete) device.name = field_text(l[0]);
    c.lines.devices.push_back(l.number);
    c.device.open = true;
    // The map holds indexes into the open device's `pininfo`. Left over from the last device, a
    // pin of the same name would point to a wrong place in the new array.
    c.device.pins.clear();
    return;
  }
  if (!c.device.open) {
    c.no_record(l, "DEVICE", section::devices, t);
    return;
  }
  CadTypes::DEVICEtype& device = c.design.devices.back();
  textstr::short_text* text = nullptr;
  switch (word) {
    case keyword::part:
      text = &device.part;
      break;
    case keyword::type:
      text = &device.type;
      break;
    case keyword::value:
      text = &device.value;
      break;
    case keyword::style:
      text = &device.style;
      break;
    case keyword::ntol:
      text = &device.ntol;
      break;
    case keyword::ptol:
      text = &device.ptol;
      break;
    case keyword::volts:
      text = &device.volts;
      break;
    case keyword::desc:
      text = &device.desc;
      break;
    case keyword::package:
      text = &device.package;
      break;
    case keyword::pincount:
      c.findings.add(check_kind::pincount, l.number);
      // A count of zero reads as not given yet.
      if (!repeated(c, l, device.pincount != 0, device.name) && l.complete) {
        device.pincount = c.whole(l[0], l.number);
      }
      return;
    case keyword::pindesc:
    case keyword::pinfunct: {
      if (!l.complete) return;
      // The size before adding is the index a new pin will have: with two pins held, a third gets
      // 2 and push_back puts it there. PINDESC and PINFUNCT of one pin thus fill the same entry,
      // in either order.
      const auto [at, added] = c.device.pins.try_emplace(field_text(l[0]), device.pininfo.size());
      if (added) device.pininfo.push_back({at->first, {}, {}});
      CadTypes::pininfotype& info = device.pininfo[at->second];
      std::string& value = word == keyword::pindesc ? info.desc : info.funct;
      if (!repeated(c, l, !value.empty(), device.name)) value = field_text(l[1]);
      return;
    }
    default:
      c.keep(section::devices, t);
      return;
  }
  // A text still empty counts as not given. A repeat is noted even when the line is incomplete.
  if (repeated(c, l, !text->empty(), device.name) || !l.complete) return;
  // The tolerances are held as written.
  *text =
      word == keyword::ntol || word == keyword::ptol ? std::string(l[0].text) : field_text(l[0]);
}

}  // namespace gencad_IO::reading
