#pragma once

// Entries that are not regular files, made inside a test's own scratch folder: device nodes
// with the numbers of the system's null and full devices, a named pipe, a folder and a socket.
// Savers must leave every one of them as it is.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "IsolatedRead.h"

namespace specialfiles {

enum class Kind { NullDevice, FullDevice, Pipe, Folder, Socket };

inline const char* name(Kind kind) {
  switch (kind) {
    case Kind::NullDevice: return "null device";
    case Kind::FullDevice: return "full device";
    case Kind::Pipe: return "named pipe";
    case Kind::Folder: return "folder";
    case Kind::Socket: return "socket";
  }
  return "";
}

inline std::vector<Kind> allKinds() {
  return {Kind::NullDevice, Kind::FullDevice, Kind::Pipe, Kind::Folder, Kind::Socket};
}

/// Makes the entry; false where the system refuses (no right to make device nodes, a path too
/// long for a socket), and the caller then skips.
inline bool make(const std::string& path, Kind kind) {
  switch (kind) {
    case Kind::NullDevice: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Kind::FullDevice: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    case Kind::Pipe: return ::mkfifo(path.c_str(), 0666) == 0;
    case Kind::Folder: return ::mkdir(path.c_str(), 0777) == 0;
    case Kind::Socket: {
      // A socket address holds about a hundred bytes; a longer path is reached through the
      // process's handle of its folder.
      std::string where = path;
      int folder = -1;
      sockaddr_un address{};
      if (where.size() >= sizeof address.sun_path) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return false;
        folder = ::open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) return false;
        where = "/proc/self/fd/" + std::to_string(folder) + path.substr(slash);
      }
      bool bound = false;
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd >= 0 && where.size() < sizeof address.sun_path) {
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, where.c_str(), where.size() + 1);
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
      }
      if (fd >= 0) ::close(fd);  // the socket's entry stays in the folder
      if (folder >= 0) ::close(folder);
      return bound;
    }
  }
  return false;
}

/// Whether the entry at path is still what make() put there (not replaced by a file).
inline bool unchanged(const std::string& path, Kind kind) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return false;
  switch (kind) {
    case Kind::NullDevice: return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
    case Kind::FullDevice: return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 7);
    case Kind::Pipe: return S_ISFIFO(st.st_mode);
    case Kind::Folder: return S_ISDIR(st.st_mode);
    case Kind::Socket: return S_ISSOCK(st.st_mode);
  }
  return false;
}

/// make(), with a note in the test's output where the system refuses the entry, so that a
/// table of cases goes on with the kinds it can make.
inline bool makeOrNote(const std::string& path, Kind kind) {
  if (make(path, kind)) return true;
  std::fprintf(stderr, "note: cannot make a %s here (%s): case skipped\n", name(kind),
               path.c_str());
  return false;
}

/// Runs `check`, which answers whether a read of such an entry went as it should, in a child
/// process of 2 GiB more address space that is stopped after 20 s: a read that waits for ever for
/// a pipe's writer, or reads a device without end, stops the child, not the test. Done when the
/// check answered true; Refused when it answered false (data "was refused") or threw (data its
/// message); TimedOut or Crashed when it was stopped.
inline Viraz::IsolatedOutcome checkInChild(const std::function<bool()>& check) {
  Viraz::IsolatedLimits limits;
  limits.seconds = 20.0;
  limits.memory = 2ULL << 30;
  return Viraz::runIsolated([&](std::string&) { return check(); }, limits);
}

}  // namespace specialfiles
