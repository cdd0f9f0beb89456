/*
 * Splits and extends file names as plain text, makes private temporary directories, and wraps a
 * few system queries. The temporary-name helpers all lead to GetTmpDirByPath, which creates a
 * directory on each call and leaves its removal to the caller. Most failures come back as an empty
 * string or false rather than as an exception.
 */
#include "Kernel_Utils.h"

#include <dirent.h>
#include <execinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Kernel_Utils {

std::string GetBaseName(const std::string& path, bool withExtension) {
  const std::size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!withExtension) {
    // "/d/mesh.hdf" gives "mesh", and "mesh.hdf.bak" also gives "mesh", since everything from the
    // last ".hdf" on is dropped.
    const std::size_t hdf = base.rfind(".hdf");
    if (hdf != std::string::npos) base.erase(hdf);
  }
  return base;
}

std::string GetDirName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "/a/b" gives "/a", while "/a" and "/a/" both give an empty string.
  if (slash + 1 == path.size() || slash == 0) return std::string();
  return path.substr(0, slash);
}

std::string GetDirByPath(const std::string& path) {
  const std::size_t sep = path.find_last_of("/\\");
  if (path.empty() || sep == std::string::npos) return std::string();
  std::string dir = path.substr(0, sep);
  for (char& c : dir)
    if (c == '\\') c = '/';
  return dir;
}

std::string AddExtension(const std::string& path) {
  return path.find(".hdf") == std::string::npos ? path + ".hdf" : path;
}

bool IsExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

bool IsWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

bool IsEmptyDir(const std::string& path) {
  if (path.empty()) return false;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return false;
  bool empty = true;
  while (struct dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  ::closedir(dir);
  return empty;
}

namespace {
bool isDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string GetTmpDirByPath(const std::string& path) {
  std::string base = path;
  if (!isDirectory(base)) {
    const char* tmp = std::getenv("TMPDIR");
    base = tmp && isDirectory(tmp) ? std::string(tmp) : std::string("/tmp");
  }
  if (base.empty() || base.back() != '/') base += '/';
  std::string pattern = base + "kvmesh_XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) return std::string();  // mkdtemp makes it with mode 0700
  return std::string(buffer.data()) + '/';
}

std::string GetTmpDirByEnv(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // An unset variable becomes an empty path, which is no directory and so leads to $TMPDIR or
  // /tmp.
  return GetTmpDirByPath(value ? value : "");
}

std::string GetTmpDir() { return GetTmpDirByPath(std::string()); }

std::string GetTmpFileName() {
  const std::string dir = GetTmpDir();
  if (dir.empty() || !IsExists(dir)) return std::string();
  // The directory is new, so the first candidate, "0", is normally free. Only the name is
  // returned; the file itself is not created.
  for (unsigned long k = 0;; ++k) {
    const std::string candidate = dir + std::to_string(k);
    if (!IsExists(candidate)) return candidate;
  }
}

std::string get_host_name() {
  std::string name = "localhost";
  // Tries buffers of 200, 400 and so on up to 12800 bytes. Passing size - 1 leaves the last zero
  // byte untouched, so the name is terminated even if it was cut.
  for (std::size_t size = 200; size <= 12800; size *= 2) {
    std::vector<char> buffer(size, '\0');
    if (::gethostname(buffer.data(), size - 1) == 0) {
      name.assign(buffer.data());
      break;
    }
  }
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string get_GUID(GUIDtype type) {
  switch (type) {
    case ObjectdID:
      return "E3B6CC60-B2BA-4BE7-96BB-03DB893A30A1";
    case DefUsersGroup:
      return "3E5ED278-E78C-4409-93FA-C8766D9D57B4";
    default:
      return std::string();
  }
}

void print_traceback() {
  void* frames[40];
  const int n = ::backtrace(frames, 40);
  char** symbols = ::backtrace_symbols(frames, n);
  if (!symbols) return;
  for (int i = 0; i < n; ++i) std::fprintf(stderr, "%s\n", symbols[i]);
  // backtrace_symbols allocates the array and its strings as one block, so a single free releases
  // everything.
  std::free(symbols);
}

// uselocale with a zero argument only asks for the current locale. The copy is needed because
// newlocale takes over its base on success; on failure the base is still ours to free. A zero
// myNumericC marks a guard that changed nothing.
CLocalizer::CLocalizer() : myPrevious(::uselocale(locale_t(0))), myNumericC(locale_t(0)) {
  locale_t base = ::duplocale(myPrevious);
  if (base == locale_t(0)) return;
  myNumericC = ::newlocale(LC_NUMERIC_MASK, "C", base);
  if (myNumericC == locale_t(0)) {
    ::freelocale(base);
    return;
  }
  ::uselocale(myNumericC);
}

// The previous locale is restored before the other is freed, as a locale in use must not be freed.
// Guards must end on the thread that made them, in reverse order.
CLocalizer::~CLocalizer() {
  if (myNumericC == locale_t(0)) return;
  ::uselocale(myPrevious);
  ::freelocale(myNumericC);
}

}  // namespace Kernel_Utils

std::string get_host_name() { return Kernel_Utils::get_host_name(); }
