#include "DocumentInfo.h"
#include "PathKind.h"

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QSaveFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

// Writes the open file into a character device or named pipe that exists, in place. The pipe is
// opened without waiting, so one that nobody reads fails at once instead of hanging; a reader
// that goes away while the copy runs ends it with an error, not with SIGPIPE.
bool copyIntoDevice(int in, const std::string& destination, std::vector<char>& buffer) {
  int out = ::open(destination.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (out < 0) return false;
  const int flags = fcntl(out, F_GETFL);
  if (flags < 0 || fcntl(out, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(out);
    return false;
  }

  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;

  bool ok = true;
  bool brokenPipe = false;
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!writeAll(out, buffer.data(), static_cast<size_t>(n))) {
      brokenPipe = errno == EPIPE;
      ok = false;
      break;
    }
  }
  if (::close(out) != 0) ok = false;

  if (brokenPipe && !wasPending) {
    // Take the signal this thread raised, so it is not delivered once unblocked.
    const timespec noWait{};
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return ok;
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
  // No file made (a missing or read-only folder, no free name): the pattern names no file of
  // ours, and a caller writing to it would write to whatever has that name.
  const int fd = mkstemp(buffer.data());
  if (fd < 0) return std::string();
  ::close(fd);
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
  // A destination reached through a symbolic link is the link's target, as when writing
  // through the link; the link itself stays. That holds for a target not made yet, too: it is
  // created where the link points (and refused when its folder is missing), where taking only
  // targets that exist replaced such a link by a file.
  dest.setFile(save_target(dest.document_path()).c_str());

  // The buffer is taken before anything is opened: memory that runs out leaves no descriptor
  // open and no temporary file behind.
  std::vector<char> buffer(1 << 16);
  // Only a regular file is copied: the open does not wait for a writer of a named pipe (for
  // ever when none comes), and a pipe or a device (the zero device never ends) is refused.
  struct Source {
    int fd;
    ~Source() {
      if (fd >= 0) ::close(fd);
    }
  } source{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  const int in = source.fd;
  if (in < 0) return false;
  struct stat sourceStat{};
  const int inFlags = fcntl(in, F_GETFL);
  if (fstat(in, &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode) || inFlags < 0 ||
      fcntl(in, F_SETFL, inFlags & ~O_NONBLOCK) != 0) {
    return false;
  }

  struct stat destStat{};
  const PathKind kind = path_kind(dest.document_path());
  if (kind == PathKind::Regular && ::stat(dest.document_path().c_str(), &destStat) != 0) {
    return false;
  }
  if (kind == PathKind::CharacterDevice || kind == PathKind::NamedPipe) {
    // A device or pipe is never replaced by a file: the bytes go into it.
    return copyIntoDevice(in, dest.document_path(), buffer);
  }
  const bool destExists = kind == PathKind::Regular;
  if ((kind != PathKind::Missing && kind != PathKind::DanglingLink && !destExists) || (destExists && !dest.isWritable())) {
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
  // A file that replaces an existing one is open to this user alone until it takes that file's
  // mode: one opened by another user meanwhile would read on to the end, and the destination may
  // be one its owner keeps private. A new file gets the usual mode.
  const mode_t mode = destExists ? 0600 : 0666;
  for (int attempt = 0; attempt < 16 && out < 0; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".kvcopy-%d-%u-%08x", static_cast<int>(getpid()),
                  counter.fetch_add(1), static_cast<unsigned>(rd()));
    tmp = temporary_beside(folder + "/" + dest.document_name(), ".", suffix);
    out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0 && errno != EEXIST) break;
  }
  if (out < 0) {
    return false;
  }
  if (destExists) {
    // The replacement keeps the destination's owner (where we may set it) and its mode.
    [[maybe_unused]] int owned = fchown(out, destStat.st_uid, destStat.st_gid);
    fchmod(out, destStat.st_mode & 07777);
  }

  bool ok = true;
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
  source.fd = -1;
  if (::close(out) != 0) ok = false;
  if (ok) ok = std::rename(tmp.c_str(), dest.document_path().c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool DocumentInfo::may_replace_by_save(const std::string& target, std::string* reason) {
  // A dangling link or nothing at all: the save creates the file.
  const PathKind kind = path_kind(target);
  if (kind == PathKind::Missing || kind == PathKind::Regular || kind == PathKind::DanglingLink) return true;
  if (reason) *reason = std::string("it is ") + path_kind_words(kind);
  return false;
}

std::string DocumentInfo::save_target(const std::string& target) {
  std::string current = target;
  // As many links as the system itself follows in one path (its ELOOP limit).
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st{};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buffer(static_cast<std::size_t>(PATH_MAX) + 1);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return target;
    const std::string link(buffer.data(), static_cast<std::size_t>(n));
    if (link[0] == '/') {
      current = link;
    } else {
      const std::size_t slash = current.find_last_of('/');
      current = slash == std::string::npos ? link : current.substr(0, slash + 1) + link;
    }
  }
  return target;
}

std::string DocumentInfo::temporary_beside(const std::string& path, const std::string& before,
                                           const std::string& after) {
  constexpr std::size_t kNameMax = 255;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t room = before.size() + after.size() < kNameMax ? kNameMax - before.size() - after.size() : 0;
  if (name.size() > room) {
    std::size_t end = room;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    name.resize(end);
  }
  return folder + before + name + after;
}

unsigned DocumentInfo::save_mode(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  // The umask is read without changing it (umask() would, for every thread of the process).
  mode_t mask = 022;
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned value = 0;
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(f);
  }
  return 0666u & ~static_cast<unsigned>(mask);
}

void DocumentInfo::take_save_rights(const std::string& fresh, const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // A group the saving user is not in is refused by the system: the user's own stays.
    [[maybe_unused]] const int grouped = ::chown(fresh.c_str(), static_cast<uid_t>(-1), st.st_gid);
  }
  ::chmod(fresh.c_str(), save_mode(path));
}

bool DocumentInfo::commit_save(QSaveFile& file, std::string* reason) {
  if (!file.isOpen()) {
    if (reason) *reason = file.errorString().toStdString();
    return false;
  }
  // Qt renames its new file over whatever the name holds: a device (/dev/null itself, given as
  // the target by a user with the right to replace it), a named pipe or a socket would be gone.
  // The reason is taken before the file is discarded, whose cancelling puts its own text there.
  std::string why;
  // A disk that takes part of the buffer says why only when it is asked for the rest.
  bool flushed = file.flush();
  for (qint64 left = file.bytesToWrite(); !flushed && left > 0;) {
    flushed = file.flush();
    if (file.bytesToWrite() >= left) break;
    left = file.bytesToWrite();
  }
  if (!flushed || file.error() != QFileDevice::NoError ||
      !may_replace_by_save(QFile::encodeName(file.fileName()).toStdString(), &why)) {
    if (why.empty()) why = file.errorString().toStdString();
    file.cancelWriting();
    file.commit();  // discards the new file
    if (reason) *reason = why;
    return false;
  }
  // Qt gives its new file the mode of the file it replaces, not its group.
  struct stat replaced{};
  if (::stat(QFile::encodeName(file.fileName()).constData(), &replaced) == 0 && S_ISREG(replaced.st_mode) &&
      file.handle() >= 0) {
    [[maybe_unused]] const int grouped = ::fchown(file.handle(), static_cast<uid_t>(-1), replaced.st_gid);
    ::fchmod(file.handle(), replaced.st_mode & 07777);
  }
  if (file.commit()) return true;
  if (reason) *reason = file.errorString().toStdString();
  return false;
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
