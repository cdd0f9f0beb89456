#include "TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace Viraz {

namespace {

bool lockWhole(int fd, short type) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

}  // namespace

bool TemporaryFiles::hold(int fd) { return lockWhole(fd, F_RDLCK); }

int TemporaryFiles::holdNew(const std::string& path, bool& gone) {
  gone = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat held {};
  if (hold(fd) && ::fstat(fd, &held) == 0 && held.st_nlink == 0) {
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
  for (const std::string& path : left) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    // Only while no operation holds it, and only the file that was locked.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && lockWhole(fd, F_WRLCK) &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
      ::unlink(path.c_str());
    ::close(fd);
  }
}

}  // namespace Viraz
