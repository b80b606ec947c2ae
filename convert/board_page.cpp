#include "convert/board_page.hpp"

#include <utility>

#include "convert/board_view_files.hpp"
#include "convert/finding_text.hpp"
#include "gencad/board_data.hpp"
#include "gencad/svg_path.hpp"
#include "text/json_text.hpp"

namespace Marvane {

namespace {

// The findings as the data's last members: "checked", and "findings", each finding with its
// kind, severity, text and the names it is about under their roles.
void write_findings(const consistency_report& report, bool checked,
                    const std::function<void(std::string_view)>& put) {
  std::string out = checked ? ",\n\"checked\":true" : ",\n\"checked\":false";
  out += ",\n\"findings\":[";
  bool first = true;
  for (const finding& f : report.findings) {
    const finding_kind_row& row = row_of(f.kind());
    out += first ? "\n{\"kind\":" : ",\n{\"kind\":";
    first = false;
    textstr::append_json_string(out, row.json_name, true);
    out += ",\"severity\":";
    textstr::append_json_string(out, diagnostics::severity_name(row.level), true);
    out += ",\"message\":";
    textstr::append_json_string(out, finding_text(report, f), true);
    out += ",\"names\":{";
    bool named = false;
    for (std::size_t k = 0; k < f.name_count(); ++k) {
      if (row.roles[k].empty()) continue;
      if (named) out += ',';
      textstr::append_json_string(out, row.roles[k], true);
      out += ':';
      textstr::append_json_string(out, report.name(f, k), true);
      named = true;
    }
    out += "}}";
    if (out.size() >= std::size_t{1} << 16) {
      put(out);
      out.clear();
    }
  }
  out += "]";
  put(out);
}

}  // namespace

void draw_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                     bool checked, const std::function<void(std::string_view)>& put) {
  const std::pair<std::string_view, std::string_view> kFiles[] = {{"style", board_view::style},
                                                                  {"model", board_view::model},
                                                                  {"panels", board_view::panels},
                                                                  {"view", board_view::view}};
  std::string_view page = board_view::page;
  while (!page.empty()) {
    const std::size_t open = page.find("{{");
    const std::size_t close = page.find("}}", open);
    if (open == std::string_view::npos || close == std::string_view::npos) {
      put(page);
      break;
    }
    put(page.substr(0, open));
    const std::string_view part = page.substr(open + 2, close - open - 2);
    page.remove_prefix(close + 2);
    if (part == "title") {
      std::string title;
      gencad_IO::append_text(title, gencad.header.drawing, textstr::code_page());
      put(title);
    } else if (part == "data") {
      put("{\"format\":1");
      gencad_IO::write_board_data(gencad, put);
      write_findings(report, checked, put);
      put("}");
    } else {
      for (const auto& [name, text] : kFiles) {
        if (part == name) put(text);
      }
    }
  }
}

void write_board_page(const CadTypes::GencadType& gencad, const consistency_report& report,
                      bool checked, const std::string& path,
                      gencad_IO::temporary_files* temporaries) {
  // The output is created first, so that a path that cannot be written fails before the work.
  gencad_IO::staged_file file(path, temporaries);
  draw_board_page(gencad, report, checked, [&file](std::string_view piece) { file.write(piece); });
  file.commit();
}

}  // namespace Marvane
