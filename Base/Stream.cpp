/*
 * Turns numbers into raw bytes and back over standard streams, and supplies the stream buffers
 * that carry those bytes to and from Qt devices, byte arrays and strings. Values written with <<
 * go through put(), and most values read with >> pass through a fixed-width local filled by get();
 * both reverse the bytes when _swap is set. The two output buffers keep no put area and share the
 * device helpers, so each write reaches the device at once. Of the input buffers, the device one
 * reads ahead in blocks, while the two in-memory ones move an index or pointer over data they do
 * not own. Nothing in the bytes tells width or order, so a reader must ask for the same types in
 * the same sequence and with the same byte order as the writer.
 */
#include "Stream.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace Viraz {

namespace {

// Works on a byte copy through memcpy, which is valid for any trivially copyable type whatever its
// alignment. With four bytes 0x01020304 becomes 0x04030201; a one-byte type comes out unchanged.
template <typename T> void reverseBytes(T& value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  std::reverse(bytes, bytes + sizeof(T));
  std::memcpy(&value, bytes, sizeof(T));
}

}  // namespace

unsigned short SwapOrder() {
  // Each code is made of two equal bytes, so it reads back the same in either byte order.
  return std::endian::native == std::endian::little ? 0x4949 : 0x4D4D;
}

// One byte has no order, so the char overloads do nothing; they let callers treat every type
// alike.
void SwapVar(char&) {}
void SwapVar(unsigned char&) {}
void SwapVar(short& s) { reverseBytes(s); }
void SwapVar(unsigned short& s) { reverseBytes(s); }
// Reverses as many bytes as the host's long has, unlike the stream operators, which use 64 bits
// for a long on every host.
void SwapVar(long& l) { reverseBytes(l); }
void SwapVar(unsigned long& l) { reverseBytes(l); }
void SwapVar(float& f) { reverseBytes(f); }
void SwapVar(double& d) { reverseBytes(d); }

// ---------------------------------------------------------------------------------------------

StreamIO::~StreamIO() = default;

StreamIO::ByteOrderType StreamIO::getByteOrder() const { return _swap ? BigEndian : LittleEndian; }

// Takes effect from the next value on; what has already been written or read is not touched.
void StreamIO::setByteOrder(ByteOrderType order) { _swap = (order == BigEndian); }

// ---------------------------------------------------------------------------------------------

OutputStream::OutputStream(std::ostream& rout) : _out(rout) {}
OutputStream::~OutputStream() = default;

// The value is a copy, so swapping leaves the caller's variable alone. On a little-endian host the
// int 1 goes out as 01 00 00 00, or as 00 00 00 01 when swapping. A failed write shows only in the
// state of _out.
template <typename T> OutputStream& OutputStream::put(T value) {
  if (_swap) reverseBytes(value);
  _out.write(reinterpret_cast<const char*>(&value), sizeof(T));
  return *this;
}

OutputStream& OutputStream::operator<<(bool b) { return put<std::uint8_t>(b ? 1 : 0); }
// Without its own overload a plain char would be promoted to int and written as four bytes.
OutputStream& OutputStream::operator<<(char ch) { return put<char>(ch); }
OutputStream& OutputStream::operator<<(signed char ch) { return put<std::int8_t>(ch); }
OutputStream& OutputStream::operator<<(unsigned char uch) { return put<std::uint8_t>(uch); }
OutputStream& OutputStream::operator<<(short s) { return put<std::int16_t>(s); }
OutputStream& OutputStream::operator<<(unsigned short us) { return put<std::uint16_t>(us); }
OutputStream& OutputStream::operator<<(int i) { return put<std::int32_t>(i); }
OutputStream& OutputStream::operator<<(unsigned int ui) { return put<std::uint32_t>(ui); }
// Widened to 64 bits so that the stored size does not depend on the host's long.
OutputStream& OutputStream::operator<<(long l) { return put<std::int64_t>(l); }
OutputStream& OutputStream::operator<<(unsigned long ul) { return put<std::uint64_t>(ul); }
OutputStream& OutputStream::operator<<(float f) { return put<float>(f); }
OutputStream& OutputStream::operator<<(double d) { return put<double>(d); }

// ---------------------------------------------------------------------------------------------

InputStream::InputStream(std::istream& rin) : _in(rin) {}
InputStream::~InputStream() = default;

// The bytes land in the value first and are put in order afterwards: 00 00 00 01 read on a
// little-endian host gives 0x01000000, and swapping makes it 1. The caller learns of a short read
// from the state of _in.
template <typename T> InputStream& InputStream::get(T& value) {
  _in.read(reinterpret_cast<char*>(&value), sizeof(T));
  if (_swap) reverseBytes(value);
  return *this;
}

// Read as a number because a bool may not hold any other byte than its own two values; every
// nonzero byte counts as true.
InputStream& InputStream::operator>>(bool& b) {
  std::uint8_t byte = 0;
  get(byte);
  b = byte != 0;
  return *this;
}
InputStream& InputStream::operator>>(signed char& ch) {
  std::int8_t v = 0;
  get(v);
  ch = v;
  return *this;
}
InputStream& InputStream::operator>>(unsigned char& uch) {
  std::uint8_t v = 0;
  get(v);
  uch = v;
  return *this;
}
InputStream& InputStream::operator>>(short& s) {
  // Starting from 0 means that a read which gets no bytes stores 0 in the caller's variable.
  std::int16_t v = 0;
  get(v);
  s = v;
  return *this;
}
InputStream& InputStream::operator>>(unsigned short& us) {
  std::uint16_t v = 0;
  get(v);
  us = v;
  return *this;
}
InputStream& InputStream::operator>>(int& i) {
  std::int32_t v = 0;
  get(v);
  i = v;
  return *this;
}
InputStream& InputStream::operator>>(unsigned int& ui) {
  std::uint32_t v = 0;
  get(v);
  ui = v;
  return *this;
}
InputStream& InputStream::operator>>(long& l) {
  std::int64_t v = 0;
  get(v);
  // The file always gives eight bytes; where long has 32 bits, only the low half of the value
  // fits.
  l = long(v);
  return *this;
}
InputStream& InputStream::operator>>(unsigned long& ul) {
  std::uint64_t v = 0;
  get(v);
  ul = (unsigned long)v;
  return *this;
}
InputStream& InputStream::operator>>(float& f) { return get(f); }
InputStream& InputStream::operator>>(double& d) { return get(d); }

// ---------------------------------------------------------------------------------------------
// Output over a device: every byte and block goes straight to the device.

namespace {

// Shared by both output buffers. Answers the new absolute position, or -1 when the device cannot
// go there.
std::streambuf::pos_type deviceSeek(QIODevice* device, std::streambuf::off_type off,
                                    std::ios_base::seekdir way) {
  // A pipe or socket has no position: QIODevice::pos() answers 0 however much went through.
  if (device->isSequential()) return std::streambuf::pos_type(std::streambuf::off_type(-1));
  const qint64 current = device->pos();
  // Holds as it stands for a seek from the beginning. From the end, offset -4 on a device of 10
  // bytes gives 6.
  qint64 target = off;
  if (way == std::ios_base::cur)
    target = current + off;
  else if (way == std::ios_base::end)
    target = device->size() + off;
  // tellp() arrives here as offset 0 from the current position and is answered without a seek on
  // the device.
  if (target == current) return target;
  if (target < 0 || !device->seek(target)) return std::streambuf::pos_type(std::streambuf::off_type(-1));
  return target;
}

std::streambuf::int_type deviceOverflow(QIODevice* device, std::streambuf::int_type c) {
  using traits = std::streambuf::traits_type;
  if (traits::eq_int_type(c, traits::eof())) return traits::eof();
  const char ch = traits::to_char_type(c);
  // End-of-file was ruled out above, so returning c cannot be mistaken for a failure; a byte 0xFF
  // arrives as 255, not as -1.
  return device->write(&ch, 1) == 1 ? c : traits::eof();
}

}  // namespace

// The QBuffer keeps a pointer to the array, so the array must outlive this object.
ByteArrayOutputStream::ByteArrayOutputStream(QByteArray& data) : _buffer(new QBuffer(&data)) {
  _buffer->open(QIODevice::WriteOnly);
}

ByteArrayOutputStream::~ByteArrayOutputStream() {
  _buffer->close();
  delete _buffer;
}

// The open mode is ignored, since the device has a single position.
std::streambuf::pos_type ByteArrayOutputStream::seekoff(off_type off, std::ios_base::seekdir way,
                                                        std::ios_base::openmode) {
  return deviceSeek(_buffer, off, way);
}

std::streambuf::pos_type ByteArrayOutputStream::seekpos(pos_type pos, std::ios_base::openmode) {
  return deviceSeek(_buffer, off_type(pos), std::ios_base::beg);
}

// A count other than num, including the -1 that QIODevice::write gives on an error, makes
// std::ostream::write set badbit.
std::streamsize ByteArrayOutputStream::xsputn(const char* s, std::streamsize num) {
  return _buffer->write(s, num);
}

std::streambuf::int_type ByteArrayOutputStream::overflow(int_type c) {
  return deviceOverflow(_buffer, c);
}

IODeviceOStreambuf::IODeviceOStreambuf(QIODevice* dev) : _device(dev) {}

std::streambuf::pos_type IODeviceOStreambuf::seekoff(off_type off, std::ios_base::seekdir way,
                                                     std::ios_base::openmode) {
  return deviceSeek(_device, off, way);
}

std::streambuf::pos_type IODeviceOStreambuf::seekpos(pos_type pos, std::ios_base::openmode) {
  return deviceSeek(_device, off_type(pos), std::ios_base::beg);
}

std::streamsize IODeviceOStreambuf::xsputn(const char* s, std::streamsize num) {
  return _device->write(s, num);
}

// With no put area, every single character put into the stream comes through here.
std::streambuf::int_type IODeviceOStreambuf::overflow(int_type c) {
  return deviceOverflow(_device, c);
}

// ---------------------------------------------------------------------------------------------

IODeviceIStreambuf::IODeviceIStreambuf(QIODevice* dev) : _device(dev) {
  char* data = _buffer + pbSize;
  // An empty get area makes the first read call underflow(). It starts after the put-back room,
  // which new data never overwrites.
  setg(data, data, data);
}

std::streambuf::int_type IODeviceIStreambuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // The bytes kept for putting back move in front of the data area only once new bytes came:
  // at the end of the device the get area, put-back bytes included, stays as it was.
  const int keep = int(std::min<std::ptrdiff_t>(pbSize, gptr() - eback()));
  // Copied aside because read() overwrites the place where these bytes lie. After a full first
  // block, gptr() is at index 1028, so the bytes at 1024 to 1027 are kept and end up at 0 to 3,
  // right before the new data.
  char kept[pbSize];
  std::memcpy(kept, gptr() - keep, size_t(keep));
  const qint64 got = _device->read(_buffer + pbSize, bufSize);
  // Both 0 and an error count as the end here. As gptr() still equals egptr(), a later read asks
  // the device again.
  if (got <= 0) return traits_type::eof();
  std::memcpy(_buffer + pbSize - keep, kept, size_t(keep));
  setg(_buffer + pbSize - keep, _buffer + pbSize, _buffer + pbSize + got);
  return traits_type::to_int_type(*gptr());
}

std::streambuf::pos_type IODeviceIStreambuf::seekoff(off_type off, std::ios_base::seekdir way,
                                                     std::ios_base::openmode) {
  if (_device->isSequential()) return pos_type(off_type(-1));
  // Bytes read ahead into the get area have left the device already: the stream's position is
  // that of the next byte it delivers.
  const qint64 devicePos = _device->pos();
  // With the device at 1024 and 1000 bytes still unread in the get area, the stream stands at 24.
  const qint64 current = devicePos - qint64(egptr() - gptr());
  qint64 target = off;
  if (way == std::ios_base::cur)
    target = current + off;
  else if (way == std::ios_base::end)
    target = _device->size() + off;
  // Keeps the get area, so tellg() costs no refill and loses no put-back bytes.
  if (target == current) return target;
  if (target < 0 || !_device->seek(target)) return pos_type(off_type(-1));
  char* data = _buffer + pbSize;
  // The bytes read ahead belong to the old position. Emptying the area makes the next read fetch
  // from the new one; nothing can be put back until then.
  setg(data, data, data);
  return target;
}

std::streambuf::pos_type IODeviceIStreambuf::seekpos(pos_type pos, std::ios_base::openmode which) {
  return seekoff(off_type(pos), std::ios_base::beg, which);
}

// ---------------------------------------------------------------------------------------------

ByteArrayInputStream::ByteArrayInputStream(const QByteArray& data)
    : _buffer(data), _beg(0), _end(data.size()), _cur(0) {}

std::streambuf::int_type ByteArrayInputStream::underflow() {
  if (_cur == _end) return traits_type::eof();
  // to_int_type turns a byte 0xFF into 255, which keeps it apart from end-of-file. The position
  // stays; uflow() is the one that moves on.
  return traits_type::to_int_type(_buffer.constData()[_cur]);
}

std::streambuf::int_type ByteArrayInputStream::uflow() {
  if (_cur == _end) return traits_type::eof();
  return traits_type::to_int_type(_buffer.constData()[_cur++]);
}

// No get area is ever set, so every unget or putback comes here. End-of-file as argument means a
// plain step back; a character must equal the one before, since the source is never written to.
std::streambuf::int_type ByteArrayInputStream::pbackfail(int_type ch) {
  if (_cur == _beg) return traits_type::eof();
  const char before = _buffer.constData()[_cur - 1];
  if (!traits_type::eq_int_type(ch, traits_type::eof()) && traits_type::to_char_type(ch) != before)
    return traits_type::eof();
  --_cur;
  return traits_type::to_int_type(before);
}

std::streamsize ByteArrayInputStream::showmanyc() { return _end - _cur; }

std::streambuf::pos_type ByteArrayInputStream::seekoff(off_type off, std::ios_base::seekdir way,
                                                       std::ios_base::openmode) {
  // Any direction other than beg and cur counts as from the end.
  const qsizetype base = way == std::ios_base::beg ? _beg : way == std::ios_base::cur ? _cur : _end;
  if (base > _end) return pos_type(off_type(-1));
  // Compared before adding, so that no offset can overflow.
  if (off < _beg - base || off > _end - base) return pos_type(off_type(-1));
  // Reached only for targets from 0 to the size, the end itself included. A refused seek leaves
  // _cur as it was.
  _cur = base + qsizetype(off);
  return pos_type(off_type(_cur - _beg));
}

std::streambuf::pos_type ByteArrayInputStream::seekpos(pos_type pos,
                                                       std::ios_base::openmode which) {
  return seekoff(off_type(pos), std::ios_base::beg, which);
}

// ---------------------------------------------------------------------------------------------

Streambuf::Streambuf(const std::string& data)
    : _beg(data.data()), _end(data.data() + data.size()), _cur(data.data()) {}

std::streambuf::int_type Streambuf::underflow() {
  if (_cur == _end) return traits_type::eof();
  return traits_type::to_int_type(*_cur);
}

std::streambuf::int_type Streambuf::uflow() {
  if (_cur == _end) return traits_type::eof();
  return traits_type::to_int_type(*_cur++);
}

// Follows the same rules as in ByteArrayInputStream: it steps back over the character before, but
// never changes it.
std::streambuf::int_type Streambuf::pbackfail(int_type ch) {
  if (_cur == _beg) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof()) &&
      traits_type::to_char_type(ch) != _cur[-1])
    return traits_type::eof();
  --_cur;
  return traits_type::to_int_type(*_cur);
}

// Called by in_avail() each time, as there is no get area; the answer is exact, and 0 at the end.
std::streamsize Streambuf::showmanyc() { return _end - _cur; }

std::streambuf::pos_type Streambuf::seekoff(off_type off, std::ios_base::seekdir way,
                                            std::ios_base::openmode) {
  const char* base = way == std::ios_base::beg ? _beg : way == std::ios_base::cur ? _cur : _end;
  if (base > _end) return pos_type(off_type(-1));
  // Checked as indices because forming a pointer outside the string is undefined. With size 10 and
  // index 4, offsets from -4 to 6 pass and 7 is refused.
  const std::ptrdiff_t baseIndex = base - _beg;
  const std::ptrdiff_t size = _end - _beg;
  if (off < -baseIndex || off > size - baseIndex) return pos_type(off_type(-1));
  _cur = base + off;
  return pos_type(off_type(_cur - _beg));
}

std::streambuf::pos_type Streambuf::seekpos(pos_type pos, std::ios_base::openmode which) {
  return seekoff(off_type(pos), std::ios_base::beg, which);
}

}  // namespace Viraz
