// The program's start-up and dialogue with its user: banner, usage, file choice, output name,
// one conversion.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/console.hpp"
#include "convert/run_conversion.hpp"

namespace front_end {

// What the front end takes from its surroundings; tests stand in for each part.
struct environment {
  bool colours = false;      // standard output is a terminal that shows colours
  bool interactive = false;  // standard input is a terminal, so a file can be asked for
  // Asks for the design; returns its path, or the empty text when the choice is cancelled.
  std::function<std::string(console::Console&)> choose_file;
  std::function<void(const std::string& input_path, const std::string& output_path,
                     console::Console&, const Marvane::run_options&)>
      convert;
};

// The running program's surroundings: its terminals, the file choice on the terminal and the
// conversion. Where colours are shown, an interrupt resets them before the program ends.
environment system_environment();

// Runs the program with the command-line arguments after the program name; returns the exit
// status: 0 done or cancelled, 1 the conversion failed or was refused, 2 unusable arguments or
// no design to convert.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const environment& env);
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The banner's credit segment: 46 characters.
std::string credit_text();

}  // namespace front_end
