// The $SIGNALS and $ROUTES sections.
#include <iterator>

#include "gencad/read_context.hpp"

namespace gencad_IO::reading {

namespace {

// Moves what `scratch` gathered to the end of `into`, which then holds exactly its records.
template <class T>
void settle(storage::vector<T>& into, storage::vector<T>& scratch) {
  into.reserve(into.size() + scratch.size());
  std::move(scratch.begin(), scratch.end(), std::back_inserter(into));
  scratch.clear();
}

// The drawing of the last run, gathered apart, goes to its run (or, when runs keep none, goes).
void end_run(context& c) {
  if (!c.run_drawings) c.route.geometry.clear();
  if (c.route.runs.empty()) return;
  CadTypes::Geoarray& geometry = c.route.runs.back().geometry;
  storage::attach(c.where(), geometry);
  settle(geometry, c.route.geometry);
}

// Begins a run with the current layer and track at the line `line`.
void begin_run(context& c, std::uint32_t line) {
  end_run(c);
  CadTypes::rout& run = c.route.runs.emplace_back();
  run.track = c.route.track;
  run.layer = c.route.layer;
  c.lines.runs.push_back(line);
  c.route.run_current = true;
}

}  // namespace

void end_signal(context& c) {
  if (c.design.signals.empty()) return;
  settle(c.design.signals.back().nodes, c.nodes);
}

void end_route(context& c) {
  if (c.design.routes.empty()) return;
  end_run(c);
  settle(c.design.routes.back().routs, c.route.runs);
}

void read_signals(context& c, const parsed_line& l, const text_line& t) {
  switch (l.form->word) {
    case keyword::signal: {
      end_signal(c);
      CadTypes::SIGNALtype& signal = c.design.signals.emplace_back();
      storage::attach(c.where(), signal.nodes);
      if (l.complete) signal.name = field_text(l[0]);
      c.lines.signals.push_back(l.number);
      c.signal_open = true;
      return;
    }
    case keyword::node:
      if (!c.signal_open) break;
      if (!l.complete) return;
      if (l[0].escaped || l[1].escaped) {
        c.nodes.push_back({field_text(l[0]), field_text(l[1])});
      } else {
        c.nodes.push_back({l[0].text, l[1].text});
      }
      c.lines.nodes.push_back(l.number);
      return;
    default:
      // Nail locations and attributes have no place in the design.
      if (c.signal_open) return c.keep(section::signals, t);
      break;
  }
  c.no_record(l, "SIGNAL", section::signals, t);
}

// A route's copper is held as runs, each with one layer and one track: a TRACK line begins a
// run (the writer writes LAYER and TRACK before each), and so does a drawing line after the
// layer changed.
void read_routes(context& c, const parsed_line& l, const text_line& t) {
  const keyword word = l.form->word;
  if (word == keyword::route) {
    end_route(c);
    CadTypes::routnettype& route = c.design.routes.emplace_back();
    storage::attach(c.where(), route.routs, route.vias);
    if (l.complete) route.name = field_text(l[0]);
    c.lines.routes.push_back(l.number);
    c.route.open = true;
    c.route.layer = 0;
    c.route.track.clear();
    c.route.run_current = false;
    c.route.in_plane = false;
    return;
  }
  if (!c.route.open) {
    c.no_record(l, "ROUTE", section::routes, t);
    return;
  }
  const bool drawing = word == keyword::line || word == keyword::arc || word == keyword::circle ||
                       word == keyword::rectangle;
  if (drawing && !c.route.in_plane) {
    if (!c.route.run_current) begin_run(c, l.number);
    if (c.geometry(l, c.route.geometry)) return;
  }
  if (word != keyword::text && word != keyword::attribute && !drawing) c.route.in_plane = false;
  switch (word) {
    case keyword::layer:
      if (!l.complete) return;
      c.route.layer = l[0].code;
      if (c.route.run_current && c.route.runs.back().layer != c.route.layer) {
        c.route.run_current = false;
      }
      return;
    case keyword::track:
      if (!l.complete) return;
      c.route.track = field_text(l[0]);
      begin_run(c, l.number);
      return;
    case keyword::via:
      if (!l.complete) return;
      c.design.routes.back().vias.push_back({field_text(l[0]), c.length(l[1], l.number),
                                             c.length(l[2], l.number), l[3].code,
                                             c.length(l[4], l.number), field_text(l[5])});
      c.lines.vias.push_back(l.number);
      if (l[5].text.empty()) c.findings.add(check_kind::empty_via_name, l.number);
      return;
    case keyword::plane:
      c.route.in_plane = true;
      break;
    default:
      break;
  }
  // Planes with their outlines, test pads, texts and attributes have no place in the design.
  c.keep(section::routes, t);
}

}  // namespace gencad_IO::reading
