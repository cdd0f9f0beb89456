#include "DeckFile.h"

#include "DocumentInfo.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvCAE {

namespace {

std::atomic<unsigned> counter{0};

std::string cannotWrite(const std::string& path, const std::string& why) {
  return "cannot write \"" + path + "\": " + why;
}

}  // namespace

DeckFile::DeckFile(const std::string& path)
    : target(path), replaced(Viraz::DocumentInfo::save_target(path)) {
  // A fresh name beside the target, created exclusively (cut to fit where the target's name is
  // long); the file gets the permissions the process's umask leaves, as the target itself would,
  // and those of the file it replaces when it is committed.
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = Viraz::DocumentInfo::temporary_beside(
        replaced, "", ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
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

bool DeckFile::finish() {
  if (finished) return true;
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
  finished = true;
  return true;
}

bool DeckFile::replace() {
  // Only a regular file (or nothing) is replaced: a folder, device, named pipe or socket at the
  // target stays as it is, and the deck is refused with the reason.
  std::string what;
  if (!Viraz::DocumentInfo::may_replace_by_save(target, &what)) {
    reason = "it is not a regular file (" + what + ")";
    return false;
  }
  ::chmod(temporary.c_str(), Viraz::DocumentInfo::save_mode(replaced));
  if (std::rename(temporary.c_str(), replaced.c_str()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  committed = true;
  return true;
}

bool DeckFile::commit() { return finish() && replace(); }

bool DeckFile::commitPair(DeckFile& first, DeckFile& second, std::string& error) {
  for (DeckFile* file : {&first, &second}) {
    if (file->finish()) continue;
    error = cannotWrite(file->target, file->reason.empty() ? "the temporary file is not open" : file->reason);
    return false;
  }
  // The first target's previous file stays reachable under a name of its own until the second
  // file is in place: a hard link, so that the target itself is never missing, or a copy where
  // the file system has no links.
  std::string kept;
  struct stat status {};
  if (::lstat(first.replaced.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
    std::string why = "no free name beside it";
    for (int attempt = 0; attempt < 100 && kept.empty(); ++attempt) {
      const std::string name = Viraz::DocumentInfo::temporary_beside(
          first.replaced, "", ".previous-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
      if (::link(first.replaced.c_str(), name.c_str()) == 0) {
        kept = name;
        break;
      }
      if (errno == EEXIST) continue;
      std::error_code ec;  // copy_file refuses a name that exists
      if (std::filesystem::copy_file(first.replaced, name, ec)) kept = name;
      else if (ec != std::errc::file_exists) {
        why = ec.message();
        break;
      }
    }
    if (kept.empty()) {
      error = cannotWrite(first.target, "its previous file cannot be kept (" + why + ")");
      return false;
    }
  }
  if (!first.replace()) {
    if (!kept.empty()) std::remove(kept.c_str());
    error = cannotWrite(first.target, first.reason);
    return false;
  }
  if (!second.replace()) {
    // The first file goes back to what it was: its previous file, or none.
    if (kept.empty()) std::remove(first.replaced.c_str());
    else std::rename(kept.c_str(), first.replaced.c_str());
    error = cannotWrite(second.target, second.reason);
    return false;
  }
  if (!kept.empty()) std::remove(kept.c_str());
  return true;
}

}  // namespace kvCAE
