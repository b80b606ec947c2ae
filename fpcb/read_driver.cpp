#include "fpcb/read_driver.hpp"

#include <exception>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "fpcb/dialect.hpp"
#include "fpcb/pin_parts.hpp"
#include "fpcb/read_board.hpp"
#include "fpcb/read_footprints.hpp"
#include "fpcb/read_nets.hpp"
#include "fpcb/read_options.hpp"
#include "fpcb/read_parts.hpp"
#include "text/file_text.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {
namespace {

void announce(std::string_view path, progress::sink& sink) {
  std::string line = ">Reading ";
  line += path;
  line += "...";
  sink.line(line);
}

// Reads the sections in the file's order, each printing its progress.
void read_sections(std::string_view text, FPCBTypes::designtype& design, progress::sink& sink) {
  read_footprints(text, design, sink);
  read_board(text, design, sink);
  read_parts(text, design, sink);  // before the nets: each net pin looks up its part
  read_nets(text, design, sink);
}

// Reads the sections as read_sections does, the footprints, board and parts on a second thread
// beside the nets. Each side writes its progress to a text of its own, printed in the file's
// order once both are done; the net pins are linked to their parts on the nets' threads once the
// parts are there. Only the net reader records read errors, so the two models join without
// reordering any.
void read_sections_side_by_side(std::string_view text, FPCBTypes::designtype& design,
                                progress::sink& sink, std::size_t net_piece) {
  progress::text_sink before_nets, nets;
  std::optional<part_index> parts;  // made once the parts are read, then only read
  std::promise<void> parts_made;
  const std::shared_future<void> parts_ready = parts_made.get_future().share();
  std::future<void> others = std::async(std::launch::async, [&] {
    try {
      read_footprints(text, design, before_nets);
      read_board(text, design, before_nets);
      read_parts(text, design, before_nets);
      parts.emplace(design.parts, design.memory.advice());
    } catch (...) {
      parts_made.set_exception(std::current_exception());
      throw;
    }
    parts_made.set_value();
  });
  const parts_index_later parts_later = [&]() -> const part_index& {
    parts_ready.get();
    return *parts;
  };
  // The nets have a storage of their own: an arena serves one thread. The design adopts it
  // with the nets, which stay where they were read.
  FPCBTypes::designtype with_nets;
  with_nets.memory.set_advice(design.memory.advice());
  read_nets(text, with_nets, nets, net_piece, parts_later);
  others.get();
  FPCBTypes::adopt_nets(design, std::move(with_nets));
  before_nets.pass_on(sink);
  nets.pass_on(sink);
}

// Notes which section markers, and whether the end marker, the text lacks.
void find_markers(std::string_view text, FPCBTypes::designtype& design) {
  for (const std::string_view marker : FPCBTypes::kSectionMarkers) {
    if (text.find(marker) == std::string_view::npos) design.missing_markers.push_back(marker);
  }
  design.missing_end = text.rfind(FPCBTypes::kEndMarker) == std::string_view::npos;
}

// Reads a text that has had the Ctrl-Z cut; `paired`: textstr::line_ends_paired(text).
FPCBTypes::designtype read_loaded(std::string_view text, bool paired, progress::sink& sink,
                                  std::size_t split_from, std::size_t net_piece,
                                  storage::pages advice) {
  // Files that went through other tools may end their lines with LF or CR alone; read as CR LF
  // they give exactly what their CR LF twin gives.
  std::string normalized;
  if (!paired) {
    normalized = textstr::normalize_line_ends(std::string(text));
    text = normalized;
  }

  FPCBTypes::designtype design;
  design.memory.set_advice(advice);
  find_markers(text, design);
  read_options(text, design, sink);
  if (text.size() >= split_from) {
    read_sections_side_by_side(text, design, sink, net_piece);
  } else {
    read_sections(text, design, sink);
  }
  if (design.options.format == FPCBTypes::dialect::freepcb2) {
    settle_freepcb2(text, design);
    sink.line(">FreePCB 2 design, file version " + design.options.file_version);
  } else {
    note_freepcb1(text, design);
  }
  // The errors themselves are findings, printed with the others once the file is written.
  if (design.error_log.empty()) {
    sink.line(">File loaded, no errors found.");
  } else {
    sink.line(">File loaded, " + textstr::counted(design.error_log.size(), "error") + " found.");
  }
  return design;
}

}  // namespace

textstr::file_text load_freepcb_file(const std::string& path, progress::sink& sink,
                                     storage::pages advice) {
  announce(path, sink);
  return textstr::file_text(path, textstr::kMostFromPipe, advice);
}

FPCBTypes::designtype read_loaded_file(const textstr::file_text& file, progress::sink& sink,
                                       storage::pages advice) {
  return read_loaded(file.text(), file.line_ends_paired(), sink, kSplitReadingFrom, kNetPieceSize,
                     advice);
}

FPCBTypes::designtype read_freepcb_text(std::string_view text, progress::sink& sink,
                                        std::string_view path, std::size_t split_from,
                                        std::size_t net_piece) {
  announce(path, sink);
  const std::string_view cut = textstr::cut_at_ctrl_z(text);
  return read_loaded(cut, textstr::line_ends_paired(cut), sink, split_from, net_piece,
                     storage::pages::advised);
}

}  // namespace FpcbIO
