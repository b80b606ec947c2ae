#include "fpcb/read_parts.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "fpcb/number_check.hpp"
#include "fpcb/read_budget.hpp"
#include "fpcb/text_search.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {

namespace {

using FPCBTypes::parttype;

// The text after the key's colon of the line that starts at `line_start`, blanks collapsed and
// trimmed (the line's second field at the colon). Only the stretch up to the next colon is read.
std::string_view value_after_key(std::string_view text, std::size_t line_start,
                                 textstr::field_list& fields) {
  textstr::split_fields(line_head(text, line_start, ':', 2), ':', fields);
  return fields[2];
}

// A package or footprint name: the value without its first and last character, whatever they
// are (in files as the editor writes them, the double quotes around the name).
std::string without_ends(std::string_view value) {
  if (!value.empty()) value.remove_prefix(1);
  if (!value.empty()) value.remove_suffix(1);
  return std::string(value);
}

// A line read once and kept: parts without lines of their own share a later part's lines, and
// reading a shared line only once keeps the whole read linear.
template <class T>
struct read_once {
  std::size_t line_start = std::string_view::npos;  // npos: nothing read yet
  T value{};
};

// The package, value or footprint line of `key`, taken only when it stands before the part's
// position line. A line that several parts share is given to each of them while the copies
// fit in `repeats`, so that a file of n bytes holds O(n) bytes of names; beyond that the part's
// name stays empty.
class bounded_key {
 public:
  bounded_key(std::string_view text, std::string_view key, read_budget& repeats)
      : text_(text), finder_(text, key), repeats_(repeats) {}

  // The value that `read` makes of the key's first line from index `from` on, when that line
  // starts before `position_line` (npos: the part has none, and takes no such line); otherwise
  // the empty text.
  template <class Read>
  std::string find(std::size_t from, std::size_t position_line, Read read) {
    const std::size_t key_line = finder_.find(from);
    if (position_line == std::string_view::npos || key_line >= position_line) return {};
    if (memo_.line_start != key_line) {
      memo_ = {key_line, read(text_, key_line)};
      return memo_.value;
    }
    return repeats_.take(memo_.value.size()) ? memo_.value : std::string();
  }

 private:
  std::string_view text_;
  key_finder finder_;
  read_budget& repeats_;
  read_once<std::string> memo_;
};

}  // namespace

void read_parts(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink) {
  sink.text(">reading parts...");
  sink.flush();

  textstr::field_list fields, numbers;
  auto name_between_ends = [&](std::string_view t, std::size_t line_start) {
    return without_ends(value_after_key(t, line_start, fields));
  };
  auto quoted_value = [&](std::string_view t, std::size_t line_start) {
    textstr::split_fields(value_after_key(t, line_start, fields), '"', numbers);
    return std::string(numbers[2]);
  };

  key_finder positions(text, "pos:");
  read_budget repeats(text);
  cut_short cut("part");
  bounded_key packages(text, "package:", repeats), values(text, "value:", repeats),
      shapes(text, "shape:", repeats);
  read_once<std::array<std::int32_t, 4>> position;  // x, y, side, angle

  // A part takes about as many bytes as a well-formed one takes in the file: three times the
  // text's size, and a megabyte, hold any real file's parts.
  read_budget room(text, 3, std::size_t{1} << 20);
  std::int64_t count = 0;
  for (std::size_t part_line = find_from(text, "part:", section_start(text, "[parts]"));
       part_line != std::string_view::npos; part_line = find_from(text, "part:", part_line + 1)) {
    ++count;
    if (design.unread_parts > 0 || !room.take(sizeof(parttype))) {
      ++design.unread_parts;
      continue;
    }
    parttype& part = design.parts.emplace_back();
    part.ref = std::string(value_after_key(text, part_line, fields));

    // A part without a position line of its own takes the next part's: its numbers, and the
    // package, value and footprint lines that stand before it.
    const std::size_t position_line = positions.find(part_line + 1);
    if (position_line != std::string_view::npos) {
      if (position.line_start != position_line) {
        textstr::split_fields(value_after_key(text, position_line, fields), ' ', numbers);
        // The faults of a position line shared by parts that lack their own are the first's.
        number_check check;
        position = {position_line,
                    {check.integer(numbers[1]), check.integer(numbers[2]),
                     check.integer(numbers[3]), check.integer(numbers[4])}};
        check.record(design, FPCBTypes::read_fault::in::parts, design.parts.size() - 1);
      }
      part.x = position.value[0];
      part.y = position.value[1];
      part.side = position.value[2];
      part.angle = position.value[3];
    }
    const std::size_t refusals = repeats.refusals();
    part.package = packages.find(part_line + 1, position_line, name_between_ends);
    part.value = values.find(part_line + 1, position_line, quoted_value);
    part.shape = shapes.find(part_line + 1, position_line, name_between_ends);
    cut.note(repeats, refusals, part.ref);
  }
  cut.record(design);

  sink.text("done. ");
  sink.text(textstr::int_to_text(count));
  sink.line(" parts found.");
}

}  // namespace FpcbIO
