/*
 * Starts the program under test in a child process, gathers what it prints and turns its end into
 * one status number. Both runners follow the same path: fork, prepare the child's streams, exec,
 * then a poll loop in the parent that reads until the streams end or a deadline passes, and last a
 * wait that reaps the child. One runner uses separate pipes for output and errors, the other a
 * pseudo-terminal on which answers are typed. The rest gives tests a temporary folder, file
 * contents and a shared set of expectations.
 */
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

namespace testing_support {

namespace {

// Bounds a whole run, not the silence between two outputs: each loop fixes its deadline once,
// before its first pass.
constexpr auto kPatience = std::chrono::seconds(30);

// The pointers lead into the strings of `args`, which must therefore outlive the result and stay
// unchanged. The closing null is what execv takes as the end of the list.
std::vector<char*> argv_of(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Runs in the forked child only. Failures leave through _exit, since a plain exit would run the
// test process's exit handlers and flush its copied stdio buffers a second time.
[[noreturn]] void exec_program(const std::string& dir, std::vector<std::string> args) {
  args.insert(args.begin(), MARVANE_BINARY);
  const std::vector<char*> argv = argv_of(args);
  if (::chdir(dir.c_str()) != 0) ::_exit(126);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// Blocks until the child ends and reaps it. Exit status 3 gives 3; an end by SIGKILL (9) gives 128
// + 9 = 137.
int wait_status(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Reads what is ready on `fd` into `to`; false at the end of the stream.
bool read_some(int fd, std::string& to) {
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n <= 0) return false;  // a pseudo-terminal ends with EIO once the program has gone
  to.append(buffer, static_cast<std::size_t>(n));
  return true;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // Resuming one character further counts overlapping matches too: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// True when a file whose name begins with `prefix` stands in `dir` with something in it.
bool has_written_file(const std::string& dir, const std::string& prefix) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code size_ec;
    // The entry's size has its own error code, so a file that vanishes meanwhile is passed over
    // without ending the search. On failure file_size returns the largest value, which is above 0,
    // hence the extra check of the code.
    if (it->path().filename().string().starts_with(prefix) && it->file_size(size_ec) > 0 &&
        !size_ec) {
      return true;
    }
  }
  return false;
}

}  // namespace

process_result run_program(const std::vector<std::string>& args, const std::string& dir,
                           const run_settings& settings) {
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(null_in, STDIN_FILENO);
    ::dup2(settings.out_file.empty() ? out_pipe[1] : ::open(settings.out_file.c_str(), O_WRONLY),
           STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    int unread[2];
    // With the read end closed, no reader is left once the program runs, so its writes raise
    // SIGPIPE or fail with EPIPE.
    if (settings.out_unread) {
      if (::pipe(unread) != 0) ::_exit(125);
      ::close(unread[0]);
      ::dup2(unread[1], STDOUT_FILENO);
    }
    // The program starts as from a shell, whatever this process ignores.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGXFSZ, SIGPIPE}) ::signal(sig, SIG_DFL);
    // A limit of 0 is a real one. Because SIGXFSZ is back at its default by now, a write beyond
    // the limit can end the program.
    if (settings.file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(settings.file_size_limit),
                         static_cast<rlim_t>(settings.file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    }
    exec_program(dir, args);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  process_result result;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  int open_streams = 2;
  bool signal_pending = settings.signal != 0;
  // The end of a pipe shows only when every write end is closed, which is why the parent gave up
  // its own copies first.
  while (open_streams > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (signal_pending && has_written_file(dir, settings.signal_on_file)) {
      ::kill(pid, settings.signal);
      signal_pending = false;
    }
    // While a signal is due, the short wait makes the folder be looked at about every millisecond;
    // otherwise a second is enough to notice the deadline.
    if (::poll(fds, 2, signal_pending ? 1 : 1000) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A hang-up can arrive with data still in the pipe, so reading goes on until read_some
      // reports the end.
      if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP)) != 0 &&
          !read_some(fds[i].fd, *sinks[i])) {
        ::close(fds[i].fd);
        // poll skips negative descriptors, so the other stream can go on alone.
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
  // Only a loop left early still has descriptors open here.
  for (const pollfd& p : fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  result.status = wait_status(pid);
  return result;
}

process_result run_on_terminal(const std::vector<std::string>& args, const std::string& dir,
                               const std::vector<std::string>& answers, const std::string& prompt,
                               unsigned short columns) {
  int master = -1;
  winsize size{};
  size.ws_col = columns;
  size.ws_row = columns == 0 ? 0 : 24;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty");
  if (pid == 0) {
    ::setenv("TERM", "dumb", 1);
    ::unsetenv("NO_COLOR");
    ::unsetenv("INPUTRC");
    exec_program(dir, args);
  }

  process_result result;
  std::size_t typed = 0;
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fd{master, POLLIN, 0};
    if (::poll(&fd, 1, 1000) < 0) break;
    if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !read_some(master, result.out)) break;
    // Counting over all the output so far finds a prompt even when two reads split it. The first
    // answer goes out at one prompt (1 > 0), the second at two (2 > 1), with at most one answer a
    // pass.
    if (typed < answers.size() && count_of(result.out, prompt) > typed) {
      const std::string& answer = answers[typed++];
      if (::write(master, answer.data(), answer.size()) < 0) break;
    }
  }
  ::close(master);
  result.status = wait_status(pid);
  return result;
}

scratch_dir::scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "marvane-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` holds the real folder name
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

scratch_dir::~scratch_dir() {
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string scratch_dir::write(const std::string& name, const std::string& content) const {
  const std::filesystem::path file = std::filesystem::path(path_) / name;
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of this statement, so the content is flushed before the
  // path is returned.
  std::ofstream(file, std::ios::binary) << content;
  return file.string();
}

void expect_run(const process_result& r, int status, const std::vector<std::string>& out,
                const std::vector<std::string>& err) {
  // A failure here returns from this function only; the calling test goes on.
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, status) << r.out << r.err;
  for (const auto& s : out) EXPECT_TRUE(contains(r.out, s)) << s << "\n" << r.out;
  for (const auto& s : err) EXPECT_TRUE(contains(r.err, s)) << s << "\n" << r.err;
  if (err.empty()) {
    EXPECT_EQ(r.err, "");
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testing_support
