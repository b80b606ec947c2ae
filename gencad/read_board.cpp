// The $BOARD and $ARTWORKS sections.
#include "gencad/read_context.hpp"

namespace gencad_IO::reading {

namespace {

// OpenBoardView refuses a `$` in the names of the board's cut-outs, masks and artworks.
void note_dollar(context& c, const parsed_line& l) {
  // Only the first field, the name, is looked at. The count is tested first because a line may
  // have come without any field.
  if (l.count > 0 && l[0].text.find('$') != std::string_view::npos) {
    c.findings.add(check_kind::dollar_in_field, l.number, {keyword_name(l.form->word)});
  }
}

}  // namespace

// Which record a line belongs to depends on `c.board`, left by earlier calls: CUTOUT, MASK and
// ARTWORK lines switch it. Drawing and ATTRIBUTE lines go to the last cut-out or mask when one is
// open, and to the board itself before any of them.
void read_board(context& c, const parsed_line& l, const text_line& t) {
  using record = context::board_record;
  CadTypes::BOARDtype& board = c.design.board;
  CadTypes::Geoarray* geometry = &board.outline;
  CadTypes::Attributestype* attributes = &board.attributes;
  if (c.board == record::cutout) {
    geometry = &board.cutouts.back().geometry;
    attributes = &board.cutouts.back().attributes;
  } else if (c.board == record::mask) {
    geometry = &board.masks.back().geometry;
    attributes = &board.masks.back().attributes;
  }
  // A board artwork has no place in the design: it is kept with all its lines.
  const bool in_artwork = c.board == record::artwork;
  // For an open artwork the geometry call is skipped, so that its drawing lines reach `keep` below
  // instead of the board's outline. An elliptical arc gets there too, because `geometry` answers
  // false for it.
  if (!in_artwork && c.geometry(l, *geometry)) return;
  const keyword word = l.form->word;
  switch (word) {
    case keyword::thickness:
      // Zero means no thickness yet, so the first positive value stands and a later line is only
      // noted.
      if (board.thickness > 0) {
        c.findings.add(check_kind::repeated_line, l.number, {"THICKNESS", "$BOARD"});
      } else if (l.complete) {
        board.thickness = c.length(l[0], l.number);
      }
      return;
    case keyword::attribute:
      if (in_artwork) break;
      attributes->push_back(text_after_keyword(t));
      return;
    case keyword::cutout: {
      // The record is opened even for an incomplete line, so that the lines after it don't fall
      // into the record before.
      c.board = record::cutout;
      note_dollar(c, l);
      CadTypes::Cutouttype& cutout = board.cutouts.emplace_back();
      storage::attach(c.where(), cutout.geometry, cutout.attributes);
      if (l.complete) cutout.name = field_text(l[0]);
      if (!l.trailing_blank) c.findings.add(check_kind::cutout_blank, l.number, {cutout.name});
      return;
    }
    case keyword::mask: {
      c.board = record::mask;
      note_dollar(c, l);
      CadTypes::Masktype& mask = board.masks.emplace_back();
      storage::attach(c.where(), mask.geometry, mask.attributes);
      if (l.complete) {
        mask.name = field_text(l[0]);
        mask.layer = l[1].code;
      }
      return;
    }
    case keyword::artwork:
      c.board = record::artwork;
      note_dollar(c, l);
      break;
    case keyword::track:
    case keyword::filled:
      if (!in_artwork) return c.no_record(l, "ARTWORK", section::board, t);
      if (word == keyword::track) c.findings.add(check_kind::board_artwork_track, l.number);
      break;
    default:
      break;
  }
  c.keep(section::board, t);
}

// `lines.artworks` and `lines.artwork_tracks` get one entry per artwork, in step with
// `design.artworks`, so a TRACK line can write to `back()`.
void read_artworks(context& c, const parsed_line& l, const text_line& t) {
  const keyword word = l.form->word;
  if (word == keyword::artwork) {
    c.artwork_open = true;
    CadTypes::Artworktype& a = c.design.artworks.emplace_back();
    storage::attach(c.where(), a.geometry, a.attributes);
    if (l.complete) a.name = field_text(l[0]);
    c.lines.artworks.push_back(l.number);
    c.lines.artwork_tracks.emplace_back();
    return;
  }
  if (!c.artwork_open) return c.no_record(l, "ARTWORK", section::artworks, t);
  CadTypes::Artworktype& a = c.design.artworks.back();
  // True also for an incomplete element, which adds nothing to the artwork.
  if (c.geometry(l, a.geometry)) return;
  switch (word) {
    case keyword::layer:
      if (l.complete) a.layer = l[0].code;
      return;
    case keyword::track:
      if (l.complete) c.lines.artwork_tracks.back() = l[0].text;
      return;
    case keyword::filled:
      if (l.complete) a.filled = l[0].code == 1;
      return;
    case keyword::attribute:
      a.attributes.push_back(text_after_keyword(t));
      return;
    default:
      c.keep(section::artworks, t);
  }
}

}  // namespace gencad_IO::reading
