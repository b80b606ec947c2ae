#include "app/front_end.hpp"

#include <ostream>

#include "app/console.hpp"
#include "convert/Marvane.hpp"

namespace front_end {

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream&) {
  console::Console con(out, false);
  if (args.empty()) return 2;
  con.line(">Starting");
  Marvane::run_conversion(args[0], args.size() > 1 ? args[1] : args[0] + ".CAD", con);
  con.line(">Finished");
  return 0;
}

}  // namespace front_end
