#include <future>
#include <sstream>
#include <string>
#include <utility>

#include "fpcb/FpcbIO.hpp"
#include "fpcb/dialect.hpp"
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

// Reads the sections in the file's order, each printing its progress.
void read_sections(std::string_view text, FPCBTypes::designtype& design,
                   console::Console& console) {
  read_footprints(text, design, console);
  read_board(text, design, console);
  read_parts(text, design, console);  // before the nets: each net pin looks up its part
  read_nets(text, design, console);
}

// Reads the sections as read_sections does, the footprints, board and parts on a second thread
// beside the nets. Each side writes its progress to a text of its own, printed in the file's
// order once both are done; the net pins are linked to their parts once the parts are there.
// Only the net reader records read errors, so the two models join without reordering any.
void read_sections_side_by_side(std::string_view text, FPCBTypes::designtype& design,
                                console::Console& console) {
  std::ostringstream before_nets_progress, nets_progress;
  console::Console before_nets(before_nets_progress, false, console.quiet());
  console::Console nets(nets_progress, false, console.quiet());
  std::future<void> others = std::async(std::launch::async, [&] {
    read_footprints(text, design, before_nets);
    read_board(text, design, before_nets);
    read_parts(text, design, before_nets);
  });
  FPCBTypes::designtype with_nets;
  read_nets(text, with_nets, nets);
  others.get();
  design.nets = std::move(with_nets.nets);
  design.read_errors = std::move(with_nets.read_errors);
  design.error_log = std::move(with_nets.error_log);
  design.current_net = std::move(with_nets.current_net);
  link_net_pins(design);
  console.text(before_nets_progress.str());
  console.text(nets_progress.str());
}

// Reads a text that has had the Ctrl-Z cut.
FPCBTypes::designtype read_loaded(std::string_view text, console::Console& console,
                                  std::size_t split_from) {
  // Files that went through other tools may end their lines with LF or CR alone; read as CR LF
  // they give exactly what their CR LF twin gives.
  std::string normalized;
  if (!textstr::line_ends_paired(text)) {
    normalized = textstr::normalize_line_ends(std::string(text));
    text = normalized;
  }

  FPCBTypes::designtype design;
  read_options(text, design, console);
  if (text.size() >= split_from) {
    read_sections_side_by_side(text, design, console);
  } else {
    read_sections(text, design, console);
  }
  if (design.format == FPCBTypes::dialect::freepcb2) {
    settle_freepcb2(text, design);
    console.line(">FreePCB 2 design, file version " + design.file_version);
  }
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
  const textstr::file_text file(path);
  return read_loaded(file.text(), console, kSplitReadingFrom);
}

FPCBTypes::designtype read_freepcb_text(std::string_view text, console::Console& console,
                                        std::string_view path, std::size_t split_from) {
  announce(path, console);
  return read_loaded(textstr::cut_at_ctrl_z(text), console, split_from);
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
  design.file_version = lookup_option(design.options_text, "file_version:");
  design.format = dialect_of(design.options_text);
  console.line("done.");
}

}  // namespace FpcbIO
