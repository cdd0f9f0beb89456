/*
 * Splits paths by text alone, without touching the disk, and leaves directory creation and
 * existence checks to Kernel_Utils; both splitters share lastSeparator, so they cut a path at the
 * same place.
 */
#include "KORVANDS_Tool.h"

#include "Kernel_Utils.h"

#include <unistd.h>

std::string KORVANDS_Tool::GetTmpDir() { return Kernel_Utils::GetTmpDirByEnv("KORVAN_TMP_DIR"); }

void KORVANDS_Tool::RemoveTemporaryFiles(const std::string& directory, const std::vector<std::string>& files,
                                         bool removeDirectory) {
  for (const std::string& name : files) {
    // A name may not reach out of the directory.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) continue;
    // Plain concatenation: `directory` must already end in its separator, as GetTmpDir's result
    // does.
    const std::string path = directory + name;
    if (Kernel_Utils::IsExists(path)) ::unlink(path.c_str());
  }
  // rmdir refuses a directory that still holds entries, so a skipped name keeps it in place.
  if (removeDirectory && Kernel_Utils::IsExists(directory)) ::rmdir(directory.c_str());
}

namespace {
// The position of the last separator that is not the first character; npos when none.
std::size_t lastSeparator(const std::string& path) {
  // The kinds are tried in this order: a '/' past the first character decides before '\' or '|' is
  // looked at.
  for (char sep : {'/', '\\', '|'}) {
    const std::size_t p = path.rfind(sep);
    if (p != std::string::npos && p > 0) return p;
  }
  return std::string::npos;
}
}  // namespace

std::string KORVANDS_Tool::GetNameFromPath(const std::string& path) {
  if (path.empty()) return std::string();
  std::string name = path;
  const std::size_t sep = lastSeparator(path);
  if (sep != std::string::npos) name = path.substr(sep + 1);
  const std::size_t dot = name.rfind('.');
  // "part.1.med" gives "part.1"; a leading dot is no extension, so ".med" stays whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string KORVANDS_Tool::GetDirFromPath(const std::string& path) {
  if (path.empty()) return std::string();
  const std::size_t sep = lastSeparator(path);
  std::string dir = sep != std::string::npos ? path.substr(0, sep + 1) : path + "/";
  for (char& ch : dir)
    if (ch == '|') ch = '/';
  return dir;
}

bool Exists(const std::string& path) { return Kernel_Utils::IsExists(path); }
