#include "SafeFile.h"

#include "DocumentInfo.h"
#include "TemporaryFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvMat {

SafeFile::SafeFile(const std::string& target)
    : _target(target), _replaced(Viraz::DocumentInfo::save_target(target)) {
  // Only a regular file (or nothing) is replaced: a folder, device, named pipe or socket stays.
  if (!Viraz::DocumentInfo::may_replace_by_save(target, &_refusal)) return;
  // Beside the file a symbolic link at the target leads to (the link stays), under a name cut
  // to fit the 255-byte limit. The file is held while it is written: the save of the same target
  // after one that was killed removes what that one left, and never the file of a save that
  // still runs.
  std::string pattern = Viraz::DocumentInfo::temporary_beside(_replaced, "", ".tmp-XXXXXX");
  pattern.resize(pattern.size() - 6);
  const std::size_t slash = pattern.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : pattern.substr(0, slash);
  _temp = Viraz::TemporaryFiles::makeHeld(folder, pattern.substr(slash == std::string::npos ? 0 : slash + 1), _hold);
}

SafeFile::~SafeFile() {
  if (!_done && !_temp.empty()) ::unlink(_temp.c_str());
  if (_hold >= 0) ::close(_hold);
}

bool SafeFile::commit(std::string& reason) {
  if (!_refusal.empty()) {
    reason = "it is not replaced: " + _refusal;
    return false;
  }
  if (_temp.empty()) {
    reason = "no temporary file could be made beside it";
    return false;
  }
  int fd = ::open(_temp.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) {
    reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  // What is at the target may have changed while the file was written.
  std::string what;
  if (!Viraz::DocumentInfo::may_replace_by_save(_target, &what)) {
    reason = "it is not replaced: " + what;
    return false;
  }
  // The temporary file is private: the saved file takes the group and mode of the one it
  // replaces, or the mode the umask leaves for a file created anew.
  Viraz::DocumentInfo::take_save_rights(_temp, _replaced);
  if (std::rename(_temp.c_str(), _replaced.c_str()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  _done = true;
  return true;
}

bool SafeFile::write(const std::string& target, const QByteArray& bytes, std::string& reason) {
  SafeFile file(target);
  if (!file.refusal().empty()) {
    reason = "it is not replaced: " + file.refusal();
    return false;
  }
  if (file.tempPath().empty()) {
    reason = std::string("no temporary file could be made beside it: ") + std::strerror(errno);
    return false;
  }
  int fd = ::open(file.tempPath().c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, data, std::size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);
      return false;
    }
    data += n;
    left -= n;
  }
  if (::close(fd) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return file.commit(reason);
}

}  // namespace kvMat
