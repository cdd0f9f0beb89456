#include "ArchiveTestSupport.h"

#include "IsolatedRead.h"
#include "gzstream.h"
#include "support/MutationSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <istream>
#include <ostream>
#include <string>
#include <thread>

using namespace ArchiveTest;

namespace {

// Stream classes over the gzip base, as users of the base library build them.
class igzstream : public Viraz::gzstreambase, public std::istream {
public:
  explicit igzstream(const char* name)
      : Viraz::gzstreambase(name, std::ios::in, 0), std::istream(rdbuf()) {
    if (!rdbuf()->is_open()) setstate(std::ios::badbit);
  }
  Viraz::gzstreambuf* rdbuf() { return gzstreambase::rdbuf(); }
};

class ogzstream : public Viraz::gzstreambase, public std::ostream {
public:
  ogzstream(const char* name, int level)
      : Viraz::gzstreambase(name, std::ios::out, level), std::ostream(rdbuf()) {
    if (!rdbuf()->is_open()) setstate(std::ios::badbit);
  }
  Viraz::gzstreambuf* rdbuf() { return gzstreambase::rdbuf(); }
};

// Exposes the put area so that a test can see what is pending.
class ProbeBuf : public Viraz::gzstreambuf {
public:
  std::ptrdiff_t pending() const { return pptr() - pbase(); }
};

std::string slurp(igzstream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Our files are read by the gzip program and by Python, and theirs by us.
TEST(GzStream, InteroperatesWithGzipAndPython) {
  KV_SKIP_WITHOUT(kGzip, kPython);
  const QString dir = freshDir(QStringLiteral("GzStreamInterop"));
  const QByteArray random = randomBytes(200000, 11);
  const std::string payload = std::string(random.constData(), random.size()) +
                              std::string(100000, 'x') + "end\n";
  writeFile(dir + QStringLiteral("/plain"), QByteArray(payload.data(), qsizetype(payload.size())));

  for (int level : {1, 9}) {
    const QString gz = dir + QStringLiteral("/ours%1.gz").arg(level);
    {
      ogzstream out(QFile::encodeName(gz).constData(), level);
      ASSERT_TRUE(out.good());
      out.write(payload.data(), std::streamsize(payload.size()));
      out << std::flush;
      EXPECT_TRUE(out.good());
    }
    EXPECT_EQ(runProgram({QStringLiteral("/bin/gzip"), QStringLiteral("-t"), gz}), 0);
    QByteArray unpacked;
    EXPECT_EQ(runProgram({QStringLiteral("/bin/gzip"), QStringLiteral("-dc"), gz}, QString(), &unpacked), 0);
    EXPECT_TRUE(unpacked == readFile(dir + QStringLiteral("/plain")));
    EXPECT_EQ(runProgram({kPython, QStringLiteral("-c"),
                          QStringLiteral("import gzip,sys; sys.exit(gzip.open(sys.argv[1]).read() "
                                         "!= open(sys.argv[2],'rb').read())"),
                          gz, dir + QStringLiteral("/plain")}),
              0);
    igzstream in(QFile::encodeName(gz).constData());
    EXPECT_EQ(slurp(in), payload);
  }

  QByteArray theirs;
  ASSERT_EQ(runProgram({QStringLiteral("/bin/gzip"), QStringLiteral("-c"), dir + QStringLiteral("/plain")},
                       QString(), &theirs),
            0);
  writeFile(dir + QStringLiteral("/theirs.gz"), theirs);
  ASSERT_EQ(runProgram({kPython, QStringLiteral("-c"),
                        QStringLiteral("import gzip,sys; gzip.open(sys.argv[2],'wb',3)"
                                       ".write(open(sys.argv[1],'rb').read())"),
                        dir + QStringLiteral("/plain"), dir + QStringLiteral("/python.gz")}),
            0);
  for (const char* name : {"/theirs.gz", "/python.gz"}) {
    igzstream in(QFile::encodeName(dir + QLatin1String(name)).constData());
    EXPECT_EQ(slurp(in), payload) << name;
  }
}

TEST(GzStream, OpenModesAndClose) {
  const QString dir = freshDir(QStringLiteral("GzStreamModes"));
  const QByteArray first = QFile::encodeName(dir + QStringLiteral("/a.gz"));
  const QByteArray second = QFile::encodeName(dir + QStringLiteral("/b.gz"));

  Viraz::gzstreambuf buf;
  EXPECT_EQ(buf.close(), nullptr);  // not open
  ASSERT_EQ(buf.open(first.constData(), std::ios::out, 6), &buf);
  EXPECT_EQ(buf.open(second.constData(), std::ios::out, 6), nullptr);
  EXPECT_TRUE(buf.is_open());
  EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(second)));
  buf.sputn("hello", 5);
  EXPECT_EQ(buf.close(), &buf);
  EXPECT_EQ(buf.close(), nullptr);

  const int bad[] = {std::ios::in | std::ios::out, std::ios::out | std::ios::app,
                     std::ios::in | std::ios::ate, std::ios::binary, 0};
  for (int mode : bad) {
    Viraz::gzstreambase base(second.constData(), mode, 6);
    EXPECT_TRUE(base.bad()) << mode;
    EXPECT_FALSE(base.rdbuf()->is_open()) << mode;
  }
  Viraz::gzstreambase missing(QFile::encodeName(dir + QStringLiteral("/no/such.gz")).constData(),
                              std::ios::in, 0);
  EXPECT_TRUE(missing.bad());

  // Levels outside 0..9 still give a readable file.
  for (int level : {-1, 42}) {
    {
      ogzstream out(second.constData(), level);
      out << "level " << level;
    }
    igzstream in(second.constData());
    EXPECT_EQ(slurp(in), "level " + std::to_string(level));
  }
  igzstream in(first.constData());
  EXPECT_EQ(slurp(in), "hello");
}

// Only a regular file is opened for reading: a named pipe (or a link to one) is refused at once
// instead of waiting for a program to write into it, and a folder is refused rather than read
// as damaged data.
TEST(GzStream, ReadingRefusesWhatIsNoRegularFile) {
  const QString dir = freshDir(QStringLiteral("GzStreamPipe"));
  const QByteArray fifo = QFile::encodeName(dir + QStringLiteral("/pipe.gz"));
  const QByteArray link = QFile::encodeName(dir + QStringLiteral("/link.gz"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  ASSERT_EQ(::symlink(fifo.constData(), link.constData()), 0);
  for (const QByteArray& path : {fifo, link, QFile::encodeName(dir)}) {
    Viraz::gzstreambuf buf;
    std::atomic<bool> done{false};
    Viraz::gzstreambuf* opened = &buf;
    std::thread opener([&] {
      opened = buf.open(path.constData(), std::ios::in, 0);
      done = true;
    });
    // Should the open wait for a writer, one comes, so that the test ends either way. A
    // writer's open without waiting succeeds only while a reader holds the pipe open.
    int writers = 0;
    while (!done) {
      const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ++writers;
        ::close(fd);
      }
      ::usleep(1000);
    }
    opener.join();
    EXPECT_EQ(writers, 0) << path.constData() << ": the reader held the pipe open";
    EXPECT_EQ(opened, nullptr) << path.constData();
    EXPECT_FALSE(buf.is_open()) << path.constData();
  }
}

TEST(GzStream, PutbackAcrossRefills) {
  const QString dir = freshDir(QStringLiteral("GzStreamPutback"));
  std::string text;
  for (int i = 0; i < 1000; ++i) text.push_back(char('A' + i % 26));
  const QByteArray name = QFile::encodeName(dir + QStringLiteral("/p.gz"));
  {
    ogzstream out(name.constData(), 6);
    out << text;
  }
  igzstream in(name.constData());
  char ten[10];
  in.read(ten, 10);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(in.unget()) << i;
  EXPECT_EQ(in.get(), text[6]);

  // Read into the second block of 299: exactly the four characters before the refill stay
  // available for putback, besides those of the new block.
  std::string got(299, '\0');
  in.read(got.data(), std::streamsize(got.size()));  // now at 306, 7 into the second block
  for (int i = 0; i < 7 + 4; ++i) ASSERT_TRUE(in.unget()) << i;
  EXPECT_FALSE(in.unget());
  in.clear();
  EXPECT_EQ(in.get(), text[295]);
  EXPECT_EQ(in.get(), text[296]);
}

// At the end of the file the characters kept for putback stay as they were read: with 301
// characters the second block holds two, fewer than the putback room, and the read that finds
// the end must not shift the room over them.
TEST(GzStream, PutbackAtTheEndAfterAShortBlock) {
  const QString dir = freshDir(QStringLiteral("GzStreamPutbackEnd"));
  std::string text;
  for (int i = 0; i < 301; ++i) text.push_back(char('A' + i % 26));
  const QByteArray name = QFile::encodeName(dir + QStringLiteral("/e.gz"));
  {
    ogzstream out(name.constData(), 6);
    out << text;
  }
  igzstream in(name.constData());
  std::string got(text.size(), '\0');
  in.read(got.data(), std::streamsize(got.size()));
  ASSERT_EQ(got, text);
  EXPECT_EQ(in.peek(), std::char_traits<char>::eof());
  in.clear();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(in.unget()) << i;
  std::string again(4, '\0');
  in.read(again.data(), 4);
  EXPECT_EQ(again, text.substr(297));
  EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}

// A buffer open for reading takes no output: a write through a stream over it fails, and the
// bytes read before and after it (put-back room included) stay those of the file.
TEST(GzStream, ReadingBufferRefusesWrites) {
  const QString dir = freshDir(QStringLiteral("GzStreamReadOnly"));
  std::string text;
  for (int i = 0; i < 1000; ++i) text.push_back(char('a' + i % 26));
  const QByteArray name = QFile::encodeName(dir + QStringLiteral("/r.gz"));
  {
    ogzstream out(name.constData(), 6);
    out << text;
  }
  Viraz::gzstreambuf buf;
  ASSERT_TRUE(buf.open(name.constData(), std::ios::in, 0));
  std::iostream both(&buf);
  char ten[10];
  ASSERT_TRUE(both.read(ten, 10));
  both << "01234567890123456789";
  EXPECT_TRUE(both.bad());
  both.clear();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(both.unget()) << i;
  std::string rest(std::istreambuf_iterator<char>(both), std::istreambuf_iterator<char>{});
  EXPECT_EQ(rest, text.substr(6));
}

// A buffer that is not open takes no output either: a write before opening or after closing
// fails instead of being taken and lost, and the closed file holds what was written while open.
TEST(GzStream, ClosedBufferRefusesWrites) {
  KV_SKIP_WITHOUT(kGzip);
  const QString dir = freshDir(QStringLiteral("GzStreamClosed"));
  const QByteArray name = QFile::encodeName(dir + QStringLiteral("/c.gz"));
  Viraz::gzstreambuf buf;
  std::ostream out(&buf);
  out << "before";
  EXPECT_TRUE(out.bad()) << "never opened";
  out.clear();
  ASSERT_TRUE(buf.open(name.constData(), std::ios::out, 6));
  out << "while open";
  ASSERT_TRUE(buf.close());
  EXPECT_TRUE(out.good());
  out << "after";
  EXPECT_TRUE(out.bad()) << "closed";
  QByteArray unpacked;
  ASSERT_EQ(runProgram({QStringLiteral("/bin/gzip"), QStringLiteral("-dc"), QFile::decodeName(name)},
                       QString(), &unpacked),
            0);
  EXPECT_EQ(unpacked, QByteArray("while open"));
}

TEST(GzStream, WritesGoOutInFullBuffers) {
  const QString dir = freshDir(QStringLiteral("GzStreamBuffer"));
  ProbeBuf buf;
  ASSERT_TRUE(buf.open(QFile::encodeName(dir + QStringLiteral("/w.gz")).constData(), std::ios::out, 1));
  for (int i = 0; i < Viraz::gzstreambuf::bufferSize - 1; ++i) buf.sputc('a');
  EXPECT_EQ(buf.pending(), Viraz::gzstreambuf::bufferSize - 1);  // nothing handed to zlib yet
  buf.sputc('b');
  EXPECT_EQ(buf.pending(), 0);  // 303 bytes in one write
  EXPECT_EQ(buf.close(), &buf);
}

// A write that zlib cannot complete leaves the stream failed; writing on neither runs past the
// buffer nor pretends success.
TEST(GzStream, FailedWritesStayInsideTheBuffer) {
  ProbeBuf buf;
  ASSERT_TRUE(buf.open("/dev/full", std::ios::out, 0));
  const QByteArray random = randomBytes(1 << 20, 5);
  std::ostream out(&buf);
  out.write(random.constData(), random.size());
  EXPECT_TRUE(out.bad());
  int refused = 0;
  for (int i = 0; i < 5000; ++i) {
    if (buf.sputc('x') == std::char_traits<char>::eof()) ++refused;
    ASSERT_LE(buf.pending(), Viraz::gzstreambuf::bufferSize) << i;
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(buf.close(), nullptr);  // the pending data never reached the file
}

// Output that never reached the file makes the close fail, even when the disk takes what zlib
// still held by then (a disk that was full for a while): the file the close leaves is a whole
// gzip stream that lacks that output. Run in a child process whose files may grow to 64 KiB,
// a limit lifted again before the close.
TEST(GzStream, CloseFailsWhenPendingOutputNeverReachedTheFile) {
  const QString dir = freshDir(QStringLiteral("GzStreamLostOutput"));
  const QByteArray file = QFile::encodeName(dir + QStringLiteral("/lost.gz"));
  const QByteArray random = randomBytes(1 << 20, 9);
  const Viraz::IsolatedOutcome outcome = Viraz::runIsolated(
      [&](std::string& out) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit original{};
        if (::getrlimit(RLIMIT_FSIZE, &original) != 0) return false;
        const rlimit small{65536, original.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
        Viraz::gzstreambuf buf;
        if (!buf.open(file.constData(), std::ios::out, 0)) return false;
        std::ostream stream(&buf);
        stream.write(random.constData(), random.size());
        out = stream.bad() ? "refused, " : "taken, ";
        if (::setrlimit(RLIMIT_FSIZE, &original) != 0) return false;
        out += buf.close() ? "closed" : "close failed";
        return true;
      },
      Viraz::IsolatedLimits());
  ASSERT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.data, "refused, close failed");
}

// Files the gzip program writes, read back whole or refused as damaged: several members one
// after the other are one stream, an empty file and an empty member read as nothing, and a file
// cut anywhere after the two bytes that mark it as gzip (in the header, the compressed data or
// the trailer) or with a wrong checksum says it was damaged, which is what the readers built on
// this buffer test; what it delivers is a beginning of the data.
TEST(GzStream, CutAndConcatenatedFilesOfTheGzipProgram) {
  KV_SKIP_WITHOUT(kGzip);
  const QString dir = freshDir(QStringLiteral("GzStreamCut"));
  const QByteArray payload = randomBytes(60000, 21) + QByteArray(40000, 'z');
  writeFile(dir + QStringLiteral("/plain"), payload);
  QByteArray member;
  ASSERT_EQ(runProgram({QStringLiteral("/bin/gzip"), QStringLiteral("-c"), dir + QStringLiteral("/plain")},
                       QString(), &member),
            0);
  QByteArray emptyMember;
  ASSERT_EQ(runProgram({QStringLiteral("/bin/gzip"), QStringLiteral("-c"), QStringLiteral("/dev/null")},
                       QString(), &emptyMember),
            0);
  QByteArray badChecksum = member;
  badChecksum[badChecksum.size() - 8] = char(badChecksum[badChecksum.size() - 8] ^ 0x5A);

  const QString file = dir + QStringLiteral("/case.gz");
  auto read = [&](const QByteArray& bytes, bool& damaged) {
    writeFile(file, bytes);
    igzstream in(QFile::encodeName(file).constData());
    EXPECT_TRUE(in.rdbuf()->is_open());
    const std::string text = slurp(in);
    damaged = in.rdbuf()->read_damaged();
    return text;
  };
  const std::string whole(payload.constData(), std::size_t(payload.size()));
  const struct {
    const char* what;
    QByteArray bytes;
    std::string text;
  } sound[] = {
      {"one member", member, whole},
      {"three members", member + emptyMember + member, whole + whole},
      {"an empty member", emptyMember, ""},
      {"an empty file", QByteArray(), ""},
  };
  for (const auto& c : sound) {
    bool damaged = true;
    EXPECT_EQ(read(c.bytes, damaged), c.text) << c.what;
    EXPECT_FALSE(damaged) << c.what;
  }

  const qsizetype size = member.size();
  for (const qsizetype cut : {qsizetype(2), qsizetype(9), qsizetype(10), qsizetype(500), size / 2,
                              size - 8, size - 4, size - 1}) {
    bool damaged = false;
    const std::string text = read(member.left(cut), damaged);
    EXPECT_TRUE(damaged) << "cut at " << cut << " of " << size;
    EXPECT_LE(text.size(), whole.size()) << "cut at " << cut;  // all of it when only the trailer is cut
    EXPECT_EQ(text, whole.substr(0, text.size())) << "cut at " << cut;
  }
  bool damaged = false;
  read(member + member.left(size / 2), damaged);
  EXPECT_TRUE(damaged) << "second member cut";
  read(badChecksum, damaged);
  EXPECT_TRUE(damaged) << "checksum";
  // The gzip program agrees on which of these are damaged.
  writeFile(file, badChecksum);
  EXPECT_NE(runProgram({QStringLiteral("/bin/gzip"), QStringLiteral("-t"), file}), 0);
  writeFile(file, member + emptyMember + member);
  EXPECT_EQ(runProgram({QStringLiteral("/bin/gzip"), QStringLiteral("-t"), file}), 0);
}

// Damaged copies of a small gzip file of ours, each read whole in a child process under a time
// and memory limit: read, or found damaged, never a crash, a hang or an allocation sized from the
// file. (A copy whose header no longer reads as gzip is read as the plain bytes it holds.)
TEST(GzStream, DamagedCopiesAreReadOrFoundDamaged) {
  const QString dir = freshDir(QStringLiteral("GzStreamMutants"));
  const std::string valid = (dir + QStringLiteral("/valid.gz")).toStdString();
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of a small mesh file, 1.25 -3.5e-7\n";
  {
    ogzstream out(valid.c_str(), 6);
    ASSERT_TRUE(out.good());
    out << text << std::flush;
  }
  std::ifstream in(valid, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  auto read = [](const std::string& f) -> std::string {
    igzstream gz(f.c_str());
    if (!gz.rdbuf()->is_open()) return "refused";
    slurp(gz);
    return gz.rdbuf()->read_damaged() ? "refused" : "read";
  };
  ASSERT_EQ(read(valid), "read");
  const MutationTest::Summary s =
      MutationTest::runMutants(bytes, (dir + QStringLiteral("/m.gz")).toStdString(), 41000, 300, read);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

// The hostile samples that stopped other readers (none of them is gzip), each read through the
// gzip stream in a child process with the limits of its size: read whole as the plain bytes it
// holds, in bounded time and memory.
TEST(GzStream, HostileSamplesReadAsTheirOwnBytes) {
  std::size_t tried = 0;
  for (const auto& entry : std::filesystem::directory_iterator(KORVAN_HOSTILE_SAMPLES)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream plain(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(plain), std::istreambuf_iterator<char>()};
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          igzstream gz(entry.path().c_str());
          const std::string all = slurp(gz);
          out = !gz.rdbuf()->is_open() ? "not opened"
                : gz.rdbuf()->read_damaged() ? "damaged"
                : all == bytes ? "its bytes"
                               : "other bytes";
          return true;
        },
        Viraz::IsolatedLimits::forFile(std::filesystem::file_size(entry.path())));
    ASSERT_TRUE(o.ok()) << o.describe();
    EXPECT_EQ(o.data, "its bytes");
    ++tried;
  }
  EXPECT_GT(tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
}
