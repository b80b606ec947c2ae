#include "gencad/read_gencad.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <iterator>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gencad/section_walker.hpp"
#include "gencad/text_pieces.hpp"
#include "text/textstr.hpp"

namespace gencad_IO {

namespace {

using namespace reading::pieces;

// The tracks by name: the first of each name.
using track_index = std::unordered_map<std::string_view, std::size_t>;

track_index index_tracks(const CadTypes::track_array& tracks) {
  track_index index;
  for (std::size_t k = 0; k < tracks.size(); ++k) index.try_emplace(tracks[k].name, k);
  return index;
}

// A run holds the width of its track: found once every section is read, as $TRACKS may stand
// anywhere.
void link_runs(const track_index& index, const CadTypes::track_array& tracks,
               std::span<CadTypes::routnettype> routes) {
  for (CadTypes::routnettype& route : routes) {
    for (CadTypes::rout& run : route.routs) {
      const auto at = index.find(run.track);
      if (at != index.end()) run.width = tracks[at->second].width;
    }
  }
}

// What the pieces' threads are given once the first thread has read every other section.
struct first_reading {
  const CadTypes::track_array* tracks = nullptr;
  const track_index* track_names = nullptr;
};

// A piece of the $ROUTES section, or the $SIGNALS section whole, read on a thread of its own:
// its lines counted from 1, its design and findings its own. Its lines are counted first, for
// the first thread to number the lines after it.
struct side_reading {
  section of = section::routes;
  span part;
  bool first = false, last = false;  // whether it holds the section's first line, its last
  gencad_reading reading;
  // What the check beside found in the piece's routes: taken in after the findings of the whole
  // reading and of the records' check, where a reading in turn has the check find them.
  check_findings checked;
  // Whether the piece is of that section alone: the routes are read in pieces when all are.
  std::promise<bool> alone;
  std::shared_future<bool> alone_known = alone.get_future().share();
  struct count {
    std::uint32_t lines = 0;
    line_end_marks marks;
  };
  std::promise<count> counted;
  // Whether the first thread has read the rest and made what `beside` needs; false when it
  // failed. Once true, `first_read` holds what it read.
  std::shared_future<bool> first_ready;
  first_reading first_read;
};

// Whether the piece is of the section alone, and how many lines it has: the first thread waits
// for both.
bool count_side(std::string_view part_text, side_reading& side) {
  const std::size_t from = side.first ? part_text.find('\n') + 1 : 0;
  const std::size_t to = side.last
                             ? part_text.rfind(textstr::joined({"$END", section_name(side.of)}))
                             : part_text.size();
  const bool alone = no_section_lines(part_text, from, to);
  side.alone.set_value(alone);
  if (!alone) return false;
  side_reading::count count{plain_line_count(part_text), {}};
  if (count.lines == 0) {
    line_splitter lines(part_text);
    text_line passing;
    while (lines.next(passing)) {
    }
    count = {lines.lines_read(), lines.marks()};
  }
  side.counted.set_value(count);
  return true;
}

// Reads the lines of the piece, and hands what it read past to `steps.read_past` a step of
// `step` bytes at a time as it goes: all but its lines kept and, in the section's first piece,
// the section's line (the walker holds the section's name from it).
void walk_piece(reading::section_walker& walker, line_splitter& lines, std::string_view part_text,
                const side_reading& side, const reading_steps& steps, std::size_t step) {
  if (!steps.read_past) {
    walker.walk(lines);
    return;
  }
  std::size_t past = side.first ? part_text.find('\n') + 1 : 0;
  std::size_t kept = 0;
  const std::vector<kept_line>& kept_lines = side.reading.kept;
  while (lines.position() < part_text.size()) {
    walker.walk(lines, lines.position() + step);
    if (kept_lines.size() > kept) {
      kept = kept_lines.size();
      const std::string_view last = kept_lines.back().text;
      past = std::max(past, static_cast<std::size_t>(last.data() + last.size() - part_text.data()));
    }
    const std::size_t read = lines.position();
    if (read > past) steps.read_past(part_text.substr(past, read - past));
    past = std::max(past, read);
  }
}

void read_side(std::string_view text, const reading::context& first, const reading_steps& steps,
               std::size_t step, side_reading& side, const std::deque<side_reading>& sides) {
  const std::string_view part_text = text.substr(side.part.begin, side.part.end - side.part.begin);
  try {
    if (!count_side(part_text, side)) return;
  } catch (...) {
    // The first thread learns of the failure from what it waits for.
    try {
      side.alone.set_exception(std::current_exception());
    } catch (const std::future_error&) {
    }
    try {
      side.counted.set_exception(std::current_exception());
    } catch (const std::future_error&) {
    }
    throw;
  }
  // A piece not of the section alone has the section read in turn: none of its pieces is read
  // here, and the first thread reads the text on.
  for (const side_reading& other : sides) {
    if (other.of == side.of && !other.alone_known.get()) return;
  }
  reading::context c(side.reading, first);
  reading::section_walker walker(c);
  if (!side.first) walker.resume(side.of);
  line_splitter lines(part_text);
  walk_piece(walker, lines, part_text, side, steps, step);
  if (!side.last) walker.pause();
  // The signals are done: the first thread takes them in before it goes on.
  if (side.of != section::routes || !side.first_ready.get()) return;
  link_runs(*side.first_read.track_names, *side.first_read.tracks, side.reading.design.routes);
  if (steps.beside) {
    std::swap(side.reading.findings, side.checked);
    steps.beside(side.reading);
    std::swap(side.reading.findings, side.checked);
  }
}

// Tells the pieces' threads that the first is ready, or, when it is left before, that it failed.
class ready_signal {
 public:
  explicit ready_signal(std::promise<bool>& ready) : ready_(ready) {}
  ready_signal(const ready_signal&) = delete;
  ready_signal& operator=(const ready_signal&) = delete;
  ~ready_signal() {
    if (!given_) ready_.set_value(false);
  }
  void give() {
    ready_.set_value(true);
    given_ = true;
  }
  void refuse() {
    ready_.set_value(false);
    given_ = true;
  }

 private:
  std::promise<bool>& ready_;
  bool given_ = false;
};

// How much the reading held when the side's section was passed: the side's records go there.
struct passed {
  std::size_t signals = 0, routes = 0, kept = 0;
  std::array<std::size_t, 19> lines{};

  // Passes what was put in before it: what `from` passed on to `to`.
  void shift(const passed& from, const passed& to) {
    signals += to.signals - from.signals;
    routes += to.routes - from.routes;
    kept += to.kept - from.kept;
    for (std::size_t k = 0; k < lines.size(); ++k) lines[k] += to.lines[k] - from.lines[k];
  }
};

passed mark(gencad_reading& r) {
  passed at{r.design.signals.size(), r.design.routes.size(), r.kept.size(), {}};
  const auto arrays = r.lines.all();
  for (std::size_t k = 0; k < arrays.size(); ++k) at.lines[k] = arrays[k]->size();
  return at;
}

// A piece read apart: where its records go, and the lines before it.
struct apart {
  passed at;
  std::uint32_t offset = 0;
};

// Puts the records of `added` into `records` at index `at`: the array itself when `records` has
// none (most often), which it then adopts with its storage.
template <class T>
void put_in(storage::vector<T>& records, std::size_t at, storage::vector<T>& added) {
  if (records.empty()) {
    records = std::move(added);
    return;
  }
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(at),
                 std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
}

// Puts the side's records and findings where the text has them: after line `offset`, and at
// `at`, which then passes them.
void merge(gencad_reading& r, side_reading& side, passed& at, std::uint32_t offset) {
  gencad_reading& s = side.reading;
  r.findings.absorb(s.findings, offset);
  for (kept_line& k : s.kept) k.line += offset;
  r.kept.insert(r.kept.begin() + static_cast<std::ptrdiff_t>(at.kept), s.kept.begin(),
                s.kept.end());
  at.kept += s.kept.size();
  r.design.memory.adopt(std::move(s.design.memory));
  if (side.of == section::routes) {
    if (r.side_routes.count == 0) r.side_routes.first = at.routes;
    r.side_routes.count += s.design.routes.size();
  }
  const std::size_t signals = s.design.signals.size();
  put_in(r.design.signals, at.signals, s.design.signals);
  at.signals += signals;
  const std::size_t routes = s.design.routes.size();
  put_in(r.design.routes, at.routes, s.design.routes);
  at.routes += routes;
  const auto arrays = r.lines.all();
  const auto side_arrays = s.lines.all();
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    for (std::uint32_t& line : *side_arrays[k]) line += offset;
    const std::size_t added = side_arrays[k]->size();
    put_in(*arrays[k], at.lines[k], *side_arrays[k]);
    at.lines[k] += added;
  }
}

// Hands the text from index `from` to index `end` to `steps.read_past`, but for what the
// reading `r` refers to: its kept lines and the tracks its artworks name.
void give_past(std::string_view text, std::size_t from, std::size_t end, const gencad_reading& r,
               const reading_steps& steps) {
  if (!steps.read_past) return;
  const auto at = [&text](std::string_view part) {
    return reinterpret_cast<std::uintptr_t>(part.data()) -
           reinterpret_cast<std::uintptr_t>(text.data());
  };
  std::vector<std::string_view> held;
  const auto hold = [&](std::string_view part) {
    // An empty view refers to no byte; one that is not into the text to none of it.
    if (!part.empty() && at(part) >= from && at(part) < end) held.push_back(part);
  };
  for (const kept_line& k : r.kept) hold(k.text);
  for (const std::string_view track : r.lines.artwork_tracks) hold(track);
  std::sort(held.begin(), held.end(),
            [&at](std::string_view a, std::string_view b) { return at(a) < at(b); });
  for (const std::string_view part : held) {
    if (at(part) > from) steps.read_past(text.substr(from, at(part) - from));
    from = std::max(from, at(part) + part.size());
  }
  if (end > from) steps.read_past(text.substr(from, end - from));
}

// Notes the line ends of the whole text that some reader refuses, each at its first line.
void note_line_ends(check_findings& findings, const line_end_marks& marks) {
  if (marks.bare_cr != 0) findings.add(check_kind::bare_cr, marks.bare_cr);
  if (marks.cr_cr_lf != 0) findings.add(check_kind::cr_cr_lf, marks.cr_cr_lf);
  if (marks.unended != 0) findings.add(check_kind::no_final_line_end, marks.unended);
}

// An artwork holds its track as an index into the tracks (-1: none), a run the width of its
// track (but those of the routes from `side.first` on for `side.count`, which were read and
// linked on threads of their own): both are found once every section is read, as $TRACKS may
// stand anywhere.
void link_tracks(CadTypes::GencadType& design, const source_lines& lines,
                 decltype(gencad_reading::side_routes) side) {
  const track_index index = index_tracks(design.tracks);
  for (std::size_t k = 0; k < design.artworks.size(); ++k) {
    const auto at = index.find(lines.artwork_tracks[k]);
    design.artworks[k].track = at == index.end() ? -1 : static_cast<std::int32_t>(at->second);
  }
  const std::span<CadTypes::routnettype> routes(design.routes);
  link_runs(index, design.tracks, routes.first(side.first));
  link_runs(index, design.tracks, routes.subspan(side.first + side.count));
}

}  // namespace

gencad_reading read_gencad(std::string_view text, std::size_t side_by_side_from) {
  gencad_reading out;
  read_gencad_into(out, text, side_by_side_from, {});
  return out;
}

void read_gencad_into(gencad_reading& out, std::string_view text, std::size_t side_by_side_from,
                      const reading_steps& steps) {
  reading::context c(out, text);
  c.run_drawings = steps.run_drawings;
  reading::section_walker walker(c);
  line_splitter lines(text);
  const auto first_steps = [&] {
    if (steps.meanwhile) steps.meanwhile();
  };
  const span routes = text.size() >= side_by_side_from ? routes_span(text) : span{};
  if (routes.end == 0) {
    walker.walk(lines);
    first_steps();
    if (steps.afterwards) steps.afterwards();
  } else {
    // The routes are most of a big design: they are read in pieces on threads of their own
    // meanwhile, and the signals, when they stand before, whole on another.
    const std::vector<std::size_t> starts = piece_starts(text, routes, side_by_side_from);
    const span signals = signals_span(text, routes.begin, side_by_side_from);
    const std::size_t route_pieces = starts.size() + 1;
    std::promise<bool> first_ready;
    const std::shared_future<bool> ready_future = first_ready.get_future().share();
    std::deque<side_reading> sides(route_pieces + (signals.end != 0 ? 1 : 0));
    for (std::size_t k = 0; k < route_pieces; ++k) {
      sides[k].part = {k == 0 ? routes.begin : starts[k - 1],
                       k == starts.size() ? routes.end : starts[k]};
      sides[k].first = k == 0;
      sides[k].last = k == starts.size();
      sides[k].first_ready = ready_future;
    }
    if (signals.end != 0) {
      side_reading& whole = sides.back();
      whole.of = section::signals;
      whole.part = signals;
      whole.first = whole.last = true;
      whole.first_ready = ready_future;
    }
    // Leaving the scope, the pieces' threads are told that the first has failed unless it was
    // ready, and then waited for (`done` goes after `ready`, `sides` and `track_names` after
    // both).
    track_index track_names;
    std::vector<std::future<void>> done;
    ready_signal ready(first_ready);
    const std::size_t step = 2 * std::max<std::size_t>(side_by_side_from, 1);
    for (side_reading& side : sides) {
      done.push_back(std::async(std::launch::async, [&text, &c, &steps, step, &side, &sides] {
        read_side(text, c, steps, step, side, sides);
      }));
    }
    // The signals read beside, when of their section alone: jumped over here, taken in once
    // read, before the text after the routes is read (its findings come after theirs) and
    // anything looks them up.
    std::optional<apart> signals_apart;
    if (signals.end != 0) {
      walker.walk(lines, signals.begin);
      if (sides.back().alone_known.get()) {
        walker.read_elsewhere(section::signals, lines.lines_read() + 1);
        signals_apart.emplace(apart{mark(out), lines.lines_read()});
        const side_reading::count count = sides.back().counted.get_future().get();
        lines.jump(signals.end, count.lines, count.marks);
      }
    }
    const auto take_signals = [&](passed* later) {
      if (signals.end == 0) return;
      done.back().get();
      if (!signals_apart) return;
      const passed before = signals_apart->at;
      merge(out, sides.back(), signals_apart->at, signals_apart->offset);
      if (later != nullptr) later->shift(before, signals_apart->at);
    };
    walker.walk(lines, routes.begin);
    bool alone = true;
    for (std::size_t k = 0; k < route_pieces; ++k) alone = sides[k].alone_known.get() && alone;
    if (!alone) {
      // The routes are read here, in turn; the pieces read are dropped.
      ready.refuse();
      for (std::size_t k = 0; k < route_pieces; ++k) done[k].get();
      take_signals(nullptr);
      walker.walk(lines);
      first_steps();
      if (steps.afterwards) steps.afterwards();
    } else {
      const std::uint32_t before = lines.lines_read();
      walker.read_elsewhere(section::routes, before + 1);
      if (signals_apart) {
        give_past(text, 0, signals.begin, out, steps);
        give_past(text, signals.end, routes.begin, out, steps);
      } else {
        give_past(text, 0, routes.begin, out, steps);
      }
      passed at = mark(out);
      std::vector<std::uint32_t> offsets;
      for (std::size_t k = 0; k < route_pieces; ++k) {
        const side_reading::count count = sides[k].counted.get_future().get();
        offsets.push_back(lines.lines_read());
        lines.jump(sides[k].part.end, count.lines, count.marks);
      }
      take_signals(&at);
      // The findings are taken in in the order a reading in turn makes them: of the text up to
      // the routes, of the routes, of the text after them, of the records' check, and of the
      // routes' check. Which of a kind's findings are listed depends on that order.
      check_findings after_routes, records;
      std::swap(out.findings, after_routes);
      walker.walk(lines);
      std::swap(out.findings, after_routes);
      track_names = index_tracks(out.design.tracks);
      for (side_reading& side : sides) side.first_read = {&out.design.tracks, &track_names};
      first_steps();
      ready.give();
      std::swap(out.findings, records);
      if (steps.afterwards) steps.afterwards();
      std::swap(out.findings, records);
      for (std::size_t k = 0; k < route_pieces; ++k) done[k].get();
      for (std::size_t k = 0; k < route_pieces; ++k) merge(out, sides[k], at, offsets[k]);
      out.findings.absorb(after_routes, 0);
      out.findings.absorb(records, 0);
      for (std::size_t k = 0; k < route_pieces; ++k) {
        out.findings.absorb(sides[k].checked, offsets[k]);
      }
    }
  }
  note_line_ends(out.findings, lines.marks());
  out.line_count = lines.lines_read();
  walker.finish(out.line_count);
  link_tracks(out.design, out.lines, out.side_routes);
}

}  // namespace gencad_IO
