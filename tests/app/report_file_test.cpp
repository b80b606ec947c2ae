#include "app/report_file.hpp"

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "convert/finding_text.hpp"
#include "process.hpp"
#include "text/code_page.hpp"

namespace {

using Marvane::finding_kind;
using testing_support::read_file;
using testing_support::scratch_dir;

nlohmann::json written(const Marvane::consistency_report& report, const std::string& design,
                       const textstr::code_page* names = nullptr) {
  scratch_dir dir;
  const std::string path = dir.path() + "/report.json";
  front_end::report_facts facts;
  facts.design = design;
  facts.gencad = "out.CAD";
  facts.written = true;
  facts.report = &report;
  facts.names = names;
  front_end::write_report(path, facts, nullptr);
  return nlohmann::json::parse(read_file(path));
}

// Every name and message comes back from the JSON as the UTF-8 of what the report holds,
// whatever its bytes: control bytes, quotes and backslashes escaped, bytes of the design's code
// page converted, UTF-8 kept.
TEST(ReportFile, EveryByteOfANameComesBack) {
  std::string every_byte;
  for (int c = 0; c < 256; ++c) every_byte += static_cast<char>(c);
  const std::vector<std::string> names = {
      every_byte,
      "",
      "quote \" and backslash \\",
      "tab\tline\nend\r\b\f\x01\x1f\x7f",
      "caf\xc3\xa9 \xe2\x82\xac",  // UTF-8
      "caf\xe9 \x80",              // Windows-1252
  };
  Marvane::consistency_report report;
  for (const std::string& name : names) {
    report.add(finding_kind::missing_pin, 0, {name, "U1", "1", name});
  }
  report.add(finding_kind::read_error, 3, {"N\x01", "Error reading nets: message \x02:"});
  const textstr::code_page windows_1252;
  const nlohmann::json json = written(report, "d\xe9sign.fpc");
  EXPECT_EQ(json["design"], "d\xc3\xa9sign.fpc");
  ASSERT_EQ(json["findings"].size(), names.size() + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    const nlohmann::json& f = json["findings"][i];
    EXPECT_EQ(f["kind"], "missing_pin");
    EXPECT_EQ(f["severity"], "error");
    EXPECT_EQ(f["message"], finding_text(report, report.findings[i], &windows_1252));
    EXPECT_EQ(f["names"], nlohmann::json({{"signal", windows_1252.to_utf8(names[i])},
                                          {"component", "U1"},
                                          {"pin", "1"},
                                          {"shape", windows_1252.to_utf8(names[i])}}));
  }
  // A text that names nothing (the message of a read error) has no role among the names.
  EXPECT_EQ(json["findings"][names.size()]["names"], nlohmann::json({{"net", "N\x01"}}));
}

// What scripts read: the form's version, whether the file was written, each finding's count as a
// number (one for a kind that counts nothing), a total where it counts out of one, names by role
// (a list where the kind names several in one role), and names in the design's code page.
TEST(ReportFile, FieldsForScripts) {
  Marvane::consistency_report report;
  report.add(finding_kind::missing_shape, 0, {"R1", "S"});
  report.add(finding_kind::unrouted_connections, 2, {"GND"}, 9);
  report.add(finding_kind::pinless_nets, 596, {"N1", "N2", "N3", "N4"});
  report.add(finding_kind::not_carried, 4,
             {"\xca\xd3"
              "202\xcd(rus)",
              "graphic line"});
  report.add(finding_kind::replaced_name, 3, {"Q\x01"});
  report.add(finding_kind::replaced_name, 9, {"Q\x02", "Q?_2"});  // and suffixed
  const textstr::code_page cp1251("windows-1251");
  const nlohmann::json json = written(report, "\xca\xd3.fpc", &cp1251);
  EXPECT_EQ(json["format"], front_end::kReportFormat);
  EXPECT_EQ(json["design"], "\u041a\u0423.fpc");
  EXPECT_EQ(json["written"], true);
  EXPECT_EQ(json["checked"]["errors"], 1);
  EXPECT_EQ(json["checked"]["warnings"], 3);
  EXPECT_EQ(json["checked"]["notes"], 2);
  EXPECT_EQ(json["checked"]["read_back"], "skipped");
  for (const auto& [read_back, name] :
       {std::pair{Marvane::consistency_report::read_back::verified, "verified"},
        std::pair{Marvane::consistency_report::read_back::differs, "differs"}}) {
    Marvane::consistency_report read = report;
    read.read_back = read_back;
    EXPECT_EQ(written(read, "a.fpc")["checked"]["read_back"], name);
  }
  const nlohmann::json& f = json["findings"];
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0]["count"], 1);
  EXPECT_FALSE(f[0].contains("total"));
  EXPECT_EQ(f[1], nlohmann::json::parse(R"({"kind": "unrouted_connections", "severity": "warning",
      "count": 2, "total": 9, "message": "net GND: 2 of 9 connections not routed",
      "names": {"net": "GND"}})"));
  EXPECT_EQ(f[2]["count"], 596);
  EXPECT_EQ(f[2]["names"], nlohmann::json::parse(R"({"nets": ["N1", "N2", "N3", "N4"]})"));
  EXPECT_EQ(f[2]["message"], "596 nets without pins: N1, N2, N3, N4, ...");
  EXPECT_EQ(f[3]["names"], nlohmann::json({{"board", "\u041a\u0423202\u041d(rus)"}}));
  EXPECT_EQ(f[3]["count"], 4);
  EXPECT_EQ(f[3]["message"], "board: 4 graphic lines not carried over");
  EXPECT_EQ(f[4]["count"], 1);  // the count holds what was changed, not how many
  // The field written, whether or not it had to be suffixed.
  EXPECT_EQ(f[4]["names"], nlohmann::json({{"name", "Q\x01"}, {"written", "Q?"}}));
  EXPECT_EQ(f[5]["names"], nlohmann::json({{"name", "Q\x02"}, {"written", "Q?_2"}}));

  // A conversion that failed: no file, no check, and why.
  scratch_dir dir;
  front_end::report_facts failed;
  failed.design = "a.fpc";
  failed.gencad = "a.CAD";
  failed.error = "cannot read a.fpc";
  front_end::write_report(dir.path() + "/failed.json", failed, nullptr);
  EXPECT_EQ(nlohmann::json::parse(read_file(dir.path() + "/failed.json")),
            nlohmann::json::parse(R"({"format": 1, "design": "a.fpc", "gencad": "a.CAD",
                "written": false, "error": "cannot read a.fpc", "checked": null,
                "findings": []})"));
}

// The file is written in pieces: a report far larger than one piece, and one with no finding,
// are whole JSON documents with every finding in order.
TEST(ReportFile, LargeAndEmptyReportsAreWhole) {
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{5000}}) {
    SCOPED_TRACE(count);
    Marvane::consistency_report report;
    report.components = count;
    const std::string shape(100, 'S');
    for (std::size_t i = 0; i < count; ++i) {
      report.add(finding_kind::missing_shape, 0, {"U" + std::to_string(i), shape});
    }
    const nlohmann::json json = written(report, "board.fpc");
    EXPECT_EQ(json["checked"]["components"], count);
    EXPECT_EQ(json["checked"]["findings"], count);
    ASSERT_EQ(json["findings"].size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(json["findings"][i]["names"]["component"], "U" + std::to_string(i));
    }
  }
}

// The findings' text stays within the facts' bound: those that fit are written, in order, up to
// the first that does not, and the report ends saying how many it left out. Without a bound,
// nothing is left out and the report has no such field.
TEST(ReportFile, FindingsBeyondTheBoundAreCounted) {
  Marvane::consistency_report report;
  const std::string net(1000, 'N');
  for (int i = 0; i < 100; ++i) {
    report.add(finding_kind::missing_component, 0, {net, "U" + std::to_string(1000 + i), "1"});
  }
  auto write = [&report](std::uint64_t bound, std::size_t& unlisted) {
    front_end::report_facts facts;
    facts.design = "board.fpc";
    facts.gencad = "board.CAD";
    facts.written = true;
    facts.report = &report;
    facts.findings_bound = bound;
    std::ostringstream out;
    unlisted = front_end::write_report(out, facts);
    return out.str();
  };
  std::size_t unlisted = 0;
  const std::string whole = write(std::numeric_limits<std::uint64_t>::max(), unlisted);
  EXPECT_EQ(unlisted, 0U);
  EXPECT_EQ(whole.find("unlisted_findings"), std::string::npos);
  const std::uint64_t each = whole.size() / report.findings.size();  // a little more than one's
  const std::size_t bare = write(0, unlisted).size();                // no finding listed
  for (const std::uint64_t bound : {std::uint64_t{0}, each / 2, 10 * each, 99 * each}) {
    SCOPED_TRACE(bound);
    const std::string text = write(bound, unlisted);
    const nlohmann::json json = nlohmann::json::parse(text);
    EXPECT_EQ(json["format"], front_end::kReportFormat);
    EXPECT_EQ(json["checked"]["findings"], report.findings.size());
    const std::size_t listed = json["findings"].size();
    EXPECT_GT(unlisted, 0U);
    EXPECT_EQ(json["unlisted_findings"], unlisted);
    EXPECT_EQ(listed + unlisted, report.findings.size());
    EXPECT_GE(listed, bound / each);  // each finding is under `each` bytes
    EXPECT_LE(text.size(), bare + bound);
    for (std::size_t i = 0; i < listed; ++i) {
      ASSERT_EQ(json["findings"][i]["names"]["component"], "U" + std::to_string(1000 + i));
    }
  }
}

}  // namespace
