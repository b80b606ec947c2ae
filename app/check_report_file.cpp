#include "app/check_report_file.hpp"

#include <nlohmann/json.hpp>

#include "text/code_page.hpp"

namespace front_end {

std::string check_report_json(const std::string& path, const gencad_IO::gencad_reading& reading,
                              const gencad_IO::check_counts& counts) {
  using diagnostics::severity;
  using nlohmann::ordered_json;
  const gencad_IO::check_findings& found = reading.findings;
  const textstr::code_page windows_1252;
  ordered_json findings = ordered_json::array();
  for (const gencad_IO::check_finding& f : found.kept()) {
    const gencad_IO::check_kind_row& row = gencad_IO::row_of(f.kind);
    findings.push_back({{"line", f.line},
                        {"severity", diagnostics::severity_name(row.severity)},
                        {"kind", row.json_name},
                        {"message", windows_1252.to_utf8(gencad_IO::check_text(f))}});
  }
  ordered_json not_listed = ordered_json::object();
  for (const gencad_IO::check_kind_row& row : gencad_IO::kCheckKinds) {
    const std::size_t n = found.count(row.kind);
    if (n > gencad_IO::check_findings::kMostKept) {
      not_listed[std::string(row.json_name)] = n - gencad_IO::check_findings::kMostKept;
    }
  }
  const ordered_json document = {
      {"gencad", windows_1252.to_utf8(path)},
      {"checked",
       {{"shapes", counts.shapes},
        {"components", counts.components},
        {"signals", counts.signals},
        {"nodes", counts.nodes},
        {"routes", counts.routes},
        {"vias", counts.vias},
        {"errors", found.count(severity::error)},
        {"warnings", found.count(severity::warning)},
        {"notes", found.count(severity::note)}}},
      {"findings", std::move(findings)},
      {"not_listed", std::move(not_listed)},
  };
  return document.dump(2) + "\n";
}

}  // namespace front_end
