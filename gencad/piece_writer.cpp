#include "gencad/piece_writer.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace gencad_IO::writing {

namespace {

// At most this many threads format pieces, beside the one writing them.
constexpr unsigned kMostFormatters = 3;

// The pieces on their way: each formatter takes every `formatters`-th piece, and piece p goes
// through slot p % slots.size(), which holds at most one piece at a time: one slot more than
// formatters, so that each can format a piece while the writer writes one (more slots hold more
// texts at once, and were no faster).
class piece_line {
 public:
  piece_line(std::size_t pieces, unsigned formatters)
      : pieces_(pieces), formatters_(formatters), slots_(formatters + 1) {
    for (std::size_t k = 0; k < slots_.size(); ++k) slots_[k].piece = k;
  }

  // The formatter's side: waits until piece p may be put, then puts it (with whether it was
  // written as it came, and what formatting it threw). False once the writer stopped.
  bool wait_to_put(std::size_t p) {
    std::unique_lock lock(mutex_);
    slot& s = slots_[p % slots_.size()];
    changed_.wait(lock, [&] { return stopped_ || s.piece == p; });
    return !stopped_;
  }
  void put(std::size_t p, std::string& text, bool plain, std::exception_ptr failed) {
    {
      const std::lock_guard lock(mutex_);
      slot& s = slots_[p % slots_.size()];
      s.text.swap(text);
      s.plain = plain;
      s.failed = std::move(failed);
      s.ready = true;
    }
    changed_.notify_all();
  }

  // The writer's side: waits for piece p and takes its text in exchange for `text`; gives
  // whether it was written as it came. Rethrows what formatting it threw.
  bool take(std::size_t p, std::string& text) {
    std::unique_lock lock(mutex_);
    slot& s = slots_[p % slots_.size()];
    changed_.wait(lock, [&] { return s.piece == p && s.ready; });
    if (s.failed) std::rethrow_exception(s.failed);
    text.swap(s.text);
    const bool plain = s.plain;
    s.ready = false;
    s.piece = p + slots_.size();
    lock.unlock();
    changed_.notify_all();
    return plain;
  }
  // Tells the formatters to put no more pieces.
  void stop() {
    {
      const std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    changed_.notify_all();
  }

  std::size_t pieces() const { return pieces_; }
  unsigned formatters() const { return formatters_; }

 private:
  struct slot {
    std::size_t piece = 0;  // the piece the slot is for next
    bool ready = false;     // whether it holds that piece
    bool plain = true;
    std::exception_ptr failed;
    std::string text;
  };
  std::size_t pieces_;
  unsigned formatters_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
  std::vector<slot> slots_;
};

// Formats pieces first, first + formatters, ... of `line` until one had a text changed.
void format_pieces(piece_line& line, std::size_t first, const line_writer& like,
                   const GencadType& gencad, std::size_t count, std::size_t per_piece,
                   const write_records& write) {
  std::string text;
  line_writer w(gencad, like.options, nullptr, &text);
  w.scale = like.scale;
  for (std::size_t p = first; p < line.pieces(); p += line.formatters()) {
    if (!line.wait_to_put(p)) return;
    text.clear();
    std::exception_ptr failed;
    bool plain = false;
    try {
      write(w, p * per_piece, std::min(count, (p + 1) * per_piece));
      w.flush();
      plain = w.replaced().empty();
    } catch (...) {
      failed = std::current_exception();
    }
    line.put(p, text, plain, std::move(failed));
    if (!plain) return;  // the writer writes the rest itself
  }
}

}  // namespace

void write_in_pieces(line_writer& w, const GencadType& gencad, std::size_t count,
                     std::size_t per_piece, const write_records& write) {
  const std::size_t pieces = per_piece == 0 ? 1 : (count + per_piece - 1) / per_piece;
  const unsigned processors = std::thread::hardware_concurrency();
  const auto formatters = static_cast<unsigned>(std::min<std::size_t>(
      {kMostFormatters, processors > 1 ? processors - 1 : 0, pieces > 1 ? pieces : 0}));
  if (formatters == 0) {
    write(w, 0, count);
    return;
  }
  piece_line line(pieces, formatters);
  std::vector<std::jthread> threads;
  // Leaving the scope (a piece that threw, a write that failed) stops the formatters before
  // their threads are joined.
  struct stopping {
    piece_line& line;
    ~stopping() { line.stop(); }
  };
  {
    const stopping stop{line};
    for (unsigned f = 0; f < formatters; ++f) {
      threads.emplace_back(format_pieces, std::ref(line), std::size_t{f}, std::cref(w),
                           std::cref(gencad), count, per_piece, std::cref(write));
    }
    std::string text;
    std::size_t p = 0;
    for (; p < pieces; ++p) {
      if (!line.take(p, text)) break;
      w.put_text(text);
    }
    // From a piece whose text was changed on, the writer writes in turn, keeping its names
    // apart as it does.
    if (p < pieces) {
      line.stop();
      write(w, p * per_piece, count);
    }
  }
}

}  // namespace gencad_IO::writing
