#include "DeckFile.h"

#include "DocumentInfo.h"
#include "TemporaryFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <locale>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvCAE {

namespace {

// The names of the files beside a target: a deck being written, and the previous file of a
// pair's first target; the prefix and six characters of mkstemp's.
constexpr const char* kTemporaryPrefix = ".korvan-save-";
constexpr const char* kPreviousPrefix = ".korvan-previous-";

std::string cannotWrite(const std::string& path, const std::string& why) {
  return "cannot write \"" + path + "\": " + why;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

/// Six characters such as mkstemp puts in place of "XXXXXX".
std::string templateRest() {
  static const char letters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::random_device random;
  std::string rest(6, '0');
  for (char& c : rest) c = letters[random() % (sizeof letters - 1)];
  return rest;
}

/// Keeps the file at `path` (of the given status) reachable under a new name beside it, held by
/// `hold` as a new file is from the moment it has that name, so that no clean-up takes it for a
/// leftover: a hard link, so that the file itself is never missing, or a copy where the file
/// system has no links. The new name, or empty with the reason in `why`.
std::string keepPrevious(const std::string& path, const struct stat& status, int& hold, std::string& why) {
  hold = -1;
  why = "no free name beside it";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = folderOf(path) + "/" + kPreviousPrefix + templateRest();
    // The file is held before it takes its second name, and the name is checked to be its own.
    const int source = S_ISREG(status.st_mode) ? ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (source >= 0) Viraz::TemporaryFiles::hold(source);
    struct stat opened {}, linked {};
    if (::link(path.c_str(), name.c_str()) == 0) {
      if (source < 0 || (::fstat(source, &opened) == 0 && ::lstat(name.c_str(), &linked) == 0 &&
                         opened.st_dev == linked.st_dev && opened.st_ino == linked.st_ino)) {
        hold = source;
        return name;
      }
      ::unlink(name.c_str());  // another file took the target's name meanwhile
      ::close(source);
      continue;
    }
    const int linkError = errno;
    if (source >= 0) ::close(source);
    if (linkError == EEXIST) continue;
    std::error_code ec;  // copy_file refuses a name that exists
    if (std::filesystem::copy_file(path, name, ec)) {
      bool gone = false;
      hold = Viraz::TemporaryFiles::holdNew(name, gone);
      if (!gone) {
        // A copy is the writing user's: put back after a failure, it is in the file's group again.
        Viraz::DocumentInfo::take_save_rights(name, path);
        return name;
      }
    } else if (ec != std::errc::file_exists) {
      why = ec.message();
      break;
    }
  }
  return std::string();
}

}  // namespace

bool DeckFile::Recorder::drain() {
  const std::streamsize pending = pptr() - pbase();
  if (pending == 0) return true;
  errno = 0;
  const std::streamsize written = inner ? inner->sputn(pbase(), pending) : 0;
  if (written != pending) {
    record();
    return false;
  }
  setp(buffer, buffer + sizeof buffer);
  return true;
}

DeckFile::Recorder::int_type DeckFile::Recorder::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize DeckFile::Recorder::xsputn(const char* text, std::streamsize count) {
  if (count <= epptr() - pptr()) {
    traits_type::copy(pptr(), text, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }
  if (!drain()) return 0;
  if (count <= epptr() - pptr()) return xsputn(text, count);
  errno = 0;
  const std::streamsize written = inner ? inner->sputn(text, count) : 0;
  if (written != count) record();
  return written;
}

int DeckFile::Recorder::sync() {
  if (!drain()) return -1;
  errno = 0;
  if (inner && inner->pubsync() != 0) {
    record();
    return -1;
  }
  return 0;
}

DeckFile::Recorder::pos_type DeckFile::Recorder::seekoff(off_type offset, std::ios_base::seekdir way,
                                                          std::ios_base::openmode which) {
  if (!inner) return pos_type(off_type(-1));
  if (offset == 0 && way == std::ios_base::cur) {
    const pos_type at = inner->pubseekoff(0, std::ios_base::cur, which);
    if (at == pos_type(off_type(-1))) return at;
    return at + off_type(pptr() - pbase());
  }
  if (!drain()) return pos_type(off_type(-1));
  return inner->pubseekoff(offset, way, which);
}

DeckFile::Recorder::pos_type DeckFile::Recorder::seekpos(pos_type position, std::ios_base::openmode which) {
  if (!inner || !drain()) return pos_type(off_type(-1));
  return inner->pubseekpos(position, which);
}

DeckFile::DeckFile(const std::string& path)
    : target(path), replaced(Viraz::DocumentInfo::save_target(path)) {
  // A fresh file beside the target, made exclusively and held while it is written, as the shape
  // and mesh files' are: the next deck write into the folder removes one that a killed write
  // left, and the previous file that a killed pair kept, never those of a write still running.
  // The file gets the permissions of the file it replaces when it is committed, or those the
  // process's umask leaves, as the target itself would.
  const std::string folder = folderOf(replaced);
  temporary = Viraz::TemporaryFiles::makeHeld(folder, kTemporaryPrefix, hold);
  if (temporary.empty()) {
    reason = std::strerror(errno);
    return;
  }
  Viraz::TemporaryFiles::removeLeftovers(folder, kPreviousPrefix, Viraz::TemporaryFiles::isTemplateRest, "");
  stream.open(temporary, std::ios::out | std::ios::trunc | std::ios::binary);
  stream.imbue(std::locale::classic());
  if (!stream.is_open()) {
    reason = "cannot open the temporary file";
    return;
  }
  // The text passes through a buffer that keeps the reason of a failed write.
  recorder.attach(stream.rdbuf());
  stream.std::basic_ios<char>::rdbuf(&recorder);
}

DeckFile::~DeckFile() {
  if (stream.is_open()) stream.close();
  if (!committed && !temporary.empty()) std::remove(temporary.c_str());
  for (int fd : {hold, keptHold})
    if (fd >= 0) ::close(fd);
}

bool DeckFile::finish() {
  if (finished) return true;
  if (!stream.is_open()) return false;
  stream.flush();
  bool ok = stream.good();
  int why = recorder.error();
  errno = 0;
  stream.close();
  ok = ok && !stream.fail();
  if (!ok && why == 0) why = errno;
  if (ok) {
    int fd = ::open(temporary.c_str(), O_WRONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
      ok = false;
      why = errno;
    }
    if (fd >= 0) ::close(fd);
  }
  if (!ok) {
    reason = "writing failed (device full or not writable)";
    if (why != 0) reason += std::string(": ") + std::strerror(why);
    return false;
  }
  finished = true;
  return true;
}

bool DeckFile::replace() {
  // Only a regular file (or nothing) is replaced: a folder, device, named pipe or socket at the
  // target stays as it is, and the deck is refused with the reason.
  std::string what;
  if (!Viraz::DocumentInfo::may_replace_by_save(target, &what)) {
    reason = what;
    return false;
  }
  // The deck keeps the group and permissions of the file it replaces.
  Viraz::DocumentInfo::take_save_rights(temporary, replaced);
  if (std::rename(temporary.c_str(), replaced.c_str()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  committed = true;
  return true;
}

bool DeckFile::commit() { return finish() && replace(); }

bool DeckFile::commitPair(DeckFile& first, DeckFile& second, std::string& error) {
  for (DeckFile* file : {&first, &second}) {
    if (file->finish()) continue;
    error = cannotWrite(file->target, file->reason.empty() ? "the temporary file is not open" : file->reason);
    return false;
  }
  // The first target's previous file stays reachable under a name of its own until the second
  // file is in place; it is held for that time only.
  std::string kept;
  struct stat status {};
  if (::lstat(first.replaced.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
    std::string why;
    kept = keepPrevious(first.replaced, status, first.keptHold, why);
    if (kept.empty()) {
      error = cannotWrite(first.target, "its previous file cannot be kept (" + why + ")");
      return false;
    }
  }
  const auto released = [&first](bool done) {
    if (first.keptHold >= 0) ::close(first.keptHold);
    first.keptHold = -1;
    return done;
  };
  if (!first.replace()) {
    if (!kept.empty()) std::remove(kept.c_str());
    error = cannotWrite(first.target, first.reason);
    return released(false);
  }
  if (!second.replace()) {
    // The first file goes back to what it was: its previous file, or none.
    if (kept.empty()) std::remove(first.replaced.c_str());
    else std::rename(kept.c_str(), first.replaced.c_str());
    error = cannotWrite(second.target, second.reason);
    return released(false);
  }
  if (!kept.empty()) std::remove(kept.c_str());
  return released(true);
}

}  // namespace kvCAE
