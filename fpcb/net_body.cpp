#include "fpcb/net_body.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {

using namespace FPCBTypes;
using textstr::field_list;
using textstr::parse_int;

namespace {

// One line of a net's body as the connection and area scans see it: the line's first field at
// the colon, and on demand the numbers of its second field split at blanks. Lines in the plain
// form of key lines are read in one pass; any other line is split as it stands.
class body_lines {
 public:
  explicit body_lines(std::string_view text) : text_(text), whole_lines_(whole_lines(text)) {}

  // Reads the line that starts at index `at`. A line that starts past the text's end is empty
  // and its next line starts where it does.
  void read(std::size_t at) {
    at_ = at;
    numbers_read_ = false;
    if (at >= text_.size()) {
      key_ = {};
      empty_ = true;
      next_ = at;
      return;
    }
    empty_ = text_[at] == textstr::CR;
    if (empty_) {
      key_ = {};
      next_ = at + 2;
      return;
    }
    std::size_t stop = at;
    switch (textstr::read_key_numbers(whole_lines_, at, plain_, stop)) {
      case textstr::line_form::numbers:
        key_ = plain_.key;
        plain_.malformed = 0;
        numbers_read_ = true;
        next_ = stop < text_.size() ? stop + 2 : text_.size() + 1;
        return;
      case textstr::line_form::key: {
        key_ = plain_.key;
        const std::size_t cr = text_.find(textstr::CR, stop);
        next_ = cr == std::string_view::npos ? text_.size() + 1 : cr + 2;
        return;
      }
      case textstr::line_form::other:
        break;
    }
    const std::string_view line = textstr::extract_line(text_, at, next_);
    textstr::split_fields(line, ':', fields_);
    key_ = fields_[1];
  }

  // The index at which the line starts.
  std::size_t at() const { return at_; }
  std::string_view key() const { return key_; }
  // True when the line has no characters (or starts past the text's end).
  bool empty() const { return empty_; }
  // The index at which the next line starts.
  std::size_t next() const { return next_; }

  // The numbers after the colon (number k at [k], 0 where there is none).
  const textstr::key_numbers& numbers() {
    if (!numbers_read_) {
      std::size_t next = 0;
      const std::string_view line = textstr::extract_line(text_, at_, next);
      textstr::split_fields(line, ':', fields_);
      textstr::split_fields(fields_[2], ' ', words_);
      plain_.key = fields_[1];
      plain_.count = words_.count;
      plain_.clamped = 0;
      plain_.malformed = 0;
      for (int k = 1; k <= field_list::kFields; ++k) {
        textstr::number_fault fault = textstr::number_fault::none;
        plain_.value[static_cast<std::size_t>(k - 1)] = parse_int(words_[k], fault);
        if (fault == textstr::number_fault::clamped) ++plain_.clamped;
        if (fault == textstr::number_fault::malformed && plain_.malformed++ == 0) {
          plain_.first_malformed = words_[k];
        }
      }
      key_ = plain_.key;
      numbers_read_ = true;
    }
    return plain_;
  }

 private:
  std::string_view text_;
  std::string_view whole_lines_;  // the text up to its last CR, which ends every line in it
  std::size_t at_ = 0, next_ = 0;
  std::string_view key_;
  bool empty_ = true, numbers_read_ = false;
  textstr::key_numbers plain_;
  field_list fields_, words_;
};

// Reads the lines from the current one of `lines` on whose key is one of the two item keys,
// handing each line's numbers to `take`. Leaves `lines` at the first other line.
template <class Take>
void read_items(body_lines& lines, std::string_view key_a, std::string_view key_b, Take take) {
  for (;;) {
    const std::string_view key = lines.key();
    const bool is_a = key == key_a, is_b = !key_b.empty() && key == key_b;
    if (!is_a && !is_b) return;
    take(is_a, lines.numbers());
    lines.read(lines.next());
  }
}

// Room for the declared vertices and segments, so that they are not copied as they grow and
// hold no spare room after. The count is untrusted: never more than the `rest` of the text can
// hold (a vertex and a segment line take at least 12 characters), nor more than a bound that
// keeps any one guess small; a connection longer still grows as it is read.
void reserve_items(connecttype& connect, std::size_t rest) {
  constexpr std::int64_t kMost = 1 << 16;
  const std::int64_t room = std::min(
      {static_cast<std::int64_t>(connect.nsegs), static_cast<std::int64_t>(rest / 12), kMost});
  if (room <= 0) return;
  connect.segments.reserve(static_cast<std::size_t>(room));
  connect.vertices.reserve(static_cast<std::size_t>(room) + 1);
}

}  // namespace

connect_array read_connects(std::string_view text, std::size_t body_start, std::int32_t declared,
                            number_check& check, std::int64_t& mismatches,
                            const storage::allocator<std::byte>& where) {
  connect_array connects(where);
  // Room for the declared connections, never more than the rest of the text has room for (a
  // connection line takes at least 9 characters) nor than a bound on any one guess.
  constexpr std::int64_t kMost = 1 << 16;
  connects.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(
      declared, 0, std::min(static_cast<std::int64_t>((text.size() - body_start) / 9), kMost))));
  body_lines lines(text);
  bool current = false;  // whether `lines` already holds the line at `line_start`
  for (std::size_t line_start = body_start; line_start < text.size();) {
    if (!current) lines.read(line_start);
    current = false;
    line_start = lines.next();
    if (lines.key() != "connect") continue;
    const textstr::key_numbers& numbers = lines.numbers();
    check.note(numbers);
    connecttype& connect = connects.emplace_back();
    connect.start_pin = numbers[2];
    connect.end_pin = numbers[3];
    connect.nsegs = numbers[4];
    connect.locked = numbers[5];
    reserve_items(connect, text.size() - std::min(text.size(), line_start));
    lines.read(line_start);
    read_items(lines, "vtx", "seg",
               [&connect, &check](bool vertex, const textstr::key_numbers& item) {
                 check.note(item);
                 if (vertex) {
                   vertextype& made = connect.vertices.emplace_back(
                       vertextype{item[2], item[3], item[4], item[5], item[6], item[7],
                                  item.count == 9 ? item[9] : 0});
                   // A via's size or drill below 0 is none.
                   for (std::int32_t* size : {&made.via_width, &made.via_hole}) {
                     if (*size >= 0) continue;
                     *size = 0;
                     check.note_negative();
                   }
                 } else {
                   // A width below 0 reads as 0: a segment not routed.
                   connect.segments.push_back({item[2], std::max(item[3], 0)});
                   if (item[3] < 0) check.note_negative();
                 }
               });
    const std::int64_t nsegs = connect.nsegs;
    if (static_cast<std::int64_t>(connect.segments.size()) != nsegs ||
        static_cast<std::int64_t>(connect.vertices.size()) != nsegs + 1) {
      ++mismatches;
      connect.segments.shrink_to_fit();
      connect.vertices.shrink_to_fit();
    }
    if (lines.empty() || lines.key() == "area") break;
    line_start = lines.at();
    current = true;
  }
  return connects;
}

area_array read_areas(std::string_view text, std::size_t body_start, number_check& check,
                      std::int64_t& mismatches, const storage::allocator<std::byte>& where) {
  area_array areas(where);
  body_lines lines(text);
  lines.read(body_start);
  if (lines.empty()) return areas;
  bool current = true;
  for (std::size_t line_start = body_start; line_start < text.size();) {
    if (!current) lines.read(line_start);
    current = false;
    line_start = lines.next();
    if (lines.key() != "area") continue;
    const textstr::key_numbers& numbers = lines.numbers();
    check.note(numbers);
    areatype& area = areas.emplace_back();
    area.ncorners = numbers[2];
    area.layer = numbers[3];
    area.hatch = numbers[4];
    lines.read(line_start);
    read_items(lines, "corner", {}, [&area, &check](bool, const textstr::key_numbers& item) {
      check.note(item);
      area.corners.push_back({item[2], item[3], item[4], item[5]});
    });
    if (static_cast<std::int64_t>(area.corners.size()) != area.ncorners) ++mismatches;
    if (lines.empty()) break;
    line_start = lines.at();
    current = true;
  }
  return areas;
}

}  // namespace FpcbIO
