#include "app/report_file.hpp"

#include <nlohmann/json.hpp>

#include "convert/finding_text.hpp"
#include "text/code_page.hpp"

namespace front_end {

std::string report_json(const std::string& design, const std::string& gencad,
                        const Marvane::consistency_report& report) {
  using nlohmann::ordered_json;
  ordered_json findings = ordered_json::array();
  for (const auto& f : report.findings) {
    ordered_json names = ordered_json::object();
    for (std::size_t k = 0; k < f.name_count(); ++k) {
      const std::string_view role = Marvane::name_role(f.kind(), k);
      if (!role.empty()) names[std::string(role)] = textstr::to_utf8(f.name(k));
    }
    findings.push_back({{"kind", Marvane::kind_text(f.kind())},
                        {"message", textstr::to_utf8(Marvane::finding_text(f))},
                        {"names", std::move(names)}});
  }
  const ordered_json document = {
      {"design", textstr::to_utf8(design)},
      {"gencad", textstr::to_utf8(gencad)},
      {"checked",
       {{"shapes", report.shapes},
        {"components", report.components},
        {"signals", report.signals},
        {"nodes", report.nodes},
        {"findings", report.findings.size()}}},
      {"findings", std::move(findings)},
  };
  return document.dump(2) + "\n";
}

void write_report(const std::string& path, const std::string& design, const std::string& gencad,
                  const Marvane::consistency_report& report,
                  gencad_IO::temporary_files* temporaries) {
  gencad_IO::staged_file file(path, temporaries);
  file.write(report_json(design, gencad, report));
  file.commit();
}

}  // namespace front_end
