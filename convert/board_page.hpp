// The board view: one HTML page, whole in itself, that shows the converted board in a browser
// and lets a reader explore it (parts, nets, layers, sides, the check's findings). It holds its
// data, its style and its script: it loads nothing.
#pragma once

#include <exception>
#include <functional>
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
// the names are read in (Windows-1252 when null), must outlive the writer.
class board_page_writer {
 public:
  board_page_writer(const CadTypes::GencadType& gencad, std::string path,
                    gencad_IO::temporary_files* temporaries,
                    std::function<void(std::string_view)> put = nullptr,
                    const textstr::code_page* names = nullptr);
  board_page_writer(const board_page_writer&) = delete;
  board_page_writer& operator=(const board_page_writer&) = delete;
  ~board_page_writer();

  // The page up to the findings: its frame, style and the board's data. Never throws: what fails
  // is kept for finish().
  void start() noexcept;
  // Finds the net of each pin. May run on another thread than start(), at the same time. Never
  // throws: what fails is kept for finish().
  void link_pins() noexcept;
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
  std::vector<std::int32_t> pin_nets_;
  bool linked_ = false;
  std::string findings_;  // the text of the first findings_taken_ findings
  std::size_t findings_taken_ = 0;
};

// The whole page of `gencad` and the findings of `report`, in pieces to `put`.
void draw_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                     bool checked, const std::function<void(std::string_view)>& put,
                     const textstr::code_page* names = nullptr);

// The whole page written to `path` through a staged file. Failures throw std::system_error
// naming the path.
void write_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                      bool checked, const std::string& path,
                      gencad_IO::temporary_files* temporaries = nullptr,
                      const textstr::code_page* names = nullptr);

}  // namespace Marvane
