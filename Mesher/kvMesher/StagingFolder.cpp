#include "StagingFolder.h"
#include "PathKind.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <vector>

#include "DocumentInfo.h"
#include "TemporaryFiles.h"

namespace fs = std::filesystem;

StagingFolder::StagingFolder(const std::string& directory) : mTarget(directory) {}

StagingFolder::~StagingFolder() {
  std::error_code error;
  if (mCreated) fs::remove_all(mPath, error);
  if (mHold >= 0) ::close(mHold);
}

namespace {

// The process id in the name of a staging folder of the form that earlier versions gave it
// (".kvMesher-<id>.tmp"), or 0.
pid_t stagingOwner(const std::string& name) {
  const std::string head = ".kvMesher-", tail = ".tmp";
  if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail))
    return 0;
  const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return pid_t(std::stol(digits));
}

// The names of the staging folders that runs make and hold: ".kvMesher-", the process id, "-"
// and six characters of mkdtemp's.
const char kStagingPrefix[] = ".kvMesher-";
bool isStagingRest(const std::string& rest) {
  const std::size_t dash = rest.find('-');
  return dash != std::string::npos && dash > 0 &&
         rest.find_first_not_of("0123456789") == dash &&
         Viraz::TemporaryFiles::isTemplateRest(rest.substr(dash + 1));
}

// Puts a copy of `file` in the place of `to`, a file on another file system, which no rename
// reaches: the copy is written beside `to` under a held hidden name and renamed over it, so that
// `to` holds either its old contents or the new ones, never a part. False with `error` set, the
// copy removed, when it cannot be done.
bool copyOver(const fs::path& file, const fs::path& to, std::error_code& error) {
  int hold = -1;
  const fs::path folder = to.has_parent_path() ? to.parent_path() : fs::path(".");
  const std::string copy =
      Viraz::TemporaryFiles::makeHeld(folder.string(), "." + to.filename().string() + ".korvan-", hold);
  if (copy.empty()) {
    error = std::error_code(errno ? errno : EIO, std::generic_category());
    return false;
  }
  std::error_code ignored;
  if (fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error)) fs::rename(copy, to, error);
  if (error) fs::remove(copy, ignored);
  if (hold >= 0) ::close(hold);
  return !error;
}

}  // namespace

void StagingFolder::removeAbandoned() const {
  // A run that was killed (a time-out, a cancel, a crash) could not remove its folder. A run
  // holds its folder while it lives (the system lets go of the hold however the process ends),
  // so that one that no run holds is removed, whatever process has its id now, and that of a
  // run another pid namespace sees is kept.
  Viraz::TemporaryFiles::removeLeftoverFolders(mTarget.string(), kStagingPrefix, isStagingRest, std::string());
  // The folders of earlier versions' runs, which held none: one whose process is gone is
  // removed, a live process of that id keeps it.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(mTarget, error)) {
    const pid_t owner = stagingOwner(entry.path().filename().string());
    if (owner <= 0 || owner == ::getpid()) continue;
    std::error_code e;
    if (!fs::is_directory(fs::symlink_status(entry.path(), e))) continue;
    if (::kill(owner, 0) != 0 && errno == ESRCH && !Viraz::TemporaryFiles::isFolderHeld(entry.path().string()))
      fs::remove_all(entry.path(), e);
  }
}

bool StagingFolder::create(std::string& why) {
  removeAbandoned();
  // A name of its own, held from its making on.
  const std::string prefix = kStagingPrefix + std::to_string(::getpid()) + "-";
  const std::string made = Viraz::TemporaryFiles::makeNewHeldFolder(mTarget.string(), prefix, mHold);
  if (made.empty()) {
    why = "cannot create " + (mTarget / (prefix + "XXXXXX")).string() + ": " + std::strerror(errno);
    return false;
  }
  mPath = made;
  mCreated = true;
  return true;
}

std::string StagingFolder::finalPath(const std::string& name) const {
  return (mTarget / name).string();
}

bool StagingFolder::commit(std::string& why, const std::string& last,
                           const std::function<void(const std::string&)>& beforeMove) {
  std::error_code error;
  // What the working directory held under an entry's name waits here until the end.
  const fs::path previous = mPath / ".previous";
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(mPath, error))
    if (entry.path().filename() != previous.filename())
      names.push_back(entry.path().filename().string());
  if (error) {
    why = "cannot list " + mPath.string() + ": " + error.message();
    return false;
  }
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    if ((a == last) != (b == last)) return b == last;
    return a < b;
  });

  // Every target first: nothing moves unless all of them can be replaced.
  auto refused = [&](const std::string& name, const std::string& reason) {
    why = "cannot move " + name + " into " + mTarget.string() + ": " + reason;
    return false;
  };
  // Where an entry goes: its name in the working directory, or for a file whose name there is a
  // symbolic link, the file the link leads to, which takes the new contents while the link stays
  // (as a write through the link would do).
  auto destination = [&](const std::string& name) -> fs::path {
    std::error_code e;
    const fs::path at = mTarget / name;
    if (fs::is_directory(fs::symlink_status(mPath / name, e))) return at;
    return fs::path(Viraz::DocumentInfo::save_target(at.string()));
  };
  // Why the entry cannot replace what its target holds now; empty when it can.
  auto obstacle = [&](const std::string& name) -> std::string {
    std::error_code e;
    const bool folder = fs::is_directory(fs::symlink_status(mPath / name, e));
    const fs::file_status target = fs::symlink_status(destination(name), e);
    if (e && e != std::errc::no_such_file_or_directory) return e.message();
    if (!fs::exists(target)) return std::string();
    if (folder && !fs::is_directory(target)) return "something other than a folder has that name";
    if (!folder && !fs::is_regular_file(target) && !fs::is_symlink(target))
      return std::string("it is ") + Viraz::path_kind_words(Viraz::path_kind(destination(name).string()));
    return std::string();
  };
  for (const std::string& name : names)
    if (const std::string reason = obstacle(name); !reason.empty()) return refused(name, reason);
  if (!names.empty() && !fs::create_directory(previous, error)) {
    why = "cannot create " + previous.string() + ": " + error.message();
    return false;
  }

  // Moved entries, where each went, whether each replaced something (now in `previous`), and
  // whether it was copied there, onto another file system, in place of a rename.
  struct Moved {
    std::string name;
    fs::path to;
    bool replaced;
    bool copied;
  };
  std::vector<Moved> moved;
  auto undo = [&] {
    std::error_code ignored;
    for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
      if (it->copied) {
        // The old contents are copied back over the new ones; a file that was not there goes.
        if (it->replaced) copyOver(previous / it->name, it->to, ignored);
        else fs::remove(it->to, ignored);
        continue;
      }
      fs::rename(it->to, mPath / it->name, ignored);
      if (it->replaced) fs::rename(previous / it->name, it->to, ignored);
    }
  };
  for (const std::string& name : names) {
    if (beforeMove) beforeMove(name);
    // The folder may have changed since the check.
    if (const std::string reason = obstacle(name); !reason.empty()) {
      undo();
      return refused(name, reason);
    }
    const fs::path from = mPath / name, to = destination(name);
    bool replaced = false;
    if (fs::is_directory(fs::symlink_status(to, error))) {
      // rename() replaces only an empty folder: the old one is put aside first.
      fs::rename(to, previous / name, error);
      if (error) {
        undo();
        return refused(name, error.message());
      }
      replaced = true;
    } else if (fs::exists(fs::symlink_status(to, error))) {
      // Linked, so that the file is back at once should the move fail.
      fs::create_hard_link(to, previous / name, error);
      if (error) fs::copy(to, previous / name, fs::copy_options::copy_symlinks, error);
      if (error) {
        undo();
        return refused(name, error.message());
      }
      replaced = true;
    }
    error.clear();
    fs::rename(from, to, error);
    // A file's link may lead onto another file system (a folder goes to its own name): the file
    // is copied there.
    const bool copied = error == std::errc::cross_device_link;
    if (copied) {
      error.clear();
      copyOver(from, to, error);
    }
    if (error) {
      const std::string reason = error.message();
      std::error_code ignored;
      if (replaced && !fs::exists(fs::symlink_status(to, ignored)))
        fs::rename(previous / name, to, ignored);
      else if (replaced)
        fs::remove_all(previous / name, ignored);
      undo();
      return refused(name, reason);
    }
    moved.push_back({name, to, replaced, copied});
  }
  return true;
}

StagedPathsInOutput::StagedPathsInOutput(std::ostream& stream, const StagingFolder& staging)
    : mStream(stream),
      mOriginal(stream.rdbuf()),
      mBuffer(mOriginal, staging.path() + "/", staging.finalPath(std::string())) {
  mStream.flush();
  mStream.rdbuf(&mBuffer);
}

StagedPathsInOutput::~StagedPathsInOutput() {
  mBuffer.flushLine();
  mStream.rdbuf(mOriginal);
}

int StagedPathsInOutput::Buffer::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  mLine += static_cast<char>(c);
  if (c == '\n') flushLine();
  return c;
}

int StagedPathsInOutput::Buffer::sync() {
  flushLine();
  return mTarget->pubsync();
}

void StagedPathsInOutput::Buffer::flushLine() {
  for (std::size_t at = mLine.find(mFrom); at != std::string::npos;
       at = mLine.find(mFrom, at + mTo.size()))
    mLine.replace(at, mFrom.size(), mTo);
  mTarget->sputn(mLine.data(), static_cast<std::streamsize>(mLine.size()));
  mLine.clear();
}
