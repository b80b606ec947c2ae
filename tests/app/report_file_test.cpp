#include "app/report_file.hpp"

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

nlohmann::json written(const Marvane::consistency_report& report, const std::string& design) {
  scratch_dir dir;
  const std::string path = dir.path() + "/report.json";
  front_end::write_report(path, design, "out.CAD", report, nullptr);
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
  const nlohmann::json json = written(report, "d\xe9sign.fpc");
  EXPECT_EQ(json["design"], "d\xc3\xa9sign.fpc");
  ASSERT_EQ(json["findings"].size(), names.size() + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    const nlohmann::json& f = json["findings"][i];
    EXPECT_EQ(f["kind"], "missing_pin");
    EXPECT_EQ(f["severity"], "error");
    EXPECT_EQ(f["message"], textstr::to_utf8(finding_text(report, report.findings[i])));
    EXPECT_EQ(f["names"], nlohmann::json({{"signal", textstr::to_utf8(names[i])},
                                          {"component", "U1"},
                                          {"pin", "1"},
                                          {"shape", textstr::to_utf8(names[i])}}));
  }
  // A text that names nothing (the message of a read error) has no role among the names.
  EXPECT_EQ(json["findings"][names.size()]["names"], nlohmann::json({{"net", "N\x01"}}));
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

}  // namespace
