#include "SafeFile.h"

#include <filesystem>
#include <system_error>

#include "DocumentInfo.h"

namespace Geom {

bool writeBeside(const std::string& target, const std::function<bool(const std::string& temporary)>& write) {
  // A symbolic link at the target stays: the file it leads to gets the new contents.
  const Viraz::DocumentInfo file(Viraz::DocumentInfo::save_target(target));
  const std::string name = file.document_path();
  // Only a regular file (or nothing) is replaced: never a folder, device, named pipe or socket.
  if (!Viraz::DocumentInfo::may_replace_by_save(target)) return false;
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
    // mkstemp makes the file private: the saved file gets the permissions of the one it
    // replaces, or those a file created by an ordinary open gets.
    std::filesystem::permissions(temporary, std::filesystem::perms(Viraz::DocumentInfo::save_mode(name)), ec);
    // What is at the target may have changed while the file was written.
    if (Viraz::DocumentInfo::may_replace_by_save(target)) std::filesystem::rename(temporary, name, ec = {});
    else ec = std::make_error_code(std::errc::file_exists);
    if (!ec) return true;
  }
  std::filesystem::remove(temporary, ec);
  return false;
}

}  // namespace Geom
