#include "ZipReader.h"
#include "PathKind.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <zlib.h>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "DocumentInfo.h"
#include "TemporaryFiles.h"

namespace Viraz {

namespace {

constexpr qint64 kChunk = 65536;
constexpr qint64 kEndRecord = 22;
// The end record, the longest comment after it and the ZIP64 locator right before it.
constexpr qint64 kLongestTail = 20 + 22 + 65535;
constexpr std::uint64_t kLargestDirectory = 0x20000000u;

std::uint16_t get16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint16_t(u[0] | (u[1] << 8));
}
std::uint32_t get32(const char* p) {
  return std::uint32_t(get16(p)) | (std::uint32_t(get16(p + 2)) << 16);
}
std::uint64_t get64(const char* p) {
  return std::uint64_t(get32(p)) | (std::uint64_t(get32(p + 4)) << 32);
}

// What stands at the path itself: a link is not followed, for a member is never written through
// one.
enum class EntryAt { Missing, Folder, Link, Other };

EntryAt entryAt(const QString& path) {
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return EntryAt::Missing;
  if (S_ISLNK(st.st_mode)) return EntryAt::Link;
  if (S_ISDIR(st.st_mode)) return EntryAt::Folder;
  return EntryAt::Other;
}

}  // namespace

QString ZipReader::Entry::fileName() const { return QString::fromUtf8(name); }

bool ZipReader::Entry::isExecutable() const {
  // Unix archivers keep the file's mode in the high half of the attributes. Some give the
  // rights alone, without the file type (Python's zipfile, given "0o755 << 16"): unzip takes
  // such a member as a plain file with those rights.
  constexpr int kUnixHost = 3;
  const std::uint32_t mode = externalAttributes >> 16;
  const std::uint32_t type = mode & 0170000u;
  return !isDirectory && (madeBy >> 8) == kUnixHost && (type == 0100000u || type == 0u) &&
         (mode & 0111u) != 0;
}

QDateTime ZipReader::Entry::stamp() const {
  const QDate date(1980 + int((dosDate >> 9) & 0x7F), int((dosDate >> 5) & 0xF),
                   int(dosDate & 0x1F));
  const QTime time(int((dosTime >> 11) & 0x1F), int((dosTime >> 5) & 0x3F),
                   int(dosTime & 0x1F) * 2);
  if (!date.isValid() || !time.isValid()) return QDateTime();
  const QDateTime local(date, time);
  if (local.isValid()) return local;
  // A time that the change to daylight-saving time skips (the clocks jump from 2:00 to 3:00)
  // names no local moment, and Qt leaves such a date-time invalid: it is read with the offset
  // in force before the change (a day earlier), so 2:30 is taken as 3:30 summer time.
  const qint64 asIfUtc = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
  const int offsetBefore = QDateTime::fromSecsSinceEpoch(asIfUtc - 86400).offsetFromUtc();
  const QDateTime resolved = QDateTime::fromSecsSinceEpoch(asIfUtc - offsetBefore);
  return resolved.isValid() ? resolved : QDateTime();
}

ZipReader::ZipReader() = default;

ZipReader::~ZipReader() { close(); }

void ZipReader::setError(const QString& text) {
  if (errorText.isEmpty()) errorText = text;
}

bool ZipReader::requireOpen() {
  if (archiveFile.isOpen()) return true;
  setError(QStringLiteral("The archive is not open"));
  return false;
}

bool ZipReader::reportProgress(std::uint64_t done) {
  if (!progress || progress(currentName, done, currentSize)) return true;
  setError(QStringLiteral("Unpacking was cancelled"));
  return false;
}

void ZipReader::close() {
  if (archiveFile.isOpen()) archiveFile.close();
  cleanedFolders.clear();
  entries.clear();
  memberStarts.clear();
  uncompressedTotal = 0;
  errorText.clear();
}

bool ZipReader::open(const QString& path) {
  close();
  archivePath = path;
  archiveFile.setFileName(path);
  // Only a regular file can be an archive: a folder has no contents to read, and opening a
  // named pipe to read waits until some program writes into it.
  if (const std::string what = not_a_regular_file(QFile::encodeName(path).toStdString()); !what.empty()) {
    setError(QStringLiteral("Cannot open %1 (it is %2)").arg(path, QString::fromUtf8(what.c_str())));
    return false;
  }
  if (!archiveFile.open(QIODevice::ReadOnly)) {
    setError(QStringLiteral("Cannot open %1 (%2)").arg(path, archiveFile.errorString()));
    return false;
  }
  if (!readCentralDirectory()) {
    archiveFile.close();
    entries.clear();
    uncompressedTotal = 0;
    return false;
  }
  return true;
}

bool ZipReader::readCentralDirectory() {
  const qint64 fileSize = archiveFile.size();
  if (fileSize < kEndRecord) {
    setError(QStringLiteral("%1 is too small to be a project archive").arg(archivePath));
    return false;
  }
  const qint64 tailSize = std::min(fileSize, kLongestTail);
  const QString readFailed = QStringLiteral("Reading %1 failed (%2)");
  if (!archiveFile.seek(fileSize - tailSize)) {
    setError(readFailed.arg(archivePath, archiveFile.errorString()));
    return false;
  }
  const QByteArray tail = archiveFile.read(tailSize);
  if (tail.size() != tailSize) {
    setError(readFailed.arg(archivePath, archiveFile.errorString()));
    return false;
  }

  // The end record is the one whose comment reaches exactly the end of the file. An archive
  // comment may hold bytes that look like an end record; they lie inside the real record's
  // comment, so of several such records the first one is taken. Without any (bytes appended
  // after the archive) the record found nearest the end serves, as before.
  qint64 endPos = -1;
  qint64 lastHit = -1;
  for (qint64 i = tailSize - kEndRecord; i >= 0; --i) {
    const char* p = tail.constData() + i;
    if (p[0] != 'P' || p[1] != 'K' || p[2] != 5 || p[3] != 6) continue;
    if (lastHit < 0) lastHit = i;
    if (i + kEndRecord + qint64(get16(p + 20)) == tailSize) endPos = i;
  }
  if (endPos < 0) endPos = lastHit;
  if (endPos < 0) {
    setError(QStringLiteral("%1 is not a project archive: its table of contents is missing")
                 .arg(archivePath));
    return false;
  }
  const char* end = tail.constData() + endPos;
  std::uint64_t count = get16(end + 10);
  std::uint64_t cdSize = get32(end + 12);
  std::uint64_t cdOffset = get32(end + 16);

  if (endPos >= 20 && get32(end - 20) == 0x07064B50u) {
    const std::uint64_t zip64Offset = get64(end - 20 + 8);
    if (zip64Offset > std::uint64_t(fileSize) || !archiveFile.seek(qint64(zip64Offset))) {
      setError(QStringLiteral("%1 is damaged: its ZIP64 record is out of reach").arg(archivePath));
      return false;
    }
    const QByteArray record = archiveFile.read(56);
    if (record.size() != 56 || get32(record.constData()) != 0x06064B50u) {
      setError(QStringLiteral("%1 is damaged: its ZIP64 record is incomplete").arg(archivePath));
      return false;
    }
    count = get64(record.constData() + 32);
    cdSize = get64(record.constData() + 40);
    cdOffset = get64(record.constData() + 48);
  }

  // Checked without overflow: offset and size may be anything in a damaged or crafted file.
  if (cdSize > kLargestDirectory || cdOffset > std::uint64_t(fileSize) ||
      cdSize > std::uint64_t(fileSize) - cdOffset) {
    setError(QStringLiteral("%1 is damaged: its table of contents does not fit the file")
                 .arg(archivePath));
    return false;
  }
  if (!archiveFile.seek(qint64(cdOffset))) {
    setError(
        QStringLiteral("%1 is damaged: its table of contents is out of reach").arg(archivePath));
    return false;
  }
  const QByteArray directory = archiveFile.read(qint64(cdSize));
  if (std::uint64_t(directory.size()) != cdSize) {
    setError(readFailed.arg(archivePath, archiveFile.errorString()));
    return false;
  }

  entries.clear();
  uncompressedTotal = 0;
  qint64 pos = 0;
  const qint64 total = directory.size();
  while (total - pos >= 46) {
    Entry entry;
    if (!readEntryRecord(directory.constData() + pos, int(total - pos), entry)) {
      entries.clear();
      uncompressedTotal = 0;
      return false;
    }
    const char* r = directory.constData() + pos;
    pos += 46 + get16(r + 28) + get16(r + 30) + get16(r + 32);
    // Sizes that add up past 64 bits (only a crafted table declares them) stay at the largest
    // total: callers check the room the members need against it.
    constexpr std::uint64_t kLargestTotal = ~std::uint64_t(0);
    uncompressedTotal = entry.uncompressedSize > kLargestTotal - uncompressedTotal
                            ? kLargestTotal
                            : uncompressedTotal + entry.uncompressedSize;
    entries.push_back(std::move(entry));
  }
  if (count != 0xFFFF && count != entries.size()) {
    // One substitution of all three: a file name may hold "%2" or "%3" itself.
    setError(QStringLiteral("%1 is damaged: %2 of %3 members can be read")
                 .arg(archivePath, QString::number(entries.size()), QString::number(count)));
    entries.clear();
    uncompressedTotal = 0;
    return false;
  }
  if (entries.empty()) {
    setError(QStringLiteral("%1 holds no files").arg(archivePath));
    return false;
  }
  // Unpacked, the later of two members for one file would replace the earlier without a word
  // (names that are no UTF-8 decode alike, "./a" is "a").
  QSet<QString> files;
  for (const Entry& e : entries) {
    if (e.isDirectory) continue;
    const QString file = safePathParts(e.name).join(QLatin1Char('/'));
    if (files.contains(file)) {
      setError(QStringLiteral("%1 is refused by KORVAN: two of its members would write %2")
                   .arg(archivePath, file));
      entries.clear();
      uncompressedTotal = 0;
      return false;
    }
    files.insert(file);
  }
  memberStarts.clear();
  for (const Entry& e : entries) memberStarts.push_back(e.localHeaderOffset);
  memberStarts.push_back(cdOffset);
  std::sort(memberStarts.begin(), memberStarts.end());
  return true;
}

bool ZipReader::readEntryRecord(const char* r, int left, Entry& e) {
  if (left < 46 || get32(r) != 0x02014B50u) {
    setError(QStringLiteral("%1 is damaged: a member header is missing").arg(archivePath));
    return false;
  }
  e.madeBy = get16(r + 4);
  e.flags = get16(r + 8);
  e.method = get16(r + 10);
  e.dosTime = get16(r + 12);
  e.dosDate = get16(r + 14);
  e.crc = get32(r + 16);
  e.compressedSize = get32(r + 20);
  e.uncompressedSize = get32(r + 24);
  const int nameLength = get16(r + 28);
  const int extraLength = get16(r + 30);
  const int commentLength = get16(r + 32);
  if (46 + nameLength + extraLength + commentLength > left) {
    setError(
        QStringLiteral("%1 is damaged: a member header runs past its record").arg(archivePath));
    return false;
  }
  e.name = QByteArray(r + 46, nameLength);
  // Backslashes separate the parts of a name as slashes do (some Windows archivers write
  // them), so a name ending in one is a folder too.
  e.isDirectory = e.name.endsWith('/') || e.name.endsWith('\\');
  e.externalAttributes = get32(r + 38);
  e.localHeaderOffset = get32(r + 42);

  const char* extra = r + 46 + nameLength;
  int at = 0;
  while (extraLength - at >= 4) {
    const std::uint16_t id = get16(extra + at);
    const int size = get16(extra + at + 2);
    const char* data = extra + at + 4;
    if (size > extraLength - at - 4) break;
    if (id == 0x0001) {
      int used = 0;
      bool complete = true;
      if (e.uncompressedSize == 0xFFFFFFFFu) {
        if (size - used >= 8) {
          e.uncompressedSize = get64(data + used);
          used += 8;
        } else {
          complete = false;
        }
      }
      if (complete && e.compressedSize == 0xFFFFFFFFu) {
        if (size - used >= 8) {
          e.compressedSize = get64(data + used);
          used += 8;
        } else {
          complete = false;
        }
      }
      if (complete && e.localHeaderOffset == 0xFFFFFFFFu && size - used >= 8)
        e.localHeaderOffset = get64(data + used);
      e.zip64 = true;
      break;
    }
    at += 4 + size;
  }

  if (safePathParts(e.name).isEmpty()) {
    setError(QStringLiteral("%1 is refused by KORVAN: the member %2 would write outside the "
                            "target folder")
                 .arg(archivePath, e.fileName()));
    return false;
  }
  return true;
}

QStringList ZipReader::safePathParts(const QByteArray& name) {
  // No file name holds a NUL byte: the system would take the name only up to it, another
  // member's name or a ".." part.
  if (name.contains('\0')) return {};
  QString text = QString::fromUtf8(name);
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (text.isEmpty() || text.startsWith(QLatin1Char('/')) || text.contains(QLatin1Char(':')))
    return {};
  QStringList parts;
  for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (part == QLatin1String("..")) return {};
    if (part == QLatin1String(".")) continue;
    parts.append(part);
  }
  return parts;
}

QString ZipReader::projectMember() const {
  for (const Entry& e : entries) {
    // A backslash separates folders as a slash does: such a member unpacks below the top.
    if (e.isDirectory || e.name.contains('/') || e.name.contains('\\')) continue;
    const QString name = e.fileName();
    if (name.endsWith(QLatin1String(".kvdb"), Qt::CaseInsensitive)) return name;
  }
  return QString();
}

bool ZipReader::writeOutput(QIODevice* destination, const char* data, qint64 length) {
  if (length <= 0) return true;
  // A member may not produce more than it declares: the declared size is what callers check
  // (free space, memory limits) before they unpack.
  if (std::uint64_t(length) > outputLimit - outputDone) {
    setError(QStringLiteral("%1 is damaged: the member %2 is larger than it declares")
                 .arg(archivePath, currentName));
    return false;
  }
  // A disk that takes part of a write says why only when it is asked for the rest.
  for (qint64 done = 0; done < length;) {
    const qint64 written = destination->write(data + done, length - done);
    if (written <= 0) {
      setError(QStringLiteral("Writing the unpacked file failed (%1)")
                   .arg(destination->errorString()));
      return false;
    }
    done += written;
  }
  outputDone += std::uint64_t(length);
  return true;
}

bool ZipReader::copyStored(QIODevice* destination, std::uint64_t count, std::uint32_t& crc) {
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  std::uint64_t copied = 0;
  while (copied < count) {
    const qint64 want = qint64(std::min<std::uint64_t>(count - copied, kChunk));
    const qint64 got = archiveFile.read(buffer.get(), want);
    if (got <= 0) {
      setError(QStringLiteral("Reading %1 failed (%2)").arg(archivePath, archiveFile.errorString()));
      return false;
    }
    crc = std::uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(buffer.get()), uInt(got)));
    if (!writeOutput(destination, buffer.get(), got)) return false;
    copied += std::uint64_t(got);
    if (!reportProgress(copied)) return false;
  }
  return true;
}

bool ZipReader::copyInflated(QIODevice* destination, std::uint64_t count, std::uint32_t& crc) {
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  if (inflateInit2(&zs, -15) != Z_OK) {
    setError(QStringLiteral("Unpacking %1 failed: the unpacker could not start").arg(currentName));
    return false;
  }
  struct End {
    z_stream* s;
    ~End() { inflateEnd(s); }
  } end{&zs};

  std::unique_ptr<unsigned char[]> in(new unsigned char[kChunk]);
  std::unique_ptr<unsigned char[]> out(new unsigned char[kChunk]);
  const QString broken =
      QStringLiteral("%1 is damaged: the packed data of a member is broken").arg(archivePath);

  auto deliver = [&]() -> bool {
    const qint64 produced = kChunk - qint64(zs.avail_out);
    crc = std::uint32_t(crc32(crc, out.get(), uInt(produced)));
    return writeOutput(destination, reinterpret_cast<const char*>(out.get()), produced);
  };

  std::uint64_t consumed = 0;
  while (consumed < count) {
    const qint64 want = qint64(std::min<std::uint64_t>(count - consumed, kChunk));
    const qint64 got = archiveFile.read(reinterpret_cast<char*>(in.get()), want);
    if (got <= 0) {
      setError(QStringLiteral("Reading %1 failed (%2)").arg(archivePath, archiveFile.errorString()));
      return false;
    }
    consumed += std::uint64_t(got);
    zs.next_in = in.get();
    zs.avail_in = uInt(got);
    do {
      zs.next_out = out.get();
      zs.avail_out = uInt(kChunk);
      const int rc = inflate(&zs, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
        setError(broken);
        return false;
      }
      if (!deliver()) return false;
    } while (zs.avail_out == 0);
    if (!reportProgress(outputDone)) return false;
  }

  zs.next_in = in.get();
  zs.avail_in = 0;
  for (;;) {
    zs.next_out = out.get();
    zs.avail_out = uInt(kChunk);
    const int rc = inflate(&zs, Z_FINISH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      setError(broken);
      return false;
    }
    if (!deliver()) return false;
    if (rc == Z_STREAM_END) return reportProgress(outputDone);
  }
}

bool ZipReader::copyMemberData(const Entry& entry, QIODevice* destination) {
  const QString member = entry.fileName();
  const QString outOfReach =
      QStringLiteral("%1 is damaged: the member %2 is out of reach").arg(archivePath, member);
  const std::uint64_t fileSize = std::uint64_t(archiveFile.size());
  if (entry.localHeaderOffset > fileSize || !archiveFile.seek(qint64(entry.localHeaderOffset))) {
    setError(outOfReach);
    return false;
  }
  const QByteArray header = archiveFile.read(30);
  if (header.size() != 30 || get32(header.constData()) != 0x04034B50u) {
    setError(QStringLiteral("%1 is damaged: the header of the member %2 is missing")
                 .arg(archivePath, member));
    return false;
  }
  const std::uint64_t dataStart = entry.localHeaderOffset + 30 + get16(header.constData() + 26) +
                                  get16(header.constData() + 28);
  if (dataStart > fileSize || entry.compressedSize > fileSize - dataStart) {
    setError(QStringLiteral("%1 is damaged: the member %2 does not fit the file")
                 .arg(archivePath, member));
    return false;
  }
  // Members never share bytes: a local header listed for several members, or data that holds
  // the next member's header or the table of contents, would unpack the same bytes many times
  // over (an archive of a few kilobytes filling the disk).
  const auto next =
      std::upper_bound(memberStarts.begin(), memberStarts.end(), entry.localHeaderOffset);
  const bool shared =
      next - std::lower_bound(memberStarts.begin(), next, entry.localHeaderOffset) > 1;
  if (shared || (next != memberStarts.end() && dataStart + entry.compressedSize > *next)) {
    setError(QStringLiteral("%1 is damaged: the member %2 overlaps what follows it in the archive")
                 .arg(archivePath, member));
    return false;
  }
  if (!archiveFile.seek(qint64(dataStart))) {
    setError(outOfReach);
    return false;
  }

  // Encrypted data would only fail its inflation or its check sum, as if it were damaged.
  if (entry.flags & 0x0001u) {
    setError(QStringLiteral("KORVAN cannot unpack %1: the member is encrypted").arg(member));
    return false;
  }

  outputLimit = entry.uncompressedSize;
  outputDone = 0;
  std::uint32_t crc = std::uint32_t(crc32(0, nullptr, 0));
  if (entry.method == 0) {
    if (!copyStored(destination, entry.compressedSize, crc)) return false;
  } else if (entry.method == 8) {
    if (!copyInflated(destination, entry.compressedSize, crc)) return false;
  } else {
    // One substitution: a member's name may hold "%2" itself.
    setError(QStringLiteral("KORVAN cannot unpack %1: the packing method %2 is not supported")
                 .arg(member, QString::number(entry.method)));
    return false;
  }
  if (crc != entry.crc) {
    setError(QStringLiteral("%1 is damaged: the member %2 does not match its check sum")
                 .arg(archivePath, member));
    return false;
  }
  return true;
}

bool ZipReader::prepareFolders(const QString& target, const QStringList& parts, int folderCount,
                               const QString& memberName, const QString& failPath) {
  QString path = target;
  for (int i = 0; i < folderCount; ++i) {
    path += QLatin1Char('/') + parts[i];
    EntryAt kind = entryAt(path);
    if (kind == EntryAt::Missing) {
      if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST) {
        setError(QStringLiteral("Cannot create the folder %1").arg(failPath));
        return false;
      }
      kind = entryAt(path);
    }
    if (kind == EntryAt::Link) {
      setError(QStringLiteral("The member %1 would write through the symbolic link %2")
                   .arg(memberName, path));
      return false;
    }
    if (kind != EntryAt::Folder) {
      setError(QStringLiteral("Cannot create the folder %1").arg(failPath));
      return false;
    }
  }
  return true;
}

bool ZipReader::extractEntry(const Entry& entry, const QString& targetFolder) {
  const QString member = entry.fileName();
  const QStringList parts = safePathParts(entry.name);
  if (parts.isEmpty()) {
    setError(QStringLiteral("The member %1 would write outside %2").arg(member, targetFolder));
    return false;
  }
  if (!requireOpen()) return false;
  QString target = targetFolder;
  while (target.size() > 1 && target.endsWith(QLatin1Char('/'))) target.chop(1);
  if (target.isEmpty()) target = QStringLiteral(".");
  const QString relative = parts.join(QLatin1Char('/'));
  const QString destination =
      target + QLatin1Char('/') + relative + (entry.isDirectory ? QStringLiteral("/") : QString());

  currentName = member;
  currentSize = entry.uncompressedSize;
  if (!reportProgress(0)) return false;

  if (entry.isDirectory) {
    if (!QDir().mkpath(target)) {
      setError(QStringLiteral("Cannot create the folder %1").arg(destination));
      return false;
    }
    return prepareFolders(target, parts, int(parts.size()), member, destination);
  }

  const QString folderPath = QFileInfo(target + QLatin1Char('/') + relative).absolutePath();
  if (!QDir().mkpath(target)) {
    setError(QStringLiteral("Cannot create the folder %1").arg(folderPath));
    return false;
  }
  if (!prepareFolders(target, parts, int(parts.size()) - 1, member, folderPath)) return false;

  const QString finalPath = target + QLatin1Char('/') + relative;
  const EntryAt existing = entryAt(finalPath);
  if (existing == EntryAt::Link) {
    setError(QStringLiteral("The member %1 would write through the symbolic link %2")
                 .arg(member, finalPath));
    return false;
  }
  std::string reason;
  if (!DocumentInfo::may_replace_by_save(QFile::encodeName(finalPath).toStdString(), &reason)) {
    // A folder, device, pipe or socket of the member's name is never replaced by the unpacked file.
    setError(QStringLiteral("Cannot write %1 (%2)").arg(finalPath, QString::fromUtf8(reason.c_str())));
    return false;
  }

  // The data goes to a new file beside the destination (never through an existing name) and
  // replaces the destination only after its check sum has matched.
  QFile out;
  bool opened = false;
  int hold = -1;
  for (int attempt = 0; attempt < 16 && !opened; ++attempt) {
    out.setFileName(folderPath + QStringLiteral("/.kvunpack-") +
                    QString::number(QRandomGenerator::global()->generate64(), 36));
    opened = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (!opened && !QFileInfo::exists(out.fileName())) break;
    // Held until the member is in place. Another unpack into the folder may have taken the file
    // for a leftover and removed it before it was held: then another name is taken.
    bool gone = false;
    if (opened) hold = TemporaryFiles::holdNew(QFile::encodeName(out.fileName()).toStdString(), gone);
    if (gone) {
      out.close();
      opened = false;
    }
  }
  if (!opened) {
    setError(QStringLiteral("Cannot write %1 (%2)").arg(finalPath, out.errorString()));
    return false;
  }
  // The new file goes again unless it took the destination's place, also when the copy stops
  // with an exception (a progress callback that throws, memory running out).
  struct Release {
    int fd;
    const QFile& file;
    bool placed = false;
    ~Release() {
      if (!placed) QFile::remove(file.fileName());
      if (fd >= 0) ::close(fd);
    }
  } release{hold, out};
  // What unpacks into this folder killed before a member was in place left, once per folder.
  if (cleanedFolders.insert(folderPath).second) {
    TemporaryFiles::removeLeftovers(QFile::encodeName(folderPath).toStdString(), ".kvunpack-",
                                    TemporaryFiles::isRandomNumber,
                                    QFile::encodeName(QFileInfo(out.fileName()).fileName()).toStdString());
  }

  bool ok = copyMemberData(entry, &out);
  if (ok && !out.flush()) {
    setError(QStringLiteral("Writing the unpacked file failed (%1)").arg(out.errorString()));
    ok = false;
  }
  if (ok && entry.isExecutable()) {
    // A program stays a program: it gets the execute right of each class that may read it
    // (never set-user-ID or the like, whatever the archive says).
    const std::uint32_t mode = entry.externalAttributes >> 16;
    QFileDevice::Permissions rights = out.permissions();
    if ((mode & 0100u) && (rights & QFileDevice::ReadOwner)) rights |= QFileDevice::ExeOwner;
    if ((mode & 0010u) && (rights & QFileDevice::ReadGroup)) rights |= QFileDevice::ExeGroup;
    if ((mode & 0001u) && (rights & QFileDevice::ReadOther)) rights |= QFileDevice::ExeOther;
    if (!out.setPermissions(rights)) {
      setError(QStringLiteral("Cannot write %1 (%2)").arg(finalPath, out.errorString()));
      ok = false;
    }
  }
  if (ok) {
    const QDateTime when = entry.stamp();
    if (when.isValid()) out.setFileTime(when, QFileDevice::FileModificationTime);
  }
  out.close();
  if (ok && std::rename(QFile::encodeName(out.fileName()).constData(),
                        QFile::encodeName(finalPath).constData()) != 0) {
    setError(QStringLiteral("Cannot write %1 (%2)")
                 .arg(finalPath, QString::fromLocal8Bit(std::strerror(errno))));
    ok = false;
  }
  release.placed = ok;
  return ok;
}

bool ZipReader::extractAll(const QString& targetFolder) {
  if (!requireOpen()) return false;
  if (!QFileInfo(targetFolder).isDir() && !QDir().mkpath(targetFolder)) {
    setError(QStringLiteral("Cannot create the folder %1").arg(targetFolder));
    return false;
  }
  for (const Entry& entry : entries) {
    if (!extractEntry(entry, targetFolder)) return false;
  }
  return true;
}

QByteArray ZipReader::readMemberData(const QString& name, std::uint64_t limit) {
  const Entry* found = nullptr;
  for (const Entry& e : entries) {
    if (!e.isDirectory && e.fileName() == name) {
      found = &e;
      break;
    }
  }
  if (!found || found->uncompressedSize > limit) return QByteArray();
  currentName = found->fileName();
  currentSize = found->uncompressedSize;
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  const bool ok = copyMemberData(*found, &buffer);
  buffer.close();
  if (!ok) {
    errorText.clear();
    return QByteArray();
  }
  return data;
}

}  // namespace Viraz
