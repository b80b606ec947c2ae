#include "convert/board_page.hpp"

#include <utility>

#include "convert/board_view_files.hpp"
#include "convert/finding_text.hpp"
#include "gencad/board_data.hpp"
#include "gencad/board_index.hpp"
#include "gencad/svg_path.hpp"
#include "text/json_text.hpp"

namespace Marvane {

namespace {

// Findings from the `from`th of `report` on as items of the data's list "findings", each
// after a comma but for the list's first (`first`): its kind, severity, text and the names it
// is about under their roles. Handed to `put` a piece at a time.
void write_findings(const consistency_report& report, std::size_t from, bool first,
                    const std::function<void(std::string_view)>& put,
                    const textstr::code_page& names) {
  std::string out;
  for (std::size_t i = from; i < report.findings.size(); ++i) {
    const finding& f = report.findings[i];
    const finding_kind_row& row = row_of(f.kind());
    out += first ? "\n{\"kind\":" : ",\n{\"kind\":";
    first = false;
    textstr::append_json_string(out, row.json_name, true);
    out += ",\"severity\":";
    textstr::append_json_string(out, diagnostics::severity_name(row.level), true);
    out += ",\"message\":";
    textstr::append_json_string(out, finding_text(report, f, &names), names, true);
    out += ",\"names\":{";
    bool named = false;
    for (std::size_t k = 0; k < f.name_count(); ++k) {
      if (row.roles[k].empty()) continue;
      if (named) out += ',';
      textstr::append_json_string(out, row.roles[k], true);
      out += ':';
      textstr::append_json_string(out, report.name(f, k), names, true);
      named = true;
    }
    out += "}}";
    if (out.size() >= std::size_t{1} << 16) {
      put(out);
      out.clear();
    }
  }
  put(out);
}

// Hands out the page's frame up to the marker `{{upto}}`, filling the markers before it: the
// title and the files of the board view. Gives what follows the marker.
std::string_view frame_until(std::string_view page, std::string_view upto,
                             const CadTypes::GencadType& gencad, const textstr::code_page& names,
                             const std::function<void(std::string_view)>& put) {
  const std::pair<std::string_view, std::string_view> kFiles[] = {{"style", board_view::style},
                                                                  {"model", board_view::model},
                                                                  {"panels", board_view::panels},
                                                                  {"view", board_view::view}};
  while (!page.empty()) {
    const std::size_t open = page.find("{{");
    const std::size_t close = page.find("}}", open);
    if (open == std::string_view::npos || close == std::string_view::npos) break;
    put(page.substr(0, open));
    const std::string_view part = page.substr(open + 2, close - open - 2);
    page.remove_prefix(close + 2);
    if (part == upto) return page;
    if (part == "title") {
      std::string title;
      gencad_IO::append_text(title, gencad.header.drawing, names);
      put(title);
    }
    for (const auto& [name, text] : kFiles) {
      if (part == name) put(text);
    }
  }
  put(page);
  return {};
}

}  // namespace

board_page_writer::board_page_writer(const CadTypes::GencadType& gencad, std::string path,
                                     gencad_IO::temporary_files* temporaries,
                                     std::function<void(std::string_view)> put,
                                     const textstr::code_page* names)
    : gencad_(gencad),
      path_(std::move(path)),
      temporaries_(temporaries),
      put_(std::move(put)),
      names_(names),
      default_names_(names == nullptr ? std::make_unique<const textstr::code_page>() : nullptr) {
  if (names_ == nullptr) names_ = default_names_.get();
}

board_page_writer::~board_page_writer() = default;

void board_page_writer::put(std::string_view text) {
  if (put_) {
    put_(text);
  } else {
    file_->write(text);
  }
}

void board_page_writer::start() noexcept {
  try {
    if (!put_) file_ = std::make_unique<gencad_IO::staged_file>(path_, temporaries_);
    const auto out = [this](std::string_view text) { put(text); };
    rest_ = frame_until(board_view::page, "data", gencad_, *names_, out);
    put("{\"format\":1");
    gencad_IO::write_board_data(gencad_, out, names_);
  } catch (...) {
    failed_ = std::current_exception();
  }
}

void board_page_writer::link_pins() noexcept {
  try {
    pin_nets_ = gencad_IO::pin_nets(gencad_);
  } catch (...) {
    link_failed_ = std::current_exception();
  }
  linked_ = true;
}

void board_page_writer::take_findings(const consistency_report& report) noexcept {
  try {
    std::string text;
    write_findings(
        report, 0, true, [&text](std::string_view piece) { text += piece; }, *names_);
    findings_ = std::move(text);
    findings_taken_ = report.findings.size();
  } catch (...) {
    findings_.clear();
    findings_taken_ = 0;
  }
}

void board_page_writer::finish(const consistency_report& report, bool checked) {
  if (!linked_) link_pins();
  if (failed_) std::rethrow_exception(failed_);
  if (link_failed_) std::rethrow_exception(link_failed_);
  const auto out = [this](std::string_view text) { put(text); };
  gencad_IO::write_pin_nets(pin_nets_, out);
  put(checked ? ",\n\"checked\":true" : ",\n\"checked\":false");
  // The findings taken before, then those made since (a report that is not the one they were
  // taken from, having fewer, is written whole).
  const std::size_t taken = findings_taken_ <= report.findings.size() ? findings_taken_ : 0;
  put(",\n\"findings\":[");
  if (taken > 0) put(findings_);
  write_findings(report, taken, taken == 0, out, *names_);
  put("]}");
  frame_until(rest_, {}, gencad_, *names_, out);
  if (file_) file_->commit();
}

void draw_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                     bool checked, const std::function<void(std::string_view)>& put,
                     const textstr::code_page* names) {
  board_page_writer page(gencad, {}, nullptr, put, names);
  page.start();
  page.finish(report, checked);
}

void write_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                      bool checked, const std::string& path,
                      gencad_IO::temporary_files* temporaries, const textstr::code_page* names) {
  board_page_writer page(gencad, path, temporaries, nullptr, names);
  page.start();
  page.finish(report, checked);
}

}  // namespace Marvane
