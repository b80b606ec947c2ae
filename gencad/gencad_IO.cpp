/*
 * Turns a GencadType held in memory into GenCAD text, one function for each section with records,
 * through a line_writer that takes each value as a name, a length, a layer or a quoted text.
 * write_sections fixes the order of the sections and serves both gencad_text, which collects the
 * text in a string, and write_gencad, which stages it in a file and commits that at the end. The
 * header goes first because it sets the scale for the lengths after it. The writer also gathers
 * the names it had to change, and both entry points can hand them back.
 */
#include "gencad/gencad_IO.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "gencad/gencad_values.hpp"
#include "gencad/line_writer.hpp"
#include "gencad/piece_writer.hpp"
#include "gencad/staged_file.hpp"

namespace gencad_IO {

namespace {

using namespace CadTypes;
using namespace writing;

void write_header(line_writer& w, const HEADERtype& h) {
  // Has to come before the first length: ORIGIN below and the lengths of the later sections are
  // scaled by w.scale. The UNITS line must name the same units, so both take h.units: 25400 nm are
  // 1 in THOU and 0.0254 in MM.
  select_units(w.scale, h.units);
  w.line("$HEADER");
  w.line("GENCAD 1.4");
  (w << "USER ").free_text(h.user).end();
  (w << "DRAWING ").free_text(h.drawing).end();
  (w << "REVISION ").free_text(h.revision).end();
  if (!w.options.strict) (w << "CADID ").word(h.cadid).end();
  (w << "UNITS ").plain_text(h.units).end();
  (w << "ORIGIN ").length(h.origin_x) << " ";
  w.length(h.origin_y).end();
  (w << "INTERTRACK ").integer(h.intertrack).end();
  w.attributes(h.attributes);
  w.section_end("$ENDHEADER");
}

// Artworks hold an index into this array, which write_artworks turns back into the name written
// here.
void write_tracks(line_writer& w, const TRACKStype& tracks) {
  w.line("$TRACKS");
  for (const Trackdef& t : tracks) {
    (w << "TRACK ").name(t.name) << " ";
    w.length(t.width).end();
  }
  w.section_end("$ENDTRACKS");
}

// No layer is defined here: the records that lie on one carry its name themselves, through
// w.layer.
void write_layers(line_writer& w) {
  w.line("$LAYERS");
  w.section_end("$ENDLAYERS");
}

// A cutout or mask has no end mark: the lines after it belong to it until the next one starts. The
// outline and the board's own attributes therefore have to go out before the first CUTOUT.
void write_board(line_writer& w, const BOARDtype& board) {
  w.line("$BOARD");
  // A thickness of zero or less counts as not given and gets no line.
  if (board.thickness > 0) (w << "THICKNESS ").length(board.thickness).end();
  w.geometry(board.outline);
  w.attributes(board.attributes);
  for (const Cutouttype& c : board.cutouts) {
    (w << "CUTOUT ").name(c.name);
    // OpenBoardView's loader reads the name only up to a blank.
    if (w.options.strict) w << " ";
    w.end();
    w.geometry(c.geometry);
    w.attributes(c.attributes);
  }
  for (const Masktype& m : board.masks) {
    (w << "MASK ").name(m.name) << " ";
    w.layer(m.layer).end();
    w.geometry(m.geometry);
    w.attributes(m.attributes);
  }
  w.section_end("$ENDBOARD");
}

void write_artworks(line_writer& w, const GencadType& gencad) {
  w.line("$ARTWORKS");
  for (const Artworktype& a : gencad.artworks) {
    (w << "ARTWORK ").name(a.name).end();
    (w << "LAYER ").layer(a.layer).end();
    // An index outside the tracks names no track: written as the empty name.
    const bool known = a.track >= 0 && static_cast<std::size_t>(a.track) < gencad.tracks.size();
    // A view and not a copy: changed names are handed back as views into gencad, so the track's
    // own string has to be the one passed on.
    const std::string_view track =
        known ? std::string_view(gencad.tracks[static_cast<std::size_t>(a.track)].name) : "";
    (w << "TRACK ").name(track).end();
    w.line(a.filled ? "FILLED YES" : "FILLED 0");
    w.geometry(a.geometry);
    w.attributes(a.attributes);
  }
  w.section_end("$ENDARTWORKS");
}

void write_pads(line_writer& w, const PADStype& pads) {
  w.line("$PADS");
  for (const PADtype& p : pads) {
    (w << "PAD ").name(p.name) << " " << pad_shape_name(p.shape) << " ";
    w.integer(p.drill).end();
    w.geometry(p.geometry);
    w.attributes(p.attributes);
  }
  w.section_end("$ENDPADS");
}

// A stack refers to its pads by name, so p.pad goes through the same w.name as the PAD lines of
// $PADS. Written in two ways, a name that had to be changed would no longer match.
void write_padstacks(line_writer& w, const padstack_array& padstacks) {
  w.line("$PADSTACKS");
  for (const padstack_def& s : padstacks) {
    (w << "PADSTACK ").name(s.name) << " ";
    w.length(s.drill).end();
    for (const padspostype& p : s.pads) {
      (w << "PAD ").name(p.pad) << " ";
      w.layer(p.layer) << " ";
      w.integer(p.rotation) << " " << mirror_name(p.mirror);
      w.end();
    }
  }
  w.section_end("$ENDPADSTACKS");
}

void write_shapes(line_writer& w, const SHAPEStype& shapes) {
  w.line("$SHAPES");
  for (const SHAPEtype& s : shapes) {
    (w << "SHAPE ").name(s.name).end();
    w.attributes(s.attributes);
    w.geometry(s.geometry);
    if (!s.insert.empty()) (w << "INSERT ").name(s.insert).end();
    // The height carries its own unit and does not follow the header's: 1500000 nm are 1.5 mm here
    // even when UNITS says INCH.
    if (s.height > 0) (w << "HEIGHT " << height_text(s.height) << "MM").end();
    for (const shape_pin& f : s.fids) w.pin("FID ", f);
    for (const shape_pin& p : s.pins) w.pin("PIN ", p);
    w.placed_artworks(s.artworks);
  }
  w.section_end("$ENDSHAPES");
}

void write_devices(line_writer& w, const DEVICEStype& devices) {
  w.line("$DEVICES");
  for (const DEVICEtype& d : devices) {
    (w << "DEVICE ").line_name(d.name).end();
    struct text_line {
      std::string_view keyword;
      std::string_view text;
      bool free;  // always quoted in strict output
    };
    // The table fixes the order of the lines and how each text is quoted. Its views point into d
    // and are used up within this turn of the loop.
    const text_line texts[] = {
        {"PART ", d.part, true},   {"TYPE ", d.type, true},  {"VALUE ", d.value, true},
        {"STYLE ", d.style, true}, {"NTOL ", d.ntol, false}, {"PTOL ", d.ptol, false},
        {"VOLTS ", d.volts, true}, {"DESC ", d.desc, true},  {"PACKAGE ", d.package, true},
    };
    for (const text_line& t : texts) {
      if (t.text.empty()) continue;
      w << t.keyword;
      if (t.free) {
        w.free_text(t.text).end();
      } else {
        w.word(t.text).end();
      }
    }
    if (d.pincount != 0) (w << "PINCOUNT ").integer(d.pincount).end();
    // A pin with both a description and a function gives two lines, one with neither gives none.
    for (const pininfotype& info : d.pininfo) {
      if (!info.desc.empty()) {
        (w << "PINDESC ").name(info.pin) << " ";
        w.free_text(info.desc).end();
      }
      if (!info.funct.empty()) {
        (w << "PINFUNCT ").name(info.pin) << " ";
        w.free_text(info.funct).end();
      }
    }
  }
  w.section_end("$ENDDEVICES");
}

// Device and shape are links by name: they have to go out through line_name and name, as
// write_devices and write_shapes write them, or a reader would not find the record meant. Pins are
// not listed, since they follow from the shape.
void write_components(line_writer& w, const COMPONENTStype& components) {
  w.line("$COMPONENTS");
  for (const COMPONENTtype& c : components) {
    (w << "COMPONENT ").name(c.name).end();
    (w << "DEVICE ").line_name(c.device).end();
    (w << "LAYER ").layer(c.layer).end();
    (w << "ROTATION ").integer(c.rotation).end();
    (w << "PLACE ").length(c.x) << " ";
    w.length(c.y).end();
    (w << "SHAPE ").name(c.shape) << " " << mirror_name(c.mirror) << " " << flip_name(c.flip);
    w.end();
    w.placed_artworks(c.artworks);
    for (const shape_pin& f : c.fids) w.pin("FID ", f);
    w.attributes(c.attributes);
  }
  w.section_end("$ENDCOMPONENTS");
}

// Records a piece of the signals and of the routes: some 200 KB of text.
constexpr std::size_t kSignalsAPiece = 2048, kRoutesAPiece = 512;

void write_signals(line_writer& w, const GencadType& gencad) {
  const SIGNALStype& signals = gencad.signals;
  w.line("$SIGNALS");
  write_in_pieces(w, gencad, signals.size(), kSignalsAPiece,
                  [&signals](line_writer& w, std::size_t from, std::size_t to) {
                    // The range is half open, and the inner w hides the section's writer: records
                    // must go to the writer handed in. Nothing may be carried over from an earlier
                    // piece.
                    for (std::size_t i = from; i < to; ++i) {
                      const SIGNALtype& s = signals[i];
                      (w << "SIGNAL ").line_name(s.name).end();
                      // A signal without nodes still has its SIGNAL line, whereas write_route
                      // leaves an empty net out.
                      for (const nodetype& n : s.nodes) {
                        (w << "NODE ").name(n.component) << " ";
                        w.name(n.pin).end();
                      }
                    }
                  });
  w.section_end("$ENDSIGNALS");
}

// A LAYER and TRACK hold for the geometry that follows, so each run states both, even when they
// equal the last run's. The vias follow the runs and name their own layer.
void write_route(line_writer& w, const routnettype& r) {
  // Vias are holes in the board: a net with vias but no runs still gets its ROUTE.
  if (r.routs.empty() && r.vias.empty()) return;
  (w << "ROUTE ").line_name(r.name).end();
  for (const rout& run : r.routs) {
    (w << "LAYER ").layer(run.layer).end();
    (w << "TRACK ").name(run.track).end();
    w.geometry(run.geometry);
  }
  for (const via& v : r.vias) {
    (w << "VIA ").name(v.padstack) << " ";
    w.length(v.x) << " ";
    w.length(v.y) << " ";
    w.layer(v.layer) << " ";
    w.via_drill(v.drill);
    (w << " ").name(v.via_name).end();
  }
}

// Routes are tied to $SIGNALS by the net's name alone, so both sections have to write it with
// line_name.
void write_routes(line_writer& w, const GencadType& gencad) {
  const ROUTESNETStype& routes = gencad.routes;
  w.line("$ROUTES");
  write_in_pieces(w, gencad, routes.size(), kRoutesAPiece,
                  [&routes](line_writer& w, std::size_t from, std::size_t to) {
                    for (std::size_t i = from; i < to; ++i) write_route(w, routes[i]);
                  });
  w.section_end("$ENDROUTES");
}

void write_sections(line_writer& w, const GencadType& gencad) {
  write_header(w, gencad.header);
  write_tracks(w, gencad.tracks);
  write_layers(w);
  write_board(w, gencad.board);
  write_artworks(w, gencad);
  write_pads(w, gencad.pads);
  write_padstacks(w, gencad.padstacks);
  write_shapes(w, gencad.shapes);
  write_devices(w, gencad.devices);
  write_components(w, gencad.components);
  // Has to stand between these two sections: whoever is told of the file here reads the text up to
  // $ENDCOMPONENTS. A section moved across this call would change what they find.
  w.before_signals();
  write_signals(w, gencad);
  write_routes(w, gencad);
  // Test pins and power pins carry no fields: their sections stay empty.
  w.line("$TESTPINS");
  w.section_end("$ENDTESTPINS");
  w.line("$POWERPINS");
  w.section_end("$ENDPOWERPINS");
  w.line("$MECH");
  w.section_end("$ENDMECH");
}

}  // namespace

// The names put in `replaced` are views into gencad, which has to outlive them. The vector is
// overwritten, not added to.
std::string gencad_text(const GencadType& gencad, const write_options& options,
                        std::vector<replaced_name>* replaced) {
  std::string out;
  line_writer w(gencad, options, nullptr, &out);
  write_sections(w, gencad);
  // The writer may still hold text of its own, so `out` counts as complete only after this.
  w.flush();
  if (replaced != nullptr) *replaced = w.take_replaced();
  return out;
}

std::vector<replaced_name> write_gencad(const GencadType& gencad, const std::string& output_path,
                                        progress::sink& sink, const write_options& options) {
  sink.text(">writing GENCAD file....");
  // Shows the unfinished line before the long work starts; "done." completes it, and is not
  // printed when a step in between throws.
  sink.flush();
  staged_file file(output_path, options.temporaries);
  // Declared after `file`, so it is destroyed first: it keeps a pointer to it.
  line_writer w(gencad, options, &file, nullptr);
  write_sections(w, gencad);
  w.flush();
  // Runs before the commit, so it may have been called for a file that then fails to appear. The
  // names stay with the writer here, as take_replaced still has to give them to the caller.
  if (options.written) options.written(w.replaced());
  file.commit(options.letting_go);
  sink.line("done.");
  return w.take_replaced();
}

}  // namespace gencad_IO
