// An output file that appears complete or not at all: the text goes into a fresh file beside
// the output, readable by its owner alone, which is given its final permission bits, synced to
// the disk and renamed over the output once complete and closed; the folder is synced after
// the rename (the file replaced let go of meanwhile). Until then the output path is not touched,
// and a file that is not committed is removed. A replaced output keeps its permission bits; a new
// one gets those of any new file. An output that is no plain file or folder (a device such as
// /dev/null, a pipe) is written into directly instead (a block device is refused); one that is a
// link, where the link leads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace gencad_IO {

// Kept informed of the temporary files that exist, so that whoever runs the process can remove
// them should it be stopped before they are committed or removed.
class temporary_files {
 public:
  virtual ~temporary_files() = default;
  // Notes `path`, about to be made; returns a ticket for created() and leave(), or -1 when the
  // path could not be noted. Called once the process is being stopped, it does not return.
  virtual int enter(const std::string& path) noexcept = 0;
  // Says that the file of a ticket from enter() was made; -1 is ignored.
  virtual void created(int ticket) noexcept = 0;
  // Forgets the path of a ticket from enter(); -1 is ignored.
  virtual void leave(int ticket) noexcept = 0;
};

// One output on its way; `temporaries`, when given, is told of the temporary file while it
// exists and must outlive this object.
class staged_file {
 public:
  // Creates the temporary file beside `output_path`. Failures here and below throw
  // std::system_error reading "cannot write " and the output path.
  explicit staged_file(const std::string& output_path, temporary_files* temporaries = nullptr);
  staged_file(const staged_file&) = delete;
  staged_file& operator=(const staged_file&) = delete;
  // Removes the temporary file when it was not committed: the output stays as it was.
  ~staged_file();

  // Appends `text` to the temporary file; only before commit().
  void write(std::string_view text);
  // Where the text goes until it is committed; empty for an output written into directly,
  // which cannot be read back (a pipe gives its text to its reader).
  const std::string& temporary_path() const { return temporary_; }
  // Closes the file and puts it in the output's place (see the top of this file); once only.
  // The file replaced is let go of on a thread that is joined before commit returns, or, with
  // `letting_go`, handed there for the caller to join.
  void commit(std::jthread* letting_go = nullptr);

 private:
  std::string output_;
  std::string target_;  // the file renamed over: the output, or the file its link leads to
  std::string folder_;  // the target's folder; empty for the current one
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
  bool direct_ = false;  // written straight into an output that is no plain file
  temporary_files* temporaries_;
  int ticket_ = -1;
  std::uint64_t written_ = 0;  // bytes
  std::uint64_t handed_ = 0;   // of them, those the disk was asked to take
  static constexpr std::uint64_t kHandOn = std::uint64_t{8} << 20;
  // What was handed to the disk is synced on a thread of its own while the rest is written: a
  // sync waits for the disk's own cache too (here 40 ms for 58.6 MB however early the text
  // was handed on), so the sync at the end then waits for the last part alone. Made with the
  // first hand-on; stopped (and joined) before the file is closed.
  class syncing;
  std::unique_ptr<syncing> syncing_;
  int stop_syncing() noexcept;  // gives the first error a sync met, 0 for none
};

}  // namespace gencad_IO
