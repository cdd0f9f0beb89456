/*
 * Opens the file, or for writing its folder, and builds a name from the descriptor number; library
 * messages that carry this name get the real path back. The constructor ends either with an open
 * descriptor and a name, or with mFd at -1, an empty name and an error text. The destructor closes
 * the descriptor, so the name works only while the object lives.
 */
#include "CgnsFileName.h"
#include "PathKind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace DriverCGNS {

CgnsFileName::CgnsFileName(const std::string& path, bool forWriting) : mPath(path) {
  if (forWriting) {
    const std::size_t slash = path.find_last_of('/');
    // "/a.cgns" gives "/", since the text before its slash is empty; a bare file name gives the
    // current folder.
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    mFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (mFd < 0 || base.empty()) {
      mError = "cannot open the folder of " + path + ": " + std::strerror(errno);
      if (mFd >= 0) ::close(mFd);
      mFd = -1;
      return;
    }
    mName = "/proc/self/fd/" + std::to_string(mFd) + "/" + base;
    return;
  }
  mFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (mFd < 0) {
    mError = "cannot open " + path + ": " + std::strerror(errno);
    return;
  }
  struct stat st {};
  if (::fstat(mFd, &st) != 0 || !S_ISREG(st.st_mode)) {
    mError = path + " is " + Viraz::path_kind_words(Viraz::path_kind_of_mode(st.st_mode));
    ::close(mFd);
    mFd = -1;
    return;
  }
  mName = "/proc/self/fd/" + std::to_string(mFd);
}

CgnsFileName::~CgnsFileName() {
  if (mFd >= 0) ::close(mFd);
}

std::string CgnsFileName::withPath(const std::string& message) const {
  std::string text = message;
  if (mName.empty()) return text;
  std::size_t at = 0;
  while ((at = text.find(mName, at)) != std::string::npos) {
    // Not a longer handle number that starts with the same digits.
    const std::size_t end = at + mName.size();
    if (end < text.size() && text[end] >= '0' && text[end] <= '9') {
      at = end;
      continue;
    }
    text.replace(at, mName.size(), mPath);
    // Moving past the inserted path keeps the search from matching inside it again without end.
    at += mPath.size();
  }
  return text;
}

}  // namespace DriverCGNS
