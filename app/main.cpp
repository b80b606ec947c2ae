#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "app/front_end.hpp"

int main(int argc, char** argv) {
  // Only the time category follows the environment: numbers are written the same on every
  // machine, while the header's revision date reads the way the user is used to.
  std::setlocale(LC_TIME, "");
  std::vector<std::string> args(argv + 1, argv + argc);
  return front_end::run(args, std::cout, std::cerr);
}
