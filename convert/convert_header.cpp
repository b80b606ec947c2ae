#include "convert/convert_header.hpp"

#include <sys/stat.h>

#include <clocale>

#include "convert/Marvane.hpp"
#include "fpcb/FpcbIO.hpp"

namespace Marvane {
namespace {

// Only the time category follows the environment: numbers are written the same on every
// machine, while the revision date reads the way the user is used to. Done once per process.
void use_user_time_form() {
  static const bool done = [] {
    std::setlocale(LC_TIME, "");
    return true;
  }();
  (void)done;
}

}  // namespace

std::string date_time_text(const std::tm& local) {
  use_user_time_form();
  std::tm t = local;
  t.tm_sec -= t.tm_sec % 2;
  const bool midnight = t.tm_hour == 0 && t.tm_min == 0 && t.tm_sec == 0;
  char buffer[256];
  const std::size_t n = std::strftime(buffer, sizeof buffer, midnight ? "%x" : "%x %X", &t);
  return std::string(buffer, n);
}

std::string file_modification_text(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::tm local{};
  const std::time_t modified = st.st_mtime;
  if (::localtime_r(&modified, &local) == nullptr) return {};
  return date_time_text(local);
}

void convert_header(const std::string& input_path, const FPCBTypes::designtype& design,
                    CadTypes::GencadType& gencad, console::Console& console) {
  console.text(">converting header section...");
  console.flush();
  CadTypes::HEADERtype& header = gencad.header;
  header.user = "\"Username\"";
  header.drawing = "FreePCB-Design->" + input_path;
  header.revision = '"' + file_modification_text(input_path) + '"';
  header.cadid = FpcbIO::lookup_option(design.options_text, "project_name:");
  header.units = "THOU";
  header.origin_x = 0;
  header.origin_y = 0;
  header.intertrack = 0;
  header.attributes.clear();
  console.line(" done.");
}

}  // namespace Marvane
