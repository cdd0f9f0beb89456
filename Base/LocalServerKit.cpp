#include "LocalServerKit.h"
#include "PathKind.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>

namespace Viraz::ipc {

namespace {

std::string errorText(int number) { return std::strerror(number); }

bool fillRandom(unsigned char* bytes, std::size_t size, int* error) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = getrandom(bytes + done, size - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (error) *error = errno;
      return false;
    }
    if (got == 0) {
      if (error) *error = EIO;
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

/// Makes every missing folder of `dir` with mode 0700, the shortest first.
bool makeFolders(const std::string& dir, std::string& error) {
  if (dir.empty()) return true;
  for (std::size_t end = 1; end <= dir.size(); ++end) {
    if (end != dir.size() && dir[end] != '/') continue;
    const std::string piece = dir.substr(0, end);
    if (piece.empty() || piece == "/") continue;
    if (mkdir(piece.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create the folder " + piece + ": " + errorText(errno);
      return false;
    }
  }
  return true;
}

}  // namespace

bool random_token(std::string& token, int* error) {
  token.clear();
  unsigned char bytes[32];
  if (!fillRandom(bytes, sizeof bytes, error)) return false;
  static const char digits[] = "0123456789abcdef";
  token.reserve(64);
  for (unsigned char byte : bytes) {
    token.push_back(digits[byte >> 4]);
    token.push_back(digits[byte & 15]);
  }
  explicit_bzero(bytes, sizeof bytes);
  return true;
}

bool is_valid_token_text(std::string_view token) {
  if (token.empty()) return false;
  for (char c : token) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool same_secret(std::string_view presented, std::string_view expected) {
  const QByteArray a = QCryptographicHash::hash(
      QByteArrayView(presented.data(), static_cast<qsizetype>(presented.size())),
      QCryptographicHash::Sha256);
  const QByteArray b = QCryptographicHash::hash(
      QByteArrayView(expected.data(), static_cast<qsizetype>(expected.size())),
      QCryptographicHash::Sha256);
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

bool write_private_file(const std::string& path, const std::string& content, std::string& error,
                        FileIdentity* written) {
  if (written) *written = FileIdentity{};
  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    error = "the path " + path + " names no file";
    return false;
  }
  if (!makeFolders(dir, error)) return false;
  const std::string openDir = slash == std::string::npos ? "." : (dir.empty() ? "/" : dir);
  const int dirFd = open(openDir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) {
    error = "cannot open the folder " + openDir + ": " + errorText(errno);
    return false;
  }
  struct DirCloser {
    int fd;
    ~DirCloser() { close(fd); }
  } dirCloser{dirFd};
  struct stat folder {};
  if (fstat(dirFd, &folder) != 0) {
    error = "cannot inspect the folder " + openDir + ": " + errorText(errno);
    return false;
  }
  // The folder must be the user's (or the system's, like /tmp), and others may not replace
  // its entries: not writable by them, or sticky.
  const bool sticky = (folder.st_mode & S_ISVTX) != 0;
  const bool trustedOwner = folder.st_uid == geteuid() || folder.st_uid == 0;
  if (!trustedOwner || (!sticky && (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
    error = "the folder " + openDir + " belongs to another user or others may write to it";
    return false;
  }

  // What is at the path is replaced only when it is a stale file or a link (never followed): a
  // folder, a device (/dev/null given as the path), a named pipe or a socket is someone's, and
  // the rename would put the port file in its place.
  struct stat present {};
  if (fstatat(dirFd, name.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(present.st_mode) &&
      !S_ISLNK(present.st_mode)) {
    const char* what = Viraz::path_kind_words(Viraz::path_kind_of_mode(present.st_mode));
    error = "cannot write " + path + ": it is " + what + ", which is left as it is";
    return false;
  }

  std::string suffix;
  if (!random_token(suffix)) {
    error = "no random numbers for a temporary name";
    return false;
  }
  // The temporary name is a file name too: of a long name only as much is kept as leaves room
  // for the rest within the longest name a folder takes.
  const std::string tag = ".tmp-" + suffix.substr(0, 16);
  const long longest = fpathconf(dirFd, _PC_NAME_MAX);
  const std::size_t room = static_cast<std::size_t>(longest > 0 ? longest : NAME_MAX);
  const std::string temporary =
      "." + name.substr(0, room > tag.size() + 1 ? room - tag.size() - 1 : 1) + tag;
  const int fd = openat(dirFd, temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create a file in " + openDir + ": " + errorText(errno);
    return false;
  }
  bool ok = fchmod(fd, 0600) == 0;
  std::size_t done = 0;
  while (ok && done < content.size()) {
    const ssize_t put = write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  int failure = ok ? 0 : errno;
  struct stat file {};
  if (ok && (fsync(fd) != 0 || fstat(fd, &file) != 0)) {
    ok = false;
    failure = errno;
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  if (ok && renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    unlinkat(dirFd, temporary.c_str(), 0);
    error = "cannot write " + path + ": " + errorText(failure);
    return false;
  }
  struct stat placed {};
  if (written && fstatat(dirFd, name.c_str(), &placed, AT_SYMLINK_NOFOLLOW) == 0 &&
      placed.st_ino == file.st_ino && placed.st_dev == file.st_dev) {
    *written = FileIdentity{placed.st_dev, placed.st_ino, placed.st_ctim.tv_sec,
                            placed.st_ctim.tv_nsec, true};
  }
  return true;
}

bool remove_private_file(const std::string& path, const FileIdentity& written) {
  if (!written.valid) return false;
  struct stat now {};
  if (lstat(path.c_str(), &now) != 0) return false;
  if (!S_ISREG(now.st_mode) || now.st_dev != written.device || now.st_ino != written.inode ||
      now.st_ctim.tv_sec != written.changedSeconds ||
      now.st_ctim.tv_nsec != written.changedNanoseconds) {
    return false;
  }
  return unlink(path.c_str()) == 0;
}

namespace {

/// The length of a line for the limit: its bytes up to `end`, without the "\r" of a "\r\n" line
/// end. Bytes still waiting for their "\n" count alike, so that a line is an overflow or not
/// whatever pieces it came in (its "\r" and "\n" may arrive apart).
std::size_t countedLength(const std::string& buffer, std::size_t start, std::size_t end) {
  return end - start - (end > start && buffer[end - 1] == '\r' ? 1 : 0);
}

}  // namespace

void BoundedLineReader::append(const char* data, std::size_t size) {
  if (mOverflow) return;
  compact();
  mBuffer.append(data, size);
  // Bytes beyond the limit without a line end can only make an overlong line.
  const std::size_t end = mBuffer.find('\n', mScanned);
  if (end == std::string::npos && countedLength(mBuffer, mStart, mBuffer.size()) > mLimit) mOverflow = true;
}

BoundedLineReader::Status BoundedLineReader::next_line(std::string& line) {
  line.clear();
  while (!mOverflow) {
    const std::size_t end = mBuffer.find('\n', std::max(mScanned, mStart));
    if (end == std::string::npos) {
      mScanned = mBuffer.size();
      if (countedLength(mBuffer, mStart, mBuffer.size()) > mLimit) {
        mOverflow = true;
        break;
      }
      return Status::NeedMore;
    }
    if (countedLength(mBuffer, mStart, end) > mLimit) {
      mOverflow = true;
      break;
    }
    std::size_t stop = end;
    while (stop > mStart && mBuffer[stop - 1] == '\r') --stop;
    line.assign(mBuffer, mStart, stop - mStart);
    mStart = end + 1;
    mScanned = mStart;
    if (line.empty()) continue;
    return Status::Line;
  }
  return Status::Overflow;
}

void BoundedLineReader::compact() {
  if (mStart == 0) return;
  mBuffer.erase(0, mStart);
  mScanned -= std::min(mScanned, mStart);
  mStart = 0;
}

}  // namespace Viraz::ipc
