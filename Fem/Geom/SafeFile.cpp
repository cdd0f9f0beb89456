#include "SafeFile.h"

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "DocumentInfo.h"
#include "TemporaryFiles.h"

namespace Geom {

namespace {

// The names of the new files: the prefix and six characters of mkstemp's.
constexpr const char* kTemporaryPrefix = ".korvan-save-";

/// Hands a file's or a folder's contents to the disk; false when the system cannot.
bool synced(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool done = ::fsync(fd) == 0;
  ::close(fd);
  return done;
}

}  // namespace

bool writeBeside(const std::string& target, const std::function<bool(const std::string& temporary)>& write) {
  // A symbolic link at the target stays: the file it leads to gets the new contents.
  const Viraz::DocumentInfo file(Viraz::DocumentInfo::save_target(target));
  const std::string name = file.document_path();
  // Only a regular file (or nothing) is replaced: never a folder, device, named pipe or socket.
  if (!Viraz::DocumentInfo::may_replace_by_save(target)) return false;
  const std::string folder = name.find('/') == std::string::npos ? std::string(".") : file.directory_path();
  // The new file is held while it is written: a write killed before its end leaves it for the
  // next write into the folder to remove, which leaves that of a write still running.
  int hold = -1;
  const std::string temporary = Viraz::TemporaryFiles::makeHeld(folder.empty() ? "/" : folder, kTemporaryPrefix, hold);
  struct Held {
    int fd;
    ~Held() {
      if (fd >= 0) ::close(fd);
    }
  } held{hold};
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
    // mkstemp makes the file private: the saved file gets the group and permissions of the one
    // it replaces, or the permissions a file created by an ordinary open gets.
    Viraz::DocumentInfo::take_save_rights(temporary, name);
    // The contents are on the disk before the file takes the target's name, and the new name
    // is after the rename: a crash of the system then leaves the old file or the whole new
    // one, never an empty or partial file in its place.
    if (!synced(temporary, O_RDONLY)) ec = std::make_error_code(std::errc::io_error);
    // What is at the target may have changed while the file was written.
    else if (Viraz::DocumentInfo::may_replace_by_save(target)) std::filesystem::rename(temporary, name, ec = {});
    else ec = std::make_error_code(std::errc::file_exists);
    if (!ec) {
      synced(folder.empty() ? "/" : folder, O_RDONLY | O_DIRECTORY);
      return true;
    }
  }
  std::filesystem::remove(temporary, ec);
  return false;
}

}  // namespace Geom
