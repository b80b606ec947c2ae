// Running the built program as its users do: with plain pipes, or on a pseudo-terminal with
// answers typed at its prompts. Also scratch folders to run it in.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct process_result {
  int status = -1;  // the exit status; 128 + the signal when a signal ended it
  std::string out;  // standard output, or everything the terminal showed
  std::string err;  // standard error (empty on a terminal, where it shows in `out`)
  bool timed_out = false;
};

// What else a run may be given.
struct run_settings {
  long file_size_limit = -1;  // bytes the program may write to a file; no limit when negative
  // Sent to the program as soon as a file whose name begins with `signal_on_file` stands in the
  // run's folder with something in it; none when 0.
  int signal = 0;
  std::string signal_on_file;
  // Standard output goes to this file (such as /dev/full) in place of `out` when not empty.
  std::string out_file;
  // Standard output is a pipe whose reader has gone, as in `marvane ... | head` once head is done.
  bool out_unread = false;
};

// Runs the program in `dir` with standard input from /dev/null, so not on a terminal.
process_result run_program(const std::vector<std::string>& args, const std::string& dir,
                           const run_settings& settings = {});

// Runs the program in `dir` on a pseudo-terminal (TERM=dumb, colours allowed) `columns` wide
// (of no width known when 0). Each answer is typed once the prompt has shown one more time than
// before it.
process_result run_on_terminal(const std::vector<std::string>& args, const std::string& dir,
                               const std::vector<std::string>& answers, const std::string& prompt,
                               unsigned short columns = 0);

// The whole content of a file a run wrote; empty when there is none.
std::string read_file(const std::string& path);

// Expects a run that ended by itself with `status`, with each of `out` in its standard output
// and each of `err` in its standard error, which is empty when `err` is.
void expect_run(const process_result& r, int status, const std::vector<std::string>& out,
                const std::vector<std::string>& err);

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A fresh folder that is removed with everything in it at the end of the scope.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file (and its folders) under the scratch folder; returns its full path.
  std::string write(const std::string& name, const std::string& content = "") const;

 private:
  std::string path_;
};

}  // namespace testing_support
