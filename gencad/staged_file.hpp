// An output file that appears complete or not at all: the text goes into a fresh file beside
// the output, which is renamed over the output once complete and closed. Until then the output
// path is not touched, and a file that is not committed is removed.
#pragma once

#include <string>
#include <string_view>

namespace gencad_IO {

class staged_file {
 public:
  // Failures here and below throw std::system_error reading "cannot write " and the output path.
  explicit staged_file(const std::string& output_path);
  staged_file(const staged_file&) = delete;
  staged_file& operator=(const staged_file&) = delete;
  ~staged_file();

  void write(std::string_view text);
  // Closes the file and renames it over the output.
  void commit();

 private:
  std::string output_;
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace gencad_IO
