#include "fpcb/FpcbIO.hpp"
#include "text/textstr.hpp"

namespace FpcbIO {

FPCBTypes::designtype read_freepcb_file(const std::string& path, console::Console& console) {
  return read_freepcb_text(textstr::read_text_file(path), console);
}

FPCBTypes::designtype read_freepcb_text(std::string, console::Console&) {
  return {};
}

}  // namespace FpcbIO
