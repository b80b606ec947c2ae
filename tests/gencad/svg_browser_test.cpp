// The drawing as a browser shows it: a page holding the SVG asks the browser which element lies
// at points computed from the board, so that a wrong turn, mirror or arc direction shows as a
// miss. Built only where a headless Chromium was found.
#ifdef MARVANE_CHROMIUM

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "gencad/svg.hpp"
#include "tests/gencad/sample_board.hpp"

namespace gencad_IO {
namespace {

struct probe {
  const char* label;
  double x, y;           // board millimetres
  const char* expected;  // layer group, then the element's data attribute
};

// The page reports, per probe, the group and the data attribute of the topmost element there.
std::string page(const std::string& svg, const probe* probes, std::size_t count) {
  std::string html =
      "<!doctype html><html><head><style>body{margin:0}"
      "svg{display:block;width:1200px;height:900px}</style></head><body>\n";
  html += svg.substr(svg.find("<svg"));
  html += "<pre id=\"out\"></pre>\n<script>\nconst probes = [\n";
  for (std::size_t i = 0; i < count; ++i) {
    html += "  [\"" + std::string(probes[i].label) + "\", " + std::to_string(probes[i].x) + ", " +
            std::to_string(probes[i].y) + "],\n";
  }
  html += R"(];
const svg = document.querySelector('svg');
const ctm = svg.getScreenCTM();
const names = ['data-pin', 'data-via', 'data-net', 'data-ref'];
document.getElementById('out').textContent = probes.map(([label, x, y]) => {
  const p = new DOMPoint(x, -y).matrixTransform(ctm);
  const e = document.elementFromPoint(p.x, p.y);
  if (!e) return label + '=none';
  const group = e.closest('#top,#bottom,#inner,#drills,#board,#cutouts');
  const name = names.find((n) => e.hasAttribute(n));
  return label + '=' + (group ? group.id : e.id || e.tagName) +
         (name ? ' ' + e.getAttribute(name) : '');
}).join('\n');
</script></body></html>
)";
  return html;
}

std::map<std::string, std::string> render(const std::filesystem::path& dir,
                                          const std::string& html) {
  const auto file = dir / "page.html";
  std::ofstream(file, std::ios::binary) << html;
  const std::string command =
      "timeout 120 '" MARVANE_CHROMIUM
      "' --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
      " --disable-background-networking --disable-component-update --disable-sync"
      " --window-size=1200,1000 --user-data-dir='" +
      (dir / "profile").string() + "' --dump-dom 'file://" + file.string() + "' 2>/dev/null";
  std::string dom;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) dom.append(buffer, n);
    ::pclose(pipe);
  }
  std::map<std::string, std::string> hits;
  const auto from = dom.find("<pre id=\"out\">");
  const auto to = dom.find("</pre>", from);
  if (from == std::string::npos || to == std::string::npos) return hits;
  std::istringstream lines(dom.substr(from + 14, to - from - 14));
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) hits[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return hits;
}

TEST(BoardSvgInBrowser, PadsSitOnTheirTracks) {
  // Pad centres: U1 and U2 on top at 0 and 90 degrees, U3 and U4 on the bottom at 0 (MIRRORY)
  // and 90 (MIRRORX) degrees. Near the tracks' ends the pads, drawn over the tracks of their
  // side, must be hit; a pad placed the wrong way round leaves the track there instead.
  const probe probes[] = {
      {"U1.1 centre", 9.016, 10, "top U1.1"},
      {"U2.1 centre", 10, 19.016, "top U2.1"},
      {"U3.1 centre", 30.984, 10, "bottom U3.1"},
      {"U4.1 centre", 30, 19.016, "bottom U4.1"},
      {"top track start on U1.2", 12.1, 10, "top U1.2"},
      {"bottom track end on U3.2", 27.9, 10, "bottom U3.2"},
      {"bottom track above U3.2", 28, 12, "bottom N1"},
      {"middle of the track's arc", 17.4142, 10.5858, "top N1"},
      {"via ring", 18.6, 14, "top via1"},
      {"via hole", 18, 14, "drills via1"},
      {"J1 pin 2 hole", 22.54, 5, "drills J1.2"},
      {"inside the rounded corner", 38.5, 28.5, "board"},
      {"outside the rounded corner", 39.8, 29.8, "background"},
      // The outline is a hairline, not a millimetre wide as where its width did not scale.
      {"beside the left edge", -0.3, 20, "background"},
      {"inside the left edge", 0.3, 20, "board"},
  };
  const auto dir = std::filesystem::temp_directory_path() /
                   ("marvane_svg_browser_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto hits = render(dir, page(board_svg(sample::board()), probes, std::size(probes)));
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(hits.empty()) << "the browser gave no result";
  for (const auto& p : probes) {
    SCOPED_TRACE(p.label);
    const auto hit = hits.find(p.label);
    EXPECT_EQ(hit == hits.end() ? "(missing)" : hit->second, p.expected);
  }
}

}  // namespace
}  // namespace gencad_IO

#endif  // MARVANE_CHROMIUM
