#include "Hdf5FileSave.h"

#include "Hdf5Resource.h"

#include "DocumentInfo.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<unsigned int> sCounter{0};

// The temporary files of the saves under way, each with the target its save was given.
std::mutex sRunningMutex;
std::map<std::string, std::string>& runningSaves()
{
  static std::map<std::string, std::string> saves;
  return saves;
}

// At most this many bytes of the replaced file's name go into a temporary name, so that the
// suffix still fits in a file name (255 bytes); a cut never splits a UTF-8 character.
constexpr size_t kMaxNameInTemporary = 200;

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
} // namespace

Hdf5FileSave::Hdf5FileSave(const std::string& target)
  : mTarget(target), mReplaced(target), mHandle(-1), mCommitted(false)
{
}

std::string Hdf5FileSave::targetOfTemporary(const std::string& name)
{
  std::lock_guard<std::mutex> lock(sRunningMutex);
  const auto found = runningSaves().find(name);
  return found == runningSaves().end() ? std::string() : found->second;
}

Hdf5FileSave::~Hdf5FileSave()
{
  if (!mCommitted)
  {
    discard();
  }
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
  // Closing the file closes whatever of it is still open, so that the file is written out
  // whole before it is put in place; by default the library would keep it open (and partly
  // unwritten) until the last object of it is closed.
  if (access < 0 || H5Pset_libver_bounds(access, H5F_LIBVER_V18, H5F_LIBVER_LATEST) < 0 ||
      H5Pset_fclose_degree(access, H5F_CLOSE_STRONG) < 0)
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
  // A name of this process that no other save uses; an existing file of that name (left by a
  // crash, say) is never overwritten.
  for (int attempt = 0; attempt < 100 && mHandle < 0; ++attempt)
  {
    const std::string name = stem + ".tmp" + std::to_string(::getpid()) + "-" +
                             std::to_string(sCounter.fetch_add(1));
    mHandle = H5Fcreate(name.c_str(), H5F_ACC_EXCL, H5P_DEFAULT, access);
    if (mHandle >= 0)
    {
      mTemporary = name;
      std::lock_guard<std::mutex> lock(sRunningMutex);
      runningSaves()[name] = mTarget;
    }
    else if (::access(name.c_str(), F_OK) != 0)
    {
      break; // not a name clash: the folder cannot take the file
    }
  }
  H5Pclose(access);
  if (mHandle < 0)
  {
    mError = "Unable to create file: " + mTarget;
    return false;
  }
  // The saved file keeps the permissions of the one it replaces.
  struct stat old;
  if (::stat(mReplaced.c_str(), &old) == 0 && S_ISREG(old.st_mode))
  {
    ::chmod(mTemporary.c_str(), old.st_mode & 07777);
  }
  return true;
}

void Hdf5FileSave::forgetTemporary()
{
  std::lock_guard<std::mutex> lock(sRunningMutex);
  runningSaves().erase(mTemporary);
}

bool Hdf5FileSave::closeHandle()
{
  if (mHandle < 0)
  {
    return true;
  }
  bool closed = true;
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  if (H5Iis_valid(mHandle) > 0)
  {
    closed = H5Fclose(mHandle) >= 0;
  }
  mHandle = -1;
  return closed;
}

bool Hdf5FileSave::commit()
{
  if (mTemporary.empty())
  {
    mError = "No file was created for " + mTarget;
    return false;
  }
  if (!closeHandle())
  {
    mError = "Unable to write file: " + mTarget;
    discard();
    return false;
  }
  if (!syncPath(mTemporary, O_RDONLY))
  {
    mError = "Unable to write file: " + mTarget;
    discard();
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
  if (std::rename(mTemporary.c_str(), mReplaced.c_str()) != 0)
  {
    mError = "Unable to replace file " + mTarget + ": " + std::strerror(errno);
    discard();
    return false;
  }
  syncPath(folderOf(mReplaced), O_RDONLY | O_DIRECTORY);
  forgetTemporary();
  mTemporary.clear();
  mCommitted = true;
  return true;
}

void Hdf5FileSave::discard()
{
  closeHandle();
  if (!mTemporary.empty())
  {
    std::remove(mTemporary.c_str());
    forgetTemporary();
    mTemporary.clear();
  }
}
