// Stand-ins for the part and net readers while those are built elsewhere: they read nothing and
// print their progress lines. This file goes when the real readers arrive.
#include "fpcb/FpcbIO.hpp"

namespace FpcbIO {

void read_parts(std::string_view, FPCBTypes::designtype&, console::Console& console) {
  console.text(">reading parts...");
  console.line("done. 0 parts found.");
}

void read_nets(std::string_view, FPCBTypes::designtype&, console::Console& console) {
  console.text(">reading nets...");
  console.line("done. 0 nets found");
}

}  // namespace FpcbIO
