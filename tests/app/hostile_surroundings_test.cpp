// Hostile input and unlucky surroundings, met by the built program as users run it: names made
// to steer the terminal, signals and file-size limits in the middle of writing, outputs whose
// permissions must survive, and steps that fail once the GenCAD file is written. One table;
// each row names what it sets up, how the program is run and what must hold afterwards.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.hpp"

namespace {

using testing_support::contains;
using testing_support::process_result;
using testing_support::read_file;
using testing_support::run_settings;
using testing_support::scratch_dir;

// A part whose name would retitle the terminal and clear it, on a footprint that is missing.
const std::string kEscapingPart =
    "[options]\r\n[footprints]\r\n[board]\r\n[parts]\r\npart: R\x1b]0;owned\x07\x1b[2J\r\n"
    "  shape: \"NONE\"\r\n  pos: 0 0 0 0 0\r\n\r\n[nets]\r\n[texts]\r\n[end]\r\n";

const std::string kSmall =
    "[options]\r\n[footprints]\r\n[board]\r\n[parts]\r\n[nets]\r\n[texts]\r\n[end]\r\n";

// A design whose GenCAD file takes a while to write: tens of megabytes of components.
const std::string& big_design() {
  static const std::string design = [] {
    std::string d =
        "[options]\r\n[footprints]\r\nname: \"F\"\r\n  units: MIL\r\n  n_pins: 1\r\n"
        "    pin: \"1\" 0 0 0 0\r\n      top_pad: 1 60 0 0 0\r\n\r\n[board]\r\n[parts]\r\n";
    for (int i = 0; i < 60000; ++i) {
      d += "part: R" + std::to_string(i) + "\r\n  shape: \"F\"\r\n  pos: 0 0 0 0 0\r\n\r\n";
    }
    return d + "[nets]\r\n[texts]\r\n[end]\r\n";
  }();
  return design;
}

// A design whose GenCAD text is small up to its signals and large after: a writer that fails
// there has handed the file's start to the reading back.
const std::string& big_signals_design() {
  static const std::string design = [] {
    std::string d =
        "[options]\r\n[footprints]\r\nname: \"F\"\r\n  units: MIL\r\n  n_pins: 1\r\n"
        "    pin: \"1\" 0 0 0 0\r\n      top_pad: 1 60 0 0 0\r\n\r\n[board]\r\n[parts]\r\n"
        "part: R1\r\n  shape: \"F\"\r\n  pos: 0 0 0 0 0\r\n\r\n[nets]\r\n";
    for (int i = 0; i < 60000; ++i) {
      d += "net: \"N" + std::to_string(i) + "\" 1 0 0 0 0 0 1\r\npin: 1 R1.1\r\n";
    }
    return d + "[texts]\r\n[end]\r\n";
  }();
  return design;
}

// The files in `dir` whose names begin with '.': the temporary files of the program's writers.
std::vector<std::string> leftovers(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') found.push_back(name);
  }
  return found;
}

unsigned mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool is_pipe(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

struct Case {
  const char* name;
  std::function<void(const scratch_dir&)> setup;
  std::vector<std::string> args;
  run_settings settings;
  int status;
  std::vector<std::string> out, err;             // texts each stream contains
  std::function<void(const scratch_dir&)> then;  // further checks on the folder
};

TEST(HostileSurroundings, TheProgramHoldsUp) {
  const auto design = [](const std::string& name, const std::string& text) {
    return [name, text](const scratch_dir& dir) { dir.write(name, text); };
  };
  // The small design beside a link L to its folder; its GenCAD file is still to be written, so
  // that only the names tell where each output goes.
  const auto beside_link = [](const scratch_dir& dir) {
    dir.write("board.fpc", kSmall);
    std::filesystem::create_directory_symlink(".", dir.path() + "/L");
  };
  const auto nothing_written = [](const scratch_dir& dir) {
    for (const char* name : {"board.CAD", "both"}) {
      EXPECT_FALSE(std::filesystem::exists(dir.path() + "/" + name)) << name;
    }
  };
  const mode_t umask = ::umask(022);
  ::umask(umask);
  const auto no_leftovers = [](const scratch_dir& dir) {
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/big.CAD"));
  };
  // The big design, stopped by `sig` once its GenCAD file is being written.
  const auto signalled = [&](const char* name, int sig) {
    Case c{name, design("big.fpc", big_design()), {"big.fpc"}, {}, 128 + sig, {}, {}, no_leftovers};
    c.settings.signal = sig;
    c.settings.signal_on_file = ".big.CAD.tmp";
    return c;
  };
  // The big design killed once its GenCAD file is being written over one only its owner reads.
  Case killed = signalled("KILL while writing over a private file", SIGKILL);
  killed.setup = [](const scratch_dir& dir) {
    dir.write("big.fpc", big_design());
    std::filesystem::permissions(
        dir.write("big.CAD", "old"),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  };
  killed.then = [](const scratch_dir& dir) {
    const std::vector<std::string> left = leftovers(dir.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(mode_of(dir.path() + "/" + left[0]), 0600u) << left[0];
  };
  // The reading end of the pipe the report goes into, opened before the program runs.
  const auto reader = std::make_shared<int>(-1);
  const Case cases[] = {
      // Names and paths reach the console with their control bytes escaped, on every path.
      {"finding about a name that steers the terminal, quiet",
       design("board.fpc", kEscapingPart),
       {"--quiet", "board.fpc"},
       {},
       0,
       {"board.fpc: error: component R\\x1b]0;owned\\x07\\x1b[2J: no shape NONE\n"},
       {},
       {}},
      {"design path that steers the terminal, in the progress lines",
       design("a\x1b[2J.fpc", kSmall),
       {"a\x1b[2J.fpc"},
       {},
       0,
       {">Reading a\\x1b[2J.fpc...", ">Written: a\\x1b[2J.CAD\n"},
       {},
       {}},
      {"missing design whose name steers the terminal",
       {},
       {"gone\x1b]0;owned\x07.fpc"},
       {},
       2,
       {},
       {"marvane: file not found: gone\\x1b]0;owned\\x07.fpc\n"},
       {}},
      // A signal or a file-size limit while writing leaves no temporary file behind.
      signalled("TERM while writing", SIGTERM),
      signalled("INT while writing", SIGINT),
      signalled("HUP while writing", SIGHUP),
      {"file-size limit",
       design("big.fpc", big_design()),
       {"big.fpc"},
       {.file_size_limit = 1 << 20, .signal = 0, .signal_on_file = "", .out_file = ""},
       1,
       {},
       {"marvane: cannot write big.CAD: File too large\n"},
       no_leftovers},
      // The same in the signals, once the reading back has the file's start: it ends too.
      {"file-size limit in the signals",
       design("big.fpc", big_signals_design()),
       {"big.fpc"},
       {.file_size_limit = 1 << 20, .signal = 0, .signal_on_file = "", .out_file = ""},
       1,
       {},
       {"marvane: cannot write big.CAD: File too large\n"},
       no_leftovers},
      // Replaced outputs keep their permission bits.
      {"replaced outputs keep their modes",
       [](const scratch_dir& dir) {
         dir.write("board.fpc", kSmall);
         for (const auto& [name, mode] :
              {std::pair{"board.CAD", 0600}, {"board.svg", 0640}, {"board.json", 0604}}) {
           std::filesystem::permissions(dir.write(name, "old"),
                                        static_cast<std::filesystem::perms>(mode));
         }
       },
       {"--svg", "board.svg", "--report", "board.json", "board.fpc"},
       {},
       0,
       {},
       {},
       [](const scratch_dir& dir) {
         EXPECT_EQ(mode_of(dir.path() + "/board.CAD"), 0600u);
         EXPECT_EQ(mode_of(dir.path() + "/board.svg"), 0640u);
         EXPECT_EQ(mode_of(dir.path() + "/board.json"), 0604u);
         EXPECT_NE(read_file(dir.path() + "/board.CAD"), "old");
       }},
      {"new outputs get the modes of any new file",
       design("board.fpc", kSmall),
       {"--svg", "board.svg", "--report", "board.json", "board.fpc"},
       {},
       0,
       {},
       {},
       [umask](const scratch_dir& dir) {
         for (const char* name : {"board.CAD", "board.svg", "board.json"}) {
           EXPECT_EQ(mode_of(dir.path() + "/" + name), 0666u & ~umask) << name;
         }
       }},
      // While it is written, the text can be read by its owner alone.
      killed,
      // No output replaces another file or the design, whatever way it is named.
      {"picture named through a link to the folder",
       beside_link,
       {"--svg", "L/board.CAD", "board.fpc"},
       {},
       1,
       {},
       {"marvane: the picture file L/board.CAD is the input or the output file; not converting\n"},
       nothing_written},
      {"report named through a link to the folder",
       beside_link,
       {"--report", "./L/L/board.CAD", "board.fpc"},
       {},
       1,
       {},
       {"marvane: the report file ./L/L/board.CAD is the input or the output file; not "
        "converting\n"},
       nothing_written},
      {"picture and report naming each other through a link",
       beside_link,
       {"--svg", "L/both", "--report", "both", "board.fpc"},
       {},
       1,
       {},
       {"marvane: the picture file L/both is also the report file; not converting\n"},
       nothing_written},
      // Standard output that cannot be written fails the run, and says so.
      {"help to a full device",
       {},
       {"--help"},
       {.file_size_limit = -1, .signal = 0, .signal_on_file = "", .out_file = "/dev/full"},
       1,
       {},
       {"marvane: cannot write standard output: No space left on device\n"},
       {}},
      {"conversion printing to a full device",
       design("board.fpc", kSmall),
       {"board.fpc"},
       {.file_size_limit = -1, .signal = 0, .signal_on_file = "", .out_file = "/dev/full"},
       1,
       {},
       {"marvane: GenCAD file written; cannot write standard output: No space left on device\n"},
       [](const scratch_dir& dir) {
         EXPECT_TRUE(read_file(dir.path() + "/board.CAD").ends_with("$ENDMECH\r\n\r\n"));
       }},
      // An output that is a link is written where it leads, and stays a link.
      {"output that is a link",
       [](const scratch_dir& dir) {
         dir.write("board.fpc", kSmall);
         dir.write("keep/real.CAD", "old");
         std::filesystem::create_symlink("keep/real.CAD", dir.path() + "/board.CAD");
       },
       {"board.fpc"},
       {},
       0,
       {">Written: board.CAD\n"},
       {},
       [&no_leftovers](const scratch_dir& dir) {
         no_leftovers(dir);
         EXPECT_EQ(leftovers(dir.path() + "/keep"), std::vector<std::string>{});
         EXPECT_TRUE(std::filesystem::is_symlink(dir.path() + "/board.CAD"));
         EXPECT_TRUE(read_file(dir.path() + "/keep/real.CAD").ends_with("$ENDMECH\r\n\r\n"));
       }},
      // An output that is no plain file is written into, not replaced by one.
      {"report into a pipe",
       [reader](const scratch_dir& dir) {
         dir.write("board.fpc", kSmall);
         ASSERT_EQ(::mkfifo((dir.path() + "/r.json").c_str(), 0600), 0);
         *reader = ::open((dir.path() + "/r.json").c_str(), O_RDONLY | O_NONBLOCK);
       },
       {"--report", "r.json", "board.fpc"},
       {},
       0,
       {},
       {},
       [reader](const scratch_dir& dir) {
         char text[4096];
         const ssize_t n = ::read(*reader, text, sizeof text);
         ::close(*reader);
         EXPECT_TRUE(contains(std::string(text, n > 0 ? n : 0), "\"written\": true"));
         EXPECT_TRUE(is_pipe(dir.path() + "/r.json"));
       }},
      {"report into a pipe nobody reads",
       [](const scratch_dir& dir) {
         dir.write("board.fpc", kSmall);
         ASSERT_EQ(::mkfifo((dir.path() + "/r.json").c_str(), 0600), 0);
       },
       {"--report", "r.json", "board.fpc"},
       {},
       1,
       {},
       {"marvane: GenCAD file written; the report failed: cannot write r.json: No such device or "
        "address\n"},
       [](const scratch_dir& dir) { EXPECT_TRUE(is_pipe(dir.path() + "/r.json")); }},
      {"conversion printing to a pipe nobody reads",
       design("board.fpc", kSmall),
       {"board.fpc"},
       {.file_size_limit = -1,
        .signal = 0,
        .signal_on_file = "",
        .out_file = "",
        .out_unread = true},
       1,
       {},
       {"marvane: GenCAD file written; cannot write standard output: Broken pipe\n"},
       [&no_leftovers](const scratch_dir& dir) {
         no_leftovers(dir);
         EXPECT_TRUE(read_file(dir.path() + "/board.CAD").ends_with("$ENDMECH\r\n\r\n"));
       }},
      // A step that fails after the GenCAD file is written says that the file is there.
      {"drawing into a missing folder",
       design("board.fpc", kSmall),
       {"--svg", "nodir/board.svg", "board.fpc"},
       {},
       1,
       {">Written: board.CAD\n"},
       {"marvane: GenCAD file written; the drawing failed: cannot write nodir/board.svg: No such "
        "file or directory\n"},
       [](const scratch_dir& dir) {
         EXPECT_TRUE(read_file(dir.path() + "/board.CAD").ends_with("$ENDMECH\r\n\r\n"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const scratch_dir dir;
    if (c.setup) c.setup(dir);
    process_result r = testing_support::run_program(c.args, dir.path(), c.settings);
    // A busy machine may let the program finish writing before the signal is sent: that run
    // shows nothing, and the row is run again.
    for (int again = 0; again < 4 && c.settings.signal != 0 && r.status == 0; ++again) {
      std::filesystem::remove(dir.path() + "/big.CAD");
      r = testing_support::run_program(c.args, dir.path(), c.settings);
    }
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (const auto& s : c.out) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
    for (const auto& s : c.err) EXPECT_TRUE(contains(r.err, s)) << s << "\n" << r.err;
    // Neither stream is a terminal: not a single escape byte, not even a colour.
    EXPECT_FALSE(contains(r.out + r.err, "\x1b")) << r.out << r.err;
    if (c.then) c.then(dir);
  }
}

// The prompt's "file not found" shows a typed name's control bytes escaped too.
TEST(HostileSurroundings, TypedNameThatSteersTheTerminal) {
  const scratch_dir dir;
  dir.write("board.fpc", kSmall);
  // Ctrl-V makes the next key, Escape, part of the name.
  const auto r = testing_support::run_on_terminal(
      {}, dir.path(), {"x\x16\x1b[2Jy.fpc\r", "board.fpc\r"}, "File name [");
  ASSERT_FALSE(r.timed_out) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, " x\\x1b[2Jy.fpc: file not found.")) << r.out;
  EXPECT_FALSE(contains(r.out, "\x1b[2J")) << r.out;
}

// Names completed at the prompt show their C1 control bytes escaped, both as single bytes and
// as UTF-8 characters, in the list of completions and in the answer; the answer still names the
// file itself.
TEST(HostileSurroundings, CompletedNamesThatSteerTheTerminal) {
  const scratch_dir dir;
  for (const char* name : {"a\x9b"
                           "2Jx.fpc",
                           "a\xc2\x9b"
                           "2Jy.fpc",
                           "c\xc2\x9b"
                           "2Jz.fpc",
                           "a\x9b"
                           "dir/in.fpc",
                           "d\x9b/in.fpc"}) {
    dir.write(name, kSmall);
  }
  struct Case {
    const char* name;
    std::string answer;
    std::vector<std::string> shown;  // texts the terminal shows
    std::string written;             // the GenCAD file the run leaves
  } cases[] = {
      {"list, then another name",
       "a\t\t\x15"
       "c\t\r",
       {"a\\x9b2Jx.fpc", "a\\xc2\\x9b2Jy.fpc", "a\\x9bdir/"},
       "c\xc2\x9b"
       "2Jz.CAD"},
      {"completed file",
       "c\t\r",
       {"]: c\\xc2\\x9b2Jz.fpc"},
       "c\xc2\x9b"
       "2Jz.CAD"},
      {"completed folder", "d\t\t\r", {"]: d\\x9b/in.fpc"}, "d\x9b/in.CAD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = testing_support::run_on_terminal({}, dir.path(), {c.answer}, "File name [");
    ASSERT_FALSE(r.timed_out) << r.out;
    EXPECT_EQ(r.status, 0) << r.out;
    for (const auto& s : c.shown) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
    EXPECT_FALSE(contains(r.out, "\x9b")) << r.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/" + c.written)) << r.out;
    std::filesystem::remove(dir.path() + "/" + c.written);
  }
}

// The quoted texts of a line of strace's output, in order.
std::vector<std::string> quoted_texts(const std::string& line) {
  std::vector<std::string> found;
  for (std::size_t at = line.find('"'); at != std::string::npos;) {
    const std::size_t end = line.find('"', at + 1);
    if (end == std::string::npos) break;
    found.push_back(line.substr(at + 1, end - at - 1));
    at = line.find('"', end + 1);
  }
  return found;
}

// Every output is written to a temporary file only its owner may read, which reaches the disk
// before it is renamed into place; the rename reaches it too, through the folder. Seen in the
// system calls of a run, one thread at a time; skipped where strace is missing or may not trace.
TEST(HostileSurroundings, OutputsReachTheDiskBeforeTheyAreNamed) {
  if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  const scratch_dir dir;
  dir.write("board.fpc", kSmall);
  // LeakSanitizer, in a sanitizer build, cannot run under strace.
  const std::string run = "cd '" + dir.path() +
                          "' && ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                          "strace -ff -qq -o trace -e trace=openat,fsync,rename,renameat,"
                          "renameat2 " MARVANE_BINARY
                          " --quiet --svg board.svg --report board.json board.fpc >/dev/null 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0);
  std::set<std::string> named;  // the outputs renamed into place as the rules say
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (!entry.path().filename().string().starts_with("trace.")) continue;
    std::istringstream calls(read_file(entry.path().string()));
    std::map<std::string, std::string> open;  // descriptor to the temporary file or folder
    std::set<std::string> synced;
    std::string unsynced_rename;  // an output renamed whose folder is still to be synced
    for (std::string line; std::getline(calls, line);) {
      const std::string result = line.substr(line.rfind("= ") + 2);
      const std::vector<std::string> texts = quoted_texts(line);
      if (line.starts_with("openat(") && texts.size() == 1 && contains(line, "O_CREAT")) {
        EXPECT_TRUE(contains(line, "O_EXCL") && line.find(", 0600)") != std::string::npos) << line;
        open[result] = texts[0];
      } else if (line.starts_with("openat(") && contains(line, "O_DIRECTORY")) {
        open[result] = "folder";
      } else if (line.starts_with("fsync(")) {
        const std::string& what = open[line.substr(6, line.find(')') - 6)];
        if (what == "folder" && !unsynced_rename.empty()) {
          named.insert(unsynced_rename);
          unsynced_rename.clear();
        }
        synced.insert(what);
      } else if (line.starts_with("rename") && texts.size() == 2) {
        EXPECT_TRUE(synced.contains(texts[0])) << texts[0] << " renamed before it was synced";
        EXPECT_TRUE(unsynced_rename.empty()) << unsynced_rename << "'s folder not synced";
        unsynced_rename = texts[1];
      }
    }
    EXPECT_TRUE(unsynced_rename.empty()) << unsynced_rename << "'s folder not synced";
  }
  EXPECT_EQ(named, (std::set<std::string>{"board.CAD", "board.json", "board.svg"}));
}

}  // namespace
