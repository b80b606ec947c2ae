#include <string>
#include <utility>

#include "fpcb/FpcbIO.hpp"
#include "fpcb/text_search.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {
namespace {

void announce(std::string_view path, console::Console& console) {
  std::string line = ">Reading ";
  line += path;
  line += "...";
  console.line(line);
}

// Reads a text that has had the Ctrl-Z cut.
FPCBTypes::designtype read_loaded(std::string text, console::Console& console) {
  // Files that went through other tools may end their lines with LF or CR alone; read as CR LF
  // they give exactly what their CR LF twin gives.
  text = textstr::normalize_line_ends(std::move(text));

  FPCBTypes::designtype design;
  read_options(text, design, console);
  read_footprints(text, design, console);
  read_board(text, design, console);
  read_parts(text, design, console);  // before the nets: each net pin looks up its part
  read_nets(text, design, console);
  if (design.read_errors.empty()) {
    console.line(">File loaded, no errors found.");
  } else {
    console.alert(">Error(s) found in file : " + design.read_errors);
  }
  return design;
}

}  // namespace

FPCBTypes::designtype read_freepcb_file(const std::string& path, console::Console& console) {
  announce(path, console);
  return read_loaded(textstr::read_text_file(path), console);
}

FPCBTypes::designtype read_freepcb_text(std::string text, console::Console& console,
                                        std::string_view path) {
  announce(path, console);
  text.resize(textstr::cut_at_ctrl_z(text).size());
  return read_loaded(std::move(text), console);
}

void read_options(std::string_view text, FPCBTypes::designtype& design, console::Console& console) {
  console.text(">reading options...");
  console.flush();
  // Everything before "[footprints]", from "[options]" on when that marker comes first.
  const std::size_t options = find_from(text, "[options]", 1);
  const std::size_t footprints = find_from(text, "[footprints]", 1);
  if (footprints > 1 && options < footprints - 1) {
    const std::size_t start = options == 0 ? 0 : options - 1;
    design.options_text = std::string(text.substr(start, footprints - 1 - start));
  } else {
    design.options_text.clear();
  }
  console.line("done.");
}

}  // namespace FpcbIO
