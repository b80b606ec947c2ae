#include "app/report_file.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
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
  json_out(std::function<void(std::string_view)> put, const textstr::code_page& names)
      : put_(std::move(put)), names_(names) {}

  json_out& operator<<(std::string_view text) {
    out_ += text;
    return *this;
  }
  json_out& number(std::int64_t n) {
    textstr::append_int(out_, n);
    return *this;
  }
  json_out& number(std::size_t n) { return number(static_cast<std::int64_t>(n)); }
  // `text` as a JSON string: as UTF-8 (read in the names' code page when it is not UTF-8
  // already), with double quotes, backslashes and control characters escaped.
  json_out& string(std::string_view text) {
    textstr::append_json_string(out_, text, names_);
    return *this;
  }
  // The bytes held, and what is held cut back to the first `size` of them.
  std::size_t held() const { return out_.size(); }
  void cut(std::size_t size) { out_.resize(size); }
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
  const textstr::code_page& names_;
  std::string out_;
};

// The names of `f` under their roles: a role its kind gives several names in a row (a list)
// holds them as an array.
void write_names(json_out& out, const Marvane::consistency_report& report,
                 const Marvane::finding& f) {
  const Marvane::finding_kind_row& row = Marvane::row_of(f.kind());
  out << "{";
  bool named = false;
  for (std::size_t k = 0; k < row.names; ++k) {
    if (row.roles[k].empty()) continue;
    const bool listed = Marvane::listed_role(row, k);
    if (listed && k > 0 && row.roles[k - 1] == row.roles[k]) continue;  // written with the first
    out << (named ? ",\n" : "\n") << "        ";
    out.string(row.roles[k]) << ": ";
    if (!listed && f.kind() == Marvane::finding_kind::replaced_name && k == 1) {
      out.string(Marvane::written_field(report, f));  // given only when it was suffixed
    } else if (!listed) {
      out.string(k < f.name_count() ? report.name(f, k) : std::string_view());
    } else {
      out << "[";
      for (std::size_t n = k; n < f.name_count() && row.roles[n] == row.roles[k]; ++n) {
        if (n > k) out << ", ";
        out.string(report.name(f, n));
      }
      out << "]";
    }
    named = true;
  }
  out << (named ? "\n      }" : "}");
}

// What the read-back of the file written came to: "verified" (read back as the design says),
// "differs" or "skipped" (--no-verify).
std::string_view read_back_name(const Marvane::consistency_report& report) {
  switch (report.read_back) {
    case Marvane::consistency_report::read_back::verified:
      return "verified";
    case Marvane::consistency_report::read_back::differs:
      return "differs";
    case Marvane::consistency_report::read_back::skipped:
      break;
  }
  return "skipped";
}

// Returns how many findings were left out, the last of the report, for want of room.
std::size_t write_json(json_out& out, const report_facts& facts, const textstr::code_page& names) {
  out << "{\n  \"format\": ";
  out.number(kReportFormat) << ",\n  \"design\": ";
  out.string(facts.design) << ",\n  \"gencad\": ";
  out.string(facts.gencad) << ",\n  \"written\": " << (facts.written ? "true" : "false");
  if (!facts.error.empty()) {
    out << ",\n  \"error\": ";
    out.string(facts.error);
  }
  const Marvane::consistency_report* report = facts.report;
  if (report == nullptr) {
    out << ",\n  \"checked\": null,\n  \"findings\": []\n}\n";
    out.finish();
    return 0;
  }
  std::array<std::int64_t, 3> by_level{};
  for (const Marvane::finding& f : report->findings)
    ++by_level[static_cast<std::size_t>(f.level())];
  out << ",\n  \"checked\": {\n    \"shapes\": ";
  out.number(report->shapes) << ",\n    \"components\": ";
  out.number(report->components) << ",\n    \"signals\": ";
  out.number(report->signals) << ",\n    \"nodes\": ";
  out.number(report->nodes) << ",\n    \"read_back\": ";
  out.string(read_back_name(*report)) << ",\n    \"findings\": ";
  out.number(report->findings.size()) << ",\n    \"errors\": ";
  out.number(by_level[0]) << ",\n    \"warnings\": ";
  out.number(by_level[1]) << ",\n    \"notes\": ";
  out.number(by_level[2]) << "\n  },\n  \"findings\": [";
  bool first = true;
  std::uint64_t room = facts.findings_bound;  // for the findings' text
  std::size_t listed = 0;
  for (const Marvane::finding& f : report->findings) {
    const Marvane::finding_kind_row& row = Marvane::row_of(f.kind());
    const std::size_t start = out.held();
    out << (first ? "\n" : ",\n") << "    {\n      \"kind\": ";
    out.string(row.json_name) << ",\n      \"severity\": ";
    out.string(diagnostics::severity_name(row.level)) << ",\n      \"count\": ";
    out.number(Marvane::counts_things(row) ? f.count() : std::int64_t{1});
    if (Marvane::has_total(row)) {
      out << ",\n      \"total\": ";
      out.number(f.total());
    }
    out << ",\n      \"message\": ";
    out.string(Marvane::finding_text(*report, f, &names)) << ",\n      \"names\": ";
    write_names(out, *report, f);
    out << "\n    }";
    const std::size_t size = out.held() - start;
    if (size > room) {
      out.cut(start);
      break;
    }
    room -= size;
    ++listed;
    first = false;
    out.pass_on();
  }
  const std::size_t unlisted = report->findings.size() - listed;
  out << (first ? "]" : "\n  ]");
  if (unlisted > 0) {
    out << ",\n  \"unlisted_findings\": ";
    out.number(unlisted);
  }
  out << "\n}\n";
  out.finish();
  return unlisted;
}

// Writes the report through `put` in the code page of the facts, or Windows-1252.
std::size_t write_json(const std::function<void(std::string_view)>& put,
                       const report_facts& facts) {
  const std::unique_ptr<const textstr::code_page> default_page =
      facts.names == nullptr ? std::make_unique<const textstr::code_page>() : nullptr;
  const textstr::code_page& names = facts.names != nullptr ? *facts.names : *default_page;
  json_out out(put, names);
  return write_json(out, facts, names);
}

}  // namespace

std::size_t write_report(const std::string& path, const report_facts& facts,
                         gencad_IO::temporary_files* temporaries) {
  gencad_IO::staged_file file(path, temporaries);
  const std::size_t unlisted =
      write_json([&file](std::string_view piece) { file.write(piece); }, facts);
  file.commit();
  return unlisted;
}

void write_standard_output(std::ostream& to, std::string_view piece) {
  if (!to.write(piece.data(), static_cast<std::streamsize>(piece.size()))) {
    throw_standard_output_error();
  }
}

std::size_t write_report(std::ostream& to, const report_facts& facts) {
  const std::size_t unlisted =
      write_json([&to](std::string_view piece) { write_standard_output(to, piece); }, facts);
  to.flush();
  if (!to) throw_standard_output_error();
  return unlisted;
}

}  // namespace front_end
