#pragma once

// A group the files a test makes can be given that is not the one a new file of this user gets:
// a group of the user's own beside it, or, for the superuser, any other. Saves of a file shared in
// a team's group must leave it in that group.

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace othergroup {

/// A group other than `own` that this user may give a file, or none.
inline std::optional<gid_t> besides(gid_t own) {
  if (::geteuid() == 0) return own == 100 ? 101 : 100;
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
  groups.resize(static_cast<std::size_t>(std::max(0, ::getgroups(static_cast<int>(groups.size()), groups.data()))));
  for (gid_t g : groups)
    if (g != own) return g;
  return std::nullopt;
}

/// The group of the file at `path` (-1 where it cannot be looked at).
inline gid_t of(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 ? info.st_gid : static_cast<gid_t>(-1);
}

/// The permission bits of the file at `path` (0 where it cannot be looked at).
inline mode_t mode(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

/// Gives the file at `path` the group `group` and the permission bits `bits`; false where the
/// system refuses either.
inline bool share(const std::string& path, gid_t group, mode_t bits) {
  return ::chown(path.c_str(), static_cast<uid_t>(-1), group) == 0 && ::chmod(path.c_str(), bits) == 0;
}

}  // namespace othergroup
