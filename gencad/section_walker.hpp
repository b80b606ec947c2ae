// Walking the lines of a GenCAD text: sections opened and closed, each line inside one read by
// its form and handed to its section's reader. Used by read_gencad.cpp only.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "gencad/read_context.hpp"

namespace gencad_IO::reading {

class section_walker {
 public:
  explicit section_walker(context& c) : c_(c), findings_(c.findings) {}

  // Reads the lines `lines` gives, up to the end of its text or up to the line that starts at
  // index `stop`.
  void walk(line_splitter& lines, std::size_t stop = std::string_view::npos);
  // Takes the section `s`, whose first line `line` is next and which is read elsewhere, as
  // opened and closed.
  void read_elsewhere(section s, std::uint32_t line);
  // Reads the lines to come as lines inside section `s`, opened elsewhere (a piece of it read
  // apart); pause() ends its last record, for the section goes on elsewhere.
  void resume(section s);
  void pause();
  // What only the whole text tells, whose last line is `last_line`: a section still open, the
  // header and the sections OpenBoardView needs, the lines kept of each section.
  void finish(std::uint32_t last_line);

 private:
  void line(const text_line& t);
  void dispatch(const text_line& t);
  void section_line(const text_line& t);
  void open(std::uint32_t line, std::string_view name);
  void close(std::uint32_t line);
  void note_kept();

  context& c_;
  check_findings& findings_;
  parsed_line parsed_;
  bool header_first_ = false;
  bool in_section_ = false;
  section open_ = section::unknown;
  std::string_view open_name_;
  std::uint32_t open_line_ = 0;
  std::array<std::uint32_t, kSectionCount> first_line_{};
  bool outside_noted_ = false;
  const line_form* opener_ = nullptr;  // the last line, when OpenBoardView wants no blank after it
};

}  // namespace gencad_IO::reading
