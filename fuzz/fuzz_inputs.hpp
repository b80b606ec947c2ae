// The bodies of the fuzz targets, shared by the libFuzzer binaries and the replay of the
// regression corpus in the ordinary test suite. Each checks the invariants of what it runs and
// aborts when one fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_inputs {

// Runs the text helpers (split_fields, extract_line, parse_real, parse_int, collapse_blanks) on
// the input.
void text_helpers(const std::uint8_t* data, std::size_t size);

// Reads the input as a design file, converts it, writes the GenCAD text (checking that every
// line is GenCAD text, also in strict output), checks the two designs and prints the report,
// and draws the board, all in memory. The GenCAD texts, ordinary and strict, are read back: each
// must be written again as it was, hold no line the check finds not to be GenCAD 1.4, and the
// strict one nothing a strict reader refuses. Returns the GenCAD text.
std::string whole_path(const std::uint8_t* data, std::size_t size);

// Reads the input as a GenCAD file and checks it, with its routes read in turn and beside the
// rest (which must come to the same); every finding stands at a line of the file and shows no
// control byte.
void gencad_check(const std::uint8_t* data, std::size_t size);

// True when every line of `text` is GenCAD 1.4 text: printable ASCII (bytes from 128 up only
// outside strict output), a double quote opening a field only at its start and closing it only
// where no backslash escapes it, every quoted field closed on its line, every line ending CR LF.
bool valid_gencad_text(std::string_view text, bool strict);

}  // namespace fuzz_inputs
