// Hostile inputs run through the real program: what it exits with, says and writes. One row per
// input; a row names the file's content, or a FIFO fed with it, or a path that is no file.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/fuzz_inputs.hpp"
#include "process.hpp"
#include "tests/fpcb/fixture.hpp"

namespace {

using testing_support::contains;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::scratch_dir;

// These five are the markers the refusal message lists. Plain notes holding none of them are
// refused, while a text with only [options] and [parts] still converts and reports the others as
// findings.
const std::string kMarkers = "[options]\r\n[footprints]\r\n[board]\r\n[parts]\r\n[nets]\r\n";
// A complete design with nothing in it. The pipe row appends a second [parts] after its [end] and
// still expects 1 component, so text behind [end] has to be read too.
const std::string kDesign = kMarkers + "[texts]\r\n[end]\r\n";

// Two footprints whose names differ only in a blank against an underscore. The blank becomes '_'
// in a GenCAD shape name, so both would be X_Y; the second is expected as X_Y_2, and parts that
// name it must follow.
const std::string kFootprints =
    "name: \"X Y\"\r\n  n_pins: 1\r\n    pin: \"1\" 0 0 0 0\r\n      top_pad: 1 60 0 0 0\r\n\r\n"
    "name: \"X_Y\"\r\n  n_pins: 1\r\n    pin: \"1\" 0 0 0 0\r\n      top_pad: 1 60 0 0 0\r\n\r\n";

// Builds one [parts] entry. The ref goes in bare and unescaped, so a row can put blanks, quotes,
// backslashes and control bytes into it; the shape stands between quotes and must not hold one.
// The closing empty line lets entries be concatenated.
std::string part(const std::string& ref, const std::string& shape) {
  return "part: " + ref + "\r\nshape: \"" + shape + "\"\r\npos: 0 0 0 0 0\r\n\r\n";
}

// Names holding a control byte, a trailing backslash, quotes and a byte above 127.
const std::string kHostileNames =
    "[options]\r\nproject_name: \"a\" \"b\"\r\n[footprints]\r\n" + kFootprints +
    "[board]\r\n[parts]\r\n" + part("R 1\\", "X Y") + part("Q\x01", "X_Y") +
    part("\xc4\"2\"", "X Y") +
    "[nets]\r\nnet: \"N\x7f\" 1 0 0 0 0 0 1\r\npin: 1 Q\x01.1\r\n\r\n[texts]\r\n[end]\r\n";

// Tells how the loop turns a row's input into something to open: content written to a file,
// content fed through a FIFO by a second thread, or a path handed over untouched.
enum class source { file, fifo, path };

struct Case {
  std::string what;
  source from;
  std::string input;  // the file's content, or the path itself
  std::vector<std::string> args;
  int status;
  std::vector<std::string> out, err;  // texts each stream contains
  std::vector<std::string> cad;       // texts the GenCAD file contains; none: no file written
  // Only passed on to valid_gencad_text; the program turns strict through "--strict" in args,
  // which a row has to list itself.
  bool strict = false;
};

TEST(HostileInputs, Table) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0');
  // In the row of names written alike, U? already exists, so U\xe9 becomes U?_2 and U\xe8 becomes
  // U?_3. The net lists U\xe8 first, hence NODE U?_3 before U?_2. Findings show the byte \xe9 as
  // UTF-8, \xc3\xa9.
  const Case cases[] = {
      {"a pipe is read to its end",
       source::fifo,
       kDesign + "[parts]\r\n" + part("U1", "F"),
       {},
       0,
       {">Checked: 0 shapes, 1 component"},
       {},
       {"COMPONENT U1\r\n"}},
      {"a device that never ends is refused",
       source::path,
       "/dev/zero",
       {},
       1,
       {},
       {"marvane: /dev/zero: a character device, not a file or a pipe; not read\n"},
       {}},
      {"a text without any section marker is refused",
       source::file,
       "just some notes\r\n",
       {},
       1,
       {},
       {"input.fpc: not a FreePCB design, as it has none of the section markers [options], "
        "[footprints], [board], [parts], [nets]; nothing written"},
       {}},
      {"a picture is refused", source::file, png, {}, 1, {}, {"not a FreePCB design"}, {}},
      {"an empty file is refused", source::file, "", {}, 1, {}, {"not a FreePCB design"}, {}},
      {"a design that lost all its section markers converts with findings",
       source::file,
       FpcbIO::testing::without_section_markers(
           read_file(MARVANE_SOURCE_DIR "/examples/demo_board.fpc")),
       {},
       0,
       {": error: the file has no [options] section\n",
        ": error: the file has no [footprints] section\n",
        ": error: the file has no [board] section\n", ": error: the file has no [parts] section\n",
        ": error: the file has no [nets] section\n"},
       {},
       {"COMPONENT U1\r\n", "SIGNAL GND\r\n"}},
      {"a design lacking markers and cut off converts with findings",
       source::file,
       "[options]\r\n[parts]\r\n" + part("U1", "F"),
       {},
       0,
       {": error: the file has no [footprints] section\n",
        ": error: the file has no [board] section\n", ": error: the file has no [nets] section\n",
        ": error: the file ends before [end]: it may be cut off\n"},
       {},
       {"COMPONENT U1\r\n"}},
      {"names become valid GenCAD fields, each change reported once",
       source::file,
       kHostileNames,
       {},
       0,
       {": warning: name \"R 1\\\" written as \"R 1?\": a backslash before the closing quote "
        "replaced",
        ": warning: name Q\\x01 written as Q?: control bytes replaced by '?'\n",
        ": warning: name N\\x7f written as N?: control bytes replaced by '?'\n"},
       {},
       {"CADID \"a\\\" \\\"b\"\r\n", "COMPONENT \"R 1?\"\r\n", "COMPONENT Q?\r\n",
        "COMPONENT \"\xc4\\\"2\\\"\"\r\n", "NODE Q? 1\r\n", "SIGNAL N?\r\n"}},
      {"strict output replaces bytes above 127, double quotes and blanks in names too",
       source::file,
       kHostileNames,
       {"--strict"},
       0,
       {": warning: name \xc3\x84\"2\" written as ?'2': bytes from 128 up replaced by '?', double "
        "quotes by single quotes\n",
        ": warning: name \"R 1\\\" written as R_1\\: blanks replaced by '_'\n"},
       {},
       {"COMPONENT ?'2'\r\n", "COMPONENT R_1\\\r\n"},
       true},
      {"names written alike stay apart: the later suffixed past names the design has, nodes follow",
       source::file,
       "[options]\r\n[footprints]\r\n" + kFootprints + "[board]\r\n[parts]\r\n" +
           part("U?", "X Y") + part("U\xe9", "X Y") + part("U\xe8", "X Y") +
           "[nets]\r\nnet: \"N\" 2 0 0 0 0 0 1\r\npin: 1 U\xe8.1\r\npin: 2 U\xe9.1\r\n\r\n"
           "[texts]\r\n[end]\r\n",
       {"--strict"},
       0,
       {": warning: name U\xc3\xa9 written as U?_2: bytes from 128 up replaced by '?', and "
        "suffixed as "
        "another "
        "name is written so\n",
        ": warning: name U\xc3\xa8 written as U?_3: bytes from 128 up replaced by '?', and "
        "suffixed as "
        "another "
        "name is written so\n"},
       {},
       {"COMPONENT U?\r\n", "COMPONENT U?_2\r\n", "COMPONENT U?_3\r\n",
        "SIGNAL N\r\nNODE U?_3 1\r\nNODE U?_2 1\r\n"}},
      {"two footprints, one shape name: the later is suffixed, each part keeps its own",
       source::file,
       "[options]\r\n[footprints]\r\n" + kFootprints + "[board]\r\n[parts]\r\n" +
           part("U1", "X Y") + part("U2", "X_Y") + "[nets]\r\n[texts]\r\n[end]\r\n",
       {},
       0,
       {": warning: footprint X_Y: shape named X_Y_2, as another shape has its name\n"},
       {},
       {"SHAPE X_Y\r\n", "SHAPE X_Y_2\r\n", "SHAPE X_Y 0 0\r\nCOMPONENT U2\r\n",
        "SHAPE X_Y_2 0 0\r\n$ENDCOMPONENTS\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each row, so that an out.CAD found below can only come from this row's run.
    scratch_dir dir;
    std::string input = dir.path() + "/input.fpc";
    // Declared outside the switch because the destructor of a future from std::async waits for its
    // task. Inside the FIFO case it would wait there for a reader, before the program that does
    // the reading was started.
    std::future<void> feeder;
    switch (c.from) {
      case source::file:
        dir.write("input.fpc", c.input);
        break;
      case source::fifo:
        // The FIFO must exist before the feeder opens it, or the ofstream would create a plain
        // file of that name.
        ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
        // Opening a FIFO for writing blocks until someone opens it for reading, so this needs its
        // own thread; a deferred task would not start before get(). The temporary stream closes at
        // the end of the statement, which gives the program its end of input.
        feeder = std::async(std::launch::async, [input, content = c.input] {
          std::ofstream(input, std::ios::binary) << content;
        });
        break;
      case source::path:
        input = c.input;
        break;
    }
    std::vector<std::string> args = c.args;
    args.push_back("--no-color");
    args.push_back(input);
    // The name is given with a small ".cad", but the program replaces the extension, so the result
    // is looked for as out.CAD below.
    args.push_back(dir.path() + "/out.cad");
    const auto r = run_program(args, dir.path());
    // File and path rows leave the future without a task, and get() may not be called on such a
    // one. In the FIFO row it joins the writer before the results are judged.
    if (feeder.valid()) feeder.get();
    // An ASSERT leaves the whole test, so the rows after a run that timed out are not tried.
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (const auto& s : c.out) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
    for (const auto& s : c.err) EXPECT_TRUE(contains(r.err, s)) << s << "\n" << r.err;
    const std::string cad_path = dir.path() + "/out.CAD";
    // An empty cad list is itself an expectation: the refused inputs must leave no output file at
    // all.
    EXPECT_EQ(std::filesystem::exists(cad_path), !c.cad.empty());
    if (c.cad.empty()) continue;
    const std::string cad = read_file(cad_path);
    // Checks the form of the whole text, which the single lines looked for next would not reveal.
    EXPECT_TRUE(fuzz_inputs::valid_gencad_text(cad, c.strict)) << cad;
    for (const auto& s : c.cad) EXPECT_TRUE(contains(cad, s)) << s << "\n" << cad;
  }
}

}  // namespace
