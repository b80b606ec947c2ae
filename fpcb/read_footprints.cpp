#include "fpcb/read_footprints.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "fpcb/number_check.hpp"
#include "fpcb/read_budget.hpp"
#include "fpcb/text_search.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {
namespace {

// A footprint length of `text` in `factor` units, its faults noted in `check` when given.
std::int32_t length_of(std::string_view text, std::int32_t factor, number_check* check) {
  textstr::number_fault fault = textstr::number_fault::none;
  const double value = textstr::parse_real(text, fault);
  bool clamped = false;
  const std::int32_t length = scale_length(value, factor, clamped);
  if (check != nullptr) {
    check->note(fault, text);
    if (clamped) check->note_clamped();
  }
  return length;
}

// A whole number of `text`, its faults noted in `check` when given.
std::int32_t integer_of(std::string_view text, number_check* check) {
  return check != nullptr ? check->integer(text) : textstr::parse_int(text);
}

// A size below 0 read as 0, and noted.
void no_less_than_zero(std::int32_t& size, number_check& check) {
  if (size >= 0) return;
  size = 0;
  check.note_negative();
}

using FPCBTypes::footprint_pin;
using FPCBTypes::footprinttype;
using textstr::field_list;

constexpr std::string_view kNameKey = "name: \"";
constexpr std::string_view kPinKey = "pin: \"";
constexpr std::size_t kNone = std::string_view::npos;

// The first N numbers after the colon of the key line that starts at `line_start`, as read (not
// scaled).
template <std::size_t N>
std::array<double, N> numbers_after_colon(std::string_view text, std::size_t line_start) {
  field_list key, numbers;
  textstr::split_fields(line_head(text, line_start, ':', 2), ':', key);
  textstr::split_fields(key[2], ' ', numbers);
  std::array<double, N> raw{};
  for (std::size_t k = 0; k < N; ++k)
    raw[k] = textstr::parse_real(numbers[static_cast<int>(k + 1)]);
  return raw;
}

// The value read from a key line, kept for the index at which the line starts (npos when the key
// was not found). When later footprints lack the key, their searches all end at the same line far
// ahead; it is read once.
template <typename T>
class line_cache {
 public:
  template <typename Read>
  const T& get(std::size_t line_start, Read read) {
    if (!filled_ || line_start != line_start_) {
      value_ = read(line_start);
      line_start_ = line_start;
      filled_ = true;
    }
    return value_;
  }

 private:
  std::size_t line_start_ = kNone;
  bool filled_ = false;
  T value_{};
};

// Reads the pin line that starts at `pin_line` (an index of 'pin: "') into `pin`, pads included,
// looking for its pad lines no further than `lines_end`, the end of its footprint's lines. Returns
// the index just past the last character it looked at. `described` pin lines (FreePCB 2) end with a
// quoted description, after which the pad lines follow on the lines below.
std::size_t read_pin(std::string_view text, std::size_t pin_line, std::size_t lines_end,
                     std::int32_t factor, bool described, footprint_pin& pin, number_check& check) {
  field_list quoted, numbers;
  const std::string_view head = line_head(text, pin_line, '"', 3);
  textstr::split_fields(head, '"', quoted);
  pin.name = std::string(quoted[2]);
  textstr::split_fields(quoted[3], ' ', numbers);
  pin.hole = length_of(numbers[1], factor, &check);
  pin.x = length_of(numbers[2], factor, &check);
  pin.y = length_of(numbers[3], factor, &check);
  pin.angle = check.integer(numbers[4]);
  no_less_than_zero(pin.hole, check);
  std::size_t end = pin_line + head.size();

  // The pad lines follow the closing quote of the name, up to the next double quote: the one
  // that opens the next pin's name, or the end of the footprint's lines. Without a closing quote
  // on the pin line the pin has no pads.
  std::size_t close = kNone;
  for (std::size_t i = pin_line + kPinKey.size(); i < text.size() && text[i] != textstr::CR; ++i) {
    if (text[i] == '"') {
      close = i;
      break;
    }
  }
  std::string_view block;
  if (close != kNone) {
    std::size_t from = close + 1;
    if (described) {
      const std::size_t cr = text.find(textstr::CR, from);
      from = cr == std::string_view::npos ? text.size() : cr;
    }
    const std::size_t quote = text.substr(0, lines_end).find('"', from);
    const std::size_t block_end =
        std::max(from, quote == std::string_view::npos ? lines_end : quote + 1);
    block = text.substr(from, block_end - from);
    end = std::max(end, block_end);
  }
  const std::pair<std::string_view, FPCBTypes::padtype footprint_pin::*> pads[] = {
      {"top_pad:", &footprint_pin::top_pad},
      {"inner_pad:", &footprint_pin::inner_pad},
      {"bottom_pad:", &footprint_pin::bottom_pad},
  };
  for (const auto& [key, member] : pads) {
    pin.*member = {};
    const std::size_t pad_line = find_from(block, key, 0);
    if (pad_line == std::string_view::npos) continue;
    std::size_t next = 0;
    FPCBTypes::padtype& pad = pin.*member;
    pad = read_pad(factor, textstr::extract_line(block, pad_line, next), &check);
    // A pad's sizes: its width, its length (the extents towards -x and +x together, either of
    // which may be below 0 for a pad off the pin's origin) and its corner radius.
    no_less_than_zero(pad.width, check);
    no_less_than_zero(pad.radius, check);
    if (static_cast<std::int64_t>(pad.len1) + pad.len2 < 0) {
      pad.len1 = 0;
      pad.len2 = 0;
      check.note_negative();
    }
  }
  return end;
}

class footprint_section_reader {
 public:
  footprint_section_reader(std::string_view text, FPCBTypes::dialect format)
      : text_(text),
        freepcb2_(format == FPCBTypes::dialect::freepcb2),
        names_(text, kNameKey),
        packages_(text, "package:"),
        units_(text, "units:"),
        sel_rect_(text, "sel_rect:"),
        ref_text_(text, "ref_text:"),
        n_pins_(text, "n_pins:"),
        own_n_pins_(text, "n_pins:"),
        budget_(text),
        room_(text),
        pin_lines_(text, kPinKey) {}

  // Adds the faults of the numbers of the footprint last read to `design.faults`.
  void record_faults(FPCBTypes::designtype& design) {
    check_.record(design, FPCBTypes::read_fault::in::footprints, design.footprints.size() - 1);
  }

  // Fills the last of `footprints` from the footprint whose name line starts at `name_line`,
  // noting it in `cut` when the budget cut it short.
  void read(std::size_t name_line, FPCBTypes::footprintsarray& footprints, cut_short& cut) {
    const std::size_t refusals = budget_.refusals() + room_.refusals();
    fill(name_line, footprints);
    cut.note(budget_.refusals() + room_.refusals(), refusals, footprints.back().name);
  }

 private:
  void fill(std::size_t name_line, FPCBTypes::footprintsarray& footprints) {
    footprinttype& f = footprints.back();
    field_list quoted;
    textstr::split_fields(line_head(text_, name_line, '"', 2), '"', quoted);
    f.name = textstr::collapse_blanks(quoted[2]);

    if (freepcb2_) f.package = read_package(name_line);

    // The footprint's keys are looked for from just after its name line's start.
    const std::size_t after_name = name_line + 1;
    const std::int32_t factor =
        factor_cache_.get(units_.find(after_name), [&](std::size_t line_start) {
          field_list key;
          textstr::split_fields(line_head(text_, line_start, ':', 2), ':', key);
          return units_factor(key[2]);
        });

    const auto& rect = sel_rect_cache_.get(sel_rect_.find(after_name), [&](std::size_t line_start) {
      return numbers_after_colon<4>(text_, line_start);
    });
    f.sel_rect_x1 = scale_length(rect[0], factor);
    f.sel_rect_y1 = scale_length(rect[1], factor);
    f.sel_rect_x2 = scale_length(rect[2], factor);
    f.sel_rect_y2 = scale_length(rect[3], factor);

    const std::size_t ref_text_line = ref_text_.find(after_name);
    const auto& ref = ref_text_cache_.get(ref_text_line, [&](std::size_t line_start) {
      return numbers_after_colon<5>(text_, line_start);
    });
    f.ref_text_height = scale_length(ref[0], factor);
    f.ref_text_x = scale_length(ref[1], factor);
    f.ref_text_y = scale_length(ref[2], factor);
    f.ref_text_angle = scale_length(ref[3], factor);
    f.ref_text_width = scale_length(ref[4], factor);

    // "n_pins:" is looked for after the "ref_text:" line, from the top of the text without one.
    const std::size_t n_pins_line =
        n_pins_.find(ref_text_line == std::string_view::npos ? 0 : ref_text_line + 1);
    const std::int32_t n_pins = n_pins_cache_.get(
        n_pins_line, [&](std::size_t line_start) { return pin_count(line_start); });
    // The footprint's pins are the pin lines among its own lines, and the count it declares is
    // that of the first "n_pins:" line among them (none without one).
    const std::size_t own_end = footprint_end(name_line);
    const std::size_t own_n_pins_line = own_n_pins_.find(name_line + 1);
    if (own_n_pins_line < own_end) {
      f.n_pins = own_n_pins_line == n_pins_line ? n_pins : pin_count(own_n_pins_line);
    }
    read_pins(name_line, own_end, factor, f);

    // Footprints that lack their own "ref_text:" or "n_pins:" line find a later footprint's, or
    // without any "ref_text:" the top of the text: they then share one outline region, and come
    // one after another. Each units factor reads the shared region once; the footprints after it
    // copy what it read, at the cost of the entries copied rather than of the text read again.
    if (ref_text_line != shared_ref_text_ || n_pins_line != shared_n_pins_) {
      shared_ref_text_ = ref_text_line;
      shared_n_pins_ = n_pins_line;
      sources_.clear();
    }
    const source* same = nullptr;
    for (const source& s : sources_) {
      if (s.factor == factor) same = &s;
    }
    if (same != nullptr) {
      const footprinttype& from = footprints[same->index];
      if (room_.take(from.strokes.size() * sizeof(FPCBTypes::stroketype))) {
        f.strokes = from.strokes;
      }
      return;
    }

    // The outline is read from the "ref_text:" line up to just before "n_pins:". Without a
    // "ref_text:" line the region starts at the top of the text and takes the first character
    // of "n_pins:" too (a character no outline line can use).
    if (n_pins_line != std::string_view::npos) {
      const bool has_ref_text = ref_text_line != std::string_view::npos;
      const std::size_t region_start = has_ref_text ? ref_text_line : 0;
      const std::size_t region_end = has_ref_text ? n_pins_line : n_pins_line + 1;
      const std::string_view region = text_.substr(region_start, region_end - region_start);
      if (budget_.take(region.size() + 1)) {
        f.strokes = read_outline(factor, region, f.strokes.get_allocator(), &check_);
      }
    }
    sources_.push_back({factor, footprints.size() - 1});
  }

  // The number on the "n_pins:" line that starts at `line_start`.
  std::int32_t pin_count(std::size_t line_start) const {
    field_list key;
    textstr::split_fields(line_head(text_, line_start, ':', 2), ':', key);
    return textstr::parse_int(textstr::collapse_blanks(key[2]));
  }

  // The index just past the last line of the footprint whose name line starts at `name_line`:
  // the next footprint's name line, or for the last footprint the next line that opens a
  // section (or the end of the text).
  std::size_t footprint_end(std::size_t name_line) {
    const std::size_t next = names_.find(name_line + 1);
    if (next != std::string_view::npos) return next;
    const std::size_t section = find_from(text_, "\n[", name_line);
    return section == std::string_view::npos ? text_.size() : section + 1;
  }

  // The package of the footprint whose name line starts at `name_line` (FreePCB 2): the name
  // between the double quotes of its "package:" line, which stands before the next footprint's
  // name line (for the last footprint, before the next section).
  std::string read_package(std::size_t name_line) {
    const std::size_t package_line = packages_.find(name_line + 1);
    if (package_line >= footprint_end(name_line)) return {};
    field_list quoted;
    textstr::split_fields(line_head(text_, package_line, '"', 3), '"', quoted);
    return std::string(quoted[2]);
  }

  // The pin lines from `from` up to `end` (the footprint's own lines) are the footprint's pins,
  // however many it declares: pins it declares beyond them are missing,
  // pin lines beyond those it declares are more pins, and no pin line of another footprint is
  // taken. Pins stay missing once the text read or the memory the pins take reaches its bound.
  void read_pins(std::size_t from, std::size_t end, std::int32_t factor, footprinttype& f) {
    std::size_t pin_line = pin_lines_.find(from + 1);
    if (pin_line >= end) return;
    // Room for the declared pins, never more than the footprint's lines could give (each takes
    // at least 6 characters) nor than a bound on any one guess.
    const auto declared = static_cast<std::size_t>(std::max(f.n_pins, 0));
    f.pins.reserve(std::min({declared, (end - pin_line) / 6 + 1, std::size_t{1} << 16}));
    // Each pin line read is charged from the start of the line before it (the name line for the
    // first) up to the last character it looked at.
    std::size_t previous_line = from;
    for (; pin_line < end && !budget_.exhausted(); pin_line = pin_lines_.find(pin_line + 1)) {
      footprint_pin pin;
      const std::size_t read_to = read_pin(text_, pin_line, end, factor, freepcb2_, pin, check_);
      if (!budget_.take(read_to - previous_line) || !room_.take(bytes_of(pin))) {
        budget_.drain();
        break;
      }
      f.pins.push_back(std::move(pin));
      previous_line = pin_line;
    }
    if (f.pins.size() < f.pins.capacity()) f.pins.shrink_to_fit();
  }

  // The memory a pin takes.
  static std::size_t bytes_of(const footprint_pin& pin) {
    return sizeof(footprint_pin) + pin.name.size();
  }

  // A footprint that read the current shared region itself, with its units factor.
  struct source {
    std::int32_t factor = 0;
    std::size_t index = 0;  // in the footprints
  };

  std::string_view text_;
  bool freepcb2_ = false;
  key_finder names_, packages_;
  // The "ref_text:" and "n_pins:" lines that the footprints of `sources_` share; `sources_` is
  // empty before the first footprint.
  std::size_t shared_ref_text_ = kNone, shared_n_pins_ = kNone;
  std::vector<source> sources_;  // one per units factor met
  key_finder units_, sel_rect_, ref_text_, n_pins_;
  key_finder own_n_pins_;  // "n_pins:" from each name line on
  line_cache<std::int32_t> factor_cache_;
  line_cache<std::array<double, 4>> sel_rect_cache_;
  line_cache<std::array<double, 5>> ref_text_cache_;
  line_cache<std::int32_t> n_pins_cache_;
  read_budget budget_;  // characters of the text read
  read_budget room_;    // bytes of the strokes copied and the pins read from pin lines
  key_finder pin_lines_;
  number_check check_;  // the numbers of the footprint being read
};

}  // namespace

std::int32_t units_factor(std::string_view units_word) {
  if (units_word == "MIL") return 25400;
  if (units_word == "MM") return 1000000;
  return 1;
}

std::int32_t scale_length(double value, std::int32_t factor) {
  bool clamped = false;
  return scale_length(value, factor, clamped);
}

std::int32_t scale_length(double value, std::int32_t factor, bool& clamped) {
  const long double product = static_cast<long double>(value) * factor;
  clamped = false;
  if (std::isnan(product)) return 0;
  constexpr long double kMin = std::numeric_limits<std::int32_t>::min();
  constexpr long double kMax = std::numeric_limits<std::int32_t>::max();
  if (product < kMin - 0.5L || product >= kMax + 0.5L) clamped = true;
  if (product <= kMin) return std::numeric_limits<std::int32_t>::min();
  if (product >= kMax) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(textstr::round_half_even(product));
}

FPCBTypes::padtype read_pad(std::int32_t factor, std::string_view line, number_check* check) {
  field_list f;
  textstr::split_fields(line, ' ', f);
  FPCBTypes::padtype pad;
  pad.shape = integer_of(f[2], check);
  pad.width = length_of(f[3], factor, check);
  pad.len1 = length_of(f[4], factor, check);
  pad.len2 = length_of(f[5], factor, check);
  pad.radius = length_of(f[6], factor, check);
  return pad;
}

FPCBTypes::strokesarray read_outline(std::int32_t factor, std::string_view region,
                                     const storage::allocator<std::byte>& where,
                                     number_check* check) {
  FPCBTypes::strokesarray strokes(where);
  std::size_t line_start = find_from(region, "outline_polyline:", 0);
  if (line_start == std::string_view::npos) return strokes;
  field_list f;
  std::size_t next = 0;
  textstr::split_fields(textstr::extract_line(region, line_start, next), ' ', f);
  std::int32_t width = length_of(f[2], factor, check);
  std::int32_t x = length_of(f[3], factor, check);
  std::int32_t y = length_of(f[4], factor, check);
  std::size_t first = 0;  // index of the current polyline's first stroke
  // Every line after the first "outline_polyline:" is looked at in turn, each from just after
  // the CR before it (its LF, which the split takes for a blank); the last pass, once no CR is
  // left, looks at the region's first line (the "ref_text:" line, which matches nothing).
  bool last_pass = false;
  do {
    const std::size_t cr = region.find(textstr::CR, line_start);
    last_pass = cr == std::string_view::npos;
    line_start = last_pass ? 0 : cr + 1;
    textstr::split_fields(textstr::extract_line(region, line_start, next), ' ', f);
    if (f[1] == "next_corner:") {
      FPCBTypes::stroketype s{width,
                              x,
                              y,
                              length_of(f[2], factor, check),
                              length_of(f[3], factor, check),
                              integer_of(f[4], check)};
      x = s.x2;
      y = s.y2;
      strokes.push_back(s);
    } else if (f[1] == "close_polyline:") {
      // Closing right after "outline_polyline:" the first stroke is this one: it ends where it
      // starts.
      const bool has_first = first < strokes.size();
      strokes.push_back({width, x, y, has_first ? strokes[first].x1 : x,
                         has_first ? strokes[first].y1 : y, integer_of(f[2], check)});
    } else if (f[1] == "outline_polyline:") {
      width = length_of(f[2], factor, check);
      x = length_of(f[3], factor, check);
      y = length_of(f[4], factor, check);
      first = strokes.size();
    }
  } while (!last_pass);
  return strokes;
}

void read_footprints(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink) {
  sink.text(">reading footprints...");
  sink.flush();
  footprint_section_reader reader(text, design.options.format);
  // A footprint takes about as many bytes as a well-formed one takes in the file: twice the
  // text's size, and a megabyte, hold any real file's footprints.
  read_budget room(text, 2, std::size_t{1} << 20);
  cut_short cut("footprint");
  std::size_t count = 0;
  for (std::size_t name_line = find_from(text, kNameKey, section_start(text, "[footprints]"));
       name_line != std::string_view::npos; name_line = find_from(text, kNameKey, name_line + 1)) {
    ++count;
    if (design.unread_footprints > 0 ||
        !room.take(sizeof(footprinttype) + line_head(text, name_line, '"', 3).size())) {
      ++design.unread_footprints;
      continue;
    }
    design.footprints.emplace_back();
    reader.read(name_line, design.footprints, cut);
    reader.record_faults(design);
  }
  cut.record(design);
  std::string done = "done. ";
  textstr::append_int(done, static_cast<std::int64_t>(count));
  done += " footprints found. ";
  sink.line(done);
}

}  // namespace FpcbIO
