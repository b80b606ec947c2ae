// The process's own set-up: what happens when it is stopped by a signal, and how it meets a
// file-size limit.
#pragma once

#include "gencad/staged_file.hpp"

namespace process_setup {

// Sets the process up once, at start, and returns the record of its temporary files. From then
// on TERM, INT and HUP remove the temporary files in that record, reset the terminal's colours
// when `colours` is set, and end the process as the signal would have. A file-size limit no
// longer ends the process: writing beyond it fails (EFBIG) and is reported like any failed
// write; nor does a pipe whose reader has gone (EPIPE). KILL cannot be caught: it leaves the
// temporary file of an unfinished output behind.
gencad_IO::temporary_files& prepare(bool colours);

}  // namespace process_setup
