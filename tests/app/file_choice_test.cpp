/*
 * Pins down which file names each filter accepts and which paths are offered for a partly typed
 * one. The first test asks matches() about bare names, the second fills a scratch folder and asks
 * completions() about paths in it. The expected lists are compared as vectors, so the order of the
 * offers counts as much as their content.
 */
#include "app/file_choice.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.hpp"

namespace file_choice {
namespace {

TEST(FileChoiceFilter, Table) {
  struct Case {
    std::string name;
    bool freepcb, all;
  } cases[] = {
      {"board.fpc", true, true},      {"BOARD.FPC", true, true},
      {"board.Fpc", true, true},      {"board.CAD", false, true},
      {"board.fpc.bak", false, true}, {".fpc", false, true},
      {"fpc", false, true},           {"", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(matches(filter::freepcb, c.name), c.freepcb);
    EXPECT_EQ(matches(filter::all, c.name), c.all);
  }
}

TEST(FileChoiceCompletions, ListFoldersAndFilesOfTheType) {
  testing_support::scratch_dir dir;
  for (const char* name : {"amp.fpc", "amp.txt", "AMP2.FPC", "boards/a.fpc", "boards/b.CAD",
                           "amplifiers/x.fpc", ".hidden.fpc", "with blank.fpc"}) {
    dir.write(name);
  }
  const std::string d = dir.path() + "/";
  // Folders are offered under both filters and end in a slash; a hidden name needs its dot typed.
  // The typed start is matched by case although the extension is not: "am" leaves out AMP2.FPC.
  struct Case {
    std::string typed;
    filter f;
    std::vector<std::string> expected;
  } cases[] = {
      {d + "am", filter::freepcb, {d + "amp.fpc", d + "amplifiers/"}},
      {d + "am", filter::all, {d + "amp.fpc", d + "amp.txt", d + "amplifiers/"}},
      {d,
       filter::freepcb,
       {d + "AMP2.FPC", d + "amp.fpc", d + "amplifiers/", d + "boards/", d + "with blank.fpc"}},
      {d + ".", filter::freepcb, {d + ".hidden.fpc"}},
      {d + "boards/", filter::all, {d + "boards/a.fpc", d + "boards/b.CAD"}},
      {d + "with b", filter::freepcb, {d + "with blank.fpc"}},
      {d + "nothing", filter::all, {}},
      {d + "missing/", filter::all, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + (c.f == filter::all ? " (all)" : " (fpc)"));
    EXPECT_EQ(completions(c.typed, c.f), c.expected);
  }
}

}  // namespace
}  // namespace file_choice
