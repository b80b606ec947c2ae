#include "fpcb/read_nets.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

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

}  // namespace

void read_nets(std::string_view text, designtype& design, progress::sink& sink) {
  sink.text(">reading nets...");
  sink.flush();

  const part_index parts(design.parts, design.memory.advice());
  error_recorder errors(design);
  key_finder net_lines(text, kNetMarker), line_ends(text, "\r");
  field_list numbers;
  std::string collapsed;
  textstr::key_numbers values;
  std::int64_t unclosed = 0;  // net lines without the double quote that ends the name
  // Every net takes its line's room in the text: a whole net line with its line end takes 24
  // characters at least. Lines cut short take less, and are not read beyond that room, which
  // keeps the nets and what is made of them within a bound tied to the text's size.
  constexpr std::size_t kNetLineRoom = 24;
  const std::size_t most_nets = text.size() / kNetLineRoom + 16;
  std::int64_t unread = 0;
  number_check check;  // the numbers of the net being read
  const std::string_view lines = whole_lines(text);
  const storage::allocator<std::byte> where = design.memory.get();

  std::int64_t count = 0;
  const std::size_t texts_marker = find_from(text, "[texts]", 0);
  for (std::size_t net_line = net_lines.find(section_start(text, "[nets]"));
       net_line != std::string_view::npos; net_line = net_lines.find(net_line + 1)) {
    // The region of this net: up to the next net line, or "[texts]" for the last net, or the end
    // of the text when that marker is absent.
    std::size_t net_end = net_lines.find(net_line + 1);
    if (net_end == std::string_view::npos) {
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
        ++unclosed;
        continue;
      }
    }
    const int held = values.count;
    if (design.nets.size() >= most_nets) {
      ++unread;
      continue;
    }

    ++count;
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

  if (unclosed > 0) {
    design.faults.push_back(
        {read_fault::what::unread_net_lines, 0, unclosed, read_fault::in::nets});
  }
  if (unread > 0) {
    design.faults.push_back({read_fault::what::unread_nets, 0, unread, read_fault::in::nets});
  }
  sink.text("done. ");
  sink.text(textstr::int_to_text(count));
  sink.line(" nets found");
}

}  // namespace FpcbIO
