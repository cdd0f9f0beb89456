#include "Hdf5FileSave.h"

#include "Hdf5Resource.h"

#include "DocumentInfo.h"
#include "TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<unsigned int> sCounter{0};

// The temporary files of the saves under way, each with the target its save was given and
// the save itself.
struct RunningSave
{
  std::string target;
  Hdf5FileSave* save;
};
std::mutex sRunningMutex;
std::map<std::string, RunningSave>& runningSaves()
{
  static std::map<std::string, RunningSave> saves;
  return saves;
}

// At most this many bytes of the replaced file's name go into a temporary name, so that the
// suffix still fits in a file name (255 bytes); a cut never splits a UTF-8 character.
constexpr size_t kMaxNameInTemporary = 200;

// The in-memory image of a file being saved grows by this many bytes at a time.
constexpr size_t kImageIncrement = size_t(1) << 20;

} // namespace

// The files beside the project file that change with it: the staged files with the names they
// take, and the files that go. Changed under sRunningMutex while the save is among the running.
struct Hdf5FileSave::Beside
{
  struct Staged
  {
    std::string name;     // written under
    std::string own;      // the name it takes
    std::string replaced; // the file replaced: own, or the file a symbolic link there leads to
    int hold = -1;        // holds the file written under the name until the save ends
  };
  std::vector<Staged> staged;
  std::vector<std::string> removed;
  std::set<std::string> cleared; // the folders rid of what killed saves staged there

  // Lets go of the staged files' holds.
  void release()
  {
    for (Staged& file : staged)
    {
      if (file.hold >= 0)
      {
        ::close(file.hold);
        file.hold = -1;
      }
    }
  }
};

// The memory of the file a save builds, taken over from the library when the file is closed.
struct Hdf5FileSave::Image
{
  void* mData = nullptr;
  size_t mSize = 0;
  bool mClosed = false; // mData holds the image of the closed file

  ~Image() { std::free(mData); }
  void forget()
  {
    std::free(mData);
    mData = nullptr;
    mSize = 0;
    mClosed = false;
  }

  static void* allocate(size_t size, H5FD_file_image_op_t, void* image)
  {
    Image* self = static_cast<Image*>(image);
    void* data = std::malloc(size);
    if (data != nullptr)
    {
      self->mData = data;
      self->mSize = size;
    }
    return data;
  }
  static void* copy(void* destination, const void* source, size_t size, H5FD_file_image_op_t,
                    void*)
  {
    return std::memcpy(destination, source, size);
  }
  static void* resize(void* data, size_t size, H5FD_file_image_op_t, void* image)
  {
    Image* self = static_cast<Image*>(image);
    void* resized = std::realloc(data, size);
    if (resized != nullptr)
    {
      self->mData = resized;
      self->mSize = size;
    }
    return resized;
  }
  static herr_t release(void* data, H5FD_file_image_op_t operation, void* image)
  {
    Image* self = static_cast<Image*>(image);
    if (operation == H5FD_FILE_IMAGE_OP_FILE_CLOSE && data == self->mData)
    {
      self->mClosed = true; // kept for commit()
      return 0;
    }
    if (data == self->mData)
    {
      self->mData = nullptr;
      self->mSize = 0;
    }
    std::free(data);
    return 0;
  }
  static void* share(void* image) { return image; }
  static herr_t unshare(void*) { return 0; }
};

namespace
{
std::string temporaryStem(const std::string& replaced)
{
  const size_t slash = replaced.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (replaced.size() - start <= kMaxNameInTemporary)
  {
    return replaced;
  }
  size_t end = start + kMaxNameInTemporary;
  while (end > start && (static_cast<unsigned char>(replaced[end]) & 0xC0) == 0x80)
  {
    --end;
  }
  return replaced.substr(0, end);
}

std::string folderOf(const std::string& path)
{
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
  {
    return ".";
  }
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The end of the file at path as its superblock records it, or 0 when the library does not
// open it (a file whose writing out stopped short, its end before that end, does not open).
haddr_t recordedEnd(const std::string& path)
{
  if (H5Fis_hdf5(path.c_str()) <= 0)
  {
    return 0;
  }
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file < 0)
  {
    return 0;
  }
  haddr_t end = 0;
  if (H5Fget_eoa(file, &end) < 0)
  {
    end = 0;
  }
  return H5Fclose(file) >= 0 ? end : 0;
}

// How far the image of a closed file (size bytes of memory, which grows in whole increments)
// reaches: the end of file that its superblock records. The files of a save have a superblock
// of version 2 or 3 (the 1.8 format or later): signature, version, the sizes of offsets and
// lengths, flags, then the base, extension and end-of-file addresses. Size when it cannot tell.
size_t imageReach(const void* image, size_t size)
{
  const unsigned char* bytes = static_cast<const unsigned char*>(image);
  constexpr size_t offsetSize = 8;
  constexpr size_t endAt = 12 + 2 * offsetSize;
  if (bytes == nullptr || size < endAt + offsetSize ||
      std::memcmp(bytes, "\x89HDF\r\n\x1a\n", 8) != 0 || (bytes[8] != 2 && bytes[8] != 3) ||
      bytes[9] != offsetSize)
  {
    return size;
  }
  unsigned long long end = 0;
  for (size_t i = 0; i < offsetSize; ++i)
  {
    end |= static_cast<unsigned long long>(bytes[endAt + i]) << (8 * i);
  }
  return end > 0 && end < size ? static_cast<size_t>(end) : size;
}

// Writes size bytes of the image of a closed file to the (existing, empty) file at path, cut to
// the end that the image records, and flushes them to disk. False on any failure, with its
// reason: a full disk, or an image that does not open whole.
bool writeImage(const std::string& path, const char* data, size_t size, std::string& reason)
{
  const auto failed = [&reason](const char* why) {
    reason = why;
    return false;
  };
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
  {
    return failed(std::strerror(errno));
  }
  bool written = true;
  for (size_t done = 0; done < size && written;)
  {
    const ssize_t count = ::write(fd, data + done, size - done);
    if (count < 0 && errno == EINTR)
    {
      continue;
    }
    written = count > 0;
    done += written ? static_cast<size_t>(count) : 0;
    if (!written)
    {
      failed(count < 0 ? std::strerror(errno) : std::strerror(ENOSPC));
    }
  }
  const haddr_t end = written ? recordedEnd(path) : 0;
  if (written && (end == 0 || end > size))
  {
    written = failed("the written file does not open whole");
  }
  if (written && (::ftruncate(fd, static_cast<off_t>(end)) != 0 || ::fsync(fd) != 0))
  {
    written = failed(std::strerror(errno));
  }
  if (::close(fd) != 0 && written)
  {
    written = failed(std::strerror(errno));
  }
  return written;
}

// Whether text is what a save puts after ".tmp" in its temporary name: the number of the
// saving process, "-" and a count.
bool isSaveCount(const std::string& text)
{
  const size_t dash = text.find('-');
  const auto digits = [&text](size_t from, size_t to) {
    if (from >= to)
    {
      return false;
    }
    for (size_t i = from; i < to; ++i)
    {
      if (text[i] < '0' || text[i] > '9')
      {
        return false;
      }
    }
    return true;
  };
  return dash != std::string::npos && digits(0, dash) && digits(dash + 1, text.size());
}

// Whether text is what follows the "." of a staged file's name: the name of the file it
// becomes, ".tmp", the number of the saving process, "-", a count and the file's extension.
bool isStagedRest(const std::string& text)
{
  const size_t tmp = text.rfind(".tmp");
  if (tmp == std::string::npos || tmp == 0)
  {
    return false;
  }
  const std::string rest = text.substr(tmp + 4);
  const size_t dot = rest.find('.');
  const std::string extension = dot == std::string::npos ? std::string() : rest.substr(dot);
  if (!extension.empty() &&
      (extension.size() == 1 || tmp < extension.size() || text.compare(tmp - extension.size(), extension.size(), extension) != 0))
  {
    return false;
  }
  return isSaveCount(rest.substr(0, dot));
}

// The name of the file that path names: what follows its last '/'.
std::string nameOf(const std::string& path)
{
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool syncPath(const std::string& path, int flags)
{
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0)
  {
    return false;
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// --- the set of a project file and the files beside it ---

std::atomic<int> sKillBeforeRename{0};

// Called before each rename of a commit and before its record is emptied (see
// killBeforeRenameForTests).
void passRenameForTests()
{
  if (sKillBeforeRename.load() > 0 && sKillBeforeRename.fetch_sub(1) == 1)
  {
    std::raise(SIGKILL);
  }
}

// The path as another process, in another working folder, finds it.
std::string absolutePath(const std::string& path)
{
  if (path.empty() || path[0] == '/')
  {
    return path;
  }
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? path : here.string() + "/" + path;
}

bool flockRetried(int fd, int operation)
{
  while (::flock(fd, operation) != 0)
  {
    if (errno != EINTR)
    {
      return false;
    }
  }
  return true;
}

// A file put in the place of `old` takes its group and then its rights (a change of group may
// clear the set-group-ID bit): a project shared in a group with rights for that group stays
// the group's. A group the saving user is not in stays the user's own.
void takeGroupAndRights(const std::string& path, const struct stat& old)
{
  if (::chown(path.c_str(), static_cast<uid_t>(-1), old.st_gid) != 0)
  {
    // kept as the user's own group
  }
  ::chmod(path.c_str(), old.st_mode & 07777);
}

bool sameFile(const struct stat& a, const struct stat& b)
{
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `path` still names the file open as `fd`.
bool stillNamed(const std::string& path, int fd)
{
  struct stat opened, named;
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named);
}

off_t sizeOf(int fd)
{
  struct stat opened;
  return ::fstat(fd, &opened) == 0 ? opened.st_size : 0;
}

// What a commit records before it renames and removes: the renames (from, to) and the removals.
struct SetRecord
{
  std::vector<std::pair<std::string, std::string>> renames;
  std::vector<std::string> removals;
};

const char kRecordHead[] = "korvan set commit 1\n";
// A record larger than this is no record of a commit.
constexpr off_t kMaxRecord = off_t(64) << 20;

// The head, then 'R' from NUL to NUL for each rename and 'U' path NUL for each removal, then
// "E\n": a file name holds no NUL, and a record cut short lacks the end.
std::string encodeRecord(const SetRecord& record)
{
  std::string text = kRecordHead;
  for (const auto& rename : record.renames)
  {
    text += 'R' + rename.first + '\0' + rename.second + '\0';
  }
  for (const std::string& removal : record.removals)
  {
    text += 'U' + removal + '\0';
  }
  return text + "E\n";
}

bool decodeRecord(const std::string& text, SetRecord& record)
{
  const size_t head = sizeof(kRecordHead) - 1;
  if (text.compare(0, head, kRecordHead) != 0)
  {
    return false;
  }
  size_t at = head;
  const auto field = [&text, &at](std::string& out) {
    const size_t end = text.find('\0', at);
    if (end == std::string::npos || end == at)
    {
      return false;
    }
    out = text.substr(at, end - at);
    at = end + 1;
    return true;
  };
  while (at < text.size())
  {
    const char kind = text[at++];
    std::string first, second;
    if (kind == 'R' && field(first) && field(second))
    {
      record.renames.emplace_back(first, second);
    }
    else if (kind == 'U' && field(first))
    {
      record.removals.push_back(first);
    }
    else
    {
      return kind == 'E' && at + 1 == text.size() && text[at] == '\n';
    }
  }
  return false;
}

// Whether `from` is a name that a save writes `to` under (the project file's temporary name or
// a staged name, in the folder of `to`): only such a rename is carried out from a record, which
// lies in a folder that others may write.
bool isSaveRename(const std::string& from, const std::string& to)
{
  if (folderOf(from) != folderOf(to))
  {
    return false;
  }
  const std::string name = nameOf(from);
  const size_t tmp = name.rfind(".tmp");
  if (tmp == std::string::npos)
  {
    return false;
  }
  const std::string rest = name.substr(tmp + 4);
  if (isSaveCount(rest))
  {
    return name.substr(0, tmp) == nameOf(temporaryStem(to));
  }
  const size_t dot = rest.find('.');
  return dot != std::string::npos && dot + 1 < rest.size() && isSaveCount(rest.substr(0, dot)) &&
         name == nameOf(Viraz::DocumentInfo::temporary_beside(to, ".", name.substr(tmp)));
}

// The folder at `path` with every link followed, or empty.
std::string realFolder(const std::string& path)
{
  char* real = ::realpath(path.c_str(), nullptr);
  const std::string folder = real != nullptr ? real : "";
  std::free(real);
  return folder;
}

// Whether the file `path` lies in the folder `base` (as realFolder gives it) or below it.
bool liesBelow(const std::string& path, const std::string& base)
{
  const std::string folder = realFolder(folderOf(path));
  return !base.empty() && !folder.empty() &&
         (folder == base || folder.compare(0, base.size() + 1, base == "/" ? base : base + "/") == 0);
}

// Carries out what the record in the lock file `fd` (held exclusively, at `lock`) names, which a
// commit killed part way left, and empties it. A record that was not written whole is only
// emptied: its commit renamed nothing yet. The files a record removes lie beside the project file
// or below (its folder's, the lock file's): those of the project file's own folders.
void finishRecordedCommit(int fd, const std::string& lock)
{
  const off_t size = sizeOf(fd);
  if (size <= 0)
  {
    return;
  }
  std::string text;
  if (size <= kMaxRecord)
  {
    text.resize(static_cast<size_t>(size));
    size_t done = 0;
    while (done < text.size())
    {
      const ssize_t count = ::pread(fd, &text[done], text.size() - done, static_cast<off_t>(done));
      if (count < 0 && errno == EINTR)
      {
        continue;
      }
      if (count <= 0)
      {
        break;
      }
      done += static_cast<size_t>(count);
    }
    text.resize(done);
  }
  SetRecord record;
  if (decodeRecord(text, record))
  {
    std::set<std::string> folders;
    for (const auto& rename : record.renames)
    {
      folders.insert(folderOf(rename.second));
    }
    const std::string base = realFolder(folderOf(lock));
    for (const std::string& removal : record.removals)
    {
      struct stat named;
      if (liesBelow(removal, base) && ::lstat(removal.c_str(), &named) == 0 && S_ISREG(named.st_mode))
      {
        ::unlink(removal.c_str());
      }
    }
    for (const auto& rename : record.renames)
    {
      struct stat named, old;
      if (!isSaveRename(rename.first, rename.second) || ::lstat(rename.first.c_str(), &named) != 0 ||
          !S_ISREG(named.st_mode))
      {
        continue; // renamed before the commit was killed
      }
      // A new file beside the project file gets the rights of the project file (the record's first
      // rename, in place by now), as the commit gives them: it was staged open to the saving user
      // alone.
      const auto& project = record.renames.front();
      if ((::stat(rename.second.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ||
          (&rename != &project && isSaveRename(project.first, project.second) &&
           ::stat(project.second.c_str(), &old) == 0 && S_ISREG(old.st_mode)))
      {
        takeGroupAndRights(rename.first, old);
      }
      std::rename(rename.first.c_str(), rename.second.c_str());
    }
    for (const std::string& folder : folders)
    {
      syncPath(folder, O_RDONLY | O_DIRECTORY);
    }
  }
  if (::ftruncate(fd, 0) == 0)
  {
    ::fsync(fd);
  }
}

std::string lockFileOf(const std::string& target)
{
  return Viraz::DocumentInfo::temporary_beside(absolutePath(target), ".", ".lock");
}

// The lock file beside the file that a save of `target` replaces, when `target` is a symbolic
// link (whose own lock file lies beside the link, with the files that go with that name); empty
// otherwise. A hold of a set through a link takes it first, so that saves and openings through
// the link and through the file's own name exclude each other. A hard link needs none: a save
// renames its new file over the name it was given, and the file of another name stays as it was.
std::string replacedLockFileOf(const std::string& target)
{
  const std::string lock = lockFileOf(Viraz::DocumentInfo::save_target(absolutePath(target)));
  return lock == lockFileOf(target) ? std::string() : lock;
}

// Opens the lock file `lock` and locks it (LOCK_SH or LOCK_EX): its descriptor, or -1 where the
// folder takes no lock file and has none, or the file system keeps no locks. `writable` tells
// whether a record there can be carried out.
int openSetLock(const std::string& lock, int operation, bool& writable)
{
  for (int attempt = 0; attempt < 1000; ++attempt)
  {
    writable = true;
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    {
      writable = false;
      fd = ::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0)
    {
      return -1;
    }
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !flockRetried(fd, operation))
    {
      ::close(fd);
      return -1;
    }
    if (stillNamed(lock, fd))
    {
      return fd;
    }
    ::close(fd); // its last holder removed it: the next one is made
  }
  return -1;
}

// Lets go of the lock file open as `fd`, removing it when nothing else holds it and it records
// no commit.
void closeSetLock(int fd, const std::string& lock)
{
  if (fd < 0)
  {
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sizeOf(fd) == 0 && stillNamed(lock, fd))
  {
    ::unlink(lock.c_str());
  }
  ::close(fd);
}

// Locks the lock file `lock` exclusively, with what a killed commit left there carried out: its
// descriptor, or -1 (see openSetLock). A lock file this user may not write (another user's) is
// held all the same, so that the commit waits for that user's reading and saving and they wait
// for it; `recordable` is false then, and the commit goes without a record, as without a lock file.
int holdForCommit(const std::string& lock, bool& recordable)
{
  bool writable = false;
  const int fd = openSetLock(lock, LOCK_EX, writable);
  recordable = fd >= 0 && writable;
  if (recordable)
  {
    finishRecordedCommit(fd, lock);
  }
  return fd;
}

// The exclusive hold of a set that a commit or a look for leftovers takes, with what a killed
// commit left carried out. The record of a commit goes into the lock file beside the name the
// save was given.
class SetCommitHold
{
public:
  explicit SetCommitHold(const std::string& target) : mLock(lockFileOf(target)), mReplacedLock(replacedLockFileOf(target))
  {
    mReplacedFd = mReplacedLock.empty() ? -1 : holdForCommit(mReplacedLock, mReplacedRecordable);
    mFd = holdForCommit(mLock, mRecordable);
  }
  ~SetCommitHold()
  {
    closeSetLock(mFd, mLock);
    closeSetLock(mReplacedFd, mReplacedLock);
  }
  SetCommitHold(const SetCommitHold&) = delete;
  SetCommitHold& operator=(const SetCommitHold&) = delete;

  // Records what the commit is about to do, flushed to disk; true also without a lock file or
  // with one this user may not write.
  bool record(const SetRecord& record, std::string& reason)
  {
    // A record of another user's commit that ended part way, which only that user may carry out:
    // carried out after this commit, its renames would put that save's files over this one's. The
    // lock file beside the file a link names holds the record of that user's saves of the file.
    for (const auto& [fd, recordable, lock] :
         {std::tie(mFd, mRecordable, mLock), std::tie(mReplacedFd, mReplacedRecordable, mReplacedLock)})
    {
      if (fd >= 0 && !recordable && sizeOf(fd) > 0)
      {
        reason = "the lock file " + lock + " of another user records a save of theirs that did not end, which only "
                 "they can finish (by opening the project)";
        return false;
      }
    }
    if (mFd < 0 || !mRecordable)
    {
      return true;
    }
    const std::string text = encodeRecord(record);
    bool written = ::ftruncate(mFd, 0) == 0;
    for (size_t done = 0; written && done < text.size();)
    {
      const ssize_t count = ::pwrite(mFd, text.data() + done, text.size() - done, static_cast<off_t>(done));
      if (count < 0 && errno == EINTR)
      {
        continue;
      }
      written = count > 0;
      done += written ? static_cast<size_t>(count) : 0;
      if (!written)
      {
        errno = count < 0 ? errno : ENOSPC;
      }
    }
    written = written && ::fsync(mFd) == 0;
    if (!written)
    {
      reason = std::strerror(errno);
      clear();
    }
    return written;
  }
  // The commit is done: nothing is left to carry out.
  void clear()
  {
    if (mFd >= 0 && mRecordable && ::ftruncate(mFd, 0) == 0)
    {
      ::fsync(mFd);
    }
  }

private:
  std::string mLock;
  std::string mReplacedLock;
  int mFd = -1;
  int mReplacedFd = -1;
  bool mRecordable = false; // whether mFd takes the record of the commit
  bool mReplacedRecordable = false; // whether this user may carry out and clear a record in mReplacedFd
};

// Locks the lock file `lock` shared, with no record of a killed commit in it: one found is
// carried out under the exclusive lock, and the shared one is taken again (another commit may go
// first meanwhile). Its descriptor, or -1 (see openSetLock).
int holdForReading(const std::string& lock)
{
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    bool writable = false;
    const int fd = openSetLock(lock, LOCK_SH, writable);
    if (fd < 0 || !writable || sizeOf(fd) == 0)
    {
      return fd;
    }
    if (flockRetried(fd, LOCK_EX) && stillNamed(lock, fd))
    {
      finishRecordedCommit(fd, lock);
      if (flockRetried(fd, LOCK_SH) && sizeOf(fd) == 0 && stillNamed(lock, fd))
      {
        return fd;
      }
    }
    ::close(fd);
  }
  return -1;
}
} // namespace

struct Hdf5FileSave::SetHold
{
  explicit SetHold(const std::string& target) : hold(target) {}
  SetCommitHold hold;
};

Hdf5FileSave::CommitHold::CommitHold(Hdf5FileSave& save) : mSave(save)
{
  mSave.mSetHold = std::make_unique<SetHold>(mSave.mTarget);
}

Hdf5FileSave::CommitHold::~CommitHold()
{
  mSave.mSetHold.reset();
}

void Hdf5FileSave::killBeforeRenameForTests(int count)
{
  sKillBeforeRename = count;
}

Hdf5FileSave::ReadHold::ReadHold(const std::string& target)
  : mFd(-1), mLock(lockFileOf(target)), mReplacedFd(-1), mReplacedLock(replacedLockFileOf(target))
{
  if (!mReplacedLock.empty())
  {
    mReplacedFd = holdForReading(mReplacedLock);
  }
  mFd = holdForReading(mLock);
}

Hdf5FileSave::ReadHold::~ReadHold()
{
  closeSetLock(mFd, mLock);
  closeSetLock(mReplacedFd, mReplacedLock);
}

Hdf5FileSave::Hdf5FileSave(const std::string& target)
  : mTarget(target), mReplaced(target), mHandle(-1), mHold(-1), mBeside(std::make_unique<Beside>()),
    mCommitted(false), mWrittenOut(false)
{
}

std::string Hdf5FileSave::targetOfTemporary(const std::string& name)
{
  std::lock_guard<std::mutex> lock(sRunningMutex);
  const auto found = runningSaves().find(name);
  return found == runningSaves().end() ? std::string() : found->second.target;
}

std::string Hdf5FileSave::stageFile(const std::string& name, const std::string& file)
{
  std::string target, stem;
  bool first = false; // the first file this save stages into its folder
  const std::string staged = stageFile(name, file, target, stem, first);
  if (first)
  {
    // What saves killed before their commit staged in the folder: this save has written none
    // there yet. A commit killed part way is carried out first, as its staged files may not have
    // their names yet. (The set's lock is never waited for under the mutex: a commit takes that
    // after it.)
    SetCommitHold set(target);
    removeStagedLeftovers(folderOf(staged), stem, nameOf(staged));
  }
  return staged;
}

void Hdf5FileSave::removeStagedLeftovers(const std::string& folder, const std::string& stem, const std::string& keep)
{
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str()))
  {
    while (const dirent* entry = ::readdir(dir))
    {
      const std::string entryName = entry->d_name;
      if (entryName != keep && entryName.size() > 1 && entryName[0] == '.' && isStagedRest(entryName.substr(1)))
      {
        names.push_back(entryName);
      }
    }
    ::closedir(dir);
  }
  for (const std::string& staged : names)
  {
    // A staged file carries the count of its save's project file, which that save holds while it
    // runs: the file stays while its writer has put it in place and the save is yet to hold it.
    const std::string rest = staged.substr(staged.rfind(".tmp"));
    const size_t dot = rest.find('.', 1);
    if (!stem.empty() && Viraz::TemporaryFiles::isHeld(stem + rest.substr(0, dot)))
    {
      continue;
    }
    Viraz::TemporaryFiles::removeLeftover(folder + "/" + staged);
  }
}

std::string Hdf5FileSave::stageFile(const std::string& name, const std::string& file, std::string& target,
                                    std::string& stem, bool& first)
{
  std::lock_guard<std::mutex> lock(sRunningMutex);
  const auto found = runningSaves().find(name);
  if (found == runningSaves().end() || file.empty())
  {
    return std::string();
  }
  target = found->second.target;
  const std::string& temporary = found->second.save->mTemporary;
  const size_t tmp = temporary.rfind(".tmp");
  stem = tmp == std::string::npos ? std::string() : temporary.substr(0, tmp);
  Beside& beside = *found->second.save->mBeside;
  for (const Beside::Staged& staged : beside.staged)
  {
    if (staged.own == file)
    {
      return staged.name;
    }
  }
  // The writers of those files go by the extension: the staged name ends in the file's own.
  // A symbolic link there stays a link, as for the project file: the staged file lies beside
  // the file it leads to and replaces that one.
  const size_t slash = file.rfind('/');
  const size_t dot = file.rfind('.');
  const std::string extension =
    dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : file.substr(dot);
  // The count of the save's project file, which tells the look for leftovers of another save
  // that this save runs: another count only where two names cut to fit are alike.
  const std::string replaced = Viraz::DocumentInfo::save_target(file);
  std::string staged = Viraz::DocumentInfo::temporary_beside(replaced, ".", temporary.substr(tmp) + extension);
  for (const Beside::Staged& other : beside.staged)
  {
    if (other.name == staged)
    {
      staged = Viraz::DocumentInfo::temporary_beside(
        replaced, ".", ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(sCounter.fetch_add(1)) + extension);
    }
  }
  // The staged name is made here, open to this user alone, so that what the writer puts there
  // grants nobody else anything until the commit gives it its rights: a writer that writes into
  // the name keeps the file's rights, and one that puts its own new file there gives it those of
  // the file it replaces. A folder that is yet to be made leaves the writer to make the file.
  const int made = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (made >= 0)
  {
    struct stat info;
    if (::fstat(made, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 07777) != 0600)
    {
      ::fchmod(made, 0600); // a file of that name left by a killed save of another process
    }
    ::close(made);
  }
  beside.staged.push_back(Beside::Staged{staged, file, replaced});
  first = beside.cleared.insert(folderOf(staged)).second;
  return staged;
}

bool Hdf5FileSave::holdStaged(const std::string& staged)
{
  std::lock_guard<std::mutex> lock(sRunningMutex);
  for (const auto& running : runningSaves())
  {
    for (Beside::Staged& file : running.second.save->mBeside->staged)
    {
      if (file.name == staged)
      {
        if (file.hold >= 0)
        {
          ::close(file.hold); // that of an earlier write of the name
        }
        bool gone = false;
        file.hold = Viraz::TemporaryFiles::holdNew(staged, gone);
        return !gone;
      }
    }
  }
  return true;
}

bool Hdf5FileSave::removeOnCommit(const std::string& name, const std::string& file)
{
  std::lock_guard<std::mutex> lock(sRunningMutex);
  const auto found = runningSaves().find(name);
  if (found == runningSaves().end())
  {
    return false;
  }
  found->second.save->mBeside->removed.push_back(file);
  return true;
}

std::string Hdf5FileSave::ownNameOfStaged(const std::string& staged)
{
  std::lock_guard<std::mutex> lock(sRunningMutex);
  for (const auto& running : runningSaves())
  {
    for (const Beside::Staged& file : running.second.save->mBeside->staged)
    {
      if (file.name == staged)
      {
        return file.own;
      }
    }
  }
  return std::string();
}

Hdf5FileSave::~Hdf5FileSave()
{
  if (!mCommitted)
  {
    discard();
  }
}

bool Hdf5FileSave::setImageCallbacks(hid_t access)
{
  mImage = std::make_unique<Image>();
  H5FD_file_image_callbacks_t callbacks = {&Image::allocate, &Image::copy,    &Image::resize,
                                           &Image::release,  &Image::share,   &Image::unshare,
                                           mImage.get()};
  return H5Pset_file_image_callbacks(access, &callbacks) >= 0;
}

bool Hdf5FileSave::create()
{
  discard();
  mError.clear();
  if (mTarget.empty())
  {
    mError = "Unable to create file: " + mTarget;
    return false;
  }
  std::string reason;
  if (!Viraz::DocumentInfo::may_replace_by_save(mTarget, &reason))
  {
    mError = "Unable to create file: " + mTarget + " (" + reason + ")";
    return false;
  }
  // Renaming over a file needs only the right to write its folder: a file that this user may
  // not write (made read-only by its owner, say) is kept, as writing it in place would be.
  if (::access(mTarget.c_str(), F_OK) == 0 && ::access(mTarget.c_str(), W_OK) != 0)
  {
    mError = "Unable to create file: " + mTarget + " (it is not writable)";
    return false;
  }

  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
  // Closing the file closes whatever of it is still open; by default the library would keep it
  // open until the last object of it is closed.
  //
  // The file is built in memory and written to disk by commit(), by this class itself: written
  // by the library, a file that the disk cannot take fails to close, and the library keeps it
  // half-closed among its open files, to crash at its next look at them (at the latest when
  // the program ends). In memory nothing of the library fails for want of disk space.
  if (access < 0 || H5Pset_libver_bounds(access, H5F_LIBVER_V18, H5F_LIBVER_LATEST) < 0 ||
      H5Pset_fclose_degree(access, H5F_CLOSE_STRONG) < 0 ||
      H5Pset_fapl_core(access, kImageIncrement, false) < 0 || !setImageCallbacks(access))
  {
    if (access >= 0)
    {
      H5Pclose(access);
    }
    mError = "Unable to create file: " + mTarget;
    return false;
  }
  // A link at the target is written through: the file it leads to is replaced.
  mReplaced = Viraz::DocumentInfo::save_target(mTarget);
  const std::string stem = temporaryStem(mReplaced);
  // The file that replaces an existing one is open to this user alone until it takes that
  // file's permissions (writeOut): one opened while it is written reads on to its end, and the
  // old file may be one that its owner keeps private. A new file gets the usual permissions.
  struct stat old;
  const mode_t mode = ::stat(mReplaced.c_str(), &old) == 0 ? 0600 : 0666;
  // A name of this process that no other save uses; an existing file of that name (left by a
  // crash, say) is never overwritten.
  std::string why; // what kept the folder from taking the file
  // The root group carries no time stamp, as the groups and datasets of the writers carry
  // none: one model saved twice is the same file.
  const hid_t creation = H5Pcreate(H5P_FILE_CREATE);
  if (creation >= 0)
  {
    H5Pset_obj_track_times(creation, false);
  }
  for (int attempt = 0; attempt < 100 && mHandle < 0; ++attempt)
  {
    const std::string name = stem + ".tmp" + std::to_string(::getpid()) + "-" +
                             std::to_string(sCounter.fetch_add(1));
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
    {
      if (errno == EEXIST)
      {
        continue; // a name clash
      }
      why = std::strerror(errno); // the folder cannot take the file
      break;
    }
    // Held until the save ends. The next save of another process may have taken the file for
    // a leftover and removed it before it was held: then another name is taken.
    if (!Viraz::TemporaryFiles::holdMade(fd))
    {
      ::close(fd);
      continue;
    }
    mHold = fd;
    mHandle = H5Fcreate(name.c_str(), H5F_ACC_TRUNC, creation >= 0 ? creation : H5P_DEFAULT, access);
    if (mHandle < 0)
    {
      std::remove(name.c_str());
      releaseHold();
      break;
    }
    // A reference of this save's own: the writer may close the file (Hdf5FileWriter::closeFile)
    // before commit() takes what was written.
    H5Iinc_ref(mHandle);
    mTemporary = name;
    std::lock_guard<std::mutex> lock(sRunningMutex);
    runningSaves()[name] = RunningSave{mTarget, this};
  }
  H5Pclose(access);
  if (creation >= 0)
  {
    H5Pclose(creation);
  }
  if (mHandle < 0)
  {
    mError = "Unable to create file: " + mTarget + (why.empty() ? "" : " (" + why + ")");
    return false;
  }
  // What saves of this file killed before their commit left; a commit killed part way is
  // carried out first, as its project file may not have taken its name yet.
  {
    SetCommitHold set(mTarget);
    Viraz::TemporaryFiles::removeLeftovers(folderOf(stem), nameOf(stem) + ".tmp", isSaveCount, nameOf(mTemporary));
  }
  return true;
}

void Hdf5FileSave::releaseHold()
{
  if (mHold >= 0)
  {
    ::close(mHold);
    mHold = -1;
  }
}

void Hdf5FileSave::forgetTemporary()
{
  std::lock_guard<std::mutex> lock(sRunningMutex);
  runningSaves().erase(mTemporary);
}

bool Hdf5FileSave::mayReplaceStaged()
{
  std::lock_guard<std::mutex> lock(sRunningMutex);
  for (const Beside::Staged& staged : mBeside->staged)
  {
    std::string reason;
    if (!Viraz::DocumentInfo::may_replace_by_save(staged.own, &reason))
    {
      mError = "Unable to replace file " + staged.own + ": " + reason;
      return false;
    }
  }
  // Each staged file is on the disk before any takes its name, as the project file is, whoever
  // wrote it: a crash of the system after the commit then leaves the old file or the whole new
  // one, never an empty or partial file in its place. One that is gone fails its rename.
  for (const Beside::Staged& staged : mBeside->staged)
  {
    const int fd = ::open(staged.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
    {
      continue;
    }
    const bool synced = ::fsync(fd) == 0;
    const int why = errno;
    ::close(fd);
    if (!synced)
    {
      mError = "Unable to replace file " + staged.own + ": " + std::strerror(why);
      return false;
    }
  }
  return true;
}

bool Hdf5FileSave::putStagedInPlace()
{
  // The save is no longer among the running: nothing is added to the lists any more.
  for (const std::string& file : mBeside->removed)
  {
    ::unlink(file.c_str());
  }
  std::string failure;
  std::set<std::string> folders;
  struct stat project;
  const bool projectKnown = ::stat(mReplaced.c_str(), &project) == 0 && S_ISREG(project.st_mode);
  for (const Beside::Staged& staged : mBeside->staged)
  {
    // The file keeps the permissions of the one it replaces; a new one gets those of the project
    // file (it was staged open to this user alone).
    struct stat old;
    if (::stat(staged.replaced.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    {
      takeGroupAndRights(staged.name, old);
    }
    else if (projectKnown)
    {
      takeGroupAndRights(staged.name, project);
    }
    passRenameForTests();
    if (std::rename(staged.name.c_str(), staged.replaced.c_str()) != 0)
    {
      if (failure.empty())
      {
        failure = "Unable to replace file " + staged.own + ": " + std::strerror(errno) + " (" +
                  mTarget + " is saved without it)";
      }
      ::unlink(staged.name.c_str());
    }
    folders.insert(folderOf(staged.replaced));
  }
  for (const std::string& folder : folders)
  {
    syncPath(folder, O_RDONLY | O_DIRECTORY);
  }
  mBeside->release();
  *mBeside = Beside();
  if (!failure.empty())
  {
    mError = failure;
  }
  return failure.empty();
}

void Hdf5FileSave::removeStaged()
{
  for (const Beside::Staged& staged : mBeside->staged)
  {
    ::unlink(staged.name.c_str());
  }
  mBeside->release();
  *mBeside = Beside();
}

bool Hdf5FileSave::closeHandle()
{
  if (mHandle < 0)
  {
    return true;
  }
  bool closed = true;
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  // The writer's reference and this save's own, or what is left of them.
  while (closed && H5Iis_valid(mHandle) > 0)
  {
    closed = H5Fclose(mHandle) >= 0;
  }
  mHandle = -1;
  return closed;
}

bool Hdf5FileSave::writeOut()
{
  if (mTemporary.empty())
  {
    mError = "No file was created for " + mTarget;
    return false;
  }
  if (mWrittenOut)
  {
    return true;
  }
  // Closing leaves the image of the file in memory, which goes to disk here.
  const bool closed = closeHandle();
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  std::string reason;
  const bool written = closed && mImage && mImage->mClosed &&
                       writeImage(mTemporary, static_cast<const char*>(mImage->mData),
                                  imageReach(mImage->mData, mImage->mSize), reason);
  if (mImage)
  {
    mImage->forget();
  }
  if (!written)
  {
    mError = "Unable to write file: " + mTarget + (reason.empty() ? "" : ": " + reason);
    discard();
    return false;
  }
  // The saved file keeps the permissions of the one it replaces (given once it is written:
  // they may deny its new owner, the saving user, the writing).
  struct stat old;
  if (::stat(mReplaced.c_str(), &old) == 0 && S_ISREG(old.st_mode))
  {
    takeGroupAndRights(mTemporary, old);
  }
  mWrittenOut = true;
  return true;
}

bool Hdf5FileSave::commit()
{
  if (!writeOut())
  {
    return false;
  }
  // Something other than a file may have taken the target's name while the file was written.
  std::string reason;
  if (!Viraz::DocumentInfo::may_replace_by_save(mTarget, &reason))
  {
    mError = "Unable to replace file " + mTarget + ": " + reason;
    discard();
    return false;
  }
  if (!mayReplaceStaged())
  {
    discard();
    return false;
  }
  // Held from the record on to the last rename: no reader or other commit sees the set halfway.
  std::optional<SetCommitHold> own;
  if (!mSetHold)
  {
    own.emplace(mTarget);
  }
  SetCommitHold& set = mSetHold ? mSetHold->hold : *own;
  {
    SetRecord record;
    record.renames.emplace_back(absolutePath(mTemporary), absolutePath(mReplaced));
    for (const Beside::Staged& staged : mBeside->staged)
    {
      record.renames.emplace_back(absolutePath(staged.name), absolutePath(staged.replaced));
    }
    for (const std::string& file : mBeside->removed)
    {
      record.removals.push_back(absolutePath(file));
    }
    std::string why;
    if (!set.record(record, why))
    {
      mError = "Unable to replace file " + mTarget + ": the record of the files saved with it cannot be written (" + why + ")";
      discard();
      return false;
    }
  }
  passRenameForTests();
  if (std::rename(mTemporary.c_str(), mReplaced.c_str()) != 0)
  {
    mError = "Unable to replace file " + mTarget + ": " + std::strerror(errno);
    set.clear();
    discard();
    return false;
  }
  syncPath(folderOf(mReplaced), O_RDONLY | O_DIRECTORY);
  forgetTemporary();
  mTemporary.clear();
  releaseHold();
  mCommitted = true;
  // The files beside the project file take their names once it is in place.
  const bool placed = putStagedInPlace();
  passRenameForTests();
  set.clear();
  return placed;
}

void Hdf5FileSave::discard()
{
  mWrittenOut = false;
  closeHandle();
  if (mImage)
  {
    mImage->forget();
  }
  if (!mTemporary.empty())
  {
    std::remove(mTemporary.c_str());
    forgetTemporary();
    mTemporary.clear();
  }
  releaseHold();
  removeStaged();
}
