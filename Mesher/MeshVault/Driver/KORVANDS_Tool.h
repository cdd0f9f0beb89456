#pragma once

#include <string>
#include <vector>

/// Temporary directories and path splitting for the mesher wrappers. Paths are byte strings;
/// "/", "\" and "|" all separate directories.
class KORVANDS_Tool {
public:
  /// A new, empty temporary directory (under $KORVAN_TMP_DIR when that names a directory),
  /// ending in "/"; empty when none could be made.
  static std::string GetTmpDir();
  /// Unlinks directory + name for each name (names holding "/" or ".." are refused and left
  /// alone), then removes the directory when asked and when it is empty.
  static void RemoveTemporaryFiles(const std::string& directory, const std::vector<std::string>& files, bool removeDirectory);
  /// The file name without directory and without its last extension.
  static std::string GetNameFromPath(const std::string& path);
  /// The directory part with its trailing separator (the whole path and "/" without one).
  static std::string GetDirFromPath(const std::string& path);
};

/// Whether the path exists.
bool Exists(const std::string& path);
