// The $HEADER and $TRACKS sections.
#include <string>

#include "gencad/read_context.hpp"

namespace gencad_IO::reading {

namespace {

// The header lines in the standard's order, which OpenBoardView insists on; CADID is none of
// them and has no rank in the order.
constexpr keyword kHeaderOrder[] = {keyword::gencad,     keyword::user,      keyword::drawing,
                                    keyword::revision,   keyword::units,     keyword::origin,
                                    keyword::intertrack, keyword::attribute, keyword::cadid};
constexpr std::size_t kRequired = 7;  // GENCAD to INTERTRACK: the strict parser needs each
constexpr std::size_t kOrdered = 8;   // with ATTRIBUTE

// The search stops one short of the end, so a word that matches nothing before it gets the last
// index, 8, which is CADID's place. The result can therefore always index kHeaderOrder.
std::size_t rank_of(keyword word) {
  std::size_t rank = 0;
  while (rank + 1 < std::size(kHeaderOrder) && kHeaderOrder[rank] != word) ++rank;
  return rank;
}

}  // namespace

void read_header(context& c, const parsed_line& l, const text_line& t) {
  CadTypes::HEADERtype& h = c.design.header;
  const keyword word = l.form->word;
  const std::size_t rank = rank_of(word);
  if (word == keyword::cadid) c.findings.add(check_kind::cadid, l.number);
  // last_rank is the highest rank met so far, and a late line does not lower it. After USER (1)
  // and UNITS (4), DRAWING (2) is reported against UNITS, and so is a REVISION (3) after it. An
  // equal rank passes, which lets ATTRIBUTE lines follow one another. CADID, at 8, is left out.
  if (rank < kOrdered) {
    const int last = c.header.last_rank;
    if (static_cast<int>(rank) < last) {
      c.findings.add(
          check_kind::header_order, l.number,
          {keyword_name(word), keyword_name(kHeaderOrder[static_cast<std::size_t>(last)])});
    } else {
      c.header.last_rank = static_cast<int>(rank);
    }
  }
  // ATTRIBUTE alone may repeat. Of any other keyword the first line counts, even when it is
  // incomplete: a second one is reported and its value dropped.
  if (word != keyword::attribute) {
    if (c.header.seen[rank] != 0) {
      c.findings.add(check_kind::repeated_line, l.number, {keyword_name(word), "$HEADER"});
      return;
    }
    c.header.seen[rank] = l.number;
  }
  // Tested only after the line is marked as seen, so that an incomplete line is not reported as
  // missing too by end_header.
  if (!l.complete) return;
  switch (word) {
    case keyword::gencad:
      if (l[0].text != "1.4") c.findings.add(check_kind::version, l.number, {l[0].text});
      break;
    case keyword::user:
      h.user = field_text(l[0]);
      break;
    case keyword::drawing:
      h.drawing = field_text(l[0]);
      break;
    case keyword::revision:
      h.revision = field_text(l[0]);
      break;
    case keyword::cadid:
      h.cadid = field_text(l[0]);
      break;
    case keyword::units:
      h.units = l[0].text;
      // A unit with a divisor is held as one text: USER with the number 1000 becomes "USER 1000",
      // and the finding shows the same text.
      if (read_unit(l[0].text).takes_divisor) {
        h.units += ' ';
        h.units += std::to_string(l[0].number.mantissa);
        c.findings.add(check_kind::units_user, l.number, {h.units});
      } else if (h.units == "MM100") {
        c.findings.add(check_kind::units_mm100, l.number);
      }
      break;
    case keyword::origin:
      h.origin_x = c.length(l[0], l.number);
      h.origin_y = c.length(l[1], l.number);
      break;
    case keyword::intertrack:
      h.intertrack = c.whole(l[0], l.number);
      break;
    case keyword::attribute:
      // The design holds an attribute as the text after the keyword, written as it stands.
      h.attributes.push_back(text_after_keyword(t));
      break;
    default:
      break;
  }
}

// A line number of 0 in `seen` means that no such line came. The finding goes to the section's own
// line, as an absent line has none. ATTRIBUTE and CADID rank past kRequired and may be absent.
void end_header(context& c, std::uint32_t section_line, std::uint32_t) {
  for (std::size_t rank = 0; rank < kRequired; ++rank) {
    if (c.header.seen[rank] == 0) {
      c.findings.add(check_kind::missing_header_line, section_line,
                     {keyword_name(kHeaderOrder[rank])});
    }
  }
}

// The track and its line number are added together or not at all, so that one index serves both
// arrays. A repeated name is stored again; the lookup by name later takes the first.
void read_tracks(context& c, const parsed_line& l) {
  if (!l.complete) return;
  c.design.tracks.push_back({field_text(l[0]), c.length(l[1], l.number)});
  c.lines.tracks.push_back(l.number);
}

}  // namespace gencad_IO::reading
