#include "DocumentInfo.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace Viraz {

namespace {

std::string normalise(const char* text) {
  std::string s = text ? std::string(text) : std::string();
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

bool isDocumentPath(const std::string& p) {
  if (access(p.c_str(), F_OK) != 0) return true;
  // Non-blocking, so that a named pipe without a writer does not hang the probe.
  int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Works on the raw entry names, so that a name holding a backslash is removed as itself and
// never mistaken for a path below it.
bool removeTree(const std::string& dir) {
  struct stat st{};
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;

  std::vector<std::string> entries;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      entries.push_back(dir + "/" + e->d_name);
    }
    closedir(d);
  }

  for (const std::string& entry : entries) {
    struct stat es{};
    if (lstat(entry.c_str(), &es) != 0) continue;
    if (S_ISLNK(es.st_mode)) {
      std::remove(entry.c_str());
    } else if (S_ISDIR(es.st_mode)) {
      chmod(entry.c_str(), 0700);
      removeTree(entry);
    } else if (isDocumentPath(entry)) {
      chmod(entry.c_str(), 0600);
      std::remove(entry.c_str());
    }
  }

  if (lstat(dir.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return false;
  return rmdir(dir.c_str()) == 0;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

DocumentInfo::DocumentInfo(const char* p) : path(normalise(p)) {}

DocumentInfo::DocumentInfo(const std::string& p) : path(normalise(p.c_str())) {}

void DocumentInfo::setFile(const char* p) { path = normalise(p); }

std::string DocumentInfo::document_name() const {
  auto pos = path.rfind('/');
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string DocumentInfo::directory_path() const {
  auto pos = path.rfind('/');
  return pos == std::string::npos ? path : path.substr(0, pos);
}

std::string DocumentInfo::document_name_pure() const {
  std::string name = document_name();
  auto pos = name.rfind('.');
  return pos == std::string::npos ? name : name.substr(0, pos);
}

std::string DocumentInfo::extension(bool) const {
  std::string name = document_name();
  auto pos = name.rfind('.');
  return pos == std::string::npos ? std::string() : name.substr(pos + 1);
}

bool DocumentInfo::has_extension(const char* ext) const {
  return strcasecmp(ext ? ext : "", extension().c_str()) == 0;
}

const std::string& DocumentInfo::getTempPath() {
  static const std::string temp = QDir::tempPath().toUtf8().toStdString();
  return temp;
}

std::string DocumentInfo::getTempFileName(const char* prefix, const char* folder) {
  constexpr size_t kMax = 4096;
  std::string tmpl = folder ? std::string(folder) : getTempPath();
  if (tmpl.size() > kMax) return std::string();
  tmpl += "/";
  tmpl += prefix ? prefix : "file";
  tmpl += "XXXXXX";
  // A longer name would be cut and name some other file: refuse it.
  if (tmpl.size() > kMax) return std::string();

  std::vector<char> buffer(tmpl.begin(), tmpl.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd >= 0) {
    if (FILE* f = fdopen(fd, "w"))
      std::fclose(f);
    else
      ::close(fd);
  }
  return std::string(buffer.data());
}

std::filesystem::path DocumentInfo::stringToPath(const std::string& text) {
  return std::filesystem::path(text);
}

std::string DocumentInfo::pathToString(const std::filesystem::path& p) { return p.native(); }

bool DocumentInfo::exists() const { return access(path.c_str(), F_OK) == 0; }
bool DocumentInfo::isReadable() const { return access(path.c_str(), R_OK) == 0; }
bool DocumentInfo::isWritable() const { return access(path.c_str(), W_OK) == 0; }

bool DocumentInfo::isDir() const {
  struct stat st{};
  return exists() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DocumentInfo::isDocument() const { return isDocumentPath(path); }

bool DocumentInfo::set_permission(Permissions perm) {
  mode_t mode = 0;
  if (perm & ReadOnly) mode |= S_IRUSR;
  if (perm & WriteOnly) mode |= S_IWUSR;
  if (mode == 0) return false;
  return chmod(path.c_str(), mode) == 0;
}

bool DocumentInfo::removeDocument() const { return std::remove(path.c_str()) == 0; }

bool DocumentInfo::rename_document(const char* newName) {
  if (!newName) return false;
  return std::rename(path.c_str(), newName) == 0;
}

bool DocumentInfo::make_a_directory() const { return mkdir(path.c_str(), 0777) == 0; }

bool DocumentInfo::remove_directory() const {
  if (!isDir()) return false;
  return rmdir(path.c_str()) == 0;
}

bool DocumentInfo::remove_directory_recursively() const { return removeTree(path); }

bool DocumentInfo::copy_to(const char* destination) const {
  DocumentInfo dest(destination);
  if (dest.document_path().empty()) return false;

  int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;

  struct stat destStat{};
  bool destExists = stat(dest.document_path().c_str(), &destStat) == 0;
  if (destExists && (S_ISDIR(destStat.st_mode) || !dest.isWritable())) {
    ::close(in);
    return false;
  }

  // The bytes go to a new file beside the destination, which replaces it only once complete:
  // a copy cut short leaves neither a partial file nor a damaged destination, and copying a
  // file onto itself leaves it intact.
  std::string folder = dest.document_path().find('/') == std::string::npos
                           ? std::string(".")
                           : dest.directory_path();
  if (folder.empty()) folder = "/";
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  std::string tmp;
  int out = -1;
  for (int attempt = 0; attempt < 16 && out < 0; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".kvcopy-%d-%u-%08x", static_cast<int>(getpid()),
                  counter.fetch_add(1), static_cast<unsigned>(rd()));
    tmp = folder + "/." + dest.document_name() + suffix;
    out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) {
    ::close(in);
    return false;
  }
  if (destExists) fchmod(out, destStat.st_mode & 07777);

  bool ok = true;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (!writeAll(out, buffer.data(), static_cast<size_t>(n))) {
      ok = false;
      break;
    }
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (ok) ok = std::rename(tmp.c_str(), dest.document_path().c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

std::vector<DocumentInfo> DocumentInfo::get_directory_stuff() const {
  std::vector<DocumentInfo> result;
  DIR* d = opendir(path.c_str());
  if (!d) return result;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    result.emplace_back(path + "/" + e->d_name);
  }
  closedir(d);
  return result;
}

TimeWarehouse DocumentInfo::lastModified() const {
  TimeWarehouse t = TimeWarehouse::null();
  struct stat st{};
  if (stat(path.c_str(), &st) == 0) t.set_time_buffer(static_cast<std::uint64_t>(st.st_mtime));
  return t;
}

TimeWarehouse DocumentInfo::lastOpened() const {
  TimeWarehouse t = TimeWarehouse::null();
  struct stat st{};
  if (stat(path.c_str(), &st) == 0) t.set_time_buffer(static_cast<std::uint64_t>(st.st_atime));
  return t;
}

}  // namespace Viraz
