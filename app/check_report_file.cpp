/*
 * Builds the check's report as one JSON string, with indentation and commas written by hand;
 * writing it out is left to the caller. Each list puts its separator before an element rather than
 * after it, as JSON allows no comma after the last.
 */
#include "app/check_report_file.hpp"

#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "text/json_text.hpp"
#include "text/numbers.hpp"

namespace front_end {

namespace {

// Appends `"key": n` at the depth of a member of an object inside the top one.
void append_count(std::string& out, std::string_view key, std::size_t n) {
  // Adds neither comma nor line break: the caller puts them before each call.
  out += "    ";
  textstr::append_json_string(out, key);
  out += ": ";
  textstr::append_int(out, static_cast<std::int64_t>(n));
}

}  // namespace

std::string check_report_json(const std::string& path, const gencad_IO::check_findings& found,
                              const gencad_IO::check_counts& counts,
                              const textstr::code_page& names) {
  using diagnostics::severity;
  std::string out = "{\n  \"gencad\": ";
  textstr::append_json_string(out, path, names);
  out += ",\n  \"checked\": {\n";
  const std::pair<std::string_view, std::size_t> checked[] = {
      {"shapes", counts.shapes},
      {"components", counts.components},
      {"signals", counts.signals},
      {"nodes", counts.nodes},
      {"routes", counts.routes},
      {"vias", counts.vias},
      {"errors", found.count(severity::error)},
      {"warnings", found.count(severity::warning)},
      {"notes", found.count(severity::note)}};
  for (std::size_t k = 0; k < std::size(checked); ++k) {
    if (k > 0) out += ",\n";
    append_count(out, checked[k].first, checked[k].second);
  }
  out += "\n  },\n  \"findings\": [";
  bool first = true;
  for (const gencad_IO::check_finding& f : found.kept()) {
    const gencad_IO::check_kind_row& row = gencad_IO::row_of(f.kind);
    out += first ? "\n    {\n      \"line\": " : ",\n    {\n      \"line\": ";
    textstr::append_int(out, f.line);
    out += ",\n      \"severity\": ";
    textstr::append_json_string(out, diagnostics::severity_name(row.severity));
    out += ",\n      \"kind\": ";
    textstr::append_json_string(out, row.json_name);
    out += ",\n      \"message\": ";
    // check_text is given the code page itself, so the message is appended without one, unlike the
    // path above.
    textstr::append_json_string(out, gencad_IO::check_text(f, &names));
    out += "\n    }";
    first = false;
  }
  // `first` still true means that nothing was listed: the bracket then closes at once, as [].
  out += first ? "],\n  \"not_listed\": {" : "\n  ],\n  \"not_listed\": {";
  first = true;
  for (const gencad_IO::check_kind_row& row : gencad_IO::kCheckKinds) {
    const std::size_t n = found.count(row.kind);
    // Leaves out the kinds listed in full and keeps the unsigned subtraction below from wrapping:
    // 120 found with 100 listed gives 20.
    if (n <= found.listed(row.kind)) continue;
    out += first ? "\n" : ",\n";
    append_count(out, row.json_name, n - found.listed(row.kind));
    first = false;
  }
  out += first ? "}\n}\n" : "\n  }\n}\n";
  return out;
}

}  // namespace front_end
