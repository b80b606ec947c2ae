// The three places that describe the program to its users, --help, the man page and the
// README, must tell the same story: every option, every exit status, and when --strict is
// needed.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.hpp"
#include "convert/finding_text.hpp"
#include "convert/report.hpp"
#include "gencad/check_findings.hpp"
#include "process.hpp"

namespace {

using testing_support::read_file;

// The man page as it reads: dashes unescaped, font changes and quote escapes left out.
std::string man_text() {
  std::string roff = read_file(MARVANE_SOURCE_DIR "/man/marvane.1");
  std::string text;
  for (std::size_t i = 0; i < roff.size(); ++i) {
    if (roff[i] != '\\' || i + 1 == roff.size()) {
      text += roff[i];
    } else if (roff[i + 1] == 'f') {
      i += 2;  // \fB, \fI, \fR
    } else if (roff.compare(i, 4, "\\(dq") == 0) {
      text += '"';
      i += 3;
    } else {
      text += roff[i + 1];  // \- and \e
      ++i;
    }
  }
  return text;
}

// The options --help lists: each line that begins with two blanks and a dash.
std::vector<std::string> options_in_help() {
  std::vector<std::string> options;
  const std::string help(front_end::help_text());
  for (std::size_t at = help.find("\n  -"); at != std::string::npos;
       at = help.find("\n  -", at + 1)) {
    const std::size_t start = at + 3;
    const std::size_t end = help.find_first_of(" ,\n", start);
    options.push_back(help.substr(start, end - start));
    if (help.compare(end, 2, ", ") == 0) {
      options.push_back(help.substr(end + 2, help.find_first_of(" \n", end + 2) - end - 2));
    }
  }
  return options;
}

TEST(Documentation, HelpManPageAndReadmeAgree) {
  const std::string help(front_end::help_text());
  const std::string man = man_text();
  const std::string readme = read_file(MARVANE_SOURCE_DIR "/README.md");
  ASSERT_FALSE(man.empty());
  ASSERT_FALSE(readme.empty());
  const std::vector<std::string> options = options_in_help();
  for (const char* expected :
       {"--quiet", "--no-color", "--strict", "--svg", "--report", "--fail-on-findings", "--check",
        "-h", "--help", "--version", "--"}) {
    EXPECT_NE(std::find(options.begin(), options.end(), expected), options.end()) << expected;
  }
  struct Source {
    const char* name;
    const std::string& text;
  } sources[] = {{"--help", help}, {"man page", man}, {"README", readme}};
  for (const auto& source : sources) {
    SCOPED_TRACE(source.name);
    for (const auto& option : options) {
      EXPECT_NE(source.text.find(option), std::string::npos) << option;
    }
    // The exit statuses, the message of a step that failed after writing, and when --strict
    // is needed.
    for (const char* told : {"3 ", "GenCAD file written;", "OpenBoardView", "CADID"}) {
      EXPECT_NE(source.text.find(told), std::string::npos) << told;
    }
  }
  EXPECT_NE(man.find("KILL cannot be caught"), std::string::npos);
  EXPECT_NE(man.find("\n.B 3\n"), std::string::npos);
}

// Scripts read the JSON report by its kinds and roles: the man page and the README name every
// one.
TEST(Documentation, EveryKindAndRoleOfTheReportIsNamed) {
  const std::string man = man_text();
  const std::string readme = read_file(MARVANE_SOURCE_DIR "/README.md");
  const std::size_t roles_at = man.find("an object from each role");
  ASSERT_NE(roles_at, std::string::npos);
  const std::string roles = man.substr(roles_at, man.find("to the name.", roles_at) - roles_at);
  using Marvane::finding_kind;
  for (auto k = static_cast<unsigned>(finding_kind::missing_marker);
       k <= static_cast<unsigned>(finding_kind::replaced_name); ++k) {
    const auto kind = static_cast<finding_kind>(k);
    const std::string text(Marvane::kind_text(kind));
    EXPECT_NE(man.find(" " + text + " "), std::string::npos) << text;
    EXPECT_NE(readme.find("`" + text + "`"), std::string::npos) << text;
    for (std::size_t name = 0; name < 4; ++name) {
      const std::string role(Marvane::name_role(kind, name));
      if (!role.empty()) {
        EXPECT_NE(roles.find(" " + role + " "), std::string::npos) << role;
        EXPECT_NE(readme.find("`" + role + "`"), std::string::npos) << role;
      }
    }
  }
}

// The check of GenCAD files: the man page and the README name every kind of its findings.
TEST(Documentation, EveryKindOfTheGencadCheckIsNamed) {
  const std::string man = man_text();
  const std::string readme = read_file(MARVANE_SOURCE_DIR "/README.md");
  const std::size_t section = man.find("CHECKING GENCAD FILES");
  ASSERT_NE(section, std::string::npos);
  for (const gencad_IO::check_kind_row& row : gencad_IO::kCheckKinds) {
    const std::string name(row.json_name);
    EXPECT_NE(man.find(name, section), std::string::npos) << name;
    EXPECT_NE(readme.find("`" + name + "`"), std::string::npos) << name;
  }
}

}  // namespace
