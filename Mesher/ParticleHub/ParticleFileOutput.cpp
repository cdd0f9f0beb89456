#include "ParticleFileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace kvSPH {

void appendGeneral6(std::string& out, double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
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
  for (char c : text) {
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

namespace {

mode_t processUmask() {
  std::FILE* f = std::fopen("/proc/self/status", "re");
  mode_t mask = 022;
  if (!f) return mask;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    unsigned value = 0;
    if (std::sscanf(line, "Umask: %o", &value) == 1) {
      mask = static_cast<mode_t>(value);
      break;
    }
  }
  std::fclose(f);
  return mask;
}

}  // namespace

SafeFileWriter::SafeFileWriter(std::string target) : target_(std::move(target)) {}

SafeFileWriter::~SafeFileWriter() { discard(); }

void SafeFileWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool SafeFileWriter::open(std::string& error) {
  if (target_.empty() || target_.back() == '/') {
    error = "no file name in \"" + target_ + "\"";
    return false;
  }
  const std::size_t slash = target_.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  std::random_device rd;
  std::mt19937_64 gen((std::uint64_t(rd()) << 32) ^ rd());
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const mode_t mode = 0666 & ~processUmask();
  for (int attempt = 0; attempt < 64; ++attempt) {
    std::string name = dir + "." + base + ".tmp";
    for (int i = 0; i < 8; ++i) name += kChars[gen() % 36];
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = name;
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
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    error = "cannot replace \"" + target_ + "\": " + std::strerror(errno);
    discard();
    return false;
  }
  temp_.clear();
  return true;
}

}  // namespace kvSPH
