#include <iostream>
#include <string>
#include <vector>

#include "app/front_end.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return front_end::run(args, std::cout, std::cerr);
}
