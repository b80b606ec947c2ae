// The program's start-up and dialogue with its user: banner, usage, file choice, output name,
// one conversion.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace front_end {

// Runs the program with the command-line arguments after the program name. Returns the exit
// status.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace front_end
