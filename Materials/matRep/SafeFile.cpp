#include "SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvMat {

SafeFile::SafeFile(const std::string& target) : _target(target) {
  std::string pattern = target + ".tmp-XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) return;
  ::close(fd);
  _temp = pattern;
}

SafeFile::~SafeFile() {
  if (!_done && !_temp.empty()) ::unlink(_temp.c_str());
}

bool SafeFile::commit(std::string& reason) {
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
  // The temporary file is private: the saved file takes the mode of the one it replaces, or
  // that of a file saved anew (0644).
  struct stat st {};
  ::chmod(_temp.c_str(), ::stat(_target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  if (std::rename(_temp.c_str(), _target.c_str()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  _done = true;
  return true;
}

bool SafeFile::write(const std::string& target, const QByteArray& bytes, std::string& reason) {
  SafeFile file(target);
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
