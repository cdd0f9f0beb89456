#include "ArchiveTestSupport.h"

#include "TemporaryFiles.h"
#include "ZipReader.h"
#include "ZipWriter.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace ArchiveTest;
using Viraz::ZipReader;

namespace {

std::uint32_t crc32Of(const QByteArray& data) {
  static std::uint32_t table[256] = {};
  if (table[1] == 0) {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  }
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char ch : data) crc = table[(crc ^ std::uint8_t(ch)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void put16(QByteArray& b, std::uint32_t v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void put64(QByteArray& b, std::uint64_t v) {
  put32(b, std::uint32_t(v));
  put32(b, std::uint32_t(v >> 32));
}

// One member of a hand-made archive. `payload` is what lies in the archive; the other fields
// default to the truth about it and can be set to lie.
struct RawMember {
  QByteArray name;
  QByteArray data;                    // the uncompressed bytes, for the CRC
  QByteArray payload{};               // empty: `data` itself (stored)
  std::uint16_t method = 0;
  std::optional<std::uint32_t> crc{};
  std::optional<std::uint64_t> uncompressedSize{};
  std::optional<std::uint64_t> compressedSize{};
  std::optional<std::uint64_t> localOffset{};
  std::uint16_t dosDate = 0x5865;     // 2024-03-05
  std::uint16_t dosTime = 0x70E4;     // 14:07:08
  bool zip64 = false;
  std::uint16_t madeBy = 0x032D;                // Unix host
  std::uint32_t attributes = 0100644u << 16;    // a plain file, rw-r--r--
  std::uint16_t flags = 0x0800;                 // UTF-8 names
};

QByteArray buildZip(const std::vector<RawMember>& members, const QByteArray& comment = {},
                    int recordedCount = -1, bool zip64End = false) {
  QByteArray body, cd;
  for (const RawMember& m : members) {
    const QByteArray payload = m.payload.isEmpty() ? m.data : m.payload;
    const std::uint32_t crc = m.crc.value_or(crc32Of(m.data));
    const std::uint64_t usize = m.uncompressedSize.value_or(std::uint64_t(m.data.size()));
    const std::uint64_t csize = m.compressedSize.value_or(std::uint64_t(payload.size()));
    const std::uint64_t offset = m.localOffset.value_or(std::uint64_t(body.size()));
    put32(body, 0x04034B50);
    put16(body, 20);
    put16(body, m.flags);
    put16(body, m.method);
    put16(body, m.dosTime);
    put16(body, m.dosDate);
    put32(body, crc);
    put32(body, std::uint32_t(payload.size()));
    put32(body, std::uint32_t(usize));
    put16(body, std::uint32_t(m.name.size()));
    put16(body, 0);
    body.append(m.name);
    body.append(payload);

    QByteArray extra;
    if (m.zip64) {
      put16(extra, 1);
      put16(extra, 24);
      put64(extra, usize);
      put64(extra, csize);
      put64(extra, offset);
    }
    put32(cd, 0x02014B50);
    put16(cd, m.madeBy);
    put16(cd, m.zip64 ? 45 : 20);
    put16(cd, m.flags);
    put16(cd, m.method);
    put16(cd, m.dosTime);
    put16(cd, m.dosDate);
    put32(cd, crc);
    put32(cd, m.zip64 ? 0xFFFFFFFFu : std::uint32_t(csize));
    put32(cd, m.zip64 ? 0xFFFFFFFFu : std::uint32_t(usize));
    put16(cd, std::uint32_t(m.name.size()));
    put16(cd, std::uint32_t(extra.size()));
    put16(cd, 0);
    put16(cd, 0);
    put16(cd, 0);
    put32(cd, m.attributes);
    put32(cd, m.zip64 ? 0xFFFFFFFFu : std::uint32_t(offset));
    cd.append(m.name);
    cd.append(extra);
  }
  const std::uint32_t cdOffset = std::uint32_t(body.size());
  body.append(cd);
  const std::uint32_t count = recordedCount < 0 ? std::uint32_t(members.size()) : recordedCount;
  if (zip64End) {
    const std::uint64_t at = std::uint64_t(body.size());
    put32(body, 0x06064B50);
    put64(body, 44);
    put16(body, 0x032D);
    put16(body, 45);
    put32(body, 0);
    put32(body, 0);
    put64(body, count);
    put64(body, count);
    put64(body, std::uint64_t(cd.size()));
    put64(body, cdOffset);
    put32(body, 0x07064B50);
    put32(body, 0);
    put64(body, at);
    put32(body, 1);
  }
  put32(body, 0x06054B50);
  put16(body, 0);
  put16(body, 0);
  put16(body, zip64End ? 0xFFFF : count & 0xFFFF);
  put16(body, zip64End ? 0xFFFF : count & 0xFFFF);
  put32(body, zip64End ? 0xFFFFFFFFu : std::uint32_t(cd.size()));
  put32(body, zip64End ? 0xFFFFFFFFu : cdOffset);
  put16(body, std::uint32_t(comment.size()));
  body.append(comment);
  return body;
}

// A raw deflate stream of `data`, taken from a member our writer packs.
QByteArray deflated(const QByteArray& data, const QString& dir) {
  const QString path = dir + QStringLiteral("/deflate-helper.zip");
  Viraz::ZipWriter writer;
  EXPECT_TRUE(writer.open(path));
  EXPECT_TRUE(writer.addData(QStringLiteral("d"), data, QDateTime(), 9));
  EXPECT_TRUE(writer.finish());
  const qsizetype size = qsizetype(writer.entries.at(0).compressedSize);
  const QByteArray bytes = readFile(path).mid(31, size);
  QFile::remove(path);
  return bytes;
}

QString openAndExtract(const QString& archive, const QString& target) {
  ZipReader reader;
  if (!reader.open(archive)) return QStringLiteral("open: ") + reader.errorText;
  if (!reader.extractAll(target)) return QStringLiteral("extract: ") + reader.errorText;
  return QString();
}

// Writes the files of a tree as a ZIP with Python; "force" puts ZIP64 fields into every local
// header, "everywhere" also into the central records and the end records; "comment" is "force"
// with an archive comment that holds what looks like an end record (pointing at nothing);
// "long-comment" is "everywhere" with the longest comment, 65535 bytes, after the end record,
// whose own counts, size and offset hold the markers that send a reader to the ZIP64 record.
const char* kPythonZip64 = R"PY(
import os, struct, sys, zipfile
src, dst, mode = sys.argv[1], sys.argv[2], sys.argv[3]
if mode in ('everywhere', 'long-comment'):
    zipfile.ZIP64_LIMIT = 0
    zipfile.ZIP_FILECOUNT_LIMIT = 0
fake = struct.pack('<4s4H2LH', b'PK\x05\x06', 0, 0, 1, 1, 46, 0x7FFFFFF0, 0)
with zipfile.ZipFile(dst, 'w', zipfile.ZIP_DEFLATED) as z:
    if mode == 'comment':
        z.comment = b'note ' + fake + b' more text'
    if mode == 'long-comment':
        z.comment = b'c' * 65535
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for d in dirs:
            z.writestr(zipfile.ZipInfo(os.path.relpath(os.path.join(root, d), src) + '/'), b'')
        for f in sorted(files):
            p = os.path.join(root, f)
            with open(p, 'rb') as fin, z.open(os.path.relpath(p, src), 'w', force_zip64=True) as fout:
                fout.write(fin.read())
if mode == 'comment':  # the comment, fake record and all, really ends the file
    sys.exit(0 if open(dst, 'rb').read().endswith(fake + b' more text') else 3)
if mode == 'long-comment':
    with open(dst, 'r+b') as f:
        f.seek(-65535 - 22 + 8, os.SEEK_END)
        f.write(struct.pack('<HHLL', 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF))
# Make sure the ZIP64 fields really are where the case wants them.
with open(dst, 'rb') as f, zipfile.ZipFile(dst) as z:
    def local_extra(i):
        f.seek(i.header_offset)
        n, e = struct.unpack('<HH', f.read(30)[26:30])
        f.seek(i.header_offset + 30 + n)
        return f.read(e)
    files = [i for i in z.infolist() if not i.is_dir()]
    ok = all(local_extra(i)[:2] == b'\x01\x00' for i in files)
    if mode == 'long-comment':  # the ZIP64 locator lies right before the end record
        ok = ok and open(dst, 'rb').read()[-65535 - 22 - 20:][:4] == b'PK\x06\x07'
    if mode in ('everywhere', 'long-comment'):
        ok = ok and all(i.extra[:2] == b'\x01\x00' for i in files if i.file_size) \
            and b'PK\x06\x06' in open(dst, 'rb').read()
    sys.exit(0 if ok else 3)
)PY";

const char* kHasDescriptors = R"PY(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    sys.exit(0 if any(i.flag_bits & 8 for i in z.infolist()) else 3)
)PY";

}  // namespace

// Archives written by the zip program (plain, streamed through a pipe, with forced data
// descriptors) and by Python's zipfile with ZIP64 fields (with a comment that holds a false end
// record, with the longest comment) unpack byte for byte.
TEST(ZipReaderInterop, ForeignArchivesUnpackExactly) {
  KV_SKIP_WITHOUT(kPython, kZip);
  const QString dir = freshDir(QStringLiteral("ZipReaderInterop"));
  const QString src = dir + QStringLiteral("/src");
  makeSampleTree(src);
  const auto expected = treeContents(src);

  // zip runs in the source folder; "-" writes the archive to standard output, which is a pipe
  // here (no seeking: data descriptors).
  struct Maker {
    const char* file;
    QStringList zipArguments;
    bool descriptors;
  } makers[] = {
      {"plain.zip", {QStringLiteral("-qr"), dir + QStringLiteral("/plain.zip"), QStringLiteral(".")}, false},
      {"piped.zip", {QStringLiteral("-qr"), QStringLiteral("-"), QStringLiteral(".")}, true},
      {"fd.zip", {QStringLiteral("-qr"), QStringLiteral("-fd"), dir + QStringLiteral("/fd.zip"), QStringLiteral(".")}, true},
      {"py-force.zip", {}, false},
      {"py-everywhere.zip", {}, false},
      {"py-comment.zip", {}, false},
      {"py-long-comment.zip", {}, false},
  };
  for (const Maker& m : makers) {
    const QString archive = dir + QLatin1Char('/') + QLatin1String(m.file);
    if (m.zipArguments.isEmpty()) {
      const QString mode = QString::fromLatin1(m.file).mid(3).chopped(4);  // py-<mode>.zip
      ASSERT_EQ(runPython(dir, QStringLiteral("zip64.py"), kPythonZip64, {src, archive, mode}), 0)
          << m.file;
    } else if (m.zipArguments.contains(QStringLiteral("-"))) {
      QByteArray piped;
      ASSERT_EQ(runProgram(QStringList{QStringLiteral("/usr/bin/zip")} + m.zipArguments, src, &piped), 0)
          << m.file;
      writeFile(archive, piped);
    } else {
      ASSERT_EQ(runProgram(QStringList{QStringLiteral("/usr/bin/zip")} + m.zipArguments, src), 0)
          << m.file;
    }
    if (m.descriptors) {  // make sure the case really is the one meant
      ASSERT_EQ(runPython(dir, QStringLiteral("dd.py"), kHasDescriptors, {archive}), 0) << m.file;
    }

    const QString target = dir + QStringLiteral("/out-") + QLatin1String(m.file);
    ZipReader reader;
    ASSERT_TRUE(reader.open(archive)) << m.file << ": " << reader.errorText.toStdString();
    std::uint64_t sum = 0;
    for (const auto& e : expected) sum += std::uint64_t(e.size());
    EXPECT_EQ(reader.uncompressedTotal, sum) << m.file;
    EXPECT_EQ(reader.projectMember(), QStringLiteral("project.kvdb"));
    ASSERT_TRUE(reader.extractAll(target)) << m.file << ": " << reader.errorText.toStdString();
    EXPECT_EQ(treeContents(target), expected) << m.file;
    EXPECT_EQ(reader.readMemberData(QStringLiteral("Überprüfung/日本/ファイル.bin"), 1u << 30),
              expected.value(QStringLiteral("Überprüfung/日本/ファイル.bin")))
        << m.file;
  }
}

TEST(ZipReaderHostile, UnsafeNamesRefuseTheWholeArchive) {
  const QString dir = freshDir(QStringLiteral("ZipReaderUnsafeNames"));
  const char* names[] = {"../x", "/x", "C:x", "a/./../b", "a\\..\\b", "..", "./", "", "\\x",
                         "a/../../x", "ok/..\\..\\x"};
  for (const char* name : names) {
    const QString archive = dir + QStringLiteral("/unsafe.zip");
    writeFile(archive, buildZip({{"good.txt", "good"}, {name, "evil"}}));
    ZipReader reader;
    EXPECT_FALSE(reader.open(archive)) << name;
    EXPECT_EQ(reader.errorText,
              archive + QStringLiteral(" is refused by KORVAN: the member ") +
                  QString::fromUtf8(name) + QStringLiteral(" would write outside the target folder"))
        << name;
    EXPECT_TRUE(reader.entries.empty());
    EXPECT_EQ(reader.uncompressedTotal, 0u);
    EXPECT_FALSE(reader.archiveFile.isOpen());

    // Unpacking such an entry directly is refused too, and writes nothing anywhere.
    ZipReader::Entry entry;
    entry.name = name;
    const QString target = dir + QStringLiteral("/a/b/target");
    EXPECT_FALSE(reader.extractEntry(entry, target));
    EXPECT_EQ(reader.errorText, archive + QStringLiteral(" is refused by KORVAN: the member ") +
                                    QString::fromUtf8(name) +
                                    QStringLiteral(" would write outside the target folder"));
    ZipReader fresh;
    EXPECT_FALSE(fresh.extractEntry(entry, target));
    EXPECT_EQ(fresh.errorText, QStringLiteral("The member ") + QString::fromUtf8(name) +
                                   QStringLiteral(" would write outside ") + target);
  }
  EXPECT_EQ(treeContents(dir).keys(), QStringList{QStringLiteral("unsafe.zip")});

  // Dots inside names are harmless.
  const QString archive = dir + QStringLiteral("/dots.zip");
  writeFile(archive, buildZip({{"a..b", "1"}, {".hidden", "2"}, {"...", "3"}}));
  EXPECT_EQ(openAndExtract(archive, dir + QStringLiteral("/dots")), QString());
  EXPECT_EQ(treeContents(dir + QStringLiteral("/dots")).size(), 3);
}

// No file name can hold a NUL byte: the system would take the name up to it, so that a member
// "a.txt<NUL>.x" would land on (and replace) the member a.txt and one "..<NUL>/x" would name
// the folder above the target. Such a name refuses the archive as an unsafe name does.
TEST(ZipReaderHostile, NamesHoldingANulByteRefuseTheWholeArchive) {
  const QString dir = freshDir(QStringLiteral("ZipReaderNulNames"));
  const QByteArray names[] = {QByteArray("a.txt\0.evil", 11), QByteArray("..\0/evil.txt", 12),
                              QByteArray("sub\0junk/", 9), QByteArray("sub\0/x.txt", 10),
                              QByteArray("\0", 1)};
  for (const QByteArray& name : names) {
    const QString archive = dir + QStringLiteral("/nul.zip");
    writeFile(archive, buildZip({{"a.txt", "good"}, {name, "evil"}}));
    ZipReader reader;
    EXPECT_FALSE(reader.open(archive)) << name.toHex().constData();
    EXPECT_EQ(reader.errorText,
              archive + QStringLiteral(" is refused by KORVAN: the member ") +
                  QString::fromUtf8(name) + QStringLiteral(" would write outside the target folder"))
        << name.toHex().constData();
    EXPECT_TRUE(reader.entries.empty());

    ZipReader::Entry entry;
    entry.name = name;
    ZipReader fresh;
    EXPECT_FALSE(fresh.extractEntry(entry, dir + QStringLiteral("/target")))
        << name.toHex().constData();
  }
  EXPECT_EQ(treeContents(dir).keys(), QStringList{QStringLiteral("nul.zip")});

  // The writer takes no such name either.
  Viraz::ZipWriter writer;
  ASSERT_TRUE(writer.open(dir + QStringLiteral("/w.zip")));
  EXPECT_FALSE(writer.addData(QString::fromUtf8(QByteArray("a\0b", 3)), "x", QDateTime(), 6));
  EXPECT_TRUE(writer.entries.empty());
}

// A member that is damaged or lies about itself fails with its own message, leaves no file
// behind, keeps a file of the same name that was there before, and writes nothing elsewhere.
TEST(ZipReaderHostile, BadMembersLeaveNothingBehind) {
  const QString dir = freshDir(QStringLiteral("ZipReaderBadMembers"));
  const QByteArray text = QByteArray("some member text\n").repeated(300);
  const QByteArray zeros(4 * 1024 * 1024, '\0');
  const QByteArray packedText = deflated(text, dir);
  const QByteArray packedZeros = deflated(zeros, dir);

  RawMember wrongCrc{"m.txt", text};
  wrongCrc.crc = crc32Of(text) ^ 1;
  RawMember bomb{"m.txt", zeros, packedZeros, 8};
  bomb.uncompressedSize = 1000;  // 4 MiB come out of a few KiB claiming 1000 bytes
  RawMember storedTooLong{"m.txt", text};
  storedTooLong.uncompressedSize = 100;
  RawMember pastTheEnd{"m.txt", text};
  pastTheEnd.compressedSize = 10'000'000;
  RawMember badMethod{"m.txt", text};
  badMethod.method = 12;
  RawMember brokenDeflate{"m.txt", text, QByteArray(64, '\xFF'), 8};
  RawMember endsEarly{"m.txt", text, packedText.left(packedText.size() / 2), 8};
  RawMember noHeader{"m.txt", text};
  noHeader.localOffset = 30 + 9 + 4 + 30 + 5;  // its own data, after the member first.txt
  RawMember zip64Lies{"m.txt", zeros, packedZeros, 8};
  zip64Lies.zip64 = true;
  zip64Lies.uncompressedSize = 4096;

  const QString a = QStringLiteral("ARCHIVE");
  struct Case {
    const char* what;
    RawMember member;
    QString message;
  } cases[] = {
      {"wrong CRC", wrongCrc, a + QStringLiteral(" is damaged: the member m.txt does not match its check sum")},
      {"deflate bomb", bomb, a + QStringLiteral(" is damaged: the member m.txt is larger than it declares")},
      {"stored too long", storedTooLong, a + QStringLiteral(" is damaged: the member m.txt is larger than it declares")},
      {"ZIP64 sizes lie", zip64Lies, a + QStringLiteral(" is damaged: the member m.txt is larger than it declares")},
      {"past the end", pastTheEnd, a + QStringLiteral(" is damaged: the member m.txt does not fit the file")},
      {"method 12", badMethod, QStringLiteral("KORVAN cannot unpack m.txt: the packing method 12 is not supported")},
      {"broken deflate", brokenDeflate, a + QStringLiteral(" is damaged: the packed data of a member is broken")},
      {"deflate ends early", endsEarly, a + QStringLiteral(" is damaged: the packed data of a member is broken")},
      {"no local header", noHeader, a + QStringLiteral(" is damaged: the header of the member m.txt is missing")},
  };
  const QString outside = dir + QStringLiteral("/outside");
  writeFile(outside + QStringLiteral("/keep.txt"), "outside");
  for (const Case& c : cases) {
    const QString archive = dir + QStringLiteral("/bad.zip");
    writeFile(archive, buildZip({{"first.txt", "fine"}, c.member}));
    const QString target = dir + QStringLiteral("/target");
    QDir(target).removeRecursively();
    writeFile(target + QStringLiteral("/m.txt"), "the user's own file");

    ZipReader reader;
    ASSERT_TRUE(reader.open(archive)) << c.what << ": " << reader.errorText.toStdString();
    EXPECT_FALSE(reader.extractAll(target)) << c.what;
    QString expectedMessage = c.message;
    expectedMessage.replace(a, archive);
    EXPECT_EQ(reader.errorText, expectedMessage) << c.what;
    const QMap<QString, QByteArray> left{{QStringLiteral("first.txt"), "fine"},
                                         {QStringLiteral("m.txt"), "the user's own file"}};
    EXPECT_EQ(treeContents(target), left) << c.what;

    // Reading into memory fails the same way, quietly.
    reader.errorText.clear();
    EXPECT_TRUE(reader.readMemberData(QStringLiteral("m.txt"), 1u << 30).isEmpty()) << c.what;
    EXPECT_TRUE(reader.errorText.isEmpty()) << c.what;
    EXPECT_EQ(reader.readMemberData(QStringLiteral("first.txt"), 4), QByteArray("fine"));
  }
  EXPECT_EQ(treeContents(outside).size(), 1);
}

// Cut archives are refused at open or at the member they cut, never with a crash, and write
// nothing outside the target.
TEST(ZipReaderHostile, TruncatedArchives) {
  KV_SKIP_WITHOUT(kZip);
  const QString dir = freshDir(QStringLiteral("ZipReaderTruncated"));
  const QString src = dir + QStringLiteral("/src");
  makeSampleTree(src);
  ASSERT_EQ(runProgram({QStringLiteral("/usr/bin/zip"), QStringLiteral("-qr"), dir + QStringLiteral("/whole.zip"),
                        QStringLiteral(".")},
                       src),
            0);
  const QByteArray whole = readFile(dir + QStringLiteral("/whole.zip"));
  const QString target = dir + QStringLiteral("/box/target");
  for (qsizetype cut : {qsizetype(0), qsizetype(21), qsizetype(22), whole.size() / 3,
                        whole.size() / 2, whole.size() - 23, whole.size() - 1}) {
    const QString archive = dir + QStringLiteral("/cut.zip");
    writeFile(archive, whole.left(cut));
    EXPECT_FALSE(openAndExtract(archive, target).isEmpty()) << cut;
  }
  // Data cut out of the middle while the table of contents stays: the member no longer fits.
  QByteArray holed = whole;
  const qsizetype big = holed.indexOf("ファイル.bin") + 200;
  holed.remove(big, 100000);
  // Rewrite the end record's directory offset so that the table of contents is found again.
  const qsizetype end = holed.size() - 22;
  const std::uint32_t cdOffset = std::uint32_t(std::uint8_t(holed[end + 16])) |
                                 std::uint32_t(std::uint8_t(holed[end + 17])) << 8 |
                                 std::uint32_t(std::uint8_t(holed[end + 18])) << 16 |
                                 std::uint32_t(std::uint8_t(holed[end + 19])) << 24;
  QByteArray fixed;
  put32(fixed, cdOffset - 100000);
  holed.replace(end + 16, 4, fixed);
  writeFile(dir + QStringLiteral("/holed.zip"), holed);
  const QString result = openAndExtract(dir + QStringLiteral("/holed.zip"), target);
  EXPECT_TRUE(result.startsWith(QStringLiteral("extract: "))) << result.toStdString();

  const auto tree = treeContents(dir + QStringLiteral("/box"));
  for (auto it = tree.begin(); it != tree.end(); ++it)
    EXPECT_TRUE(it.key().startsWith(QStringLiteral("target"))) << it.key().toStdString();
  for (auto it = tree.begin(); it != tree.end(); ++it)
    EXPECT_FALSE(it.key().contains(QStringLiteral(".kvunpack-"))) << it.key().toStdString();
}

// Only a regular file can be an archive. A named pipe in the archive's place (or a link to one)
// is refused at once: opening it to read would wait until some program writes into it.
TEST(ZipReaderHostile, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  const QString dir = freshDir(QStringLiteral("ZipReaderPipe"));
  const QString fifo = dir + QStringLiteral("/pipe.kvpz");
  const QString link = dir + QStringLiteral("/link.kvpz");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_EQ(::symlink(QFile::encodeName(fifo).constData(), QFile::encodeName(link).constData()), 0);
  for (const QString& path : {fifo, link}) {
    ZipReader reader;
    std::atomic<bool> done{false};
    bool opened = true;
    std::thread opener([&] {
      opened = reader.open(path);
      done = true;
    });
    // Should the open wait for a writer, one comes, so that the test ends either way. A
    // writer's open without waiting succeeds only while a reader holds the pipe open.
    int writers = 0;
    while (!done) {
      const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ++writers;
        ::close(fd);
      }
      ::usleep(1000);
    }
    opener.join();
    EXPECT_EQ(writers, 0) << "the reader held the pipe open";
    EXPECT_FALSE(opened);
    EXPECT_EQ(reader.errorText.toStdString(),
              QStringLiteral("Cannot open %1 (it is a named pipe)").arg(path).toStdString());
    EXPECT_TRUE(reader.entries.empty());
    EXPECT_FALSE(reader.archiveFile.isOpen());
  }
}

// A symbolic link planted inside the target folder is never written through.
TEST(ZipReaderHostile, SymlinksInTheTargetAreNotFollowed) {
  const QString dir = freshDir(QStringLiteral("ZipReaderSymlinks"));
  const QString outside = dir + QStringLiteral("/outside");
  writeFile(outside + QStringLiteral("/victim.txt"), "precious");
  const auto outsideBefore = treeContents(outside);

  struct Case {
    const char* link;    // created inside the target
    const char* points;  // relative to `dir`
    const char* member;
    bool folder;
  } cases[] = {
      {"sub", "outside", "sub/evil.txt", false},
      {"sub", "outside", "sub/deeper/evil.txt", false},
      {"sub", "outside", "sub/newdir/", true},
      {"victim.txt", "outside/victim.txt", "victim.txt", false},
      {"real/sub", "outside", "real/sub/x", false},
  };
  for (const Case& c : cases) {
    const QString target = dir + QStringLiteral("/target");
    QDir(target).removeRecursively();
    const QString linkPath = target + QLatin1Char('/') + QLatin1String(c.link);
    QDir().mkpath(QFileInfo(linkPath).absolutePath());
    ASSERT_EQ(::symlink(QFile::encodeName(dir + QLatin1Char('/') + QLatin1String(c.points)).constData(),
                        QFile::encodeName(linkPath).constData()),
              0);
    const QString archive = dir + QStringLiteral("/link.zip");
    writeFile(archive, buildZip({{c.member, c.folder ? QByteArray() : QByteArray("evil")}}));
    ZipReader reader;
    ASSERT_TRUE(reader.open(archive)) << c.member;
    EXPECT_FALSE(reader.extractAll(target)) << c.member;
    EXPECT_TRUE(reader.errorText.startsWith(QStringLiteral("The member ") + QLatin1String(c.member) +
                                            QStringLiteral(" would write through the symbolic link ")))
        << reader.errorText.toStdString();
    EXPECT_EQ(treeContents(outside), outsideBefore) << c.member;
  }
}

// Members never share bytes in an archive. One whose members overlap (a single local header
// listed for many members, a member whose data holds the next member whole, a member whose data
// runs into the table of contents) multiplies what it unpacks beyond what it holds: such a
// member fails before anything of it is written, and nothing of it is left.
TEST(ZipReaderHostile, OverlappingMembersAreRefused) {
  KV_SKIP_WITHOUT(kUnzip);
  const QString dir = freshDir(QStringLiteral("ZipReaderOverlap"));
  const QByteArray zeros(1 << 20, '\0');
  const QByteArray packedZeros = deflated(zeros, dir);

  std::vector<RawMember> shared;
  for (int i = 0; i < 40; ++i) {
    RawMember m{QByteArray("f") + QByteArray::number(i), zeros, packedZeros, 8};
    m.localOffset = 0;
    shared.push_back(m);
  }
  // The first member's data is the second member's local header with its data.
  const RawMember inner{"b", "inner data"};
  const QByteArray quoted = buildZip({inner}).left(30 + 1 + inner.data.size());
  RawMember nested = inner;
  nested.localOffset = 30 + 1;
  RawMember tail{"t", "tail"};
  tail.compressedSize = 4 + 20;  // into the central record that follows

  const QString a = QStringLiteral("ARCHIVE");
  struct Case {
    const char* what;
    std::vector<RawMember> members;
    QString message;
  } cases[] = {
      {"one header for 40 members", shared,
       a + QStringLiteral(" is damaged: the member f0 overlaps what follows it in the archive")},
      {"a member inside another", {RawMember{"a", quoted}, nested},
       a + QStringLiteral(" is damaged: the member a overlaps what follows it in the archive")},
      {"into the table of contents", {tail},
       a + QStringLiteral(" is damaged: the member t overlaps what follows it in the archive")},
  };
  for (const Case& c : cases) {
    const QString archive = dir + QStringLiteral("/overlap.zip");
    writeFile(archive, buildZip(c.members));
    const QString target = dir + QStringLiteral("/target");
    QDir(target).removeRecursively();
    ZipReader reader;
    ASSERT_TRUE(reader.open(archive)) << c.what << ": " << reader.errorText.toStdString();
    EXPECT_FALSE(reader.extractAll(target)) << c.what;
    QString expected = c.message;
    expected.replace(a, archive);
    EXPECT_EQ(reader.errorText.toStdString(), expected.toStdString()) << c.what;
    EXPECT_TRUE(treeContents(target).isEmpty()) << c.what;
    reader.errorText.clear();
    EXPECT_TRUE(reader.readMemberData(QString::fromUtf8(c.members.front().name), 1u << 30).isEmpty()) << c.what;
  }
  // unzip refuses such archives as well.
  writeFile(dir + QStringLiteral("/shared.zip"), buildZip(shared));
  EXPECT_NE(runProgram({QStringLiteral("/usr/bin/unzip"), QStringLiteral("-tq"), dir + QStringLiteral("/shared.zip")}, dir), 0);
}

// Encrypted members (the zip program's password protection, stored or deflated) fail with a
// message that says so, leave nothing behind, and leave the other members readable.
TEST(ZipReaderHostile, EncryptedMembersSaySo) {
  KV_SKIP_WITHOUT(kZip);
  const QString dir = freshDir(QStringLiteral("ZipReaderEncrypted"));
  const QString src = dir + QStringLiteral("/src");
  writeFile(src + QStringLiteral("/a.txt"), QByteArray("secret text\n").repeated(50));
  for (const char* level : {"-6", "-0"}) {
    const QString archive = dir + QStringLiteral("/locked") + QLatin1String(level) + QStringLiteral(".zip");
    ASSERT_EQ(runProgram({QStringLiteral("/usr/bin/zip"), QStringLiteral("-q"), QLatin1String(level),
                          QStringLiteral("-P"), QStringLiteral("word"), archive, QStringLiteral("a.txt")},
                         src),
              0);
    const QString target = dir + QStringLiteral("/out");
    QDir(target).removeRecursively();
    EXPECT_EQ(openAndExtract(archive, target).toStdString(),
              "extract: KORVAN cannot unpack a.txt: the member is encrypted")
        << level;
    EXPECT_TRUE(treeContents(target).isEmpty()) << level;
  }

  RawMember locked{"locked.bin", "ciphertext"};
  locked.flags = 0x0801;
  const QString archive = dir + QStringLiteral("/mixed.zip");
  writeFile(archive, buildZip({{"open.txt", "readable"}, locked}));
  ZipReader reader;
  ASSERT_TRUE(reader.open(archive));
  EXPECT_TRUE(reader.readMemberData(QStringLiteral("locked.bin"), 100).isEmpty());
  EXPECT_EQ(reader.readMemberData(QStringLiteral("open.txt"), 100), QByteArray("readable"));
  const QString target = dir + QStringLiteral("/mixed");
  EXPECT_FALSE(reader.extractAll(target));
  EXPECT_EQ(reader.errorText.toStdString(), "KORVAN cannot unpack locked.bin: the member is encrypted");
  EXPECT_EQ(treeContents(target), (QMap<QString, QByteArray>{{QStringLiteral("open.txt"), "readable"}}));
}

// Two file members that would unpack to the same file (the same name twice, names that differ
// only by "./" parts or separators, or names that are no UTF-8 and decode alike) refuse the
// archive at open: unpacked, the later one would silently replace the earlier. Folders listed
// twice are harmless.
TEST(ZipReaderHostile, MembersWritingTheSameFileRefuseTheWholeArchive) {
  const QString dir = freshDir(QStringLiteral("ZipReaderSameFile"));
  RawMember latin1{"\xe4.txt", "first"};
  latin1.flags = 0;
  RawMember latin2{"\xf6.txt", "second"};
  latin2.flags = 0;
  struct Case {
    const char* what;
    std::vector<RawMember> members;
    QString file;
  } cases[] = {
      {"the same name", {{"same.txt", "first"}, {"other", "x"}, {"same.txt", "second"}}, QStringLiteral("same.txt")},
      {"a dot part", {{"d/same.txt", "first"}, {"./d//same.txt", "second"}}, QStringLiteral("d/same.txt")},
      {"a backslash", {{"d/same.txt", "first"}, {"d\\same.txt", "second"}}, QStringLiteral("d/same.txt")},
      {"no UTF-8", {latin1, latin2}, QString::fromUtf8("\xef\xbf\xbd.txt")},
  };
  for (const Case& c : cases) {
    const QString archive = dir + QStringLiteral("/same.zip");
    writeFile(archive, buildZip(c.members));
    ZipReader reader;
    EXPECT_FALSE(reader.open(archive)) << c.what;
    EXPECT_EQ(reader.errorText.toStdString(),
              (archive + QStringLiteral(" is refused by KORVAN: two of its members would write ") + c.file).toStdString())
        << c.what;
    EXPECT_TRUE(reader.entries.empty()) << c.what;
  }
  const QString archive = dir + QStringLiteral("/folders.zip");
  writeFile(archive, buildZip({{"d/", ""}, {"d/x", "x"}, {"./d/", ""}}));
  EXPECT_EQ(openAndExtract(archive, dir + QStringLiteral("/folders")), QString());
  EXPECT_EQ(treeContents(dir + QStringLiteral("/folders")),
            (QMap<QString, QByteArray>{{QStringLiteral("d/"), {}}, {QStringLiteral("d/x"), "x"}}));
}

TEST(ZipReader, TableOfContentsEdgeCases) {
  const QString dir = freshDir(QStringLiteral("ZipReaderToc"));
  const QString p = dir + QStringLiteral("/t.zip");
  const std::vector<RawMember> two{{"a", "1"}, {"b", "2"}};

  QByteArray farZip64 = buildZip(two, {}, -1, true);
  // Point the locator beyond the file.
  QByteArray far;
  put64(far, 1ull << 40);
  farZip64.replace(farZip64.size() - 22 - 20 + 8, 8, far);
  QByteArray wrongZip64 = buildZip(two, {}, -1, true);
  QByteArray wrong;
  put64(wrong, 0);
  wrongZip64.replace(wrongZip64.size() - 22 - 20 + 8, 8, wrong);
  QByteArray cdOutside = buildZip(two);
  QByteArray off;
  put32(off, 0x7FFFFFF0u);
  cdOutside.replace(cdOutside.size() - 6, 4, off);
  QByteArray cutRecord = buildZip(two);
  QByteArray len;
  put16(len, 200);  // the first record claims a longer name than the directory holds
  cutRecord.replace(cutRecord.size() - 22 - 2 * 47 + 28, 2, len);

  // A comment that holds what looks like an end record, pointing at nothing, before the end of
  // the file; the real record is the one whose comment reaches exactly the end.
  auto fakeEnd = [](std::uint32_t commentLength) {
    QByteArray r("PK\x05\x06", 4);
    put16(r, 0);
    put16(r, 0);
    put16(r, 1);
    put16(r, 1);
    put32(r, 46);
    put32(r, 0x7FFFFFF0u);
    put16(r, commentLength);
    return r;
  };
  const QByteArray falseInside = QByteArray("note ") + fakeEnd(0) + QByteArray(" more text");
  const QByteArray falseReachingEnd = QByteArray("x") + fakeEnd(3) + QByteArray("end");
  QByteArray junkAfter = buildZip(two);
  junkAfter.append("junk");

  struct Case {
    const char* what;
    QByteArray bytes;
    QString message;  // empty: opens
    std::size_t entries;
  } cases[] = {
      {"false end record in the comment", buildZip(two, falseInside), QString(), 2},
      {"false end record that reaches the end too", buildZip(two, falseReachingEnd), QString(), 2},
      {"bytes after the end record", junkAfter, QString(), 2},
      {"21 bytes", QByteArray(21, 'x'), QStringLiteral("%1 is too small to be a project archive"), 0},
      {"22 zeros", QByteArray(22, '\0'), QStringLiteral("%1 is not a project archive: its table of contents is missing"), 0},
      {"empty archive", buildZip({}), QStringLiteral("%1 holds no files"), 0},
      {"longest comment", buildZip(two, QByteArray(65535, 'c')), QString(), 2},
      {"count 0xFFFF", buildZip(two, {}, 0xFFFF), QString(), 2},
      {"count mismatch", buildZip(two, {}, 3), QStringLiteral("%1 is damaged: 2 of 3 members can be read"), 0},
      {"ZIP64 end records", buildZip(two, {}, -1, true), QString(), 2},
      {"ZIP64 record out of reach", farZip64, QStringLiteral("%1 is damaged: its ZIP64 record is out of reach"), 0},
      {"ZIP64 record wrong", wrongZip64, QStringLiteral("%1 is damaged: its ZIP64 record is incomplete"), 0},
      {"directory outside", cdOutside, QStringLiteral("%1 is damaged: its table of contents does not fit the file"), 0},
      {"record runs past", cutRecord, QStringLiteral("%1 is damaged: a member header runs past its record"), 0},
  };
  for (const Case& c : cases) {
    writeFile(p, c.bytes);
    ZipReader reader;
    const bool ok = reader.open(p);
    EXPECT_EQ(ok, c.message.isEmpty()) << c.what << ": " << reader.errorText.toStdString();
    EXPECT_EQ(reader.errorText, c.message.isEmpty() ? QString() : c.message.arg(p)) << c.what;
    EXPECT_EQ(reader.entries.size(), c.entries) << c.what;
    EXPECT_EQ(reader.archiveFile.isOpen(), ok) << c.what;
    if (ok) {
      EXPECT_EQ(reader.uncompressedTotal, 2u);
      EXPECT_EQ(reader.readMemberData(QStringLiteral("b"), 10), QByteArray("2")) << c.what;
    }
  }
  ZipReader reader;
  EXPECT_FALSE(reader.open(dir + QStringLiteral("/missing.zip")));
  EXPECT_TRUE(reader.errorText.startsWith(QStringLiteral("Cannot open ") + dir +
                                          QStringLiteral("/missing.zip (")));
  reader.close();
  EXPECT_TRUE(reader.errorText.isEmpty());
}

// Member data is read from the open archive: a reader that never opened one, whose open failed
// or that was closed unpacks nothing, creates nothing and answers false (it answered true, for
// no entries or for a folder entry kept from before).
// An archive or member name may hold "%" and a digit, as any file name may: the messages name
// them as they are ("100%2 of %3.zip" became "1002 of 3.zip", and the member "a%2.txt" took the
// packing method's number).
TEST(ZipReaderHostile, MessagesNameArchivesAndMembersHoldingPercentSigns) {
  const QString dir = freshDir(QStringLiteral("ZipReaderPercentNames"));
  RawMember badMethod{"a%2.txt", "text"};
  badMethod.method = 12;
  struct Case {
    const char* what;
    QByteArray bytes;
    bool opens;
    QString message;  // "ARCHIVE" stands for the archive's path
  } cases[] = {
      {"count mismatch", buildZip({{"a", "1"}, {"b", "2"}}, {}, 3), false,
       QStringLiteral("ARCHIVE is damaged: 2 of 3 members can be read")},
      {"method 12", buildZip({badMethod}), true,
       QStringLiteral("KORVAN cannot unpack a%2.txt: the packing method 12 is not supported")},
  };
  const QString archive = dir + QStringLiteral("/100%2 of %3 %1.zip");
  for (const Case& c : cases) {
    writeFile(archive, c.bytes);
    ZipReader reader;
    EXPECT_EQ(reader.open(archive), c.opens) << c.what << ": " << reader.errorText.toStdString();
    if (c.opens) {
      EXPECT_FALSE(reader.extractAll(dir + QStringLiteral("/target"))) << c.what;
    }
    QString expected = c.message;
    expected.replace(QStringLiteral("ARCHIVE"), archive);
    EXPECT_EQ(reader.errorText.toStdString(), expected.toStdString()) << c.what;
  }
}

TEST(ZipReader, AReaderThatIsNotOpenUnpacksNothing) {
  const QString dir = freshDir(QStringLiteral("ZipReaderNotOpen"));
  const QString archive = dir + QStringLiteral("/a.zip");
  writeFile(archive, buildZip({{"folder/", ""}, {"folder/file.txt", "text"}}));
  const QString tooSmall = dir + QStringLiteral("/small.zip");
  writeFile(tooSmall, "PK");
  std::vector<ZipReader::Entry> kept;
  {
    ZipReader reader;
    ASSERT_TRUE(reader.open(archive)) << reader.errorText.toStdString();
    kept = reader.entries;
  }
  ASSERT_EQ(kept.size(), 2u);
  struct Case {
    const char* what;
    std::function<void(ZipReader&)> prepare;
    QString error;
  };
  const Case cases[] = {
      {"never opened", [](ZipReader&) {}, QStringLiteral("The archive is not open")},
      {"open failed", [&](ZipReader& r) { EXPECT_FALSE(r.open(tooSmall)); },
       tooSmall + QStringLiteral(" is too small to be a project archive")},
      {"closed", [&](ZipReader& r) {
         ASSERT_TRUE(r.open(archive));
         r.close();
       },
       QStringLiteral("The archive is not open")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString target = dir + QStringLiteral("/out");
    ZipReader reader;
    c.prepare(reader);
    EXPECT_FALSE(reader.extractAll(target));
    for (const ZipReader::Entry& entry : kept) EXPECT_FALSE(reader.extractEntry(entry, target));
    EXPECT_EQ(reader.errorText, c.error);  // the first text since the last open
    EXPECT_FALSE(QFileInfo::exists(target));
  }
}

TEST(ZipReader, MembersAndTheirData) {
  const QString dir = freshDir(QStringLiteral("ZipReaderMembers"));
  const QString archive = dir + QStringLiteral("/m.zip");
  RawMember noDate{"c//b", "no date"};
  noDate.dosDate = 0x5865 & ~(0xF << 5);  // month 0
  RawMember zip64Member{"sub/p.kvdb", "sub project"};
  zip64Member.zip64 = true;
  writeFile(archive, buildZip({{"./a", "plain"}, zip64Member, noDate, {"dir.kvdb/", ""},
                               {"x\\y", "backslash"}, {"w\\", ""}, {"w\\v\\z", "below a backslash folder"},
                               {"s\\p.kvdb", "project below a backslash"}, {"A.KVDB", "caps"},
                               {"b.kvdb", "second"}}));
  ZipReader reader;
  ASSERT_TRUE(reader.open(archive)) << reader.errorText.toStdString();
  EXPECT_EQ(reader.projectMember(), QStringLiteral("A.KVDB"));
  EXPECT_TRUE(reader.entries[1].zip64);
  EXPECT_TRUE(reader.entries[3].isDirectory);
  EXPECT_TRUE(reader.entries[5].isDirectory);  // a Windows archiver's folder, "w\\"
  EXPECT_EQ(reader.entries[0].stamp(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 8)));
  EXPECT_FALSE(reader.entries[2].stamp().isValid());

  EXPECT_EQ(reader.readMemberData(QStringLiteral("A.KVDB"), 4), QByteArray("caps"));
  EXPECT_TRUE(reader.readMemberData(QStringLiteral("A.KVDB"), 3).isEmpty());
  EXPECT_TRUE(reader.readMemberData(QStringLiteral("a.kvdb"), 100).isEmpty());
  EXPECT_TRUE(reader.readMemberData(QStringLiteral("dir.kvdb/"), 100).isEmpty());
  EXPECT_TRUE(reader.errorText.isEmpty());

  // A relative target that does not exist is created below the working folder.
  const QString relative = QStringLiteral("ZipReaderMembers-relative/deep");
  QDir(QStringLiteral("ZipReaderMembers-relative")).removeRecursively();
  const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
  ASSERT_TRUE(reader.extractAll(relative)) << reader.errorText.toStdString();
  const QString target = QDir::current().absoluteFilePath(relative);
  const QMap<QString, QByteArray> expected{
      {QStringLiteral("a"), "plain"},          {QStringLiteral("sub/"), {}},
      {QStringLiteral("sub/p.kvdb"), "sub project"}, {QStringLiteral("c/"), {}},
      {QStringLiteral("c/b"), "no date"},      {QStringLiteral("dir.kvdb/"), {}},
      {QStringLiteral("x/"), {}},              {QStringLiteral("x/y"), "backslash"},
      {QStringLiteral("w/"), {}},              {QStringLiteral("w/v/"), {}},
      {QStringLiteral("w/v/z"), "below a backslash folder"},
      {QStringLiteral("s/"), {}},              {QStringLiteral("s/p.kvdb"), "project below a backslash"},
      {QStringLiteral("A.KVDB"), "caps"},      {QStringLiteral("b.kvdb"), "second"}};
  EXPECT_EQ(treeContents(target), expected);
  EXPECT_EQ(QFileInfo(target + QStringLiteral("/a")).lastModified(),
            QDateTime(QDate(2024, 3, 5), QTime(14, 7, 8)));
  EXPECT_GE(QFileInfo(target + QStringLiteral("/c/b")).lastModified(), before);
  // Unpacked files get the usual permissions, not those of a private temporary file.
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(target + QStringLiteral("/a")).constData(), &st), 0);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  QDir(QStringLiteral("ZipReaderMembers-relative")).removeRecursively();
}

// A local time that the change to daylight-saving time skips (the clocks go from 2:00 to 3:00)
// is read with the offset in force before the change, 2:30 as 3:30 summer time, so its member
// still gets its time; the hours around the change keep theirs. An archive packed in another
// zone, or on a machine on UTC, holds such times.
TEST(ZipReader, StampsSkippedByTheChangeToSummerTime) {
  const std::optional<std::string> zone = [] {
    const char* tz = std::getenv("TZ");
    return tz ? std::optional<std::string>(tz) : std::nullopt;
  }();
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // 2024-03-31 02:00 CET -> 03:00 CEST
  ::tzset();
  struct Restore {
    std::optional<std::string> zone;
    ~Restore() {
      if (zone)
        ::setenv("TZ", zone->c_str(), 1);
      else
        ::unsetenv("TZ");
      ::tzset();
    }
  } restore{zone};

  const std::uint16_t changeDay = (2024 - 1980) << 9 | 3 << 5 | 31;
  const auto dosTime = [](int h, int m, int s) { return std::uint16_t(h << 11 | m << 5 | s / 2); };
  const QDateTime utc = QDateTime(QDate(2024, 3, 31), QTime(0, 0), Qt::UTC);
  struct Case {
    int hour, minute;
    qint64 utcSeconds;  // after midnight UTC
  } cases[] = {{1, 30, 30 * 60}, {2, 0, 3600}, {2, 30, 90 * 60}, {2, 58, 118 * 60}, {3, 30, 90 * 60}};
  for (const Case& c : cases) {
    ZipReader::Entry e;
    e.dosDate = changeDay;
    e.dosTime = dosTime(c.hour, c.minute, 0);
    const QDateTime stamp = e.stamp();
    ASSERT_TRUE(stamp.isValid()) << c.hour << ":" << c.minute;
    EXPECT_EQ(stamp.toUTC(), utc.addSecs(c.utcSeconds)) << c.hour << ":" << c.minute;
  }

  // The unpacked member gets that time.
  const QString dir = freshDir(QStringLiteral("ZipReaderSummerTime"));
  RawMember skipped{"skipped.txt", "at 2:30"};
  skipped.dosDate = changeDay;
  skipped.dosTime = dosTime(2, 30, 0);
  writeFile(dir + QStringLiteral("/s.zip"), buildZip({skipped}));
  ZipReader reader;
  ASSERT_TRUE(reader.open(dir + QStringLiteral("/s.zip"))) << reader.errorText.toStdString();
  ASSERT_TRUE(reader.extractAll(dir + QStringLiteral("/t"))) << reader.errorText.toStdString();
  EXPECT_EQ(QFileInfo(dir + QStringLiteral("/t/skipped.txt")).lastModified().toUTC(),
            utc.addSecs(90 * 60));
}

TEST(ZipReader, CancelDuringTheSecondMember) {
  const QString dir = freshDir(QStringLiteral("ZipReaderCancel"));
  const QString archive = dir + QStringLiteral("/c.zip");
  writeFile(archive, buildZip({{"one", randomBytes(200000, 1)}, {"two", randomBytes(200000, 2)}}));
  ZipReader reader;
  ASSERT_TRUE(reader.open(archive));
  std::vector<std::pair<QString, std::uint64_t>> seen;
  reader.progress = [&](const QString& name, std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, 200000u);
    seen.emplace_back(name, done);
    return !(name == QLatin1String("two") && done > 0);
  };
  const QString target = dir + QStringLiteral("/t");
  EXPECT_FALSE(reader.extractAll(target));
  EXPECT_EQ(reader.errorText, QStringLiteral("Unpacking was cancelled"));
  EXPECT_EQ(treeContents(target).keys(), QStringList{QStringLiteral("one")});
  ASSERT_GE(seen.size(), 6u);
  EXPECT_EQ(seen.front(), std::make_pair(QStringLiteral("one"), std::uint64_t(0)));
  EXPECT_EQ(seen.back(), std::make_pair(QStringLiteral("two"), std::uint64_t(65536)));
}

// Programs packed on a Unix host come out executable (by the classes the archive names, never
// with set-user-ID and the like); everything else keeps the plain rights of a new file.
TEST(ZipReader, ExecutableMembersStayExecutable) {
  KV_SKIP_WITHOUT(kZip);
  const QString dir = freshDir(QStringLiteral("ZipReaderExecutables"));
  const mode_t savedMask = ::umask(022);
  struct Case {
    const char* name;
    std::uint16_t madeBy;
    std::uint32_t mode;
    mode_t expected;
  } cases[] = {
      {"bin/tool", 0x031E, 0100755, 0755},
      {"bin/owner-only", 0x0314, 0100700, 0744},
      {"bin/setuid", 0x031E, 0104755, 0755},
      {"bin/rights-only", 0x0314, 0000755, 0755},  // no file type: a plain file, as unzip takes it
      {"doc/plain", 0x031E, 0100644, 0644},
      {"dos/tool", 0x0014, 0100755, 0644},   // another host: the bits mean nothing
      {"lib/link", 0x031E, 0120777, 0644},   // a link's mode is not a program's
  };
  std::vector<RawMember> members;
  for (const Case& c : cases) {
    RawMember m{c.name, QByteArray("#!/bin/sh\n")};
    m.madeBy = c.madeBy;
    m.attributes = c.mode << 16;
    members.push_back(m);
  }
  const QString archive = dir + QStringLiteral("/modes.zip");
  writeFile(archive, buildZip(members));
  const QString target = dir + QStringLiteral("/out");
  EXPECT_EQ(openAndExtract(archive, target), QString());
  for (const Case& c : cases) {
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target + QLatin1Char('/') + QLatin1String(c.name)).constData(), &st), 0)
        << c.name;
    EXPECT_EQ(st.st_mode & 07777, c.expected) << c.name;
  }

  // The zip program records the modes the same way.
  const QString src = dir + QStringLiteral("/src");
  writeFile(src + QStringLiteral("/bin/run"), "#!/bin/sh\n");
  writeFile(src + QStringLiteral("/share/data"), "data");
  ASSERT_EQ(::chmod(QFile::encodeName(src + QStringLiteral("/bin/run")).constData(), 0755), 0);
  ASSERT_EQ(runProgram({QStringLiteral("/usr/bin/zip"), QStringLiteral("-qr"), dir + QStringLiteral("/made.zip"),
                        QStringLiteral(".")},
                       src),
            0);
  EXPECT_EQ(openAndExtract(dir + QStringLiteral("/made.zip"), dir + QStringLiteral("/made")), QString());
  EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/made/bin/run")).isExecutable());
  EXPECT_FALSE(QFileInfo(dir + QStringLiteral("/made/share/data")).isExecutable());
  ::umask(savedMask);
}

// The sizes of members beyond 4 GiB come from their ZIP64 fields and add up in 64 bits; sizes
// that no archive can hold (only a crafted table of contents declares them) add up to the
// largest total, never to a small one that a caller would take for the room the members need.
TEST(ZipReader, TotalOfLargeMembers) {
  const QString dir = freshDir(QStringLiteral("ZipReaderTotals"));
  const QString p = dir + QStringLiteral("/large.zip");
  constexpr std::uint64_t gib = 1ull << 30;
  constexpr std::uint64_t largest = ~std::uint64_t(0);
  struct Case {
    const char* what;
    std::vector<std::uint64_t> sizes;
    std::uint64_t total;
  } cases[] = {
      {"3 and 2 GiB", {3 * gib, 2 * gib}, 5 * gib},
      {"just below 4 GiB each", {4 * gib - 1, 4 * gib - 1, 4 * gib - 1}, 12 * gib - 3},
      {"two halves of the 64-bit range", {1ull << 63, 1ull << 63}, largest},
      {"the largest size and one byte", {largest, 1}, largest},
      {"past the largest after three", {1ull << 62, 1ull << 63, 1ull << 63}, largest},
  };
  for (const Case& c : cases) {
    std::vector<RawMember> members;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      RawMember m{QByteArray("m") + QByteArray::number(qulonglong(i)), QByteArray("x")};
      m.uncompressedSize = c.sizes[i];
      m.zip64 = true;
      members.push_back(m);
    }
    writeFile(p, buildZip(members, {}, -1, true));
    ZipReader reader;
    ASSERT_TRUE(reader.open(p)) << c.what << ": " << reader.errorText.toStdString();
    ASSERT_EQ(reader.entries.size(), c.sizes.size()) << c.what;
    for (std::size_t i = 0; i < c.sizes.size(); ++i)
      EXPECT_EQ(reader.entries[i].uncompressedSize, c.sizes[i]) << c.what;
    EXPECT_EQ(reader.uncompressedTotal, c.total) << c.what;
  }
}

// What an unpack killed while it wrote a member leaves in the folder (the member's temporary
// file) goes with the next unpack into that folder; the temporary file of an unpack still
// running there stays and that unpack still finishes, and files of other names are left alone.
TEST(ZipReader, WhatAKilledUnpackLeftGoesWithTheNextUnpack) {
  const QString dir = freshDir(QStringLiteral("ZipReaderKilled"));
  const QString archive = dir + QStringLiteral("/k.zip");
  const QByteArray big = randomBytes(300000, 5);
  {
    Viraz::ZipWriter writer;
    ASSERT_TRUE(writer.open(archive));
    ASSERT_TRUE(writer.addData(QStringLiteral("big.bin"), big, QDateTime(), 0));
    ASSERT_TRUE(writer.addData(QStringLiteral("sub/x.txt"), "x", QDateTime(), 0));
    ASSERT_TRUE(writer.finish()) << writer.errorText.toStdString();
  }
  const QString target = dir + QStringLiteral("/out");
  const auto unfinished = [&] {
    QStringList names;
    for (const QString& name : QDir(target).entryList(QDir::Files | QDir::Hidden)) {
      const QString rest = name.mid(10);
      if (name.startsWith(QStringLiteral(".kvunpack-")) && !rest.isEmpty() &&
          Viraz::TemporaryFiles::isRandomNumber(rest.toStdString()))
        names << name;
    }
    return names;
  };
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        ZipReader killed;
        killed.progress = [](const QString&, std::uint64_t done, std::uint64_t) {
          if (done > 0) std::raise(SIGKILL);
          return true;
        };
        if (!killed.open(archive)) std::_Exit(2);
        killed.extractAll(target);
        std::_Exit(3);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  const QStringList left = unfinished();
  ASSERT_EQ(left.size(), 1);
  const QStringList others{QStringLiteral(".kvunpack-"), QStringLiteral(".kvunpack-ABC"),
                           QStringLiteral(".kvunpack-abc.x"), QStringLiteral("kvunpack-abc")};
  for (const QString& name : others) writeFile(target + QLatin1Char('/') + name, "keep");

  ZipReader running;
  ASSERT_TRUE(running.open(archive));
  QStringList during;
  running.progress = [&](const QString&, std::uint64_t done, std::uint64_t) {
    if (done > 0 && during.isEmpty()) {
      ZipReader next;
      EXPECT_TRUE(next.open(archive) && next.extractAll(target)) << next.errorText.toStdString();
      during = unfinished();
      during << QStringLiteral("(checked)");
    }
    return true;
  };
  ASSERT_TRUE(running.extractAll(target)) << running.errorText.toStdString();
  ASSERT_EQ(during.size(), 2) << during.join(QLatin1Char(' ')).toStdString();
  EXPECT_FALSE(during.contains(left[0])) << "the killed unpack's file is still there";
  EXPECT_TRUE(unfinished().isEmpty());
  QMap<QString, QByteArray> expected{{QStringLiteral("big.bin"), big},
                                     {QStringLiteral("sub/"), {}},
                                     {QStringLiteral("sub/x.txt"), "x"}};
  for (const QString& name : others) expected.insert(name, "keep");
  EXPECT_EQ(treeContents(target), expected);
}

// What stands where the archive or a member goes and is no regular file is named in the words
// every reader and saver uses: a link that leads nowhere, given as the archive, and a folder of
// a file member's name, which stays as it is.
TEST(ZipReaderHostile, WhatIsNoRegularFileIsNamedInTheCommonWords) {
  const QString dir = freshDir(QStringLiteral("ZipReaderKinds"));
  const QString dangling = dir + QStringLiteral("/dangling.zip");
  ASSERT_EQ(::symlink("nowhere.zip", QFile::encodeName(dangling).constData()), 0);
  ZipReader nowhere;
  EXPECT_FALSE(nowhere.open(dangling));
  EXPECT_EQ(nowhere.errorText.toStdString(),
            QStringLiteral("Cannot open %1 (it is a link that leads to nothing that is there)").arg(dangling).toStdString());

  const QString archive = dir + QStringLiteral("/a.zip");
  writeFile(archive, buildZip({{"a.txt", "new"}}));
  const QString target = dir + QStringLiteral("/t");
  writeFile(target + QStringLiteral("/a.txt/kept"), "kept");
  EXPECT_EQ(openAndExtract(archive, target).toStdString(),
            QStringLiteral("extract: Cannot write %1/a.txt (it is a folder)").arg(target).toStdString());
  EXPECT_EQ(readFile(target + QStringLiteral("/a.txt/kept")), QByteArray("kept"));
}
