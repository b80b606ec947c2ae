#include "fpcb/read_nets.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <future>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fpcb/net_body.hpp"
#include "fpcb/number_check.hpp"
#include "fpcb/pin_parts.hpp"
#include "fpcb/text_search.hpp"
#include "memory/arena.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {

namespace {

using namespace FPCBTypes;
using textstr::field_list;
using textstr::parse_int;

constexpr std::string_view kNetMarker = "net: \"";
constexpr std::string_view kVerticesError =
    "Error reading nets: number segments/ vertices does not match in net :";
constexpr std::string_view kCornersError =
    "Error reading copper areas : number areas does not match in net :";
constexpr std::string_view kConnectsError =
    "Error reading nets: number of connections does not match in net :";
constexpr std::string_view kAreasError =
    "Error reading nets: number of areas does not match in net :";

// Records read errors in `error_log`, each as a record that names the net by its index, a run of
// the same error for one net as one record.
class error_recorder {
 public:
  explicit error_recorder(designtype& design) : design_(design) {}

  // Records the error `head` followed by the name of net `net` `times` times in a row.
  void record(std::string_view head, std::size_t net, std::int64_t times = 1) {
    if (times < 1) return;
    auto& log = design_.error_log;
    if (!log.empty() && log.back().message == head && log.back().net == net) {
      log.back().times += times;
    } else {
      log.push_back({head, net, times});
    }
  }

 private:
  designtype& design_;
};

// The characters that end a word of a pin line in its common form.
constexpr std::array<bool, 256> kPinWordEnd = [] {
  std::array<bool, 256> end{};
  for (const char c : {' ', ':', textstr::CR, textstr::LF, '\t'})
    end[static_cast<unsigned char>(c)] = true;
  return end;
}();

// The REF.PIN text of the "pin:" at index `at` of `region`, when the text after the colon is a
// blank, a running number, a blank and REF.PIN, up to the line's end, the next colon or the end
// of the region: the common form, which needs no splitting. Otherwise false.
bool plain_pin(std::string_view region, std::size_t at, std::string_view& ref_pin) {
  const auto word_end = [region](std::size_t i) {
    while (i < region.size() && !kPinWordEnd[static_cast<unsigned char>(region[i])]) ++i;
    return i;
  };
  std::size_t i = at + 4;
  if (i >= region.size() || region[i] != ' ') return false;
  const std::size_t number_end = word_end(i + 1);
  if (number_end == i + 1 || number_end >= region.size() || region[number_end] != ' ') {
    return false;
  }
  i = number_end + 1;
  const std::size_t stop = word_end(i);
  if (stop == i) return false;
  if (stop < region.size() && region[stop] != ':' && region[stop] != textstr::CR) return false;
  ref_pin = region.substr(i, stop - i);
  return true;
}

// The counts of a net's pin lines that are not of the common form: with fields after REF.PIN
// (read for REF.PIN), and without a REF.PIN after the number (passed over): a single field, or
// more than two of which the second holds no full stop.
struct odd_pin_lines {
  std::int64_t extra_fields = 0, unread = 0;
};

// The pins of one net's region: every "pin:" line whose text after the colon is a running number
// and REF.PIN, and maybe further fields, which are counted in `odd` (as are the lines without a
// REF.PIN). The pin name is everything after the first full stop.

pin_array read_net_pins(std::string_view region, std::int32_t declared, const part_index& parts,
                        const storage::allocator<std::byte>& where, odd_pin_lines& odd) {
  pin_array pins(where);
  // Room for the declared pins, never more than the region has room for (a pin takes at least
  // 6 characters) nor than a bound on any one guess; an exact guess leaves no spare room.
  constexpr std::int64_t kMost = 1 << 16;
  pins.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(
      declared, 0, std::min(static_cast<std::int64_t>(region.size() / 6), kMost))));
  field_list fields, words;
  constexpr std::string_view kKey = "pin:";
  constexpr std::size_t kRarest = search_detail::rarest(kKey);
  for (std::size_t at = 0;
       (at = search_detail::find_by(region, kKey, at, kRarest)) != std::string_view::npos; ++at) {
    std::string_view ref_pin;
    if (!plain_pin(region, at, ref_pin)) {
      textstr::split_fields(line_head(region, at, ':', 2), ':', fields);
      textstr::split_fields(fields[2], ' ', words);
      // A blank at the line's end leaves an empty last field, which holds nothing.
      int held = words.count;
      if (held > 1 && held <= field_list::kFields && words[held].empty()) --held;
      // Past REF.PIN a line may hold more; a second field without a full stop is no REF.PIN.
      if (held < 2 || (held > 2 && words[2].find('.') == std::string_view::npos)) {
        ++odd.unread;
        continue;
      }
      if (held > 2) ++odd.extra_fields;
      ref_pin = words[2];
    }
    const std::size_t stop = ref_pin.find('.');
    pintype& pin = pins.emplace_back();
    pin.ref = ref_pin.substr(0, stop);
    if (stop != std::string_view::npos) pin.pin_name = ref_pin.substr(stop + 1);
    if (!parts.empty()) pin.part_index = parts.find(pin.ref.view());
  }
  if (pins.size() != pins.capacity()) pins.shrink_to_fit();
  return pins;
}

// The name and numbers of the net line whose marker stands at index `at` of `text` (which ends
// with a CR), when the line has the common form: a name without blanks or line ends between the
// quotes, then plain numbers each after a single blank up to the line's end. These are then the
// name and numbers that splitting the line at the quotes and the numbers at the blanks gives.
// Otherwise false.
bool plain_net_line(std::string_view text, std::size_t at, std::string_view& name,
                    textstr::key_numbers& numbers) {
  const std::size_t first = at + kNetMarker.size();
  std::size_t i = first;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == ' ' || c == '\t' || c == textstr::CR || c == textstr::LF) break;
  }
  if (i == first || i >= text.size() || text[i] != '"') return false;
  std::size_t stop = 0;
  if (!textstr::read_plain_numbers(text, i + 1, numbers, stop)) return false;
  name = text.substr(first, i - first);
  return true;
}

// The name and numbers of a net line in any other form, `line` being the line from its marker
// up to its CR (or to the next net marker on it), as splitting it at the double quotes would give
// them, except that the name runs from the first double quote to the last, so that a name holding
// one is read whole. `values.count` is the number of numbers the line holds (a blank at its end
// adds none). False when the line has a single double quote: no name ends on it.
bool any_net_line(std::string_view line, std::string& collapsed, field_list& numbers,
                  std::string_view& name, textstr::key_numbers& values, number_check& check) {
  collapsed = textstr::collapse_blanks(line);
  const std::string_view whole = collapsed;
  const std::size_t open = whole.find('"');
  const std::size_t close = whole.rfind('"');
  if (open == std::string_view::npos || close == open) return false;
  name = whole.substr(open + 1, close - open - 1);
  if (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  if (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  textstr::split_fields(whole.substr(close + 1), ' ', numbers);
  int held = numbers.count;
  if (held <= field_list::kFields && numbers[held].empty()) --held;
  values.count = held;
  for (int k = 1; k <= 7; ++k)
    values.value[static_cast<std::size_t>(k - 1)] = check.integer(numbers[k]);
  return true;
}

// What one reading of net lines counts for the whole section.
struct piece_counts {
  std::int64_t unclosed = 0;  // net lines without the double quote that ends the name
  std::int64_t unread = 0;    // nets beyond the bound, counted, not read
  bool over = false;  // the piece met its share of the bound, or stopped as one before it did
};

// The net lines whose markers stand in [from, to) of the text (from and to each a marker's
// index, or npos), read into a design of their own or the whole section's.
struct net_piece {
  std::size_t from = std::string_view::npos, to = std::string_view::npos;
  std::size_t most_nets = 0;  // the design holds no more nets than this
  // Of a reading in pieces: the piece's number, and the lowest number of a piece that met its
  // share (as many as there are pieces while none has). A net beyond `most_nets` stops the
  // piece (`over`) uncounted, as does a piece before it that did.
  std::size_t number = 0;
  std::atomic<std::size_t>* first_over = nullptr;
};

// Every net takes its line's room in the text: a whole net line with its line end takes 24
// characters at least. Lines cut short take less, and are not read beyond that room, which keeps
// the nets and what is made of them within a bound tied to the text's size.
constexpr std::size_t kNetLineRoom = 24;
constexpr std::size_t kFewNets = 16;

// Reads the nets of `piece` into `design`: each net line from the piece's first on, every
// occurrence of the marker in turn, up to the marker at `to`. A net's region runs from its line
// to the next net line (which may be the next piece's first) or, for the last net of the text,
// to "[texts]" or the text's end.
piece_counts read_piece(std::string_view text, const net_piece& piece, const part_index& parts,
                        designtype& design) {
  error_recorder errors(design);
  key_finder net_lines(text, kNetMarker), line_ends(text, "\r");
  field_list numbers;
  std::string collapsed;
  textstr::key_numbers values;
  piece_counts counts;
  number_check check;  // the numbers of the net being read
  const std::string_view lines = whole_lines(text);
  const storage::allocator<std::byte> where = design.memory.get();

  for (std::size_t net_line = piece.from; net_line < piece.to;
       net_line = net_lines.find(net_line + 1)) {
    if (piece.first_over != nullptr &&
        piece.first_over->load(std::memory_order_relaxed) < piece.number) {
      counts.over = true;
      return counts;
    }
    // The region of this net: up to the next net line, or "[texts]" for the last net, or the end
    // of the text when that marker is absent.
    std::size_t net_end = net_lines.find(net_line + 1);
    if (net_end == std::string_view::npos) {
      const std::size_t texts_marker = find_from(text, "[texts]", 0);
      net_end = texts_marker != std::string_view::npos ? texts_marker : text.size();
    }

    // The name between the quotes and the seven numbers after them. FreePCB's development line
    // writes two more numbers, which carry nothing the conversion needs: a net line is read
    // from its first seven. A line cut short holds fewer: those missing read as 0, and a count
    // of connections or areas that is missing is taken from the net's lines.
    const std::size_t net_line_end = line_ends.find(net_line + 1);
    std::string_view name;
    check = number_check{};
    if (plain_net_line(lines, net_line, name, values)) {
      values.malformed = 0;
      check.note(values);
    } else {
      const std::size_t line_end = std::min(net_line_end, net_end);
      if (!any_net_line(text.substr(net_line, line_end - net_line), collapsed, numbers, name,
                        values, check)) {
        ++counts.unclosed;
        continue;
      }
    }
    const int held = values.count;
    if (design.nets.size() >= piece.most_nets) {
      if (piece.first_over != nullptr) {
        std::size_t first = piece.first_over->load();
        while (piece.number < first &&
               !piece.first_over->compare_exchange_weak(first, piece.number)) {
        }
        counts.over = true;
        return counts;
      }
      ++counts.unread;
      continue;
    }

    const std::size_t net_index = design.nets.size();
    nettype& net = design.nets.emplace_back();
    const auto fault = [&design, net_index](read_fault::what kind, std::int64_t n = 0) {
      design.faults.push_back({kind, net_index, n, read_fault::in::nets});
    };
    net.name = std::string(name);
    if (name.empty()) fault(read_fault::what::unnamed_net);
    if (name.find('"') != std::string_view::npos) fault(read_fault::what::quoted_net_name);
    if (held < 7) fault(read_fault::what::short_net_line, held);
    net.npins = values[1];
    net.nconnects = values[2];
    net.nareas = values[3];
    net.width = values[4];
    net.via_width = values[5];
    net.via_hole = values[6];
    net.visible = values[7];

    // The body starts on the line after the net line. A net line without a line end has no
    // body: reading one from the start of the text would take other nets' lines. A net without
    // a body has none of the connections and areas it declares, and is not checked against its
    // counts.
    const std::size_t body_start =
        net_line_end != std::string_view::npos ? net_line_end + 2 : text.size() + 1;
    if (body_start >= net_end) {
      net.bodyless = true;
      check.record(design, read_fault::in::nets, net_index);
      continue;
    }

    odd_pin_lines odd;
    net.pins =
        read_net_pins(text.substr(body_start, net_end - body_start), net.npins, parts, where, odd);
    if (odd.extra_fields > 0) fault(read_fault::what::extra_pin_fields, odd.extra_fields);
    if (odd.unread > 0) fault(read_fault::what::unread_pin_lines, odd.unread);
    if (held < 1) net.npins = count_of(net.pins);
    // The scans for connections and areas see a line that starts at the region's end as the
    // end of the text, so a net never takes the connections or areas of the nets after it.
    const std::string_view upto_end = text.substr(0, net_end);
    const bool connects_declared = held >= 2, areas_declared = held >= 3;
    if (net.nconnects > 0 || !connects_declared) {
      std::int64_t mismatches = 0;
      net.connects =
          read_connects(upto_end, body_start, std::max(net.nconnects, 0), check, mismatches, where);
      // Each faulty connection sets the same text; recording them together spares building a
      // text with the net's name once per connection.
      errors.record(kVerticesError, net_index, mismatches);
    }
    if (!connects_declared) net.nconnects = count_of(net.connects);
    if (static_cast<std::int64_t>(net.connects.size()) != net.nconnects) {
      errors.record(kConnectsError, net_index);
    }
    if (net.nareas > 0 || !areas_declared) {
      std::int64_t mismatches = 0;
      net.areas = read_areas(upto_end, body_start, check, mismatches, where);
      errors.record(kCornersError, net_index, mismatches);
    }
    if (!areas_declared) net.nareas = count_of(net.areas);
    if (static_cast<std::int64_t>(net.areas.size()) != net.nareas) {
      errors.record(kAreasError, net_index);
    }
    check.record(design, read_fault::in::nets, net_index);
  }
  return counts;
}

// The number of net markers in [from, to) of the text.
std::size_t markers_in(std::string_view text, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t at = from; at < to; at = find_from(text, kNetMarker, at + 1)) ++n;
  return n;
}

// Reads the section that starts at index `start` in `pieces` pieces, each on a thread of its own
// (the first on the calling thread) into a design of its own, and joins them to `design` in
// order, adding their whole-section counts to `whole`. The section is cut at fractions of its
// size, each cut moved on to the next net marker. Each piece may hold as many nets as its share
// of the text holds room for, the shares adding up to the whole text's bound, so that the bound
// cuts off no net of the pieces that keep to their shares. From the first piece that does not
// on, the nets before it might have left it room: the rest of the section is read on the calling
// thread after the nets before it, under the whole text's bound.
void read_in_pieces(std::string_view text, std::size_t start, std::size_t pieces,
                    const part_index& parts, const parts_index_later& parts_later,
                    designtype& design, piece_counts& whole) {
  std::atomic<std::size_t> first_over{pieces};
  std::vector<net_piece> cuts(pieces);
  const std::size_t section = text.size() - start;
  for (std::size_t k = 0; k < pieces; ++k) {
    cuts[k].from = find_from(text, kNetMarker, start + section / pieces * k);
    if (k > 0) cuts[k - 1].to = cuts[k].from;
    cuts[k].number = k;
    cuts[k].first_over = &first_over;
  }
  // Piece k answers for the text from its first marker (the first piece: from the text's start)
  // to the next piece's first marker (the last piece: to the text's end).
  for (std::size_t k = 0; k < pieces; ++k) {
    const std::size_t lo = k == 0 ? 0 : std::min(cuts[k].from, text.size());
    const std::size_t hi = std::min(cuts[k].to, text.size());
    cuts[k].most_nets = (hi - lo) / kNetLineRoom + (k + 1 == pieces ? kFewNets : 0);
  }

  // Each piece's nets are counted first, so that each array is made once: the first piece's with
  // room for all, which then take the others' nets without being moved.
  std::vector<std::size_t> room(pieces);
  {
    std::vector<std::future<void>> counted;
    for (std::size_t k = 1; k < pieces; ++k) {
      counted.push_back(std::async(std::launch::async, [&, k] {
        room[k] = std::min(markers_in(text, cuts[k].from, cuts[k].to), cuts[k].most_nets);
      }));
    }
    room[0] = std::min(markers_in(text, cuts[0].from, cuts[0].to), cuts[0].most_nets);
    for (std::future<void>& done : counted) done.get();
  }

  std::vector<designtype> read(pieces);
  std::vector<piece_counts> counts(pieces);
  {
    std::vector<std::future<void>> done;
    const auto read_one = [&](std::size_t k) {
      read[k].memory.set_advice(design.memory.advice());
      std::size_t reserved = room[k];
      if (k == 0) {
        for (std::size_t j = 1; j < pieces; ++j) reserved += room[j];
      }
      read[k].nets.reserve(reserved);
      counts[k] = read_piece(text, cuts[k], parts, read[k]);
      if (parts_later && !counts[k].over) link_pins(read[k].nets, parts_later());
    };
    for (std::size_t k = 1; k < pieces; ++k) {
      done.push_back(std::async(std::launch::async, read_one, k));
    }
    read_one(0);
    for (std::future<void>& piece : done) piece.get();
  }
  const std::size_t kept = first_over.load();
  while (read.size() > kept) read.pop_back();  // their memory goes before the rest is read
  for (std::size_t k = 0; k < kept; ++k) {
    whole.unclosed += counts[k].unclosed;
    adopt_nets(design, std::move(read[k]));
  }
  if (kept == pieces) return;
  const std::size_t read_before = design.nets.size();
  const net_piece rest{cuts[kept].from, std::string_view::npos,
                       text.size() / kNetLineRoom + kFewNets};
  const piece_counts counted = read_piece(text, rest, parts, design);
  whole.unclosed += counted.unclosed;
  whole.unread += counted.unread;
  if (parts_later) link_net_pins(std::span(design.nets).subspan(read_before), parts_later());
}

}  // namespace

std::size_t net_pieces(std::size_t section, std::size_t piece_size) {
  if (piece_size == 0) piece_size = 1;
  const std::size_t pieces = section / piece_size + (section % piece_size != 0 ? 1 : 0);
  return std::clamp<std::size_t>(pieces, 1, kMostNetPieces);
}

void read_nets(std::string_view text, designtype& design, progress::sink& sink,
               std::size_t piece_size, const parts_index_later& parts_later) {
  sink.text(">reading nets...");
  sink.flush();

  const part_index parts(design.parts, design.memory.advice());
  const std::size_t start = section_start(text, "[nets]");
  const std::size_t before = design.nets.size();
  const std::size_t pieces = net_pieces(text.size() - start, piece_size);
  piece_counts whole;
  if (pieces >= 2 && before == 0) {
    read_in_pieces(text, start, pieces, parts, parts_later, design, whole);
  } else {
    const net_piece all{find_from(text, kNetMarker, start), std::string_view::npos,
                        text.size() / kNetLineRoom + kFewNets};
    whole = read_piece(text, all, parts, design);
    if (parts_later) link_net_pins(std::span(design.nets).subspan(before), parts_later());
  }

  if (whole.unclosed > 0) {
    design.faults.push_back(
        {read_fault::what::unread_net_lines, 0, whole.unclosed, read_fault::in::nets});
  }
  if (whole.unread > 0) {
    design.faults.push_back({read_fault::what::unread_nets, 0, whole.unread, read_fault::in::nets});
  }
  sink.text("done. ");
  sink.text(textstr::int_to_text(static_cast<std::int64_t>(design.nets.size() - before)));
  sink.line(" nets found");
}

}  // namespace FpcbIO
