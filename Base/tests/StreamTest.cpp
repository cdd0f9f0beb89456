/*
 * Pins down the exact bytes that the binary streams write and read, and the way the stream buffers
 * over memory and Qt devices move, seek, put back and report their end. Single values are written
 * through a fresh stream and compared as hex text, and a longer run of mixed types makes a round
 * trip in both byte orders. The memory sources share one templated check, while the device tests
 * use small devices that record read sizes or have no position. Steps within a test build on one
 * running stream position, so inserting or reordering a read shifts the expectations after it.
 * Expected failures leave error bits set, which is why clear() comes before further use of a
 * stream.
 */
#include "Stream.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <limits>
#include <sstream>
#include <vector>

using Viraz::InputStream;
using Viraz::OutputStream;
using Viraz::StreamIO;

namespace {

// Renders bytes as two-digit hex separated by blanks, so a failed comparison prints something
// readable. The loop variable is unsigned char because a negative char would be widened to int and
// print as FFFFFFE9 instead of E9.
std::string bytesOf(const std::string& s) {
  std::string hex;
  // Room for two digits, the blank and the terminating zero.
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    hex += buf;
  }
  // Drops the blank after the last byte; pop_back() on an empty string would be undefined.
  if (!hex.empty()) hex.pop_back();
  return hex;
}

// T is deduced from the argument, so the argument's exact type picks the operator<< under test:
// short(0x0102) must give two bytes, where a plain 0x0102 would give four.
template <typename T> std::string written(T value, StreamIO::ByteOrderType order) {
  std::ostringstream out;
  OutputStream os(out);
  os.setByteOrder(order);
  os << value;
  return bytesOf(out.str());
}

}  // namespace

TEST(BinaryStreams, ByteOrderAndWidths) {
  std::ostringstream sink;
  OutputStream fresh(sink);
  EXPECT_EQ(fresh.getByteOrder(), StreamIO::LittleEndian);
  fresh.setByteOrder(StreamIO::BigEndian);
  EXPECT_EQ(fresh.getByteOrder(), StreamIO::BigEndian);
  fresh.setByteOrder(StreamIO::LittleEndian);
  EXPECT_EQ(fresh.getByteOrder(), StreamIO::LittleEndian);
  EXPECT_EQ(Viraz::SwapOrder(), 0x4949);

  EXPECT_EQ(written(0x01020304, StreamIO::LittleEndian), "04 03 02 01");
  EXPECT_EQ(written(0x01020304, StreamIO::BigEndian), "01 02 03 04");
  // 1.0f has the bit pattern 0x3F800000, so the order applies to the bytes of the float's
  // representation.
  EXPECT_EQ(written(1.0f, StreamIO::LittleEndian), "00 00 80 3F");
  EXPECT_EQ(written(1.0f, StreamIO::BigEndian), "3F 80 00 00");
  EXPECT_EQ(written(true, StreamIO::BigEndian), "01");
  EXPECT_EQ(written(static_cast<unsigned char>(0xAB), StreamIO::BigEndian), "AB");
  // A plain char is its one byte too, not a promoted int.
  EXPECT_EQ(written('c', StreamIO::LittleEndian), "63");
  // Negative where char is signed; a widening on the way out would show up as extra FF bytes.
  EXPECT_EQ(written('\xE9', StreamIO::BigEndian), "E9");
  EXPECT_EQ(written(short(0x0102), StreamIO::BigEndian), "01 02");
  EXPECT_EQ(written(0x0102030405060708L, StreamIO::BigEndian), "01 02 03 04 05 06 07 08");
  // The sign and the upper exponent bits, 0xC0, sit in the highest byte and therefore come last
  // here.
  EXPECT_EQ(written(-2.0, StreamIO::LittleEndian), "00 00 00 00 00 00 00 C0");

  // Every type reads back what was written, in both orders, with nothing in between.
  for (auto order : {StreamIO::LittleEndian, StreamIO::BigEndian}) {
    std::stringstream io;
    OutputStream out(io);
    out.setByteOrder(order);
    // Several values fit just one signedness or width: 250, 60000, 4000000000 and
    // 10000000000000000000 would turn negative in the signed type of their size, and -5000000000
    // needs more than 32 bits.
    out << true << static_cast<signed char>(-5) << static_cast<unsigned char>(250) << short(-300)
        << static_cast<unsigned short>(60000) << -70000 << 4000000000u << -5000000000L
        << 10000000000000000000ul << 0.1f << 1e300;
    // 43 bytes in total, so padding or a type tag between values would be noticed.
    EXPECT_EQ(io.str().size(), 1u + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8);
    InputStream in(io);
    in.setByteOrder(order);
    bool b = false;
    signed char sc = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int ui = 0;
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    in >> b >> sc >> uc >> s >> us >> i >> ui >> l >> ul >> f >> d;
    // Reading the last value must not look beyond its final byte, or the end-of-file bit would
    // already be set here.
    EXPECT_TRUE(io.good());
    EXPECT_EQ(b, true);
    EXPECT_EQ(sc, -5);
    EXPECT_EQ(uc, 250);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(us, 60000);
    EXPECT_EQ(i, -70000);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(l, -5000000000L);
    EXPECT_EQ(ul, 10000000000000000000ul);
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(d, 1e300);
    int past = 0;
    in >> past;  // a short read shows in the stream's state only
    EXPECT_TRUE(io.fail());
  }

  // A byte other than 0 and 1 must still load as true.
  std::istringstream two("\x02");
  InputStream in(two);
  bool b = false;
  in >> b;
  EXPECT_TRUE(b);
}

TEST(BinaryStreams, SwapVar) {
  char c = 'x';
  Viraz::SwapVar(c);
  EXPECT_EQ(c, 'x');
  double d = 1.0;
  Viraz::SwapVar(d);
  unsigned char bytes[8];
  // Compared as raw memory, because the swapped bytes no longer make a meaningful double. 1.0 is
  // 0x3FF0000000000000, stored lowest byte first on a little-endian host, so the swap brings 3F F0
  // to the front.
  std::memcpy(bytes, &d, 8);
  const unsigned char expected[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
  unsigned short us = 0x1234;
  Viraz::SwapVar(us);
  EXPECT_EQ(us, 0x3412);
  long l = 0x0102030405060708L;
  Viraz::SwapVar(l);
  EXPECT_EQ(l, 0x0807060504030201L);
}

// The array and string sources behave alike; run the same checks over both.
template <typename Buf, typename Holder> void checkMemorySource(const char* what) {
  // Both source types run through the same lines, so the trace tells which of them failed.
  SCOPED_TRACE(what);
  {
    const Holder empty;
    Buf buf(empty);
    std::istream in(&buf);
    EXPECT_EQ(in.rdbuf()->in_avail(), 0);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    in.clear();
    EXPECT_EQ(in.rdbuf()->pubseekoff(0, std::ios::end), std::streampos(0));
  }
  // The z also ends the hex escape, since a following hex digit would be taken into it. The byte
  // E9 must come out as 233, not as a negative number that could be mistaken for an end marker.
  const Holder data("ab\xE9z", 4);
  Buf buf(data);
  EXPECT_EQ(buf.sputbackc('x'), std::char_traits<char>::eof());  // at the beginning
  EXPECT_EQ(buf.in_avail(), 4);
  EXPECT_EQ(buf.sbumpc(), 'a');
  EXPECT_EQ(buf.sbumpc(), 'b');
  EXPECT_EQ(buf.sgetc(), 0xE9);
  EXPECT_EQ(buf.sbumpc(), 0xE9);
  // The position is 3 and the byte before it is E9, so putting back 'q' would mean changing the
  // source. The refusal must leave the position alone, as the next two steps go back from 3 to 2
  // and then to 1.
  EXPECT_EQ(buf.sputbackc('q'), std::char_traits<char>::eof());  // not the byte before
  EXPECT_EQ(buf.sputbackc('\xE9'), 0xE9);
  EXPECT_EQ(buf.sungetc(), 'b');
  EXPECT_EQ(buf.pubseekoff(0, std::ios::cur), std::streampos(1));
  // The four bytes allow positions 0 to 4. Targets 5 and -2, and one past the end, are refused
  // without moving the position from 1.
  EXPECT_EQ(buf.pubseekoff(5, std::ios::beg), std::streampos(-1));
  EXPECT_EQ(buf.pubseekoff(-2, std::ios::beg), std::streampos(-1));
  EXPECT_EQ(buf.pubseekoff(1, std::ios::end), std::streampos(-1));
  EXPECT_EQ(buf.pubseekoff(0, std::ios::cur), std::streampos(1));  // unchanged
  EXPECT_EQ(buf.pubseekoff(-1, std::ios::end), std::streampos(3));
  EXPECT_EQ(buf.sbumpc(), 'z');
  EXPECT_EQ(buf.sbumpc(), std::char_traits<char>::eof());
  EXPECT_EQ(buf.pubseekpos(2), std::streampos(2));
  EXPECT_EQ(buf.in_avail(), 2);
  // Continues at position 2, which the buffer itself holds, so the stream reads the last two
  // bytes.
  std::istream in(&buf);
  char rest[3] = {};
  in.read(rest, 2);
  EXPECT_EQ(std::string(rest), "\xE9z");
}

TEST(StreamBuffers, MemorySources) {
  checkMemorySource<Viraz::ByteArrayInputStream, QByteArray>("QByteArray");
  checkMemorySource<Viraz::Streambuf, std::string>("std::string");
}

// An array of more than 2 GiB is read to its real end. The array lies over pages of zeros that
// are mapped but never touched except at the end, so the test costs no memory.
TEST(StreamBuffers, ArraySourceBeyondTwoGiB) {
  // 2147487744 is above the largest 32-bit int; cut down to an int it would become -2147479552.
  const std::size_t size = (std::size_t(1) << 31) + 4096;
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  char* bytes = static_cast<char*>(pages);
  std::memcpy(bytes + size - 3, "end", 3);
  {
    // fromRawData() refers to the mapping without copying it. The inner block ends the array and
    // its buffer before the pages are unmapped.
    const QByteArray data = QByteArray::fromRawData(bytes, qsizetype(size));
    Viraz::ByteArrayInputStream buf(data);
    EXPECT_EQ(buf.in_avail(), std::streamsize(size));
    EXPECT_EQ(buf.pubseekoff(-3, std::ios::end), std::streampos(std::streamoff(size - 3)));
    std::istream in(&buf);
    char tail[4] = {};
    in.read(tail, 3);
    EXPECT_EQ(std::string(tail), "end");
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());  // nothing past the end
    in.clear();
    EXPECT_EQ(buf.pubseekpos(std::streamoff(size) + 1), std::streampos(-1));
    // The position equals the size here, so adding the largest offset would overflow. The request
    // has to be refused, not wrapped round to some valid place.
    EXPECT_EQ(buf.pubseekoff(std::numeric_limits<std::streamoff>::max(), std::ios::cur),
              std::streampos(-1));
    EXPECT_EQ(buf.pubseekoff(0, std::ios::cur), std::streampos(std::streamoff(size)));
  }
  ::munmap(pages, size);
}

TEST(StreamBuffers, OutputToArrayAndDevice) {
  QByteArray array;
  {
    Viraz::ByteArrayOutputStream buf(array);
    std::ostream out(&buf);
    out << "abc";
    out.flush();
    EXPECT_EQ(array, QByteArray("abc"));
    // Overwrites in place: "abc" becomes "aXc", and after the seek to the end, at 3, the two
    // further bytes bring the position to 5.
    out.seekp(1);
    out.put('X');
    out.seekp(0, std::ios::end);
    out.write("de", 2);
    EXPECT_EQ(out.tellp(), std::streampos(5));
    EXPECT_TRUE(out.good());
  }
  EXPECT_EQ(array, QByteArray("aXcde"));

  QByteArray target;
  QBuffer device(&target);
  device.open(QIODevice::WriteOnly);
  Viraz::IODeviceOStreambuf dbuf(&device);
  std::ostream dout(&dbuf);
  Viraz::OutputStream binary(dout);
  binary << 0x01020304;
  // No order was set, so the default little-endian applies. Nothing is flushed first either, so
  // the bytes must have reached the device by the end of the insertion.
  EXPECT_EQ(target, QByteArray("\x04\x03\x02\x01", 4));
  device.close();
  dout << "lost";  // the device refuses: the stream notices
  EXPECT_TRUE(dout.bad());
}

namespace {

// A device that records how much each read delivered.
class CountingBuffer : public QBuffer {
public:
  using QBuffer::QBuffer;
  // One entry for each readData() call, in call order, including calls that deliver nothing or
  // fail.
  std::vector<qint64> reads;

protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 got = QBuffer::readData(data, maxSize);
    reads.push_back(got);
    return got;
  }
};

}  // namespace

TEST(StreamBuffers, DeviceSourceReadsInBlocks) {
  QByteArray data(2500, 'a');
  for (int i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  // The pattern i * 7 gives 0 at 1024, so the first byte of the second block is set to FF instead.
  // As a signed char that is -1, the same as the end marker, and a refill that returned it
  // unconverted would look like the end of the data.
  data[1024] = char(0xFF);
  CountingBuffer device(&data);
  // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, so the recorded sizes
  // are those the stream buffer asks for.
  device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  Viraz::IODeviceIStreambuf buf(&device);
  std::istream in(&buf);

  std::string all;
  // Goes six bytes into the second block of 1024, which forces one refill.
  for (int i = 0; i < 1030; ++i) all.push_back(char(in.get()));
  EXPECT_EQ(static_cast<unsigned char>(all[1024]), 0xFF);
  // The four bytes read before the refill can still be put back.
  for (int i = 0; i < 6 + 4; ++i) ASSERT_TRUE(in.unget()) << i;
  // Ten steps back from 1030 reach 1020, the oldest byte kept across the refill; an eleventh has
  // nothing to return to.
  EXPECT_FALSE(in.unget());
  in.clear();
  EXPECT_EQ(in.tellg(), std::streampos(1020));
  EXPECT_EQ(in.get(), static_cast<unsigned char>(data[1020]));

  // Seeking delivers the bytes at the new place, and tellg names the next byte delivered.
  in.seekg(100);
  EXPECT_EQ(in.tellg(), std::streampos(100));
  EXPECT_EQ(in.get(), static_cast<unsigned char>(data[100]));
  in.seekg(-10, std::ios::cur);
  // The read at 100 left the position at 101, and 101 - 10 is 91. The device itself is further on
  // because it was read in blocks, so a relative seek has to allow for the bytes still waiting in
  // the buffer.
  EXPECT_EQ(in.tellg(), std::streampos(91));
  EXPECT_EQ(in.get(), static_cast<unsigned char>(data[91]));
  in.seekg(-1, std::ios::end);
  EXPECT_EQ(in.get(), static_cast<unsigned char>(data[2499]));
  EXPECT_EQ(in.get(), std::char_traits<char>::eof());

  device.reads.clear();
  // The failed get() left the fail bit set, and seekg() does nothing while it is set.
  in.clear();
  in.seekg(0);
  std::vector<char> whole(2500);
  in.read(whole.data(), 2500);
  EXPECT_EQ(QByteArray(whole.data(), 2500), data);
  // 1024 + 1024 + 452 = 2500. A large read still goes block by block, and no extra empty read
  // follows once the count is met.
  EXPECT_EQ(device.reads, (std::vector<qint64>{1024, 1024, 452}));
}

TEST(StreamBuffers, DeviceSourceKeepsItsPutBackBytesAtTheEnd) {
  // 1026 bytes: the second block holds two, fewer than the four bytes of put-back room, and a
  // third read finds the end of the device.
  QByteArray data(1026, 'a');
  for (int i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  QBuffer device(&data);
  device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  Viraz::IODeviceIStreambuf buf(&device);
  std::istream in(&buf);

  std::vector<char> whole(1026);
  in.read(whole.data(), 1026);
  ASSERT_EQ(QByteArray(whole.data(), 1026), data);
  // peek() triggers the third read, which finds nothing. That attempt must not destroy the bytes
  // kept for putting back.
  EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
  in.clear();
  // The last four bytes read can still be put back, and they come back as they were read.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(in.unget()) << i;
  // These four bytes span two blocks: 1022 and 1023 came with the first, 1024 and 1025 with the
  // second.
  for (int i = 1022; i < 1026; ++i)
    EXPECT_EQ(in.get(), static_cast<unsigned char>(data[i])) << i;
  EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}

namespace {

// A pipe-like device: bytes written come out in order when read, and there is no position to
// report or seek to.
class PipeDevice : public QIODevice {
public:
  // The queue itself: writes append at the back and reads remove from the front, and a test may
  // fill or inspect it directly.
  QByteArray bytes;
  bool isSequential() const override { return true; }
  // The base class adds what QIODevice may hold in its own read buffer.
  qint64 bytesAvailable() const override { return bytes.size() + QIODevice::bytesAvailable(); }

protected:
  qint64 readData(char* data, qint64 maxSize) override {
    // With an empty queue this is 0, so the read reports no data rather than an error.
    const qint64 n = std::min<qint64>(maxSize, bytes.size());
    std::memcpy(data, bytes.constData(), size_t(n));
    bytes.remove(0, n);
    return n;
  }
  qint64 writeData(const char* data, qint64 size) override {
    bytes.append(data, size);
    return size;
  }
};

}  // namespace

TEST(StreamBuffers, SequentialDevicesHaveNoPosition) {
  PipeDevice input;
  input.bytes = QByteArray(2000, 'x');
  input.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  Viraz::IODeviceIStreambuf ibuf(&input);
  std::istream in(&ibuf);
  char three[3];
  ASSERT_TRUE(in.read(three, 3));
  // The three bytes read are known to the stream, but the device cannot name a position, so the
  // answer is -1 and not 3.
  EXPECT_EQ(in.tellg(), std::streampos(-1));
  in.clear();
  // Reading goes on undisturbed by the question.
  std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 2000 - 3 = 1997: asking for the position neither dropped nor repeated bytes already buffered.
  EXPECT_EQ(rest, std::string(1997, 'x'));

  PipeDevice output;
  output.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  Viraz::IODeviceOStreambuf obuf(&output);
  std::ostream out(&obuf);
  out << "hello";
  EXPECT_EQ(out.tellp(), std::streampos(-1));
  out.clear();
  out << "!";
  // The failed position query between the two writes must not lose or reorder output.
  EXPECT_EQ(output.bytes, QByteArray("hello!"));
}
