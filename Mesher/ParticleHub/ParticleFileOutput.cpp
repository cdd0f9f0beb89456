#include "ParticleFileOutput.h"

#include "DocumentInfo.h"
#include "TemporaryFiles.h"
#include "UtilityBox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace kvSPH {

void appendGeneral9(std::string& out, double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 9);
  out.append(buf, r.ptr);
}

void appendFloat32Coordinate(std::string& out, double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 9);
  if (std::isfinite(value) && std::abs(value) <= double(std::numeric_limits<float>::max())) {
    const float nearest = static_cast<float>(value);
    float read = 0.0f;
    const auto parsed = std::from_chars(buf, r.ptr, read);
    // A text that reads as no float (one below the smallest) stays: it reads as the nearest.
    if (parsed.ec == std::errc() && read != nearest)
      r = std::to_chars(buf, buf + sizeof buf, double(nearest), std::chars_format::general, 9);
  }
  out.append(buf, r.ptr);
}

void appendFixed9(std::string& out, double value) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 9);
  if (r.ec == std::errc())
    out.append(buf, r.ptr);
  else
    out += "0.000000000";
}

std::string xmlEscapeAttribute(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t length = Viraz::UtilityBox::xml_character_length(text, i);
    if (length == 0) {
      out += '_';
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    ++i;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
          out += '_';
        else
          out += c;
    }
  }
  return out;
}

std::string safeFileNamePart(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '.' || c == '-';
    out += keep ? c : '_';
  }
  if (out.empty()) return "_";
  if (out[0] == '.') out[0] = '_';
  return out;
}

SafeFileWriter::SafeFileWriter(std::string target, bool throughLinks)
    : target_(std::move(target)), throughLinks_(throughLinks) {}

SafeFileWriter::~SafeFileWriter() { discard(); }

void SafeFileWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  letGo();
}

void SafeFileWriter::letGo() {
  if (hold_ >= 0) ::close(hold_);
  hold_ = -1;
}

bool SafeFileWriter::isTemporaryRest(const std::string& rest) {
  return rest.size() == 8 && Viraz::TemporaryFiles::isRandomNumber(rest);
}

bool SafeFileWriter::replaceable(std::string& why) const {
  // A link that is itself replaced may lead anywhere: only what stands at the name counts.
  struct stat st {};
  if (!throughLinks_ && ::lstat(target_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return true;
  return Viraz::DocumentInfo::may_replace_by_save(target_, &why);
}

bool SafeFileWriter::open(std::string& error) {
  if (target_.empty() || target_.back() == '/') {
    error = "no file name in \"" + target_ + "\"";
    return false;
  }
  // Only a regular file (or nothing) is replaced: a folder, device, named pipe or socket stays.
  std::string what;
  if (!replaceable(what)) {
    error = "cannot replace \"" + target_ + "\": " + what;
    return false;
  }
  // A symbolic link at the target stays: the file it leads to is replaced, and keeps its
  // permissions; a new file gets those the umask leaves.
  replaced_ = throughLinks_ ? Viraz::DocumentInfo::save_target(target_) : target_;
  std::random_device rd;
  std::mt19937_64 gen((std::uint64_t(rd()) << 32) ^ rd());
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  struct stat self {};
  const bool replacesLink = !throughLinks_ && ::lstat(replaced_.c_str(), &self) == 0 && S_ISLNK(self.st_mode);
  // The new file is open to this user alone until it has the replaced file's group and then its
  // permissions (take_save_rights): made with them at once, it was open for a moment to the
  // group a new file of this user gets, and one who opened it then read on to the end.
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string suffix = ".tmp";
    for (int i = 0; i < 8; ++i) suffix += kChars[gen() % 36];
    const std::string name = Viraz::DocumentInfo::temporary_beside(replaced_, ".", suffix);
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // The file is held while it is written: the write of the same target after one that was
      // killed removes what that one left, and never the file of a write that still runs.
      bool gone = false;
      hold_ = Viraz::TemporaryFiles::holdNew(name, gone);
      if (gone) {
        ::close(fd);
        continue;
      }
      // The umask does not cut what a replaced file had, nor does the file lose its group.
      Viraz::DocumentInfo::take_save_rights(name, replacesLink ? std::string() : replaced_);
      fd_ = fd;
      temp_ = name;
      const std::size_t slash = name.rfind('/');
      const std::string folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : name.substr(0, slash);
      const std::string own = name.substr(slash == std::string::npos ? 0 : slash + 1);
      Viraz::TemporaryFiles::removeLeftovers(folder, own.substr(0, own.size() - 8), isTemporaryRest, own);
      return true;
    }
    if (errno != EEXIST) {
      error = "cannot create a file beside \"" + target_ + "\": " + std::strerror(errno);
      return false;
    }
  }
  error = "cannot create a temporary file beside \"" + target_ + "\"";
  return false;
}

bool SafeFileWriter::flush() {
  if (failed_ || fd_ < 0) {
    buffer_.clear();
    return false;
  }
  const char* p = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      errno_ = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return !failed_;
}

void SafeFileWriter::flushIfLarge() {
  if (buffer_.size() >= (1u << 20)) flush();
}

void SafeFileWriter::write(std::string_view text) {
  buffer_.append(text);
  flushIfLarge();
}

bool SafeFileWriter::commit(std::string& error) {
  if (fd_ < 0) {
    error = "\"" + target_ + "\" was not opened";
    return false;
  }
  flush();
  if (!failed_ && ::fsync(fd_) != 0) {
    failed_ = true;
    errno_ = errno;
  }
  if (::close(fd_) != 0 && !failed_) {
    failed_ = true;
    errno_ = errno;
  }
  fd_ = -1;
  if (failed_) {
    error = "cannot write \"" + target_ + "\": " + std::strerror(errno_);
    discard();
    return false;
  }
  std::string what;
  if (!replaceable(what)) {
    error = "cannot replace \"" + target_ + "\": " + what;
    discard();
    return false;
  }
  if (::rename(temp_.c_str(), replaced_.c_str()) != 0) {
    error = "cannot replace \"" + target_ + "\": " + std::strerror(errno);
    discard();
    return false;
  }
  temp_.clear();
  letGo();
  return true;
}

}  // namespace kvSPH
