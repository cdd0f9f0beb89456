#pragma once

// Settings files in JSON (mesh input scripts, shape-to-mesh tables) are read whole into memory
// by the parser. Only a regular file of a bounded size is opened: a named pipe would hold the
// run until another program writes into it, and a device would be read without end.

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace kvMsh {

// Far beyond what any of these files holds.
constexpr std::uintmax_t kMaxJsonSettingsFileSize = 64ull * 1024 * 1024;

inline bool isBoundedRegularFile(const char* path,
                                 std::uintmax_t maxSize = kMaxJsonSettingsFileSize) {
  if (!path) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  return !ec && size <= maxSize;
}

}  // namespace kvMsh
