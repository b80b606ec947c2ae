#include "gencad/gencad_IO.hpp"

namespace gencad_IO {

std::string gencad_text(const CadTypes::GencadType&, const write_options&) {
  return {};
}

void write_gencad(const CadTypes::GencadType&, const std::string&, console::Console&,
                  const write_options&) {}

}  // namespace gencad_IO
