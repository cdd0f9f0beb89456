#include "TemporaryFiles.h"

#include "DocumentInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Viraz {

namespace {

bool lockWhole(int fd, short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// The names in `folder` that are `prefix` followed by a rest that `restMatches` accepts, but
// `keep`, with the folder before them.
std::vector<std::string> namesOfLeftovers(const std::string& folder, const std::string& prefix,
                                          bool (*restMatches)(const std::string& rest), const std::string& keep) {
  std::vector<std::string> left;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != keep && name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
          restMatches(name.substr(prefix.size())))
        left.push_back(folder + "/" + name);
    }
    ::closedir(dir);
  }
  return left;
}

// Whether `path` still names the file or folder open as `fd` (described by `opened`).
bool stillNamed(const std::string& path, const struct stat& opened) {
  struct stat named {};
  return ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

}  // namespace

bool TemporaryFiles::hold(int fd) { return lockWhole(fd, F_RDLCK); }

bool TemporaryFiles::holdMade(int fd) {
  struct stat held {};
  const bool locked = hold(fd);
  // A file that another operation holds alone is being removed as a leftover: only a removal
  // takes the write lock of a file, and it is no sign of a file system without locks.
  if (!locked && (errno == EAGAIN || errno == EACCES)) return false;
  return !(locked && ::fstat(fd, &held) == 0 && held.st_nlink == 0);
}

int TemporaryFiles::holdNew(const std::string& path, bool& gone) {
  gone = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Just made: only the removal of another operation takes it away.
    gone = errno == ENOENT;
    return -1;
  }
  if (!holdMade(fd)) {
    gone = true;
    ::close(fd);
    return -1;
  }
  return fd;
}

bool TemporaryFiles::isTemplateRest(const std::string& rest) {
  return rest.size() == 6 && std::all_of(rest.begin(), rest.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

bool TemporaryFiles::isRandomNumber(const std::string& rest) {
  return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
  });
}

void TemporaryFiles::removeLeftovers(const std::string& folder, const std::string& prefix,
                                     bool (*restMatches)(const std::string& rest), const std::string& keep) {
  for (const std::string& path : namesOfLeftovers(folder, prefix, restMatches, keep)) removeLeftover(path);
}

void TemporaryFiles::removeLeftover(const std::string& path) {
  // Only a regular file is opened: opening a device may act on it.
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat opened {};
  // Only while no operation holds it, and only the file that was locked.
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && lockWhole(fd, F_WRLCK) && stillNamed(path, opened))
    ::unlink(path.c_str());
  ::close(fd);
}

bool TemporaryFiles::isHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  // The lock that a removal would take meets the hold of an operation.
  const bool held = ::fcntl(fd, F_OFD_GETLK, &whole) == 0 && whole.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

std::string TemporaryFiles::makeHeld(const std::string& folder, const std::string& prefix, int& hold) {
  hold = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string made = DocumentInfo::getTempFileName(prefix.c_str(), folder.c_str());
    if (made.empty()) return made;
    bool gone = false;
    hold = holdNew(made, gone);
    if (gone) continue;
    removeLeftovers(folder, prefix, isTemplateRest, made.substr(made.rfind('/') + 1));
    return made;
  }
  return std::string();
}

int TemporaryFiles::holdNewFolder(const std::string& path, bool& gone) {
  gone = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Just made: only the removal of another operation takes it away.
    gone = errno == ENOENT;
    return -1;
  }
  struct stat held {};
  // A folder that another operation holds alone is being removed as a leftover.
  const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  if ((!locked && errno == EWOULDBLOCK) || (locked && ::fstat(fd, &held) == 0 && held.st_nlink == 0)) {
    gone = true;
    ::close(fd);
    return -1;
  }
  return fd;
}

namespace {
std::atomic<int> newFoldersToLose{0};
}  // namespace

void TemporaryFiles::loseNewFoldersForTests(int count) { newFoldersToLose = count; }

std::string TemporaryFiles::makeNewHeldFolder(const std::string& folder, const std::string& prefix, int& hold) {
  hold = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string made = folder + "/" + prefix + "XXXXXX";
    if (!::mkdtemp(made.data())) return std::string();
    if (newFoldersToLose > 0 && newFoldersToLose-- > 0) ::rmdir(made.c_str());
    bool gone = false;
    hold = holdNewFolder(made, gone);
    if (gone) continue;
    if (hold < 0) {
      // It cannot be opened (no descriptor left, say): a folder without its hold would be taken
      // for one that a dead operation left.
      const int error = errno;
      ::rmdir(made.c_str());
      errno = error;
      return std::string();
    }
    return made;
  }
  errno = EBUSY;
  return std::string();
}

std::string TemporaryFiles::makeHeldFolder(const std::string& folder, const std::string& prefix, int& hold) {
  const std::string made = makeNewHeldFolder(folder, prefix, hold);
  if (!made.empty()) removeLeftoverFolders(folder, prefix, isTemplateRest, made.substr(made.rfind('/') + 1));
  return made;
}

bool TemporaryFiles::isFolderHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // never an unlock, which would let go of a hold that shares the descriptor
  return held;
}

void TemporaryFiles::removeLeftoverFolders(const std::string& folder, const std::string& prefix,
                                           bool (*restMatches)(const std::string& rest), const std::string& keep) {
  for (const std::string& path : namesOfLeftovers(folder, prefix, restMatches, keep)) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    // Only while no operation holds it, and only the folder that was locked; a folder that
    // cannot be locked (a file system without locks) counts as held.
    if (::fstat(fd, &opened) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(path, opened)) {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
    ::close(fd);
  }
}

}  // namespace Viraz
