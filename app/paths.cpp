#include "app/paths.hpp"

#include <filesystem>
#include <system_error>

namespace front_end {

bool file_exists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::string cad_file_name(std::string_view path, std::string_view separators) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of(separators);
  const bool has_extension =
      dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator);
  std::string name(has_extension ? path.substr(0, dot) : path);
  name += ".CAD";
  return name;
}

bool same_file(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  // A file still to be written cannot be compared by identity, only by name.
  const fs::path pa = fs::absolute(a, ec).lexically_normal();
  if (ec) return false;
  const fs::path pb = fs::absolute(b, ec).lexically_normal();
  return !ec && pa == pb;
}

}  // namespace front_end
