// File names as the front end handles them: which files exist, where the GenCAD file goes and
// whether two names are one file.
#pragma once

#include <string>
#include <string_view>

namespace front_end {

// The characters after which a path's last component starts: the directory separators and, on
// Windows, the drive colon.
#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "\\/:";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

// True exactly when a file that is not a directory exists at `path` (links followed); false for
// the empty path.
bool file_exists(const std::string& path);

// True when `path` names an existing directory (links followed).
bool is_directory(const std::string& path);

// `path` with its extension replaced by ".CAD". The extension runs from the last '.' that stands
// after every character of `separators` to the end; without one, ".CAD" is appended.
std::string cad_file_name(std::string_view path, std::string_view separators = kPathSeparators);

// The GenCAD file for the design at `input`: cad_file_name of `output`, or of `input` when
// `output` is empty; when `output` names an existing directory, or ends in a separator, the
// design's own file name with ".CAD" inside that directory.
std::string output_file_name(const std::string& input, const std::string& output);

// True when the two paths name one file: one existing file however they are spelt (links
// included), or one name in one folder, the folders compared as they resolve (links, "." and
// ".." followed, one folder reached by two ways found by its identity), so that a file still to
// be written is caught under any of its aliases.
bool same_file(const std::string& a, const std::string& b);

}  // namespace front_end
