// The three places that describe the program to its users, --help, the man page and the
// README, must tell the same story: every option, every exit status, and when --strict is
// needed.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.hpp"
#include "convert/finding_kinds.hpp"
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
       {"-q", "--quiet", "--no-color", "--strict", "--svg", "--report", "--fail-on",
        "--fail-on-findings", "--code-page", "--check", "-h", "--help", "--version", "--"}) {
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

// The words a list of the documentation names, in order, from the first `from` on to the `to`
// after it: in the README each word between backticks, in the man page each bold word of a
// line of its own (".BR word ," or ".RB ( word ,").
std::vector<std::string> listed(const std::string& text, const std::string& from,
                                const std::string& to, bool man) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const std::string span = text.substr(start, text.find(to, start) - start);
  std::vector<std::string> words;
  if (!man) {
    for (std::size_t at = span.find('`'); at != std::string::npos;
         at = span.find('`', span.find('`', at + 1) + 1)) {
      words.push_back(span.substr(at + 1, span.find('`', at + 1) - at - 1));
    }
    return words;
  }
  std::istringstream lines(span);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string macro, word;
    fields >> macro >> word;
    if (word == "(") fields >> word;
    if (macro == ".BR" || macro == ".RB") words.push_back(word);
  }
  return words;
}

// Scripts read the JSON report by its kinds, severities and roles: the man page and the README
// list every one the table of kinds gives, and no other.
TEST(Documentation, ReportKindsSeveritiesAndRolesFollowTheTable) {
  std::vector<std::string> kinds, roles;
  for (const Marvane::finding_kind_row& row : Marvane::kFindingKinds) {
    kinds.emplace_back(row.json_name);
    for (std::size_t k = 0; k < row.names; ++k) {
      if (!row.roles[k].empty()) roles.emplace_back(row.roles[k]);
    }
  }
  std::sort(roles.begin(), roles.end());
  roles.erase(std::unique(roles.begin(), roles.end()), roles.end());
  const std::vector<std::string> severities = {"error", "warning", "note"};
  for (const auto level :
       {Marvane::severity::error, Marvane::severity::warning, Marvane::severity::note}) {
    EXPECT_EQ(diagnostics::severity_name(level), severities[static_cast<std::size_t>(level)]);
  }

  const std::string man = man_text();
  const std::string readme = read_file(MARVANE_SOURCE_DIR "/README.md");
  struct Source {
    const char* name;
    const std::string& text;
    bool man;
    const char* kinds[2];  // where the list of kinds begins and ends
    const char* severities[2];
    const char* roles[2];
  } sources[] = {
      {"man page",
       man,
       true,
       {".B kind\n", "\nits\n"},
       {".B severity\n", "\nits\n"},
       {"an object from each role", "to the name."}},
      {"README",
       readme,
       false,
       {"The kinds, each with its severity, are", "; `names`"},
       {"`severity`,", ";"},
       {"under its role (", ")"}},
  };
  for (const auto& source : sources) {
    SCOPED_TRACE(source.name);
    EXPECT_EQ(listed(source.text, source.kinds[0], source.kinds[1], source.man), kinds);
    std::vector<std::string> listed_severities =
        listed(source.text, source.severities[0], source.severities[1], source.man);
    if (!source.man && !listed_severities.empty())
      listed_severities.erase(listed_severities.begin());
    EXPECT_EQ(listed_severities, severities);
    // Each kind with its severity after it, however the lines are broken.
    std::string flat = source.text;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    for (const Marvane::finding_kind_row& row : Marvane::kFindingKinds) {
      const std::string told = std::string(row.json_name) + (source.man ? " \" (" : "` (") +
                               std::string(diagnostics::severity_name(row.level));
      EXPECT_NE(flat.find(told), std::string::npos) << told;
    }
    std::vector<std::string> listed_roles =
        listed(source.text, source.roles[0], source.roles[1], source.man);
    std::sort(listed_roles.begin(), listed_roles.end());
    EXPECT_EQ(listed_roles, roles);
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
