/*
 * Classifies what stands at a path from its mode bits and puts the result into words for refusals.
 * The lookup follows links first and examines the link itself only when nothing was found at its
 * end.
 */
#include "PathKind.h"

#include <sys/stat.h>

#include <cerrno>

namespace Viraz {

PathKind path_kind_of_mode(unsigned mode) {
  if (S_ISREG(mode)) return PathKind::Regular;
  if (S_ISDIR(mode)) return PathKind::Folder;
  if (S_ISFIFO(mode)) return PathKind::NamedPipe;
  if (S_ISSOCK(mode)) return PathKind::Socket;
  if (S_ISCHR(mode)) return PathKind::CharacterDevice;
  if (S_ISBLK(mode)) return PathKind::BlockDevice;
  return PathKind::Other;
}

PathKind path_kind(const std::string& path) {
  if (path.empty()) return PathKind::Missing;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return path_kind_of_mode(st.st_mode);
  // Saved at once, because a later system call may overwrite errno.
  const int failure = errno;
  // ENOTDIR counts as absent too: in "a.txt/b", where a.txt is a file, nothing can stand at b.
  const bool absent = failure == ENOENT || failure == ENOTDIR;
  // Tested before the general failure below, which would otherwise report a loop as Unexaminable.
  if (failure == ELOOP) return PathKind::LoopingLink;
  if (!absent) return PathKind::Unexaminable;
  // Nothing at the end of the path: a link of its own name that leads there dangles.
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? PathKind::DanglingLink : PathKind::Missing;
}

const char* path_kind_words(PathKind kind) {
  switch (kind) {
    case PathKind::Folder: return "a folder";
    case PathKind::NamedPipe: return "a named pipe";
    case PathKind::Socket: return "a socket";
    case PathKind::CharacterDevice: return "a device";
    case PathKind::BlockDevice: return "a block device";
    case PathKind::DanglingLink: return "a link that leads to nothing that is there";
    case PathKind::LoopingLink: return "a link in a loop of links";
    case PathKind::Unexaminable: return "a path that cannot be examined";
    case PathKind::Other: return "no regular file";
    // Listed rather than left to a default label, so that a compiler can warn when a new kind has
    // no case.
    case PathKind::Missing:
    case PathKind::Regular: break;
  }
  return "";
}

std::string not_a_regular_file(const std::string& path) {
  const PathKind kind = path_kind(path);
  return kind == PathKind::Unexaminable ? std::string() : std::string(path_kind_words(kind));
}

}  // namespace Viraz
