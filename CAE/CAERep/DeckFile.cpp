#include "DeckFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale>

#include <fcntl.h>
#include <unistd.h>

namespace kvCAE {

DeckFile::DeckFile(const std::string& path) : target(path) {
  // A fresh name beside the target, created exclusively; the file gets the permissions the
  // process's umask leaves, as the target itself would.
  static std::atomic<unsigned> counter{0};
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    reason = std::strerror(errno);
    temporary.clear();
    return;
  }
  ::close(fd);
  stream.open(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
  stream.imbue(std::locale::classic());
  if (!stream.is_open()) reason = "cannot open the temporary file";
}

DeckFile::~DeckFile() {
  if (stream.is_open()) stream.close();
  if (!committed && !temporary.empty()) std::remove(temporary.c_str());
}

bool DeckFile::commit() {
  if (!stream.is_open()) return false;
  stream.flush();
  bool ok = stream.good();
  stream.close();
  ok = ok && !stream.fail();
  if (ok) {
    int fd = ::open(temporary.c_str(), O_WRONLY);
    if (fd < 0 || ::fsync(fd) != 0) ok = false;
    if (fd >= 0) ::close(fd);
  }
  if (!ok) {
    reason = "writing failed (device full or not writable)";
    return false;
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  committed = true;
  return true;
}

}  // namespace kvCAE
