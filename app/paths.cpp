#include "app/paths.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

namespace front_end {

bool file_exists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

bool is_directory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec) && !ec;
}

std::string output_file_name(const std::string& input, const std::string& output) {
  if (output.empty()) return cad_file_name(input);
  // "cad/" names a folder, there or not (then the write fails and says so, naming the file).
  const bool folder =
      is_directory(output) || kPathSeparators.find(output.back()) != std::string_view::npos;
  if (!folder) return cad_file_name(output);
  const std::size_t separator = input.find_last_of(kPathSeparators);
  const std::string name =
      cad_file_name(separator == std::string::npos ? std::string_view(input)
                                                   : std::string_view(input).substr(separator + 1));
  return output + (output.find_last_of(kPathSeparators) == output.size() - 1 ? "" : "/") + name;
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

namespace {

// The absolute `path` with its links, "." and ".." resolved as far as it exists.
std::filesystem::path resolved(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : canonical;
}

// Where `path` puts its file: the folder resolved, and the file's own name.
std::pair<std::filesystem::path, std::filesystem::path> destination(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  if (ec) full = path;
  if (!full.has_filename()) full = full.parent_path();  // "out/" names the folder out
  if (full.filename() == "." || full.filename() == "..") full = resolved(full);
  return {resolved(full.parent_path()), full.filename()};
}

}  // namespace

bool same_file(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  // A file still to be written cannot be compared by identity, only by its folder and name.
  const auto [folder_a, name_a] = destination(a);
  const auto [folder_b, name_b] = destination(b);
  if (name_a != name_b) return false;
  return folder_a == folder_b || (fs::equivalent(folder_a, folder_b, ec) && !ec);
}

}  // namespace front_end
