// The program's start-up and dialogue with its user: banner, usage, file choice, output name,
// one conversion.
#pragma once

#include <exception>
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
  bool terminal = false;  // standard output is a terminal, so a batch shows its progress
  // The width of that terminal in columns as it is now; 0 when unknown.
  std::function<std::size_t()> columns;
  // Converts one design; called from several threads at once in a batch.
  std::function<Marvane::conversion_result(const std::string& input_path,
                                           const std::string& output_path, progress::sink&,
                                           const Marvane::run_options&)>
      convert;
  // Told of the files being written while they are temporary; none when null.
  gencad_IO::temporary_files* temporaries = nullptr;
};

// The running program's surroundings: its terminals, the file choice on the terminal and the
// conversion. Sets the process up (process_setup::prepare) for the run.
environment system_environment();

// Runs the program with the command-line arguments after the program name; returns the exit
// status (exit_status in command_line.hpp): 0 done or cancelled, 1 the conversion failed or was
// refused, 2 unusable arguments or no design to convert, 3 written with findings when asked.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const environment& env);
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text of an exception, for a message: "out of memory" for a failed allocation.
std::string error_text(const std::exception_ptr& error);

// The banner's credit segment: 46 characters.
std::string credit_text();

}  // namespace front_end
