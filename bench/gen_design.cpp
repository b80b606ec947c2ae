// marvane_gen: writes a generated FreePCB design of about the requested size.
//   marvane_gen [--size-mb N] [--seed S] [--name PROJECT] [--hostile SHAPE] [-o FILE]
// With --hostile the design is the named hostile shape (bench/hostile_shapes.hpp) instead;
// --hostile list prints the names.
// Without -o the design goes to standard output. A summary of what was written goes to
// standard error.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "bench/design_generator.hpp"
#include "bench/hostile_shapes.hpp"

namespace {

// Returns the exit status for a bad command line, 2, so that main can return the call directly;
// failures while writing give 1.
int usage() {
  std::fputs(
      "usage: marvane_gen [--size-mb N] [--seed S] [--name PROJECT] [--hostile SHAPE] [-o FILE]\n",
      stderr);
  return 2;
}

}  // namespace

// The options are all parsed before the output is opened, because opening empties an existing file
// and a mistyped option should not cost the user one.
int main(int argc, char** argv) {
  bench::design_request request;
  std::string path, hostile;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Every option takes a value, so an argument in last place without one is an error whatever it
    // says.
    if (i + 1 >= argc) return usage();
    const char* value = argv[++i];
    char* end = nullptr;
    if (arg == "--size-mb") {
      const double mb = std::strtod(value, &end);
      // Written as a negation so that NaN is refused along with zero and negative sizes. The upper
      // limit keeps the byte count far inside 64 bits.
      if (*end != '\0' || !(mb > 0) || mb > 100000) return usage();
      // A megabyte is a million bytes here, so 1.5 gives 1,500,000.
      request.target_bytes = static_cast<std::uint64_t>(mb * 1e6);
    } else if (arg == "--seed") {
      request.seed = std::strtoull(value, &end, 10);
      if (*end != '\0') return usage();
    } else if (arg == "--name") {
      request.project_name = value;
    } else if (arg == "--hostile") {
      hostile = value;
    } else if (arg == "-o") {
      path = value;
    } else {
      return usage();
    }
  }
  if (hostile == "list") {
    for (const std::string_view name : bench::hostile_shape_names()) {
      // A string_view need not end in a null byte, hence the explicit length.
      std::printf("%.*s\n", static_cast<int>(name.size()), name.data());
    }
    return 0;
  }
  // Binary mode keeps the C library from translating the CR LF line ends on platforms that do so.
  std::FILE* file = path.empty() ? stdout : std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    std::perror(path.c_str());
    return 1;
  }
  try {
    bench::text_out out(file);
    if (!hostile.empty()) {
      // The whole text is built in memory first. An unknown shape name throws here and ends in the
      // handler below with status 1.
      out.put(bench::hostile_design(hostile, static_cast<std::size_t>(request.target_bytes)));
      out.drain();
      if (std::fflush(file) != 0 || (file != stdout && std::fclose(file) != 0)) {
        std::perror(path.empty() ? "stdout" : path.c_str());
        return 1;
      }
      std::fprintf(stderr, "%.1f MB: hostile shape %s\n", static_cast<double>(out.bytes()) / 1e6,
                   hostile.c_str());
      return 0;
    }
    const bench::design_summary s = bench::generate_design(request, out);
    // A full disk may show up only when buffered bytes are flushed or the file is closed, so both
    // results are checked before success is reported. Standard output is flushed but not closed.
    if (std::fflush(file) != 0 || (file != stdout && std::fclose(file) != 0)) {
      std::perror(path.empty() ? "stdout" : path.c_str());
      return 1;
    }
    std::fprintf(
        stderr,
        "%.1f MB: %llu footprints, %llu parts, %llu nets, %llu net pins, "
        "%llu connections, %llu vias, %llu areas\n",
        static_cast<double>(out.bytes()) / 1e6, static_cast<unsigned long long>(s.footprints),
        static_cast<unsigned long long>(s.parts), static_cast<unsigned long long>(s.nets),
        static_cast<unsigned long long>(s.net_pins), static_cast<unsigned long long>(s.connections),
        static_cast<unsigned long long>(s.vias), static_cast<unsigned long long>(s.areas));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "marvane_gen: %s\n", e.what());
    return 1;
  }
  return 0;
}
