#pragma once

#include <string>

namespace DriverCGNS {

/// A short name under which the CGNS library opens a file whatever the length of its path: the
/// library formats its error messages, file name included, into a buffer of 200 characters
/// and ends the process when a longer path does not fit. While it lives, the file (for
/// reading) or its folder (for writing, where the library may remove and create the file) is
/// held open and reached through the process's handle of it: "/proc/self/fd/N" or
/// "/proc/self/fd/N/<file name>". `name()` is empty when that cannot be opened (`error()` says
/// why). `withPath` gives a library message back with the file's own path in place of the
/// short name.
class CgnsFileName {
 public:
  CgnsFileName(const std::string& path, bool forWriting);
  ~CgnsFileName();
  CgnsFileName(const CgnsFileName&) = delete;
  CgnsFileName& operator=(const CgnsFileName&) = delete;

  const std::string& name() const { return mName; }
  const std::string& error() const { return mError; }
  std::string withPath(const std::string& message) const;

 private:
  std::string mPath;
  std::string mName;
  std::string mError;
  int mFd = -1;
};

}  // namespace DriverCGNS
