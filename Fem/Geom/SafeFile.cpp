#include "SafeFile.h"

#include <filesystem>
#include <system_error>

#include "DocumentInfo.h"

namespace Geom {

bool writeBeside(const std::string& target, const std::function<bool(const std::string& temporary)>& write) {
  // A symbolic link at the target stays: the file it leads to gets the new contents.
  const Viraz::DocumentInfo file(Viraz::DocumentInfo::save_target(target));
  const std::string name = file.document_path();
  const std::string folder = name.find('/') == std::string::npos ? std::string(".") : file.directory_path();
  const std::string temporary =
      Viraz::DocumentInfo::getTempFileName(".korvan-save-", folder.empty() ? "/" : folder.c_str());
  std::error_code ec;
  if (temporary.empty() || !std::filesystem::exists(temporary, ec)) return false;
  bool written = false;
  try {
    written = write(temporary);
  } catch (...) {
    std::filesystem::remove(temporary, ec);
    throw;
  }
  if (written) {
    // mkstemp makes the file private; a saved file is readable like any other.
    using std::filesystem::perms;
    std::filesystem::permissions(temporary, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
                                 ec);
    std::filesystem::rename(temporary, name, ec);
    if (!ec) return true;
  }
  std::filesystem::remove(temporary, ec);
  return false;
}

}  // namespace Geom
