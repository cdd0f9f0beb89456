#pragma once

#include <QByteArray>

#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

class QBuffer;
class QIODevice;

namespace Viraz {

/// The host's byte order as a 16-bit code: 0x4949 ('II') on little-endian hosts.
unsigned short SwapOrder();

void SwapVar(char&);
void SwapVar(unsigned char&);
void SwapVar(short&);
void SwapVar(unsigned short&);
void SwapVar(long&);
void SwapVar(unsigned long&);
void SwapVar(float&);
void SwapVar(double&);

/// Byte order shared by the binary value streams. Values go in the host's order unless swapping
/// is on; on the little-endian hosts this system runs on, BigEndian means swapping.
class StreamIO {
public:
  enum ByteOrderType { BigEndian = 0, LittleEndian = 1 };

  virtual ~StreamIO();
  ByteOrderType getByteOrder() const;
  void setByteOrder(ByteOrderType order);

protected:
  bool _swap = false;
};

/// Writes numbers as raw bytes of fixed width (bool and chars 1, short 2, int 4, long 8,
/// float 4, double 8) to a standard stream, with no tags or padding.
class OutputStream : public StreamIO {
public:
  explicit OutputStream(std::ostream& rout);
  ~OutputStream() override;

  OutputStream& operator<<(bool b);
  OutputStream& operator<<(char ch);
  OutputStream& operator<<(signed char ch);
  OutputStream& operator<<(unsigned char uch);
  OutputStream& operator<<(short s);
  OutputStream& operator<<(unsigned short us);
  OutputStream& operator<<(int i);
  OutputStream& operator<<(unsigned int ui);
  OutputStream& operator<<(long l);
  OutputStream& operator<<(unsigned long ul);
  OutputStream& operator<<(float f);
  OutputStream& operator<<(double d);

private:
  template <typename T> OutputStream& put(T value);
  std::ostream& _out;
};

/// Reads what OutputStream writes, in the same byte order.
class InputStream : public StreamIO {
public:
  explicit InputStream(std::istream& rin);
  ~InputStream() override;

  InputStream& operator>>(bool& b);
  InputStream& operator>>(signed char& ch);
  InputStream& operator>>(unsigned char& uch);
  InputStream& operator>>(short& s);
  InputStream& operator>>(unsigned short& us);
  InputStream& operator>>(int& i);
  InputStream& operator>>(unsigned int& ui);
  InputStream& operator>>(long& l);
  InputStream& operator>>(unsigned long& ul);
  InputStream& operator>>(float& f);
  InputStream& operator>>(double& d);

private:
  template <typename T> InputStream& get(T& value);
  std::istream& _in;
};

/// A std::ostream target writing into a QByteArray (through a QBuffer it owns). Unbuffered.
class ByteArrayOutputStream : public std::streambuf {
public:
  explicit ByteArrayOutputStream(QByteArray& data);
  ~ByteArrayOutputStream() override;
  ByteArrayOutputStream(const ByteArrayOutputStream&) = delete;
  ByteArrayOutputStream& operator=(const ByteArrayOutputStream&) = delete;

protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir way,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  pos_type seekpos(pos_type pos,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  std::streamsize xsputn(const char* s, std::streamsize num) override;
  int_type overflow(int_type c = traits_type::eof()) override;

private:
  QBuffer* _buffer;
};

/// A std::ostream target writing to a QIODevice that the caller owns and keeps open. Unbuffered.
class IODeviceOStreambuf : public std::streambuf {
public:
  explicit IODeviceOStreambuf(QIODevice* dev);

protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir way,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  pos_type seekpos(pos_type pos,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  std::streamsize xsputn(const char* s, std::streamsize num) override;
  int_type overflow(int_type c = traits_type::eof()) override;

private:
  QIODevice* _device;
};

/// A std::istream source reading from a QIODevice in blocks of 1024 bytes, with four bytes of
/// put-back room kept across refills.
class IODeviceIStreambuf : public std::streambuf {
public:
  explicit IODeviceIStreambuf(QIODevice* dev);

protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir way,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  pos_type seekpos(pos_type pos,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  int_type underflow() override;

private:
  static constexpr int pbSize = 4;
  static constexpr int bufSize = 1024;
  QIODevice* _device;
  char _buffer[pbSize + bufSize];
};

/// A std::istream source over a QByteArray that outlives it. Unbuffered.
class ByteArrayInputStream : public std::streambuf {
public:
  explicit ByteArrayInputStream(const QByteArray& data);

protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir way,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  pos_type seekpos(pos_type pos,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  std::streamsize showmanyc() override;
  int_type underflow() override;
  int_type uflow() override;
  int_type pbackfail(int_type ch) override;

private:
  const QByteArray& _buffer;
  // 64-bit, as the array's own size: 32-bit indices would wrap past 2 GiB.
  qsizetype _beg, _end, _cur;
};

/// A std::istream source over a std::string that outlives it and does not change. Unbuffered.
class Streambuf : public std::streambuf {
public:
  explicit Streambuf(const std::string& data);

protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir way,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  pos_type seekpos(pos_type pos,
                   std::ios_base::openmode which = std::ios_base::in | std::ios_base::out) override;
  std::streamsize showmanyc() override;
  int_type underflow() override;
  int_type uflow() override;
  int_type pbackfail(int_type ch) override;

private:
  const char* _beg;
  const char* _end;
  const char* _cur;
};

}  // namespace Viraz
