// Writing a GenCAD design as a GenCAD 1.4 file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gencad/CadTypes.hpp"
#include "gencad/gencad_values.hpp"
#include "gencad/staged_file.hpp"
#include "text/progress.hpp"

namespace gencad_IO {

struct write_options {
  // For strict readers: no CADID line; header and device free texts always quoted, and names
  // with a '$' where OpenBoardView reads to the end of the line; a double quote in a name
  // written '; CUTOUT lines end with a blank.
  bool strict = false;
  temporary_files* temporaries = nullptr;  // told of the file while it is temporary
  // When set, called once the text before $SIGNALS is in the file, while the rest is written:
  // with the path of the file being written (the temporary one), the size of that text and the
  // names changed so far (see write_gencad). Not called for an output that is no plain file
  // (a pipe, say), which cannot be read back.
  std::function<void(const std::string& path, std::uint64_t size,
                     const std::vector<replaced_name>& replaced)>
      before_signals = nullptr;
  // When set, called once the whole text is handed to the file, before it is synced, with the
  // names changed (as write_gencad gives them): from then on the writer reads `gencad` no more.
  std::function<void(const std::vector<replaced_name>& replaced)> written = nullptr;
  // When set, the thread that lets go of the file replaced (see staged_file::commit) is handed
  // here for the caller to join; otherwise it is joined before write_gencad returns.
  std::jthread* letting_go = nullptr;
};

// Writes the fifteen sections of `gencad` to `output_path`, printing the writer's progress line.
// The file appears complete or not at all: failures throw std::system_error naming the path.
// Every line is GenCAD 1.4 text whatever the names hold; gives the names that had to be changed
// for it (see put_field), each once, as views into `gencad`. Only reads `gencad`: other threads
// may read it meanwhile (the consistency check does), none may change it.
std::vector<replaced_name> write_gencad(const CadTypes::GencadType& gencad,
                                        const std::string& output_path, progress::sink& sink,
                                        const write_options& options = {});

// The text write_gencad writes, built in memory; the names changed go to `replaced` if given.
std::string gencad_text(const CadTypes::GencadType& gencad, const write_options& options = {},
                        std::vector<replaced_name>* replaced = nullptr);

}  // namespace gencad_IO
