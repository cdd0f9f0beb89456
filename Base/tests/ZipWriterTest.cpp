#include "ArchiveTestSupport.h"
#include "OtherGroup.h"

#include "ZipReader.h"
#include "ZipWriter.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <sys/stat.h>

using namespace ArchiveTest;
using Viraz::ZipWriter;

namespace {

std::uint32_t le16(const QByteArray& b, qsizetype at) {
  return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8);
}
std::uint32_t le32(const QByteArray& b, qsizetype at) { return le16(b, at) | (le16(b, at + 2) << 16); }

const QDateTime kStamp(QDate(2024, 3, 5), QTime(14, 7, 9));

// Checks an archive with Python's zipfile: the test passes, names carry the UTF-8 flag,
// folders have the directory type and files the regular-file type; then extracts it.
const char* kPythonCheck = R"PY(
import stat, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    assert bad is None, bad
    for i in z.infolist():
        mode = i.external_attr >> 16
        assert i.flag_bits & 0x800, i.filename
        if i.is_dir():
            assert stat.S_ISDIR(mode), (i.filename, oct(mode))
        else:
            assert stat.S_ISREG(mode), (i.filename, oct(mode))
    z.extractall(sys.argv[2])
)PY";

}  // namespace

// A project tree packed the way the pack job does it is read back byte for byte by unzip and by
// Python's zipfile.
TEST(ZipWriterInterop, UnzipAndPythonReadOurArchive) {
  KV_SKIP_WITHOUT(kUnzip, kPython);
  const QString dir = freshDir(QStringLiteral("ZipWriterInterop"));
  const QString src = dir + QStringLiteral("/src");
  makeSampleTree(src);
  const QString archive = dir + QStringLiteral("/out.kvpz");

  ZipWriter writer;
  ASSERT_TRUE(writer.open(archive)) << writer.errorText.toStdString();
  ASSERT_TRUE(writer.addFile(QStringLiteral("project.kvdb"), src + QStringLiteral("/project.kvdb"),
                             kStamp, 6));
  const QDir base(src);
  QDirIterator it(src, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  int level = 0;
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = base.relativeFilePath(path);
    if (rel == QLatin1String("project.kvdb")) continue;
    if (QFileInfo(path).isDir())
      ASSERT_TRUE(writer.addDirectory(rel, kStamp)) << writer.errorText.toStdString();
    else  // alternate stored and deflated members
      ASSERT_TRUE(writer.addFile(rel, path, QDateTime(), (level++ % 2) * 9))
          << writer.errorText.toStdString();
  }
  ASSERT_TRUE(writer.addData(QStringLiteral("kvpz_note.txt"), "packed by a test\n", kStamp, 5));
  ASSERT_TRUE(writer.finish()) << writer.errorText.toStdString();
  EXPECT_TRUE(writer.errorText.isEmpty());
  EXPECT_FALSE(writer.entries.empty());
  // Nothing but the archive is left beside it.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.kvpz")});

  auto expected = treeContents(src);
  expected.insert(QStringLiteral("kvpz_note.txt"), "packed by a test\n");

  EXPECT_EQ(runProgram({QStringLiteral("/usr/bin/unzip"), QStringLiteral("-tqq"), archive}), 0);
  const QString unzipped = dir + QStringLiteral("/unzip");
  ASSERT_EQ(runProgram({QStringLiteral("/usr/bin/unzip"), QStringLiteral("-qq"), archive, QStringLiteral("-d"), unzipped}),
            0);
  EXPECT_EQ(treeContents(unzipped), expected);

  const QString pyOut = dir + QStringLiteral("/python");
  ASSERT_EQ(runPython(dir, QStringLiteral("check.py"), kPythonCheck,
                      {archive, pyOut}),
            0);
  EXPECT_EQ(treeContents(pyOut), expected);

  // Our own reader agrees too.
  Viraz::ZipReader reader;
  ASSERT_TRUE(reader.open(archive)) << reader.errorText.toStdString();
  EXPECT_EQ(reader.projectMember(), QStringLiteral("project.kvdb"));
  const QString ours = dir + QStringLiteral("/ours");
  ASSERT_TRUE(reader.extractAll(ours)) << reader.errorText.toStdString();
  EXPECT_EQ(treeContents(ours), expected);
}

// Stamps at the edges of what a ZIP member's DOS time holds (before 1980, past 2107, an odd
// second, a time zone not the machine's) are read by Python's zipfile as the writer gives them,
// and an archive of them unpacks with our own reader, its files taking those times.
TEST(ZipWriterInterop, StampsAtTheEdgesOfTheDosRangeReadBack) {
  KV_SKIP_WITHOUT(kPython);
  const QString dir = freshDir(QStringLiteral("ZipWriterStamps"));
  const QString archive = dir + QStringLiteral("/stamps.zip");
  const struct {
    const char* name;
    QDateTime stamp;
    const char* read;  // zipfile's date_time
    QDateTime unpacked;
  } cases[] = {
      {"before-1980", QDateTime(QDate(1975, 6, 1), QTime(10, 20, 30)), "1980 1 1 10 20 30",
       QDateTime(QDate(1980, 1, 1), QTime(10, 20, 30))},
      {"odd-second", kStamp, "2024 3 5 14 7 8", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 8))},
      {"past-2107", QDateTime(QDate(2200, 1, 1), QTime(0, 0)), "2107 12 31 23 59 58",
       QDateTime(QDate(2107, 12, 31), QTime(23, 59, 58))},
      {"another-zone", QDateTime(QDate(2024, 7, 1), QTime(3, 0, 4), QTimeZone(-3600 * 9)), "2024 7 1 3 0 4",
       QDateTime(QDate(2024, 7, 1), QTime(3, 0, 4))},
  };
  ZipWriter writer;
  ASSERT_TRUE(writer.open(archive)) << writer.errorText.toStdString();
  for (const auto& c : cases)
    ASSERT_TRUE(writer.addData(QString::fromLatin1(c.name), c.name, c.stamp, 6)) << writer.errorText.toStdString();
  ASSERT_TRUE(writer.finish()) << writer.errorText.toStdString();

  const QString listed = dir + QStringLiteral("/listed.txt");
  ASSERT_EQ(runPython(dir, QStringLiteral("stamps.py"),
                      "import sys, zipfile\n"
                      "with zipfile.ZipFile(sys.argv[1]) as z, open(sys.argv[2], 'w') as out:\n"
                      "    for i in z.infolist():\n"
                      "        out.write(i.filename + ' ' + ' '.join(str(v) for v in i.date_time) + '\\n')\n",
                      {archive, listed}),
            0);
  QFile list(listed);
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  const QStringList rows = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  Viraz::ZipReader reader;
  ASSERT_TRUE(reader.open(archive)) << reader.errorText.toStdString();
  const QString out = dir + QStringLiteral("/out");
  ASSERT_TRUE(reader.extractAll(out)) << reader.errorText.toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString row = QString::fromLatin1(c.name) + QLatin1Char(' ') + QLatin1String(c.read);
    EXPECT_TRUE(rows.contains(row)) << rows.join(QLatin1Char('|')).toStdString();
    const QFileInfo file(out + QLatin1Char('/') + QLatin1String(c.name));
    EXPECT_EQ(file.lastModified().toSecsSinceEpoch(), c.unpacked.toSecsSinceEpoch());
  }
}

TEST(ZipWriter, NormalisesMemberNames) {
  struct Case {
    const char* given;
    bool folder;
    const char* stored;  // null: refused
  } cases[] = {
      {"proj\\a.dat", false, "proj/a.dat"}, {"//x", false, "x"},       {"dir", true, "dir/"},
      {"dir/", true, "dir/"},               {"f/", false, "f"},        {"f//", false, "f"},        {"a/./b", false, "a/./b"},
      {"a/../b", false, nullptr},           {"/", false, nullptr},     {"..", true, nullptr},
      {"", false, nullptr},                 {"x\\..\\y", false, nullptr},
  };
  const QString dir = freshDir(QStringLiteral("ZipWriterNames"));
  for (const Case& c : cases) {
    ZipWriter writer;
    ASSERT_TRUE(writer.open(dir + QStringLiteral("/n.zip")));
    const QString name = QString::fromUtf8(c.given);
    const bool ok = c.folder ? writer.addDirectory(name, kStamp)
                             : writer.addData(name, "data", kStamp, 0);
    if (!c.stored) {
      EXPECT_FALSE(ok) << c.given;
      EXPECT_EQ(writer.errorText, QStringLiteral("Invalid name inside the archive: ") + name);
      EXPECT_TRUE(writer.entries.empty());
      continue;
    }
    ASSERT_TRUE(ok) << c.given << ": " << writer.errorText.toStdString();
    ASSERT_EQ(writer.entries.size(), 1u);
    EXPECT_EQ(writer.entries[0].name, QByteArray(c.stored)) << c.given;
    EXPECT_EQ(writer.entries[0].isDirectory, c.folder);
  }
  // A name must fit the 16-bit length field.
  ZipWriter writer;
  ASSERT_TRUE(writer.open(dir + QStringLiteral("/n.zip")));
  const QString longName(70000, QLatin1Char('n'));
  EXPECT_FALSE(writer.addData(longName, "data", kStamp, 0));
  EXPECT_EQ(writer.errorText, QStringLiteral("Invalid name inside the archive: ") + longName);
  EXPECT_TRUE(writer.addData(QString(65535, QLatin1Char('n')), "data", kStamp, 0));
}

// Every name the writer takes, the reader takes too: a name that the reader refuses (a ':'
// anywhere, or nothing left once its '.' parts are dropped) would make the whole archive
// unreadable, every member lost with it, so the writer refuses it when it is added.
TEST(ZipWriter, NamesTheReaderRefusesAreNotWritten) {
  const QString dir = freshDir(QStringLiteral("ZipWriterReaderNames"));
  const struct {
    const char* given;
    bool folder;
  } refused[] = {{"run:1.log", false}, {"C:x", false}, {"sub/a:b", false}, {"t:/", true},
                 {".", false},         {"./", true},   {"./.", false},     {"a\\:b", false}};
  for (const auto& c : refused) {
    const QString name = QString::fromUtf8(c.given);
    EXPECT_TRUE(Viraz::ZipReader::safePathParts(name.toUtf8()).isEmpty()) << c.given;
    ZipWriter writer;
    ASSERT_TRUE(writer.open(dir + QStringLiteral("/r.zip")));
    ASSERT_TRUE(writer.addData(QStringLiteral("keep.txt"), "kept", kStamp, 0));
    const bool ok = c.folder ? writer.addDirectory(name, kStamp)
                             : writer.addData(name, "data", kStamp, 6);
    EXPECT_FALSE(ok) << c.given;
    EXPECT_EQ(writer.errorText, QStringLiteral("Invalid name inside the archive: ") + name)
        << c.given;
    EXPECT_EQ(writer.entries.size(), 1u) << c.given;
  }

  // Names that are accepted read back: the archive opens and every member unpacks.
  ZipWriter writer;
  const QString archive = dir + QStringLiteral("/ok.zip");
  ASSERT_TRUE(writer.open(archive));
  for (const char* name : {"a/./b.txt", "./c.txt", "d/.", "e f.txt"})
    ASSERT_TRUE(writer.addData(QString::fromUtf8(name), name, kStamp, 6))
        << name << ": " << writer.errorText.toStdString();
  ASSERT_TRUE(writer.finish()) << writer.errorText.toStdString();
  Viraz::ZipReader reader;
  ASSERT_TRUE(reader.open(archive)) << reader.errorText.toStdString();
  EXPECT_EQ(reader.entries.size(), 4u);
  ASSERT_TRUE(reader.extractAll(dir + QStringLiteral("/out"))) << reader.errorText.toStdString();
}

// Members that would unpack onto each other are refused when they are added: two members for
// one file make the reader refuse the whole archive, and a file where a folder goes (or the
// other way round) makes every unpacking of it fail. Members beside each other, and a folder
// listed twice, are taken, and the archive opens and unpacks whole.
TEST(ZipWriter, MembersThatUnpackOntoEachOtherAreNotWritten) {
  const QString dir = freshDir(QStringLiteral("ZipWriterClashes"));
  const struct {
    const char* first;
    bool firstFolder;
    const char* second;
    bool secondFolder;
    bool taken;
  } cases[] = {
      {"kvpz_note.txt", false, "kvpz_note.txt", false, false},
      {"kvpz_note.txt", false, "./kvpz_note.txt", false, false},
      {"a/b.txt", false, "a//b.txt", false, false},
      {"a/b.txt", false, "a\\b.txt", false, false},
      {"a", false, "a/b.txt", false, false},
      {"a/b.txt", false, "a", false, false},
      {"a", true, "a", false, false},
      {"a", false, "a", true, false},
      {"a/b", false, "a/b/c", true, false},
      {"a", true, "a", true, true},
      {"a/b.txt", false, "a", true, true},
      {"a/b.txt", false, "a/c.txt", false, true},
      {"a.txt", false, "A.txt", false, true},
      {"ab", false, "a", false, true},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.first) + " then " + c.second;
    const QString archive = dir + QStringLiteral("/c.zip");
    ZipWriter writer;
    ASSERT_TRUE(writer.open(archive));
    const auto add = [&](const char* name, bool folder) {
      return folder ? writer.addDirectory(QString::fromUtf8(name), kStamp)
                    : writer.addData(QString::fromUtf8(name), name, kStamp, 6);
    };
    ASSERT_TRUE(add(c.first, c.firstFolder)) << what;
    EXPECT_EQ(add(c.second, c.secondFolder), c.taken) << what;
    if (!c.taken) {
      EXPECT_EQ(writer.errorText, QStringLiteral("The member %1 would unpack onto another member of "
                                                 "the archive")
                                      .arg(QString::fromUtf8(c.second)))
          << what;
      EXPECT_EQ(writer.entries.size(), 1u) << what;
      continue;
    }
    ASSERT_TRUE(writer.finish()) << what << ": " << writer.errorText.toStdString();
    Viraz::ZipReader reader;
    ASSERT_TRUE(reader.open(archive)) << what << ": " << reader.errorText.toStdString();
    const QString out = dir + QStringLiteral("/out");
    QDir(out).removeRecursively();
    EXPECT_TRUE(reader.extractAll(out)) << what << ": " << reader.errorText.toStdString();
  }
}

TEST(ZipWriter, DosStamps) {
  std::uint32_t t = 0, d = 0;
  ZipWriter::dosStamp(kStamp, t, d);
  EXPECT_EQ(t, 0x70E4u);
  EXPECT_EQ(d, 0x5865u);

  ZipWriter::dosStamp(QDateTime(QDate(1975, 6, 1), QTime(10, 20, 30)), t, d);
  EXPECT_EQ(d, 33u);
  EXPECT_EQ(t, 10u * 2048 + 20 * 32 + 15);

  // The stamp's own time zone decides, not the local one.
  ZipWriter::dosStamp(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone(3600 * 5)), t, d);
  EXPECT_EQ(t, 0x70E4u);

  // Past the DOS range: the last representable day instead of a wrapped year.
  ZipWriter::dosStamp(QDateTime(QDate(2200, 1, 1), QTime(0, 0)), t, d);
  EXPECT_EQ(d, (127u << 9) | (12u << 5) | 31u);

  // An invalid stamp stands for now: today's date, or tomorrow's when midnight falls in between.
  const QDate before = QDate::currentDate();
  ZipWriter::dosStamp(QDateTime(), t, d);
  const QDate after = QDate::currentDate();
  auto dosDay = [](const QDate& day) { return std::uint32_t((day.year() - 1980) * 512 + day.month() * 32 + day.day()); };
  EXPECT_TRUE(d == dosDay(before) || d == dosDay(after)) << d << " on " << before.toString(Qt::ISODate).toStdString();
}

// Local header, central record and end record as written, byte for byte where they matter.
TEST(ZipWriter, RecordLayout) {
  const QString dir = freshDir(QStringLiteral("ZipWriterLayout"));
  const QString archive = dir + QStringLiteral("/l.zip");
  const QString emptyFile = dir + QStringLiteral("/empty");
  writeFile(emptyFile, QByteArray());
  {
    ZipWriter writer;
    ASSERT_TRUE(writer.open(archive));
    ASSERT_TRUE(writer.addFile(QStringLiteral("e"), emptyFile, kStamp, 5));
    ASSERT_TRUE(writer.addDirectory(QStringLiteral("d"), kStamp));
    ASSERT_TRUE(writer.finish());
  }
  const QByteArray z = readFile(archive);
  // Local header of "e": deflated, UTF-8 flag, CRC 0, two data bytes 03 00.
  EXPECT_EQ(le32(z, 0), 0x04034B50u);
  EXPECT_EQ(le16(z, 4), 20u);
  EXPECT_EQ(le16(z, 6), 0x0800u);
  EXPECT_EQ(le16(z, 8), 8u);
  EXPECT_EQ(le16(z, 10), 0x70E4u);
  EXPECT_EQ(le16(z, 12), 0x5865u);
  EXPECT_EQ(le32(z, 14), 0u);
  EXPECT_EQ(le32(z, 18), 2u);
  EXPECT_EQ(le32(z, 22), 0u);
  EXPECT_EQ(z.mid(30, 1), QByteArray("e"));
  EXPECT_EQ(z.mid(31, 2), QByteArray("\x03\x00", 2));
  // Folder "d/" follows at 33; its header is 30 + 2 bytes. Central directory at 65.
  const qsizetype cd = 33 + 32;
  EXPECT_EQ(le32(z, cd), 0x02014B50u);
  EXPECT_EQ(le16(z, cd + 4), 0x032Du);
  EXPECT_EQ(le32(z, cd + 38), 0100644u << 16);          // regular file, rw-r--r--
  const qsizetype cd2 = cd + 46 + 1;
  EXPECT_EQ(z.mid(cd2 + 46, 2), QByteArray("d/"));
  EXPECT_EQ(le32(z, cd2 + 38), (0040775u << 16) | 0x10);  // folder, rwxrwxr-x, DOS folder bit
  EXPECT_EQ(le32(z, cd2 + 42), 33u);
  const qsizetype end = cd2 + 46 + 2;
  ASSERT_EQ(z.size(), end + 22);
  EXPECT_EQ(le32(z, end), 0x06054B50u);
  EXPECT_EQ(le16(z, end + 10), 2u);
  EXPECT_EQ(le32(z, end + 12), std::uint32_t(end - cd));
  EXPECT_EQ(le32(z, end + 16), std::uint32_t(cd));
}

TEST(ZipWriter, CompressionLevels) {
  KV_SKIP_WITHOUT(kUnzip);
  const QString dir = freshDir(QStringLiteral("ZipWriterLevels"));
  const QByteArray data = QByteArray("abcabcabd").repeated(20000);
  std::uint64_t sizeAt9 = 0;
  for (int level : {-3, 0, 1, 9, 12}) {
    ZipWriter writer;
    ASSERT_TRUE(writer.open(dir + QStringLiteral("/lv.zip")));
    ASSERT_TRUE(writer.addData(QStringLiteral("d"), data, kStamp, level));
    ASSERT_TRUE(writer.finish());
    const auto& e = writer.entries.at(0);
    EXPECT_EQ(e.method, level <= 0 ? 0 : 8) << level;
    EXPECT_EQ(e.uncompressedSize, std::uint64_t(data.size()));
    if (level == 9) sizeAt9 = e.compressedSize;
    if (level == 12) {
      EXPECT_EQ(e.compressedSize, sizeAt9);  // clamped to 9
    }
    EXPECT_EQ(writer.compressedTotal, e.compressedSize);
    EXPECT_EQ(runProgram({QStringLiteral("/usr/bin/unzip"), QStringLiteral("-tqq"), dir + QStringLiteral("/lv.zip")}), 0);
  }
}

TEST(ZipWriter, Zip64DecisionForLargeMembers) {
  const std::uint64_t fourGiB = 0x100000000ull;
  struct Case {
    std::uint64_t size;
    bool zip64;
  } cases[] = {{fourGiB - 255 * 1024, true}, {fourGiB - 1024 * 1024, false}, {0, false}};
  for (const Case& c : cases) {
    ZipWriter writer;
    ZipWriter::Entry e;
    ASSERT_TRUE(writer.newEntry(e, QStringLiteral("big.bin"), c.size, kStamp, 8, false));
    EXPECT_EQ(e.zip64, c.zip64) << c.size;
    const QByteArray h = writer.localHeader(e, 0x12345678u, 1000);
    EXPECT_EQ(le16(h, 4), c.zip64 ? 45u : 20u);
    if (c.zip64) {
      EXPECT_EQ(le32(h, 18), 0xFFFFFFFFu);
      EXPECT_EQ(le32(h, 22), 0xFFFFFFFFu);
      EXPECT_EQ(le16(h, 28), 28u);
      ASSERT_EQ(h.size(), 30 + 7 + 28);
      EXPECT_EQ(le16(h, 37), 1u);
      EXPECT_EQ(le16(h, 39), 24u);
      EXPECT_EQ(le32(h, 41), std::uint32_t(c.size));
      EXPECT_EQ(le32(h, 45), std::uint32_t(c.size >> 32));
      EXPECT_EQ(le32(h, 49), 1000u);
    } else {
      EXPECT_EQ(le32(h, 18), 1000u);
      EXPECT_EQ(le32(h, 22), std::uint32_t(c.size));
      EXPECT_EQ(h.size(), 30 + 7);
    }
  }
  // Data that does not compress grows when deflated (stored blocks of up to 32 KiB, five bytes
  // each, and a little more at level 1): measured on 64 MiB at the lowest level and scaled to
  // 4 GiB, a member that much below 4 GiB deflates to about 4 GiB, so it gets ZIP64 fields;
  // without them its packing failed as too large.
  {
    const QString dir = freshDir(QStringLiteral("ZipWriterGrowth"));
    const qsizetype sample = qsizetype(64) << 20;
    ZipWriter growth;
    ASSERT_TRUE(growth.open(dir + QStringLiteral("/growth.zip")));
    ASSERT_TRUE(growth.addData(QStringLiteral("random"), randomBytes(sample, 11), kStamp, 1));
    const std::uint64_t grown = growth.entries.at(0).compressedSize - std::uint64_t(sample);
    EXPECT_TRUE(growth.finish());
    const std::uint64_t nearLimit = fourGiB - grown * (fourGiB / std::uint64_t(sample));
    ZipWriter::Entry e;
    ASSERT_TRUE(growth.newEntry(e, QStringLiteral("big.bin"), nearLimit, kStamp, 8, false));
    EXPECT_TRUE(e.zip64) << nearLimit << " bytes grow by about " << grown * 64;
  }
  // A header placed beyond 4 GiB needs ZIP64 fields whatever the member's size.
  ZipWriter writer;
  writer.writeOffset = fourGiB;
  ZipWriter::Entry e;
  ASSERT_TRUE(writer.newEntry(e, QStringLiteral("late"), 10, kStamp, 0, false));
  EXPECT_TRUE(e.zip64);
}

// 65534 members fit the plain end record; one more needs the ZIP64 end records, which unzip,
// Python and our reader understand.
TEST(ZipWriter, MemberCountBeyondTheClassicLimit) {
  KV_SKIP_WITHOUT(kUnzip, kPython);
  const QString dir = freshDir(QStringLiteral("ZipWriterCount"));
  for (int count : {65534, 65535}) {
    const QString archive = dir + QStringLiteral("/c%1.zip").arg(count);
    {
      ZipWriter writer;
      ASSERT_TRUE(writer.open(archive));
      for (int i = 0; i < count; ++i)
        ASSERT_TRUE(writer.addData(QString::number(i), QByteArray(), kStamp, 0));
      ASSERT_TRUE(writer.finish());
    }
    const QByteArray z = readFile(archive);
    const qsizetype end = z.size() - 22;
    ASSERT_EQ(le32(z, end), 0x06054B50u);
    if (count == 65534) {
      EXPECT_EQ(le16(z, end + 10), 65534u);
      EXPECT_NE(le32(z, end - 20), 0x07064B50u);
    } else {
      EXPECT_EQ(le16(z, end + 8), 0xFFFFu);
      EXPECT_EQ(le16(z, end + 10), 0xFFFFu);
      EXPECT_EQ(le32(z, end + 12), 0xFFFFFFFFu);
      EXPECT_EQ(le32(z, end + 16), 0xFFFFFFFFu);
      EXPECT_EQ(le32(z, end - 20), 0x07064B50u);
      EXPECT_EQ(le32(z, end - 20 - 56), 0x06064B50u);
    }
    EXPECT_EQ(runProgram({QStringLiteral("/usr/bin/unzip"), QStringLiteral("-tqq"), archive}), 0);
    EXPECT_EQ(runProgram({kPython, QStringLiteral("-c"),
                          QStringLiteral("import sys,zipfile; "
                                         "sys.exit(len(zipfile.ZipFile(sys.argv[1]).infolist()) != %1)")
                              .arg(count),
                          archive}),
              0);
    Viraz::ZipReader reader;
    ASSERT_TRUE(reader.open(archive)) << reader.errorText.toStdString();
    EXPECT_EQ(reader.entries.size(), std::size_t(count));
  }
}

TEST(ZipWriter, LifecycleAndErrors) {
  const QString dir = freshDir(QStringLiteral("ZipWriterLifecycle"));
  const QString archive = dir + QStringLiteral("/a.zip");

  {  // An archive without members is the end record alone.
    ZipWriter writer;
    ASSERT_TRUE(writer.open(archive));
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(QFileInfo(archive).size(), 22);
  }
  {
    ZipWriter writer;
    EXPECT_FALSE(writer.finish());
    EXPECT_EQ(writer.errorText, QStringLiteral("The archive is not open"));
    EXPECT_TRUE(QFileInfo::exists(archive));  // nothing deleted
  }
  const QByteArray previous = readFile(archive);
  {  // Abandoning a writer leaves no new file and keeps an archive that was already there.
    ZipWriter writer;
    ASSERT_TRUE(writer.open(archive));
    ASSERT_TRUE(writer.addData(QStringLiteral("x"), "x", kStamp, 1));
    ASSERT_TRUE(writer.open(dir + QStringLiteral("/b.zip")));  // re-open drops the first
    ASSERT_TRUE(writer.addData(QStringLiteral("y"), "y", kStamp, 1));
  }
  EXPECT_EQ(readFile(archive), previous);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.zip")});

  ZipWriter writer;
  ASSERT_TRUE(writer.open(archive));
  EXPECT_FALSE(writer.addFile(QStringLiteral("m"), dir + QStringLiteral("/missing"), kStamp, 1));
  EXPECT_EQ(writer.errorText, dir + QStringLiteral("/missing is not a file"));
  EXPECT_FALSE(writer.addFile(QStringLiteral("m"), dir, kStamp, 1));
  EXPECT_EQ(writer.errorText, dir + QStringLiteral("/missing is not a file"));  // first error kept
  EXPECT_TRUE(writer.entries.empty());

  ZipWriter nowhere;
  EXPECT_FALSE(nowhere.open(dir + QStringLiteral("/no/such/folder/a.zip")));
  EXPECT_TRUE(nowhere.errorText.startsWith(QStringLiteral("Cannot write to ") + dir +
                                           QStringLiteral("/no/such/folder/a.zip (")));
}

// An archive written to a symbolic link replaces the file the link leads to (in another
// folder) and leaves the link in place.
TEST(ZipWriter, WritesThroughASymbolicLink) {
  KV_SKIP_WITHOUT(kUnzip);
  const QString dir = freshDir(QStringLiteral("ZipWriterLink"));
  ASSERT_TRUE(QDir(dir).mkpath(QStringLiteral("real")) && QDir(dir).mkpath(QStringLiteral("links")));
  writeFile(dir + QStringLiteral("/real/stored.zip"), "previous archive");
  const QString link = dir + QStringLiteral("/links/a.zip");
  ASSERT_TRUE(QFile::link(QStringLiteral("../real/stored.zip"), link));
  ZipWriter writer;
  ASSERT_TRUE(writer.open(link));
  ASSERT_TRUE(writer.addData(QStringLiteral("x"), "x", kStamp, 1));
  ASSERT_TRUE(writer.finish()) << writer.errorText.toStdString();
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), dir + QStringLiteral("/real/stored.zip"));
  QByteArray listing;
  EXPECT_EQ(runProgram({QStringLiteral("/usr/bin/unzip"), QStringLiteral("-Z1"),
                        dir + QStringLiteral("/real/stored.zip")},
                       QString(), &listing),
            0);
  EXPECT_EQ(listing, QByteArray("x\n"));
  EXPECT_EQ(QDir(dir + QStringLiteral("/real")).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("stored.zip")});
}

// An archive of a 250-byte name is written, and a replaced one keeps its permissions.
TEST(ZipWriter, LongNamesAndTheReplacedFilesMode) {
  KV_SKIP_WITHOUT(kUnzip);
  const QString dir = freshDir(QStringLiteral("ZipWriterLongName"));
  const QString path = dir + QLatin1Char('/') + QString(246, QLatin1Char('z')) + QStringLiteral(".zip");
  const std::string name = QFile::encodeName(path).toStdString();
  // The archive replaced is shared in another group of this user where there is one: it stays so.
  std::optional<gid_t> group;
  for (const char* member : {"first", "second"}) {
    ZipWriter writer;
    ASSERT_TRUE(writer.open(path)) << writer.errorText.toStdString();
    ASSERT_TRUE(writer.addData(QString::fromLatin1(member), "x", kStamp, 1));
    ASSERT_TRUE(writer.finish()) << writer.errorText.toStdString();
    if (std::string(member) == "first") {
      ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
      group = othergroup::besides(othergroup::of(name));
      if (group) ASSERT_TRUE(othergroup::share(name, *group, 0640));
    }
  }
  QByteArray listing;
  EXPECT_EQ(runProgram({QStringLiteral("/usr/bin/unzip"), QStringLiteral("-Z1"), path}, QString(), &listing), 0);
  EXPECT_EQ(listing, QByteArray("second\n"));
  EXPECT_EQ(othergroup::mode(name), 0640u);
  if (group) EXPECT_EQ(othergroup::of(name), *group);
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Cancelling during the second 64 KiB chunk stops the member and leaves the old archive alone.
TEST(ZipWriter, CancelledByProgressCallback) {
  const QString dir = freshDir(QStringLiteral("ZipWriterCancel"));
  const QString source = dir + QStringLiteral("/big.bin");
  writeFile(source, randomBytes(300 * 1024, 3));
  const QString archive = dir + QStringLiteral("/c.zip");
  writeFile(archive, "previous archive");
  for (int level : {0, 6}) {
    ZipWriter writer;
    std::vector<std::uint64_t> reports;
    writer.progress = [&](const QString& name, std::uint64_t done, std::uint64_t total) {
      EXPECT_EQ(name, QStringLiteral("sub/big.bin"));
      EXPECT_EQ(total, std::uint64_t(300 * 1024));
      reports.push_back(done);
      return reports.size() < 3;  // 0, first chunk, then no
    };
    ASSERT_TRUE(writer.open(archive));
    EXPECT_FALSE(writer.addFile(QStringLiteral("sub\\big.bin"), source, kStamp, level));
    EXPECT_EQ(writer.errorText, QStringLiteral("Packing was cancelled"));
    EXPECT_EQ(reports, (std::vector<std::uint64_t>{0, 65536, 131072}));
    EXPECT_TRUE(writer.entries.empty());
  }
  EXPECT_EQ(readFile(archive), QByteArray("previous archive"));
}

// Members whose headers lie beyond 4 GiB carry ZIP64 fields and the archive ends with the ZIP64
// end records. The archive starts with a hole of 5 GiB (a sparse file), so the test stays small
// on disk while the offsets are real; unzip, Python and our reader check the result.
TEST(ZipWriter, Zip64MembersBeyondFourGiB) {
  KV_SKIP_WITHOUT(kUnzip, kPython);
  const QString dir = freshDir(QStringLiteral("ZipWriterZip64"));
  const QString archive = dir + QStringLiteral("/far.zip");
  const std::uint64_t hole = 5ull << 30;
  const QByteArray data = randomBytes(200000, 9) + QByteArray(100000, 'z');
  {  // Only where holes cost no disk space.
    const QString probe = dir + QStringLiteral("/probe");
    QFile f(probe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.seek(64 << 20);
    f.write("x", 1);
    f.close();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(probe).constData(), &st), 0);
    QFile::remove(probe);
    if (std::uint64_t(st.st_blocks) * 512 > (16u << 20))
      GTEST_SKIP() << "the scratch file system keeps no sparse files";
  }
  {
    ZipWriter writer;
    ASSERT_TRUE(writer.open(archive));
    ASSERT_TRUE(writer.archiveFile.seek(qint64(hole)));
    writer.writeOffset = hole;
    ASSERT_TRUE(writer.addData(QStringLiteral("deflated.bin"), data, kStamp, 6));
    ASSERT_TRUE(writer.addData(QStringLiteral("stored.bin"), data, kStamp, 0));
    ASSERT_TRUE(writer.addDirectory(QStringLiteral("folder"), kStamp));
    ASSERT_TRUE(writer.addData(QStringLiteral("folder/empty"), QByteArray(), kStamp, 6));
    ASSERT_TRUE(writer.finish()) << writer.errorText.toStdString();
    for (const auto& e : writer.entries) EXPECT_TRUE(e.zip64) << e.name.constData();
  }
  const QByteArray tail = [&] {
    QFile f(archive);
    f.open(QIODevice::ReadOnly);
    f.seek(f.size() - 22 - 20 - 56);
    return f.read(98);
  }();
  EXPECT_EQ(le32(tail, 0), 0x06064B50u);
  EXPECT_EQ(le32(tail, 56), 0x07064B50u);
  EXPECT_EQ(le32(tail, 76), 0x06054B50u);

  EXPECT_EQ(runProgram({QStringLiteral("/usr/bin/unzip"), QStringLiteral("-tqq"), archive}), 0);
  const QString pyOut = dir + QStringLiteral("/python");
  EXPECT_EQ(runPython(dir, QStringLiteral("check.py"), kPythonCheck,
                      {archive, pyOut}),
            0);
  const QMap<QString, QByteArray> expected{{QStringLiteral("deflated.bin"), data},
                                           {QStringLiteral("stored.bin"), data},
                                           {QStringLiteral("folder/"), {}},
                                           {QStringLiteral("folder/empty"), {}}};
  EXPECT_EQ(treeContents(pyOut), expected);
  Viraz::ZipReader reader;
  ASSERT_TRUE(reader.open(archive)) << reader.errorText.toStdString();
  for (const auto& e : reader.entries) EXPECT_TRUE(e.zip64);
  ASSERT_TRUE(reader.extractAll(dir + QStringLiteral("/ours"))) << reader.errorText.toStdString();
  EXPECT_EQ(treeContents(dir + QStringLiteral("/ours")), expected);
  reader.close();
  QFile::remove(archive);
}

// What a pack killed before its end leaves beside the archive (its unfinished temporary file)
// goes with the next pack of that archive; the temporary file of a pack still running stays and
// that pack still finishes, and files of other names are left alone.
TEST(ZipWriter, WhatAKilledPackLeftGoesWithTheNextPack) {
  KV_SKIP_WITHOUT(kUnzip);
  const QString dir = freshDir(QStringLiteral("ZipWriterKilled"));
  const QString archive = dir + QStringLiteral("/p.zip");
  const auto entries = [&] {
    QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
  };
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        ZipWriter killed;
        if (!killed.open(archive) || !killed.addData(QStringLiteral("a"), randomBytes(100000, 4), kStamp, 0))
          std::_Exit(2);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  const QStringList left = entries();
  ASSERT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
  ASSERT_TRUE(left[0].startsWith(QStringLiteral(".p.zip.part-")));

  const QStringList others{QStringLiteral(".p.zip.part-"), QStringLiteral(".p.zip.part-ABC"),
                           QStringLiteral(".p.zip.part-abc.x"), QStringLiteral("p.zip.part-abc"),
                           QStringLiteral(".q.zip.part-abc")};
  for (const QString& name : others) writeFile(dir + QLatin1Char('/') + name, "keep");

  ZipWriter running;
  ASSERT_TRUE(running.open(archive));
  ASSERT_TRUE(running.addData(QStringLiteral("running"), "r", kStamp, 1));
  ZipWriter next;
  ASSERT_TRUE(next.open(archive));
  QStringList during = entries();
  EXPECT_FALSE(during.contains(left[0])) << "the killed pack's file is still there";
  EXPECT_EQ(during.size(), others.size() + 2) << during.join(QLatin1Char(' ')).toStdString();
  ASSERT_TRUE(next.addData(QStringLiteral("next"), "n", kStamp, 1));
  ASSERT_TRUE(next.finish()) << next.errorText.toStdString();
  ASSERT_TRUE(running.finish()) << running.errorText.toStdString();
  QByteArray listing;
  EXPECT_EQ(runProgram({QStringLiteral("/usr/bin/unzip"), QStringLiteral("-Z1"), archive}, QString(), &listing), 0);
  EXPECT_EQ(listing, QByteArray("running\n"));
  QStringList expected = others;
  expected << QStringLiteral("p.zip");
  expected.sort();
  EXPECT_EQ(entries(), expected);
}
