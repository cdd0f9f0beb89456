#include "DeckFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <locale>

#include <fcntl.h>
#include <unistd.h>

namespace kvCAE {

DeckFile::DeckFile(const std::string& path) : target(path) {
  std::string pattern = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return;
  }
  ::close(fd);
  temporary = pattern;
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
