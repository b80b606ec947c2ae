// Replays every committed fuzz input (the seed corpus and each input that ever found a fault)
// through the bodies of the fuzz targets, in whatever configuration the tests are built.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/fuzz_inputs.hpp"

namespace {

// Each test lists its target's files, reads each one whole and passes the bytes to the function of
// the same name in fuzz_inputs. An empty list fails the test, so a misplaced folder cannot pass by
// replaying nothing.
std::vector<std::filesystem::path> inputs_of(const std::string& target) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path root = std::filesystem::path(MARVANE_SOURCE_DIR) / "fuzz";
  for (const char* folder : {"corpus", "regressions"}) {
    const auto dir = root / folder / target;
    // directory_iterator throws on a missing folder, so a target with inputs in only one of the
    // two still runs.
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  return files;
}

std::string contents(const std::filesystem::path& path) {
  // Binary mode keeps CR LF and 0x1A as stored where text mode would translate them.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pointer is into s, so callers hold the string in a named local during the call.
const auto* bytes(const std::string& s) {
  return reinterpret_cast<const std::uint8_t*>(s.data());
}

TEST(FuzzReplay, TextHelpers) {
  const auto files = inputs_of("text_helpers");
  EXPECT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    const std::string data = contents(file);
    fuzz_inputs::text_helpers(bytes(data), data.size());
  }
}

TEST(FuzzReplay, WholePath) {
  const auto files = inputs_of("whole_path");
  EXPECT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    const std::string data = contents(file);
    // Beyond surviving the call, each input must give a non-empty result.
    EXPECT_FALSE(fuzz_inputs::whole_path(bytes(data), data.size()).empty());
  }
}

TEST(FuzzReplay, GencadCheck) {
  const auto files = inputs_of("gencad_check");
  EXPECT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    const std::string data = contents(file);
    fuzz_inputs::gencad_check(bytes(data), data.size());
  }
}

}  // namespace
