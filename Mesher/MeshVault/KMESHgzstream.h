#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "gzstream.h"

namespace kvMsh {

/// The base library's gzip stream buffer with positioning in the uncompressed data: reading
/// streams seek forwards by reading on and backwards by reading again from the start; writing
/// streams report their position and seek forwards by writing zeros. Pending output is handed
/// to zlib before a position is taken.
class gzstreambuf : public Viraz::gzstreambuf {
 public:
  gzstreambuf() = default;

  /// Opens for reading (in) or writing (out); app, ate and in with out are refused. Returns
  /// this buffer, or null on failure (also when it is open already).
  gzstreambuf* open(const char* name, int mode);
  gzstreambuf* close();

 protected:
  int_type underflow() override;
  int_type overflow(int_type c = traits_type::eof()) override;
  int sync() override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  pos_type seekpos(pos_type position,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;

 private:
  std::streamoff position() const;
  bool skipTo(std::streamoff target);

  std::string myName;
  int myMode = 0;
  std::streamoff myFetched = 0;  ///< bytes handed out by zlib (reading)
  std::streamoff myFlushed = 0;  ///< bytes handed to zlib (writing)
};

/// Base of the gzip streams: owns the buffer and installs it.
class gzstreambase : virtual public std::ios {
 public:
  gzstreambase() { init(&myBuffer); }
  gzstreambase(const char* name, int mode);
  ~gzstreambase() override { myBuffer.close(); }

  void open(const char* name, int mode);
  void close();
  gzstreambuf* rdbuf() { return &myBuffer; }

 protected:
  gzstreambuf myBuffer;
};

/// Reads a gzip-compressed file.
class igzstream : public gzstreambase, public std::istream {
 public:
  igzstream() : std::istream(&myBuffer) {}
  explicit igzstream(const char* name, int mode = std::ios::in)
      : gzstreambase(name, mode), std::istream(&myBuffer) {
    if (!myBuffer.is_open()) setstate(std::ios::badbit);
  }
  gzstreambuf* rdbuf() { return gzstreambase::rdbuf(); }
  void open(const char* name, int mode = std::ios::in) { gzstreambase::open(name, mode); }
};

/// Writes a gzip-compressed file.
class ogzstream : public gzstreambase, public std::ostream {
 public:
  ogzstream() : std::ostream(&myBuffer) {}
  explicit ogzstream(const char* name, int mode = std::ios::out)
      : gzstreambase(name, mode), std::ostream(&myBuffer) {
    if (!myBuffer.is_open()) setstate(std::ios::badbit);
  }
  gzstreambuf* rdbuf() { return gzstreambase::rdbuf(); }
  void open(const char* name, int mode = std::ios::out) { gzstreambase::open(name, mode); }
};

}  // namespace kvMsh
