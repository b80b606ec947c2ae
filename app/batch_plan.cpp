#include "app/batch_plan.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "app/paths.hpp"

namespace front_end {

namespace {

namespace fs = std::filesystem;

std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || kPathSeparators.find(folder.back()) != std::string_view::npos) {
    return folder + name;
  }
  return folder + "/" + name;
}

// The designs in `folder`, sorted by name; sets `error` when the folder cannot be read.
std::vector<std::string> designs_in(const std::string& folder, std::string& error) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    const std::string path = joined(folder, name);
    if (is_design(path, file_exists)) names.push_back(std::move(name));
  }
  if (ec) {
    error = "cannot read the folder " + folder + ": " + ec.message();
    return {};
  }
  std::sort(names.begin(), names.end());
  for (std::string& name : names) name = joined(folder, name);
  return names;
}

// The GenCAD file's path as the folders resolve (links, "." and ".."), so that two spellings of
// one file give one key.
std::string resolved_key(const std::string& path) {
  std::error_code ec;
  fs::path full = fs::absolute(path, ec);
  if (ec) full = path;
  fs::path canonical = fs::weakly_canonical(full, ec);
  return (ec ? full.lexically_normal() : canonical).string();
}

// Makes the output folder when it does not exist; why it cannot be used, or empty.
std::string prepare_output_dir(const std::string& dir) {
  if (dir.empty() || is_directory(dir)) return {};
  std::error_code ec;
  if (fs::exists(dir, ec)) return "the output folder " + dir + " is not a folder";
  fs::create_directories(dir, ec);
  if (ec) return "cannot make the output folder " + dir + ": " + ec.message();
  return {};
}

}  // namespace

design_files batch_files(const std::string& design, const std::string& output_dir,
                         const command_line& cl) {
  design_files files;
  files.design = design;
  files.gencad = output_file_name(design, output_dir);
  // The GenCAD file's name always ends in ".CAD": its stem names the others.
  const std::string stem = files.gencad.substr(0, files.gencad.size() - 4);
  if (cl.svg_beside) files.picture = stem + ".svg";
  if (cl.report_beside) files.report = stem + ".json";
  if (cl.html_beside) files.view = stem + ".html";
  return files;
}

batch_plan plan_batch(const command_line& cl) {
  batch_plan plan;
  std::vector<std::string> designs;
  for (const std::string& named : cl.files) {
    if (!is_directory(named)) {
      designs.push_back(named);
      continue;
    }
    std::vector<std::string> found = designs_in(named, plan.error);
    if (!plan.error.empty()) return plan;
    if (found.empty()) plan.notes.push_back("no FreePCB designs (.fpc) in the folder " + named);
    designs.insert(designs.end(), found.begin(), found.end());
  }
  if (designs.empty()) {
    plan.error = "no designs to convert";
    return plan;
  }
  plan.error = prepare_output_dir(cl.output_dir);
  if (!plan.error.empty()) {
    plan.error_status = exit_status::failed;
    return plan;
  }
  std::unordered_map<std::string, std::size_t> first_of;  // GenCAD file -> design
  first_of.reserve(designs.size());
  for (const std::string& design : designs) {
    batch_design d{batch_files(design, cl.output_dir, cl), {}};
    const auto [at, fresh] =
        first_of.try_emplace(resolved_key(d.files.gencad), plan.designs.size());
    if (!fresh) {
      d.refused = "not converted: its output " + d.files.gencad + " is that of " +
                  plan.designs[at->second].files.design + ", named before it";
    } else {
      d.refused = refusal(d.files);
    }
    plan.designs.push_back(std::move(d));
  }
  return plan;
}

}  // namespace front_end
