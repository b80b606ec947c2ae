#include "app/process_setup.hpp"

#include <signal.h>
#include <time.h>
#include <unistd.h>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#include "app/batch.hpp"

namespace process_setup {

namespace {

// The temporary files of the process, in a few fixed slots that a signal handler can read
// without locks or allocation. A path is noted before its file is made and marked in use once
// it is; the handler first says the process is stopping, then waits for the paths on their way
// and removes the files in use. A thread that notes a path finds out that the process is
// stopping, and makes no file, or the handler finds the path noted and waits for it (each
// stores, then reads what the other stores, in one order for all threads).
class temporaries final : public gencad_IO::temporary_files {
 public:
  int enter(const std::string& path) noexcept override {
    if (stopping_.load()) stay();
    if (path.size() >= kLongest) return -1;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      int free = kFree;
      if (!slots_[i].state.compare_exchange_strong(free, kFilling)) continue;
      std::memcpy(slots_[i].path, path.c_str(), path.size() + 1);
      slots_[i].state.store(kNoted);
      if (stopping_.load()) stay();
      return static_cast<int>(i);
    }
    return -1;
  }

  void created(int ticket) noexcept override { set(ticket, kInUse); }
  void leave(int ticket) noexcept override { set(ticket, kFree); }

  // Async-signal-safe. A path on its way is waited for a while at most: the thread making it
  // may be the one this runs on.
  void remove_all() noexcept {
    stopping_.store(true);
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const long long until = nanoseconds(now) + 200'000'000;
    for (auto& slot : slots_) {
      int state = slot.state.load();
      while ((state == kFilling || state == kNoted) &&
             ::clock_gettime(CLOCK_MONOTONIC, &now) == 0 && nanoseconds(now) < until) {
        const timespec pause{0, 100'000};
        ::nanosleep(&pause, nullptr);
        state = slot.state.load();
      }
      if (state == kInUse) ::unlink(slot.path);
    }
  }

 private:
  static constexpr int kFree = 0, kFilling = 1, kNoted = 2, kInUse = 3;

  static long long nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  }
  // The process is being stopped by a signal: this thread makes no more files meanwhile.
  [[noreturn]] static void stay() noexcept {
    for (;;) ::pause();
  }
  void set(int ticket, int state) noexcept {
    if (ticket >= 0 && static_cast<std::size_t>(ticket) < slots_.size()) {
      slots_[static_cast<std::size_t>(ticket)].state.store(state);
    }
  }

  std::atomic<bool> stopping_{false};
  static constexpr std::size_t kLongest = 4096;
  static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
                "the handler reads the slots' states and says the process is stopping");

  struct slot {
    std::atomic<int> state{kFree};
    char path[kLongest];
  };
  // Each of the conversions a batch runs at once has two files on their way at a time: the
  // board view, written beside the GenCAD file, then beside the drawing and the report.
  static constexpr std::size_t kAtOnceEach = 2;
  std::array<slot, 4 + kAtOnceEach * front_end::kMostAtOnce> slots_{};
};

temporaries files;
volatile std::sig_atomic_t reset_colours = 0;

extern "C" void clean_up_and_stop(int sig) {
  files.remove_all();
  if (reset_colours != 0) {
    constexpr char kReset[] = "\x1b[0m\n";
    [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, kReset, sizeof kReset - 1);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

gencad_IO::temporary_files& prepare(bool colours) {
  reset_colours = colours ? 1 : 0;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // A signal ignored by whoever started the program (nohup, a background job) stays ignored.
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    std::signal(sig, clean_up_and_stop);
  }
  std::signal(SIGXFSZ, SIG_IGN);
  // Nor does a reader that goes away (`marvane board.fpc | head`): writing to it fails (EPIPE)
  // and is reported as standard output that cannot be written, the outputs still written.
  std::signal(SIGPIPE, SIG_IGN);
  return files;
}

}  // namespace process_setup
