/*
 * Loads a design file and reads it in one call, holding the loaded text until the reading is done.
 */
#include "tests/support/read_file.hpp"

#include "fpcb/read_driver.hpp"
#include "text/file_text.hpp"

namespace FpcbIO {

FPCBTypes::designtype read_freepcb_file(const std::string& path, progress::sink& sink,
                                        storage::pages advice) {
  const textstr::file_text file = load_freepcb_file(path, sink, advice);
  return read_loaded_file(file, sink, advice);
}

}  // namespace FpcbIO
