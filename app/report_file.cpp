#include "app/report_file.hpp"

#include <cerrno>
#include <functional>
#include <ostream>
#include <string_view>
#include <system_error>

#include "convert/finding_text.hpp"
#include "text/json_text.hpp"
#include "text/numbers.hpp"

namespace front_end {

namespace {

[[noreturn]] void throw_standard_output_error() {
  throw std::system_error(errno != 0 ? errno : EIO, std::generic_category(),
                          "cannot write standard output");
}

// JSON text handed on in pieces of about kPiece bytes: what is written is not kept.
class json_out {
 public:
  explicit json_out(std::function<void(std::string_view)> put) : put_(std::move(put)) {}

  json_out& operator<<(std::string_view text) {
    out_ += text;
    return *this;
  }
  json_out& number(std::size_t n) {
    textstr::append_int(out_, static_cast<std::int64_t>(n));
    return *this;
  }
  // `text` as a JSON string: as UTF-8 (read as Windows-1252 when it is not UTF-8 already), with
  // double quotes, backslashes and control characters escaped.
  json_out& string(std::string_view text) {
    textstr::append_json_string(out_, text);
    return *this;
  }
  // Writes what is held once it is a piece's worth.
  void pass_on() {
    if (out_.size() >= kPiece) finish();
  }
  void finish() {
    put_(out_);
    out_.clear();
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 16;
  std::function<void(std::string_view)> put_;
  std::string out_;
};

void write_json(json_out& out, const std::string& design, const std::string& gencad,
                const Marvane::consistency_report& report) {
  out << "{\n  \"design\": ";
  out.string(design) << ",\n  \"gencad\": ";
  out.string(gencad) << ",\n  \"checked\": {\n    \"shapes\": ";
  out.number(report.shapes) << ",\n    \"components\": ";
  out.number(report.components) << ",\n    \"signals\": ";
  out.number(report.signals) << ",\n    \"nodes\": ";
  out.number(report.nodes) << ",\n    \"findings\": ";
  out.number(report.findings.size()) << "\n  },\n  \"findings\": [";
  bool first = true;
  for (const Marvane::finding& f : report.findings) {
    const Marvane::finding_kind_row& row = Marvane::row_of(f.kind());
    out << (first ? "\n" : ",\n") << "    {\n      \"kind\": ";
    out.string(row.json_name) << ",\n      \"severity\": ";
    out.string(diagnostics::severity_name(row.level)) << ",\n      \"message\": ";
    out.string(Marvane::finding_text(report, f)) << ",\n      \"names\": {";
    bool named = false;
    for (std::size_t k = 0; k < f.name_count(); ++k) {
      if (row.roles[k].empty()) continue;
      out << (named ? ",\n" : "\n") << "        ";
      out.string(row.roles[k]) << ": ";
      out.string(report.name(f, k));
      named = true;
    }
    out << (named ? "\n      }\n    }" : "}\n    }");
    first = false;
    out.pass_on();
  }
  out << (first ? "]\n}\n" : "\n  ]\n}\n");
  out.finish();
}

}  // namespace

void write_report(const std::string& path, const std::string& design, const std::string& gencad,
                  const Marvane::consistency_report& report,
                  gencad_IO::temporary_files* temporaries) {
  gencad_IO::staged_file file(path, temporaries);
  json_out out([&file](std::string_view piece) { file.write(piece); });
  write_json(out, design, gencad, report);
  file.commit();
}

void write_standard_output(std::ostream& to, std::string_view piece) {
  if (!to.write(piece.data(), static_cast<std::streamsize>(piece.size()))) {
    throw_standard_output_error();
  }
}

void write_report(std::ostream& to, const std::string& design, const std::string& gencad,
                  const Marvane::consistency_report& report) {
  json_out out([&to](std::string_view piece) { write_standard_output(to, piece); });
  write_json(out, design, gencad, report);
  to.flush();
  if (!to) throw_standard_output_error();
}

}  // namespace front_end
