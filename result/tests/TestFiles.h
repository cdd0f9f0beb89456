#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <QString>

namespace kvRstTest {

/// A fresh folder of the test's own under the scratch folder.
inline std::filesystem::path scratch(const std::string& name) {
  const auto dir = std::filesystem::path(KORVAN_TEST_SCRATCH) / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream os(path, std::ios::binary);
  os << text;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream is(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(is), {});
}

inline QString q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace kvRstTest
