#pragma once

#include <locale.h>

#include <string>

/// Process-level helpers of the mesh database: file names, temporary directories, the host
/// name, fixed GUIDs, stack traces and the numeric-locale guard.
namespace Kernel_Utils {

enum GUIDtype { ObjectdID = 1, DefUsersGroup = 2 };

/// The part after the last '/' (the whole path without one; empty when the path ends with
/// '/'); without the extension, cut at the last ".hdf".
std::string GetBaseName(const std::string& path, bool withExtension = true);
/// The part before the last '/'; "." without one; empty when the last '/' ends the path or is
/// its only and first character.
std::string GetDirName(const std::string& path);
/// With '/' and '\' as separators: the part before the last one, separators written as '/';
/// empty without a separator.
std::string GetDirByPath(const std::string& path);
/// The path with ".hdf" appended unless it already contains ".hdf".
std::string AddExtension(const std::string& path);
bool IsExists(const std::string& path);
bool IsWritable(const std::string& path);
/// True only for an existing directory that holds nothing but "." and "..".
bool IsEmptyDir(const std::string& path);
/// Creates a new temporary directory, readable by its owner only, with an unpredictable name
/// under `path` (when it names an existing directory), else under $TMPDIR, else under /tmp.
/// Returns it with a trailing '/', or an empty string when it could not be made.
std::string GetTmpDirByPath(const std::string& path);
/// GetTmpDirByPath of the value of the environment variable `name`.
std::string GetTmpDirByEnv(const std::string& name);
/// A new temporary directory under $TMPDIR or /tmp.
std::string GetTmpDir();
/// A file name that does not exist yet, inside a new temporary directory; empty on failure.
std::string GetTmpFileName();
/// The host name up to its first '.', "localhost" when it cannot be had.
std::string get_host_name();
/// The fixed GUID of `type`; empty for other values.
std::string get_GUID(GUIDtype type);
/// Writes the current call stack (at most 40 frames, one line each) to the standard error.
void print_traceback();

/// While it lives, numbers are written and read with the C numeric conventions in the calling
/// thread (other threads keep their locale); the previous locale of the thread comes back
/// when it ends. Guards nest.
class CLocalizer {
 public:
  CLocalizer();
  ~CLocalizer();
  CLocalizer(const CLocalizer&) = delete;
  CLocalizer& operator=(const CLocalizer&) = delete;

 private:
  locale_t myPrevious;
  locale_t myNumericC;
};

}  // namespace Kernel_Utils

/// The host name up to its first '.' (the trace module's copy).
std::string get_host_name();
