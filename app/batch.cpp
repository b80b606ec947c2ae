/*
 * Converts a batch's designs on worker threads while the calling thread does the printing. The
 * workers draw design numbers from one atomic counter, run convert_one and put each outcome into a
 * finish_line; the calling thread takes them out, prints each design's block and adds up the
 * totals and the exit status. Blocks therefore come in the order of finishing, not of naming. The
 * plan is complete before the first worker starts and constant after that, so the workers read it
 * without a lock.
 */
#include "app/batch.hpp"

#include <sched.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "app/batch_plan.hpp"
#include "app/design_run.hpp"
#include "convert/finding_kinds.hpp"
#include "convert/finding_text.hpp"
#include "text/numbers.hpp"
#include "text/textstr.hpp"

namespace front_end {

namespace {

using clock_type = std::chrono::steady_clock;
using textstr::counted;

// Keeps a conversion's errors and findings for its design's block; drops its progress.
class alert_sink final : public progress::sink {
 public:
  void text(std::string_view) override {}
  void line(std::string_view) override {}
  void alert(std::string_view s) override { alerts.emplace_back(s); }
  void flush() override {}

  std::vector<std::string> alerts;
};

// What a worker leaves for the printing thread; a refused design has no alerts and a time of 0.
struct outcome {
  design_run run;
  std::vector<std::string> alerts;
  double seconds = 0;
};

// Findings by severity: errors, warnings, notes.
struct severity_counts {
  std::array<std::size_t, 3> n{};

  void add(const Marvane::consistency_report& report) {
    for (const Marvane::finding& f : report.findings) {
      const Marvane::severity level = Marvane::row_of(f.kind()).level;
      ++n[level == Marvane::severity::error ? 0 : level == Marvane::severity::warning ? 1 : 2];
    }
  }
  std::string text() const {
    std::string out;
    for (std::size_t i = 0; i < n.size(); ++i) {
      // A severity without findings is left out: {2, 0, 1} names errors and notes but no warnings.
      if (n[i] == 0) continue;
      out += out.empty() ? "" : ", ";
      out += counted(n[i], std::array{"error", "warning", "note"}[i]);
    }
    return out.empty() ? "no findings" : out;
  }
};

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// Runs on a worker, where an exception leaving the thread's function would end the whole program:
// what the conversion throws becomes a failed outcome with its text, and the other designs go on.
outcome convert_one(const batch_design& d, const command_line& cl, const environment& env,
                    const textstr::code_page& names) {
  outcome o;
  if (!d.refused.empty()) {
    o.run.status = exit_status::failed;
    o.run.failure = d.refused;
    return o;
  }
  const auto start = clock_type::now();
  try {
    alert_sink sink;
    std::ostringstream no_standard_output;  // a batch writes nothing there
    o.run = convert_design_files(d.files, cl, sink, env, no_standard_output, names);
    o.alerts = std::move(sink.alerts);
  } catch (...) {
    o.run.status = exit_status::failed;
    o.run.failure = error_text(std::current_exception());
  }
  o.seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  return o;
}

// The design's line: what it wrote, the check's counts and whether the file read back as the
// design says, its findings by severity and its time.
std::string design_line(const batch_design& d, const outcome& o, const severity_counts& found) {
  const design_files& f = d.files;
  std::string line = f.design + ": ";
  if (!o.run.written) {
    return line + (d.refused.empty() ? "failed, nothing written (" + seconds_text(o.seconds) + ")"
                                     : "not converted");
  }
  line += "written " + f.gencad;
  if (o.run.picture_written) line += ", " + f.picture;
  if (o.run.report_written) line += ", " + f.report;
  if (o.run.view_written) line += ", " + f.view;
  const Marvane::consistency_report& r = o.run.result.report;
  if (o.run.result.checked) {
    line += "; " + Marvane::checked_counts(r);
    if (const std::string_view read_back = Marvane::read_back_text(r); !read_back.empty()) {
      line += ", " + std::string(read_back);
    }
    line += "; " + found.text();
  } else {
    line += "; not checked";
  }
  return line + " (" + seconds_text(o.seconds) + ")";
}

// The worse of two exit statuses: a failure over findings over done.
int worse(int a, int b) {
  // The statuses' numbers do not follow their gravity (failed is 1, findings 3), so ranks are
  // compared instead; on a tie `a` stays.
  const auto rank = [](int s) {
    return s == exit_status::failed ? 2 : s == exit_status::findings ? 1 : 0;
  };
  return rank(b) > rank(a) ? b : a;
}

// The progress bar: designs done of all, and the time left at the pace so far. Within
// `columns` less one (none when 0), as a line that wraps is not cleared by the next: the bar
// narrower, or left out, then the text cut.
std::string bar_text(std::size_t done, std::size_t all, clock_type::duration elapsed,
                     std::size_t columns) {
  std::string counts = std::to_string(done) + " of " + counted(all, "design");
  if (done > 0 && done < all) {
    // Time per finished design times the designs left: 3 of 12 done in 6 s gives 6 * 9 / 3 = 18 s.
    // With none done there is no pace yet, and the division would be by zero.
    const double left = std::chrono::duration<double>(elapsed).count() *
                        static_cast<double>(all - done) / static_cast<double>(done);
    counts += ", about " + std::to_string(static_cast<long>(left + 0.999)) + " s left";
  }
  const std::size_t room = columns == 0 ? std::string::npos : columns - 1;
  std::size_t width = 30;
  // The 3 are the brackets and the space. With counts of 14 characters the full bar needs 47; in
  // 40 columns room is 39, so the width becomes 39 - 14 - 3 = 22, and in 28 columns the bar is
  // left out.
  if (room < counts.size() + width + 3) {
    width = room > counts.size() + 13 ? room - counts.size() - 3 : 0;  // at least 10 wide
  }
  std::string bar = counts;
  if (width > 0) {
    // Rounded down, so the bar is full only when every design is done: 3 of 12 fills 90 / 12 = 7
    // of 30.
    const std::size_t filled = all == 0 ? width : done * width / all;
    bar = textstr::joined(
        {"[", std::string(filled, '#'), std::string(width - filled, '.'), "] ", counts});
  }
  if (bar.size() > room) bar.resize(room);
  return bar;
}

// Finished designs, handed from the threads that convert them to the one that prints.
class finish_line {
 public:
  explicit finish_line(std::size_t n) : outcomes_(n) {}

  void put(std::size_t i, outcome o) {
    {
      // The outcome and its number go in under one lock, so a number that next() gives has its
      // outcome in place.
      std::lock_guard lock(mutex_);
      outcomes_[i] = std::move(o);
      finished_.push_back(i);
    }
    ready_.notify_one();
  }
  // The next finished design's number, or none when none finished within `patience`.
  std::optional<std::size_t> next(clock_type::duration patience) {
    std::unique_lock lock(mutex_);
    // The predicate covers both a wake-up without cause and a design put before the wait began,
    // whose notification nobody heard.
    if (!ready_.wait_for(lock, patience, [this] { return !finished_.empty(); })) return {};
    const std::size_t i = finished_.front();
    finished_.pop_front();
    return i;
  }
  // The outcome of a design that next() gave, taken once.
  outcome take(std::size_t i) {
    std::lock_guard lock(mutex_);
    // `i` must come from next() and be taken once: the slot is dereferenced unchecked, and is
    // empty before put() and after the reset below.
    outcome o = std::move(*outcomes_[i]);
    outcomes_[i].reset();
    return o;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::size_t> finished_;
  std::vector<std::optional<outcome>> outcomes_;
};

}  // namespace

int processors_available() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The affinity mask may hold fewer processors than the machine has, as under taskset. If the
  // call fails, hardware_concurrency stands in; it may return 0 when it does not know, hence the
  // lower bound of 1.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int run_batch(const command_line& cl, console::Console& con, console::Console& errors,
              const environment& env, const textstr::code_page& names) {
  const batch_plan plan = plan_batch(cl);
  for (const std::string& note : plan.notes) errors.alert("marvane: " + note);
  if (!plan.error.empty()) {
    con.end_open_line();
    con.flush();
    errors.alert("marvane: " + plan.error);
    return plan.error_status;
  }
  const std::size_t all = plan.designs.size();
  // No more threads than designs: -j 100 starts 5 for 5 designs, and kMostAtOnce (64) for 200.
  const std::size_t at_once = std::min<std::size_t>(
      {all, static_cast<std::size_t>(cl.jobs > 0 ? cl.jobs : processors_available()),
       static_cast<std::size_t>(kMostAtOnce)});
  con.line(" ");
  con.set_attribute(console::kMessages);
  con.line(">Starting " + counted(all, "design") + ", " + std::to_string(at_once) + " at a time");
  con.flush();

  const auto start = clock_type::now();
  // `finished` and `next` are declared before `threads`, which use them by reference: on any way
  // out the jthreads are destroyed, and so joined, first.
  finish_line finished(all);
  std::atomic<std::size_t> next{0};
  std::vector<std::jthread> threads;
  for (std::size_t t = 0; t < at_once; ++t) {
    threads.emplace_back([&] {
      // fetch_add gives each number to one worker only; a worker that draws a number past the last
      // design ends.
      for (std::size_t i; (i = next.fetch_add(1)) < all;) {
        finished.put(i, convert_one(plan.designs[i], cl, env, names));
      }
    });
  }

  const bool bar = env.terminal && !cl.quiet;
  int status = exit_status::done;
  std::size_t written = 0;
  severity_counts total;
  std::string shown;
  for (std::size_t done = 0; done < all;) {
    if (bar) {
      const std::string text =
          bar_text(done, all, clock_type::now() - start, env.columns ? env.columns() : 0);
      if (text != shown) con.show_status(shown = text);
    }
    // The wait is bounded so that the time left is redrawn while no design finishes.
    const std::optional<std::size_t> i = finished.next(std::chrono::milliseconds(250));
    if (!i) continue;
    ++done;
    const batch_design& d = plan.designs[*i];
    const outcome o = finished.take(*i);
    severity_counts found;
    found.add(o.run.result.report);
    for (std::size_t k = 0; k < found.n.size(); ++k) total.n[k] += found.n[k];
    written += o.run.written ? 1 : 0;
    status = worse(status, o.run.status);
    con.clear_status();
    // The bar was just cleared from the console; forgetting its text makes the next round draw it
    // again.
    shown.clear();
    con.line(design_line(d, o, found));
    if (!o.run.failure.empty()) {
      // Flushed first, so that the design's line goes out before its error on the other console.
      con.flush();
      errors.alert(
          "marvane: " + (o.run.written || !d.refused.empty() ? d.files.design + ": " : "") +
          o.run.failure);
      errors.flush();
    }
    con.label_alerts(d.files.design);
    for (const std::string& alert : o.alerts) con.alert(alert);
    con.label_alerts({});
    con.flush();
  }
  // Joins the workers. All outcomes have been taken by now, so no conversion is still running.
  threads.clear();
  const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
  std::string summary = ">Converted " + counted(all, "design") + " in " + seconds_text(seconds) +
                        ": " + std::to_string(written) + " written";
  // Refused designs count as failed here: of 10 with 2 refused and 1 failed, 7 are written and 3
  // failed.
  if (written < all) summary += ", " + std::to_string(all - written) + " failed";
  con.line(summary + "; " + total.text());
  con.line(">Finished");
  return status;
}

}  // namespace front_end
