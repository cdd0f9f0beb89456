/*
 * Adds positions and seeking to a compressed stream buffer by counting uncompressed bytes.
 * myFetched counts what has entered the get area and myFlushed what has left the put area;
 * position() corrects either by what the buffer still holds. A reader seeks forward by reading on
 * and backward by reopening the file, while a writer can only move forward, by writing zero bytes.
 */
#include "KMESHgzstream.h"

#include <ios>

namespace kvMsh {

gzstreambuf* gzstreambuf::open(const char* name, int mode) {
  if (!Viraz::gzstreambuf::open(name, mode, -1)) return nullptr;
  myName = name;
  myMode = mode;
  myFetched = 0;
  myFlushed = 0;
  return this;
}

gzstreambuf* gzstreambuf::close() { return Viraz::gzstreambuf::close() ? this : nullptr; }

gzstreambuf::int_type gzstreambuf::underflow() {
  if (gptr() && gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const int_type c = Viraz::gzstreambuf::underflow();
  if (!traits_type::eq_int_type(c, traits_type::eof())) myFetched += egptr() - gptr();
  // A cut-off or damaged file must not read as a shorter whole one: the stream turns bad.
  else if (read_damaged()) throw std::ios_base::failure("the compressed data of " + myName + " is damaged or cut off");
  return c;
}

gzstreambuf::int_type gzstreambuf::overflow(int_type c) {
  // The logical position is noted first, because the base call may empty the put area. With 100
  // flushed and 50 pending, adding c makes 151: if c itself stays pending, myFlushed becomes 150.
  const std::streamoff before = myFlushed + (pptr() - pbase());
  const int_type r = Viraz::gzstreambuf::overflow(c);
  const bool added = !traits_type::eq_int_type(r, traits_type::eof()) &&
                     !traits_type::eq_int_type(c, traits_type::eof());
  myFlushed = before + (added ? 1 : 0) - (pptr() - pbase());
  return r;
}

int gzstreambuf::sync() {
  const std::streamoff before = myFlushed + (pptr() - pbase());
  const int r = Viraz::gzstreambuf::sync();
  myFlushed = before - (pptr() - pbase());
  return r;
}

std::streamoff gzstreambuf::position() const {
  // Fetched bytes not yet consumed don't count: 4096 fetched with 96 unread is position 4000.
  if (myMode & std::ios::in) return myFetched - (egptr() - gptr());
  return myFlushed + (pptr() - pbase());
}

// Reads on to `target`; false when the data ends first.
bool gzstreambuf::skipTo(std::streamoff target) {
  std::streamoff pos = position();
  while (pos < target) {
    // Returns at once while unread bytes remain, so data is fetched only when the get area is used
    // up.
    if (traits_type::eq_int_type(underflow(), traits_type::eof())) return false;
    const std::streamoff step = std::min<std::streamoff>(egptr() - gptr(), target - pos);
    gbump(int(step));
    pos += step;
  }
  return true;
}

gzstreambuf::pos_type gzstreambuf::seekoff(off_type offset, std::ios_base::seekdir dir,
                                           std::ios_base::openmode) {
  // Seeking from the end is refused, since the uncompressed length isn't known without reading
  // everything.
  if (!is_open() || dir == std::ios_base::end) return pos_type(off_type(-1));
  if (myMode & std::ios::out) {
    if (sync() != 0) return pos_type(off_type(-1));
    const std::streamoff pos = position();
    const std::streamoff target = dir == std::ios_base::cur ? pos + offset : offset;
    if (target < pos) return pos_type(off_type(-1));
    // A seek from 10 to 14 writes four zero bytes; asking for the current position writes none.
    for (std::streamoff k = pos; k < target; ++k)
      if (traits_type::eq_int_type(sputc('\0'), traits_type::eof())) return pos_type(off_type(-1));
    return pos_type(target);
  }
  const std::streamoff pos = position();
  const std::streamoff target = dir == std::ios_base::cur ? pos + offset : offset;
  if (target < 0) return pos_type(off_type(-1));
  if (target < pos) {
    // Back: read again from the start of the data.
    const std::string name = myName;
    const int mode = myMode;
    close();
    if (!open(name.c_str(), mode)) return pos_type(off_type(-1));
  }
  // After a reopen the count restarts at 0, so going from 500 back to 200 reads the first 200
  // bytes again.
  if (!skipTo(target)) return pos_type(off_type(-1));
  return pos_type(target);
}

gzstreambuf::pos_type gzstreambuf::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

gzstreambase::gzstreambase(const char* name, int mode) {
  // Comes before open(), because init() resets the stream state and would wipe out the badbit of a
  // failed open.
  init(&myBuffer);
  open(name, mode);
}

void gzstreambase::open(const char* name, int mode) {
  // A successful open leaves error bits set earlier in place.
  if (!myBuffer.open(name, mode)) clear(rdstate() | std::ios::badbit);
}

void gzstreambase::close() {
  // Closing a stream that isn't open is no error.
  if (myBuffer.is_open() && !myBuffer.close()) clear(rdstate() | std::ios::badbit);
}

}  // namespace kvMsh
