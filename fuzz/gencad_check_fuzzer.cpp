/*
 * Passes libFuzzer's inputs to the shared GenCAD check.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_inputs.hpp"

// Failures abort inside the call; 0 keeps inputs eligible for the corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_inputs::gencad_check(data, size);
  return 0;
}
