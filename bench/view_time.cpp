// marvane_view_time: what writing the board view costs beside writing the GenCAD file.
//   marvane_view_time DESIGN.fpc OUT_DIR [RUNS]
// Reads and converts the design once, then writes the GenCAD file and the board view into
// OUT_DIR in turns, RUNS times each (default 5), and prints the median wall time of each and
// the sizes written.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "convert/board_page.hpp"
#include "convert/report.hpp"
#include "convert/run_conversion.hpp"
#include "fpcb/read_driver.hpp"
#include "gencad/gencad_IO.hpp"
#include "text/progress.hpp"

namespace {

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

template <typename Step>
double seconds(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: marvane_view_time DESIGN.fpc OUT_DIR [RUNS]\n", stderr);
    return 2;
  }
  const std::string design_path = argv[1], out = argv[2];
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  progress::null_sink sink;
  const textstr::file_text file = FpcbIO::load_freepcb_file(design_path, sink);
  const FPCBTypes::designtype design = FpcbIO::read_loaded_file(file, sink);
  const CadTypes::GencadType gencad = Marvane::convert_design({design_path, ""}, design, sink);
  const Marvane::consistency_report report = Marvane::check_consistency(design, gencad);
  const std::string cad = out + "/view_time.CAD", page = out + "/view_time.html";
  std::vector<double> writer, view, made;
  std::size_t bytes = 0;
  for (int k = 0; k < runs; ++k) {
    writer.push_back(seconds([&] { gencad_IO::write_gencad(gencad, cad, sink); }));
    view.push_back(seconds([&] { Marvane::write_board_page(gencad, report, true, page); }));
    made.push_back(seconds([&] {
      Marvane::draw_board_page(gencad, report, true,
                               [&bytes](std::string_view piece) { bytes += piece.size(); });
    }));
  }
  std::printf("GenCAD file: %.3f s median of %d, %.1f MB\n", median(writer), runs,
              static_cast<double>(std::filesystem::file_size(cad)) / 1e6);
  std::printf("board view:  %.3f s median of %d, %.1f MB\n", median(view), runs,
              static_cast<double>(std::filesystem::file_size(page)) / 1e6);
  std::printf("board view made, not written: %.3f s median of %d\n", median(made), runs);
  std::printf("board view / GenCAD file: %.2f\n", median(view) / median(writer));
  return 0;
}
