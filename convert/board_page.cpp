#include "convert/board_page.hpp"

#include <algorithm>
#include <limits>
#include <string>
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
// is about under their roles. Handed to `put` a piece at a time, while their text stays within
// `left` (less what it takes). Gives the place of the first left out (the report's size when
// none is).
std::size_t write_findings(const consistency_report& report, std::size_t from, bool first,
                           const std::function<void(std::string_view)>& put,
                           const textstr::code_page& names, std::uint64_t& left) {
  std::string out, item;
  std::size_t i = from;
  for (; i < report.findings.size(); ++i) {
    const finding& f = report.findings[i];
    const finding_kind_row& row = row_of(f.kind());
    item.assign(first ? "\n{\"kind\":" : ",\n{\"kind\":");
    textstr::append_json_string(item, row.json_name, true);
    item += ",\"severity\":";
    textstr::append_json_string(item, diagnostics::severity_name(row.level), true);
    item += ",\"message\":";
    textstr::append_json_string(item, finding_text(report, f, &names), names, true);
    item += ",\"names\":{";
    bool named = false;
    for (std::size_t k = 0; k < f.name_count(); ++k) {
      if (row.roles[k].empty()) continue;
      if (named) item += ',';
      textstr::append_json_string(item, row.roles[k], true);
      item += ':';
      textstr::append_json_string(item, report.name(f, k), names, true);
      named = true;
    }
    item += "}}";
    if (item.size() > left) break;
    left -= item.size();
    first = false;
    out += item;
    if (out.size() >= std::size_t{1} << 16) {
      put(out);
      out.clear();
    }
  }
  put(out);
  return i;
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
                                     const textstr::code_page* names, page_bounds bounds)
    : gencad_(gencad),
      path_(std::move(path)),
      temporaries_(temporaries),
      put_(std::move(put)),
      names_(names),
      default_names_(names == nullptr ? std::make_unique<const textstr::code_page>() : nullptr),
      bounds_(bounds) {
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
    pinned_ = gencad_IO::pinned_components(gencad_, bounds_.parts);
    pin_nets_ = gencad_IO::pin_nets(gencad_, pinned_);
  } catch (...) {
    link_failed_ = std::current_exception();
  }
  linked_ = true;
}

std::size_t board_page_writer::unpinned() {
  if (!linked_) link_pins();
  return link_failed_ ? 0 : gencad_.components.size() - pinned_;
}

page_bounds page_bounds_of(std::uint64_t design_bytes) {
  constexpr std::uint64_t kPerByte = 4, kAllowance = std::uint64_t{16} << 20;
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  return {gencad_IO::view_bound(design_bytes), design_bytes > (most - kAllowance) / kPerByte
                                                   ? most
                                                   : kPerByte * design_bytes + kAllowance};
}

std::string_view board_page_writer::first_unpinned() {
  return unpinned() > 0 ? std::string_view(gencad_.components[pinned_].name) : std::string_view{};
}

void board_page_writer::take_findings(const consistency_report& report) noexcept {
  try {
    // Held until finish(): no more than kHeldFindings, nor a sixteenth of the bound (some
    // of what a small design may take), the rest made there as it is written.
    constexpr std::uint64_t kHeldFindings = std::uint64_t{16} << 20;
    const std::uint64_t most = std::min(bounds_.findings / 16, kHeldFindings);
    std::uint64_t left = most;
    std::string text;
    const std::size_t taken = write_findings(
        report, 0, true, [&text](std::string_view piece) { text += piece; }, *names_, left);
    findings_ = std::move(text);
    findings_taken_ = taken;
    findings_bytes_ = most - left;
  } catch (...) {
    findings_.clear();
    findings_taken_ = 0;
    findings_bytes_ = 0;
  }
}

void board_page_writer::finish(const consistency_report& report, bool checked) {
  if (!linked_) link_pins();
  if (failed_) std::rethrow_exception(failed_);
  if (link_failed_) std::rethrow_exception(link_failed_);
  const auto out = [this](std::string_view text) { put(text); };
  gencad_IO::write_pin_nets(pin_nets_, out);
  // Written only when some are left out: the page of a board placed whole stays as it was.
  if (pinned_ < gencad_.components.size()) {
    put(",\n\"pinnedParts\":" + std::to_string(pinned_));
  }
  put(checked ? ",\n\"checked\":true" : ",\n\"checked\":false");
  // The findings taken before, then those made since (a report that is not the one they were
  // taken from, having fewer, is written whole).
  const std::size_t taken = findings_taken_ <= report.findings.size() ? findings_taken_ : 0;
  std::uint64_t left = bounds_.findings - (taken > 0 ? findings_bytes_ : 0);
  put(",\n\"findings\":[");
  if (taken > 0) put(findings_);
  unlisted_ =
      report.findings.size() - write_findings(report, taken, taken == 0, out, *names_, left);
  put("]");
  // Written only when some are left out, as "pinnedParts".
  if (unlisted_ > 0) put(",\n\"unlistedFindings\":" + std::to_string(unlisted_));
  put("}");
  frame_until(rest_, {}, gencad_, *names_, out);
  if (file_) file_->commit();
}

void draw_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                     bool checked, const std::function<void(std::string_view)>& put,
                     const textstr::code_page* names, page_bounds bounds) {
  board_page_writer page(gencad, {}, nullptr, put, names, bounds);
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
