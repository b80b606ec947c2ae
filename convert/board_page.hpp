// The board view: one HTML page, whole in itself, that shows the converted board in a browser
// and lets a reader explore it (parts, nets, layers, sides, the check's findings). It holds its
// data, its style and its script: it loads nothing. The page places the pins and pads of the
// components from the first on while they stay within a bound (gencad/board_index.hpp,
// pinned_components): the rest are shown at their places without them, and the page says so.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/report.hpp"
#include "gencad/CadTypes.hpp"
#include "gencad/staged_file.hpp"
#include "text/code_page.hpp"

namespace Marvane {

// Writes the page in two parts: the board, which needs only the GenCAD model and is most of the
// page (so that it can be written while the findings are still being made), then the findings
// and the rest; the pins' nets, and the text of the findings known early, can be made beside.
// The text goes to a staged file at `path`, so that the page appears complete or not at all,
// or, when `put` is given, to it in pieces, in order. The model, and the code page
// the names are read in (Windows-1252 when null), must outlive the writer. `bounds` bound what
// the page holds (page_bounds_of the design's size, say).
// What a page may hold of what can grow faster than its design: the weight of the components
// it places (pinned_components), and the bytes of its findings' text, which repeats the names
// each finding is about (a long name in many findings): the findings from the first that does
// not fit on are left out, and the page says how many.
struct page_bounds {
  std::uint64_t parts = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t findings = std::numeric_limits<std::uint64_t>::max();
};

// The bounds of the page of a design read from `design_bytes` bytes: view_bound for the parts,
// four bytes a byte of the design and 16 MB more for the findings.
page_bounds page_bounds_of(std::uint64_t design_bytes);

class board_page_writer {
 public:
  board_page_writer(const CadTypes::GencadType& gencad, std::string path,
                    gencad_IO::temporary_files* temporaries,
                    std::function<void(std::string_view)> put = nullptr,
                    const textstr::code_page* names = nullptr, page_bounds bounds = {});
  board_page_writer(const board_page_writer&) = delete;
  board_page_writer& operator=(const board_page_writer&) = delete;
  ~board_page_writer();

  // The page up to the findings: its frame, style and the board's data. Never throws: what fails
  // is kept for finish().
  void start() noexcept;
  // Finds the components whose pins the page places, and the net of each of their pins. May
  // run on another thread than start(), at the same time. Never throws: what fails is kept for
  // finish().
  void link_pins() noexcept;
  // How many components, from the first, the page shows without their outlines, pins and pads
  // (found here when link_pins() was not called), and the first of them.
  std::size_t unpinned();
  std::string_view first_unpinned();
  // How many findings, the last of the report, finish() left out of the page.
  std::size_t unlisted() const { return unlisted_; }
  // Makes the text of the findings `report` has so far, for finish() to write: `report` may
  // only grow (or be moved) meanwhile. May run on a thread of its own, at the same time as
  // start() or link_pins(). Never throws: what fails is made again by finish().
  void take_findings(const consistency_report& report) noexcept;
  // The pins' nets (found here when link_pins() was not called), the findings of `report`
  // (those take_findings() took, then the rest; `checked` tells whether the check ran to its
  // end, else the page says so) and the rest of the page; the file is then complete. Failures
  // here or in start() throw, std::system_error naming the path for the file's.
  void finish(const consistency_report& report, bool checked);

 private:
  void put(std::string_view text);

  const CadTypes::GencadType& gencad_;
  std::string path_;
  gencad_IO::temporary_files* temporaries_;
  std::function<void(std::string_view)> put_;
  const textstr::code_page* names_;
  std::unique_ptr<const textstr::code_page> default_names_;
  std::unique_ptr<gencad_IO::staged_file> file_;
  std::string_view rest_;           // of the page's frame, after the board's data
  std::exception_ptr failed_;       // in start()
  std::exception_ptr link_failed_;  // in link_pins()
  page_bounds bounds_;
  std::vector<std::int32_t> pin_nets_;
  std::size_t pinned_ = 0;  // components whose pins the page places
  bool linked_ = false;
  std::string findings_;  // the text of the first findings_taken_ findings
  std::size_t findings_taken_ = 0;
  std::uint64_t findings_bytes_ = 0;  // of findings_
  std::size_t unlisted_ = 0;
};

// The whole page of `gencad` and the findings of `report`, in pieces to `put`, within `bounds`.
void draw_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                     bool checked, const std::function<void(std::string_view)>& put,
                     const textstr::code_page* names = nullptr, page_bounds bounds = {});

// The whole page written to `path` through a staged file. Failures throw std::system_error
// naming the path.
void write_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                      bool checked, const std::string& path,
                      gencad_IO::temporary_files* temporaries = nullptr,
                      const textstr::code_page* names = nullptr);

}  // namespace Marvane
