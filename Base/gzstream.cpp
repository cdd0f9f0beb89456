#include "gzstream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace Viraz {

namespace {
constexpr int kPutBack = 4;

// A regular file opened for reading, or -1. The open does not wait: opening a named pipe to
// read waits until some program writes into it, for ever when none does. What is no regular
// file (a pipe, a device, a folder) is refused.
int openRegularForReading(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st{};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

gzstreambuf::gzstreambuf() { resetAreas(); }

gzstreambuf::~gzstreambuf() { close(); }

void gzstreambuf::resetAreas() {
  // No put area until a file is open for writing, so that output to a buffer that is closed or
  // reading fails instead of being taken and lost (the put area shares the buffer with the
  // data read).
  setp(nullptr, nullptr);
  setg(ioBuffer + kPutBack, ioBuffer + kPutBack, ioBuffer + kPutBack);
}

gzstreambuf* gzstreambuf::open(const char* name, int open_mode, int level) {
  if (isOpened) return nullptr;
  openMode = open_mode;
  if ((open_mode & std::ios::ate) || (open_mode & std::ios::app) ||
      ((open_mode & std::ios::in) && (open_mode & std::ios::out)))
    return nullptr;
  char mode[8];
  char* m = mode;
  if (open_mode & std::ios::in) {
    *m++ = 'r';
  } else if (open_mode & std::ios::out) {
    *m++ = 'w';
    // Levels outside 0..9 have no digit: below 0 is zlib's default, above 9 the strongest.
    if (level >= 0) *m++ = char('0' + (level > 9 ? 9 : level));
  }
  *m++ = 'b';
  *m = '\0';
  if (!name) return nullptr;
  if (open_mode & std::ios::in) {
    const int fd = openRegularForReading(name);
    if (fd < 0) return nullptr;
    gzHandle = gzdopen(fd, mode);
    if (!gzHandle) ::close(fd);
  } else {
    gzHandle = gzopen(name, mode);
  }
  if (!gzHandle) return nullptr;
  resetAreas();
  // The put area stops one byte short of the buffer, so that the character handed to overflow
  // always has a place before the buffer goes to zlib.
  if (open_mode & std::ios::out) setp(ioBuffer, ioBuffer + (bufferSize - 1));
  isOpened = true;
  readDamaged = false;
  return this;
}

gzstreambuf* gzstreambuf::close() {
  if (!isOpened) return nullptr;
  // Output that zlib does not take (after a failed write it takes none) never reaches the file;
  // zlib's own close may still succeed (the disk took what zlib held by then), and the file is
  // then a whole gzip stream without that output: the close fails all the same.
  const bool handedOver = sync() == 0;
  isOpened = false;
  const int rc = gzclose(gzHandle);
  gzHandle = nullptr;
  resetAreas();
  return rc == Z_OK && handedOver ? this : nullptr;
}

int gzstreambuf::flush_buffer() {
  const int count = int(pptr() - pbase());
  if (count > 0 && gzwrite(gzHandle, pbase(), unsigned(count)) != count) return EOF;
  pbump(-count);
  return count;
}

int gzstreambuf::sync() {
  if (pptr() && pptr() > pbase()) {
    if (flush_buffer() == EOF) return -1;
  }
  return 0;
}

gzstreambuf::int_type gzstreambuf::underflow() {
  if (gptr() && gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!(openMode & std::ios::in) || !isOpened) return traits_type::eof();
  int keep = int(gptr() - eback());
  if (keep > kPutBack) keep = kPutBack;
  // The characters kept for putback move in front of the data area only once new data came: a
  // read that finds the end leaves the get area, putback room included, as it was (after a
  // block shorter than the room, moving them first overwrote some with copies of others).
  char kept[kPutBack];
  std::memcpy(kept, gptr() - keep, size_t(keep));
  const int got = gzread(gzHandle, ioBuffer + kPutBack, unsigned(bufferSize - kPutBack));
  if (got > 0) std::memcpy(ioBuffer + (kPutBack - keep), kept, size_t(keep));
  if (got <= 0) {
    // zlib ends a cut-off stream as it ends a whole one; only its error state tells them apart.
    int error = Z_OK;
    gzerror(gzHandle, &error);
    readDamaged = got < 0 || (error != Z_OK && error != Z_STREAM_END);
    return traits_type::eof();
  }
  setg(ioBuffer + (kPutBack - keep), ioBuffer + kPutBack, ioBuffer + kPutBack + got);
  return traits_type::to_int_type(*gptr());
}

gzstreambuf::int_type gzstreambuf::overflow(int_type c) {
  if (!(openMode & std::ios::out) || !isOpened) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) {
    return flush_buffer() == EOF ? traits_type::eof() : traits_type::not_eof(c);
  }
  // After a failed write the buffer is still full: retry the pending bytes first, and never
  // store past the end of the buffer.
  if (pptr() >= ioBuffer + bufferSize && flush_buffer() == EOF) return traits_type::eof();
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  if (flush_buffer() == EOF) {
    // The character was not accepted; take it back so that what stays pending is exactly what
    // the stream has been told was written.
    pbump(-1);
    return traits_type::eof();
  }
  return c;
}

// ---------------------------------------------------------------------------------------------

gzstreambase::gzstreambase() { init(&buf); }

gzstreambase::gzstreambase(const char* name, int open_mode, int level) {
  init(&buf);
  open(name, open_mode, level);
}

gzstreambase::~gzstreambase() { buf.close(); }

void gzstreambase::open(const char* name, int open_mode, int level) {
  if (!buf.open(name, open_mode, level)) clear(rdstate() | std::ios::badbit);
}

void gzstreambase::close() {
  if (buf.is_open() && !buf.close()) clear(rdstate() | std::ios::badbit);
}

}  // namespace Viraz
