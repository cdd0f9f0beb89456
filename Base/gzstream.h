#pragma once

#include <zlib.h>

#include <ios>
#include <streambuf>

namespace Viraz {

/// A stream buffer over a gzip file (zlib's gz functions), either reading or writing for as
/// long as it is open. Reading keeps four characters of put-back room across refills.
class gzstreambuf : public std::streambuf {
public:
  static constexpr int bufferSize = 303;

  gzstreambuf();
  ~gzstreambuf() override;
  gzstreambuf(const gzstreambuf&) = delete;
  gzstreambuf& operator=(const gzstreambuf&) = delete;

  /// Opens for reading (in; a regular file only, a named pipe is refused without waiting for
  /// a writer) or writing (out, with the compression level 0..9); refuses app, ate and in
  /// together with out. Returns this buffer, or null on failure.
  gzstreambuf* open(const char* name, int open_mode, int level);
  /// Writes what is pending and closes; null when not open, when pending output could not be
  /// handed to zlib, or when zlib reports an error.
  gzstreambuf* close();
  bool is_open() const { return isOpened; }
  /// True when reading stopped on damaged or cut-off compressed data rather than at its end.
  bool read_damaged() const { return readDamaged; }

  /// Hands the pending output to zlib; the count written, or EOF when zlib took less.
  int flush_buffer();

protected:
  int sync() override;
  int_type underflow() override;
  int_type overflow(int_type c = traits_type::eof()) override;

private:
  void resetAreas();

  gzFile gzHandle = nullptr;
  char ioBuffer[bufferSize];
  bool isOpened = false;
  int openMode = 0;
  bool readDamaged = false;
};

/// Base of gzip streams: owns the buffer and installs it. The std::ios base is virtual so that a
/// stream class can derive from this and from std::istream or std::ostream together.
class gzstreambase : virtual public std::ios {
public:
  gzstreambase();
  gzstreambase(const char* name, int open_mode, int level);
  ~gzstreambase() override;

  void open(const char* name, int open_mode, int level);
  void close();
  gzstreambuf* rdbuf() { return &buf; }

protected:
  gzstreambuf buf;
};

}  // namespace Viraz
