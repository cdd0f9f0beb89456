#include "ZipWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

#include "DocumentInfo.h"
#include "TemporaryFiles.h"
#include "ZipReader.h"

namespace Viraz {

namespace {

constexpr std::uint64_t kLimit32 = 0xFFFFFFFEu;  // largest value kept in a 32-bit field
constexpr qint64 kChunk = 65536;

// External attributes: UNIX mode in the high 16 bits, MS-DOS attributes in the low byte.
constexpr std::uint32_t kFolderAttributes = (0040775u << 16) | 0x10u;
constexpr std::uint32_t kFileAttributes = 0100644u << 16;

void put16(QByteArray& b, std::uint32_t v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void put64(QByteArray& b, std::uint64_t v) {
  put32(b, std::uint32_t(v & 0xFFFFFFFFu));
  put32(b, std::uint32_t(v >> 32));
}

QByteArray zip64Extra(const ZipWriter::Entry& e, std::uint64_t compressedSize) {
  QByteArray b;
  put16(b, 0x0001);
  put16(b, 24);
  put64(b, e.uncompressedSize);
  put64(b, compressedSize);
  put64(b, e.localHeaderOffset);
  return b;
}

// A name beside the target that no other file has, so that creating it never follows a link
// or replaces anything.
QString siblingTempPath(const QString& target) {
  const QFileInfo info(target);
  const std::string path =
      QFile::encodeName(info.absolutePath() + QLatin1Char('/') + info.fileName()).toStdString();
  const std::string suffix =
      ".part-" + QString::number(QRandomGenerator::global()->generate64(), 36).toStdString();
  return QFile::decodeName(
      QByteArray::fromStdString(DocumentInfo::temporary_beside(path, ".", suffix)));
}

}  // namespace

ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter() {
  if (archiveFile.isOpen()) discardArchive();
}

void ZipWriter::discardArchive() {
  archiveFile.close();
  if (!archiveFile.fileName().isEmpty()) QFile::remove(archiveFile.fileName());
  releaseHold();
}

void ZipWriter::releaseHold() {
  if (mHold >= 0) ::close(mHold);
  mHold = -1;
}

void ZipWriter::setError(const QString& text) {
  if (errorText.isEmpty()) errorText = text;
}

bool ZipWriter::reportProgress(std::uint64_t done) {
  if (!progress || progress(currentName, done, currentSize)) return true;
  setError(QStringLiteral("Packing was cancelled"));
  return false;
}

bool ZipWriter::open(const QString& path) {
  // An unfinished archive is only ever a temporary file: dropping it leaves the target as it was.
  if (archiveFile.isOpen()) discardArchive();
  entries.clear();
  mListedFiles.clear();
  mListedFolders.clear();
  uncompressedTotal = 0;
  compressedTotal = 0;
  errorText.clear();
  writeOffset = 0;
  archivePath = path;

  std::string reason;
  if (!DocumentInfo::may_replace_by_save(QFile::encodeName(path).toStdString(), &reason)) {
    setError(QStringLiteral("Cannot write to %1 (%2)").arg(path, QString::fromUtf8(reason.c_str())));
    return false;
  }
  // A symbolic link at the path stays: the archive replaces the file it leads to.
  replacedPath = QFile::decodeName(
      QByteArray::fromStdString(DocumentInfo::save_target(QFile::encodeName(path).toStdString())));
  bool opened = false;
  for (int attempt = 0; attempt < 16 && !opened; ++attempt) {
    archiveFile.setFileName(siblingTempPath(replacedPath));
    opened = archiveFile.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (!opened && !QFileInfo::exists(archiveFile.fileName())) break;  // not a name clash
    // Held until the archive is in place. The next pack of another process may have taken the
    // file for a leftover and removed it before it was held: then another name is taken.
    bool gone = false;
    if (opened) mHold = TemporaryFiles::holdNew(QFile::encodeName(archiveFile.fileName()).toStdString(), gone);
    if (gone) {
      archiveFile.close();
      opened = false;
    }
  }
  if (!opened) {
    setError(QStringLiteral("Cannot write to %1 (%2)").arg(path, archiveFile.errorString()));
    archiveFile.setFileName(QString());
    return false;
  }
  // What packs of this archive killed before their end left.
  const QFileInfo unfinished(archiveFile.fileName());
  const std::string name = QFile::encodeName(unfinished.fileName()).toStdString();
  TemporaryFiles::removeLeftovers(QFile::encodeName(unfinished.absolutePath()).toStdString(),
                                  name.substr(0, name.rfind(".part-") + 6), TemporaryFiles::isRandomNumber, name);
  return true;
}

void ZipWriter::dosStamp(const QDateTime& stamp, std::uint32_t& dosTime, std::uint32_t& dosDate) {
  const QDateTime when = stamp.isValid() ? stamp : QDateTime::currentDateTime();
  QDate date = when.date();
  QTime time = when.time();
  if (date.year() > 2107) {
    date = QDate(2107, 12, 31);
    time = QTime(23, 59, 58);
  }
  dosTime = std::uint32_t(time.hour() * 2048 + time.minute() * 32 + time.second() / 2);
  if (date.year() < 1980)
    dosDate = 33;
  else
    dosDate = std::uint32_t((date.year() - 1980) * 512 + date.month() * 32 + date.day());
}

bool ZipWriter::newEntry(Entry& entry, const QString& name, std::uint64_t size,
                         const QDateTime& stamp, std::uint16_t method, bool folder) {
  QByteArray bytes = name.toUtf8();
  bytes.replace('\\', '/');
  qsizetype lead = 0;
  while (lead < bytes.size() && bytes[lead] == '/') ++lead;
  bytes.remove(0, lead);
  const QString invalid = QStringLiteral("Invalid name inside the archive: %1").arg(name);
  if (bytes.isEmpty()) {
    setError(invalid);
    return false;
  }
  for (const QByteArray& part : bytes.split('/')) {
    if (part == "..") {
      setError(invalid);
      return false;
    }
  }
  if (folder) {
    if (!bytes.endsWith('/')) bytes.append('/');
  } else {
    // A file name ending in '/' would be taken for a folder by every reader, and its data lost.
    while (bytes.endsWith('/')) bytes.chop(1);
  }
  // The name length field has 16 bits; a file name of only "/" parts leaves nothing. A name
  // that the reader refuses (a ':' anywhere, or nothing left once its "." parts are dropped)
  // would make the reader refuse the whole archive, every member with it.
  if (bytes.isEmpty() || bytes.size() > 0xFFFF || ZipReader::safePathParts(bytes).isEmpty()) {
    setError(invalid);
    return false;
  }
  // Two members for one file make the reader refuse the whole archive, and a file where a
  // folder goes (or the other way round) stops every unpacking of it.
  if (unpacksOntoListed(bytes, folder)) {
    setError(QStringLiteral("The member %1 would unpack onto another member of the archive").arg(name));
    return false;
  }

  entry = Entry();
  entry.name = bytes;
  entry.method = method;
  entry.uncompressedSize = size;
  dosStamp(stamp, entry.dosTime, entry.dosDate);
  entry.isDirectory = folder;
  // Deflated data that does not compress grows by five bytes per stored block of up to 32 KiB,
  // and by a little more at level 1 (1/5984 of the size, measured): the margin covers that, so
  // that a member without ZIP64 fields never needs them.
  entry.zip64 = size + size / 5120 + 4096 > kLimit32 || writeOffset > kLimit32;

  currentName = QString::fromUtf8(bytes);
  currentSize = size;
  return true;
}

QByteArray ZipWriter::localHeader(const Entry& e, std::uint32_t crc,
                                  std::uint64_t compressedSize) const {
  QByteArray b;
  b.reserve(30 + e.name.size() + 28);
  put32(b, 0x04034B50);
  put16(b, e.zip64 ? 45 : 20);
  put16(b, 0x0800);
  put16(b, e.method);
  put16(b, e.dosTime & 0xFFFF);
  put16(b, e.dosDate & 0xFFFF);
  put32(b, crc);
  put32(b, e.zip64 ? 0xFFFFFFFFu : std::uint32_t(compressedSize));
  put32(b, e.zip64 ? 0xFFFFFFFFu : std::uint32_t(e.uncompressedSize));
  put16(b, std::uint32_t(e.name.size()));
  put16(b, e.zip64 ? 28 : 0);
  b.append(e.name);
  if (e.zip64) b.append(zip64Extra(e, compressedSize));
  return b;
}

bool ZipWriter::writeChunk(const char* data, qint64 length) {
  if (length <= 0) return true;
  // A disk that takes part of a write says why only when it is asked for the rest.
  for (qint64 done = 0; done < length;) {
    const qint64 written = archiveFile.write(data + done, length - done);
    if (written <= 0) {
      setError(QStringLiteral("Writing %1 failed (%2)").arg(archivePath, archiveFile.errorString()));
      return false;
    }
    done += written;
  }
  writeOffset += std::uint64_t(length);
  return true;
}

bool ZipWriter::writeLocalHeader(Entry& entry) {
  entry.localHeaderOffset = writeOffset;
  const QByteArray header = localHeader(entry, 0, 0);
  return writeChunk(header.constData(), header.size());
}

bool ZipWriter::patchLocalHeader(const Entry& entry, std::uint32_t crc,
                                 std::uint64_t compressedSize) {
  const QByteArray header = localHeader(entry, crc, compressedSize);
  if (!archiveFile.seek(qint64(entry.localHeaderOffset))) {
    setError(QStringLiteral("Cannot go back in %1").arg(archivePath));
    return false;
  }
  if (archiveFile.write(header) != header.size()) {
    setError(QStringLiteral("Writing %1 failed (%2)").arg(archivePath, archiveFile.errorString()));
    return false;
  }
  if (!archiveFile.seek(qint64(writeOffset))) {
    setError(QStringLiteral("Cannot return to the end of %1").arg(archivePath));
    return false;
  }
  return true;
}

bool ZipWriter::copyStored(QIODevice* source, std::uint64_t size, std::uint32_t& crc) {
  std::unique_ptr<char[]> buffer(new char[kChunk]);
  std::uint64_t copied = 0;
  while (copied < size) {
    const qint64 want = qint64(std::min<std::uint64_t>(size - copied, kChunk));
    const qint64 got = source->read(buffer.get(), want);
    if (got <= 0) {
      setError(QStringLiteral("Reading the file to be packed failed"));
      return false;
    }
    crc = std::uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(buffer.get()), uInt(got)));
    if (!writeChunk(buffer.get(), got)) return false;
    copied += std::uint64_t(got);
    if (!reportProgress(copied)) return false;
  }
  return true;
}

bool ZipWriter::copyDeflated(QIODevice* source, std::uint64_t size, int level, std::uint32_t& crc) {
  z_stream zs;
  std::memset(&zs, 0, sizeof zs);
  if (deflateInit2(&zs, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    setError(QStringLiteral("The deflate stream cannot be started"));
    return false;
  }
  struct End {
    z_stream* s;
    ~End() { deflateEnd(s); }
  } end{&zs};

  std::unique_ptr<unsigned char[]> in(new unsigned char[kChunk]);
  std::unique_ptr<unsigned char[]> out(new unsigned char[kChunk]);

  auto drain = [&](int flush, bool& streamEnd) -> bool {
    do {
      zs.next_out = out.get();
      zs.avail_out = uInt(kChunk);
      const int rc = deflate(&zs, flush);
      if (rc == Z_STREAM_END) streamEnd = true;
      else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        setError(QStringLiteral("Packing failed (zlib %1)").arg(rc));
        return false;
      }
      if (!writeChunk(reinterpret_cast<const char*>(out.get()), kChunk - qint64(zs.avail_out)))
        return false;
      if (flush == Z_FINISH && !streamEnd && rc == Z_BUF_ERROR && zs.avail_out == uInt(kChunk)) {
        // No progress is possible with all input given and a free output buffer.
        setError(QStringLiteral("Packing failed (zlib %1)").arg(rc));
        return false;
      }
    } while (flush == Z_FINISH ? !streamEnd : zs.avail_out == 0);
    return true;
  };

  std::uint64_t consumed = 0;
  bool streamEnd = false;
  while (consumed < size) {
    const qint64 want = qint64(std::min<std::uint64_t>(size - consumed, kChunk));
    const qint64 got = source->read(reinterpret_cast<char*>(in.get()), want);
    if (got <= 0) {
      setError(QStringLiteral("Reading the file to be packed failed"));
      return false;
    }
    crc = std::uint32_t(crc32(crc, in.get(), uInt(got)));
    zs.next_in = in.get();
    zs.avail_in = uInt(got);
    if (!drain(Z_NO_FLUSH, streamEnd)) return false;
    consumed += std::uint64_t(got);
    if (!reportProgress(consumed)) return false;
  }
  return drain(Z_FINISH, streamEnd);
}

bool ZipWriter::addEntryData(Entry& entry, const QByteArray* bytes, QIODevice* source, int level) {
  if (!writeLocalHeader(entry)) return false;
  if (!reportProgress(0)) return false;

  const std::uint64_t dataStart = writeOffset;
  std::uint32_t crc = std::uint32_t(crc32(0, nullptr, 0));
  if (entry.method == 8) {
    const int clamped = std::clamp(level, 1, 9);
    QBuffer arrayReader;
    QIODevice* input = source;
    if (!input && bytes) {
      arrayReader.setData(*bytes);
      arrayReader.open(QIODevice::ReadOnly);
      input = &arrayReader;
    }
    if (!input || !copyDeflated(input, entry.uncompressedSize, clamped, crc)) return false;
  } else if (bytes) {
    // crc32_z takes the whole length, however large the array.
    crc = std::uint32_t(
        crc32_z(crc, reinterpret_cast<const Bytef*>(bytes->constData()), size_t(bytes->size())));
    if (!writeChunk(bytes->constData(), bytes->size())) return false;
  } else {
    if (!source || !copyStored(source, entry.uncompressedSize, crc)) return false;
  }

  entry.compressedSize = writeOffset - dataStart;
  entry.crc = crc;
  // Without ZIP64 fields the compressed size must fit its 32-bit field; data that grows that
  // much under deflate cannot be listed correctly, so the member fails instead.
  if (!entry.zip64 && entry.compressedSize > kLimit32) {
    setError(QStringLiteral("%1 is too large to be packed").arg(currentName));
    return false;
  }
  if (!patchLocalHeader(entry, entry.crc, entry.compressedSize)) return false;

  entries.push_back(entry);
  noteListed(entry);
  uncompressedTotal += entry.uncompressedSize;
  compressedTotal += entry.compressedSize;
  return true;
}

bool ZipWriter::unpacksOntoListed(const QByteArray& name, bool folder) const {
  const QStringList parts = ZipReader::safePathParts(name);
  QString path;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    path += (i == 0 ? QString() : QStringLiteral("/")) + parts[i];
    if (mListedFiles.contains(path)) return true;
  }
  return !folder && mListedFolders.contains(path);
}

void ZipWriter::noteListed(const Entry& entry) {
  const QStringList parts = ZipReader::safePathParts(entry.name);
  QString path;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    path += (i == 0 ? QString() : QStringLiteral("/")) + parts[i];
    if (i + 1 < parts.size() || entry.isDirectory) mListedFolders.insert(path);
  }
  if (!entry.isDirectory) mListedFiles.insert(path);
}

bool ZipWriter::requireOpen() {
  if (archiveFile.isOpen()) return true;
  setError(QStringLiteral("The archive is not open"));
  return false;
}

bool ZipWriter::addFile(const QString& name, const QString& sourcePath, const QDateTime& stamp,
                        int level) {
  if (!requireOpen()) return false;
  const QFileInfo info(sourcePath);
  if (!info.isFile()) {
    setError(QStringLiteral("%1 is not a file").arg(sourcePath));
    return false;
  }
  QFile source(sourcePath);
  if (!source.open(QIODevice::ReadOnly)) {
    setError(QStringLiteral("Cannot read %1 (%2)").arg(sourcePath, source.errorString()));
    return false;
  }
  Entry entry;
  if (!newEntry(entry, name, std::uint64_t(source.size()), stamp, level <= 0 ? 0 : 8, false))
    return false;
  const bool ok = addEntryData(entry, nullptr, &source, level);
  source.close();
  return ok;
}

bool ZipWriter::addData(const QString& name, const QByteArray& data, const QDateTime& stamp,
                        int level) {
  if (!requireOpen()) return false;
  Entry entry;
  if (!newEntry(entry, name, std::uint64_t(data.size()), stamp, level <= 0 ? 0 : 8, false))
    return false;
  return addEntryData(entry, &data, nullptr, level);
}

bool ZipWriter::addDirectory(const QString& name, const QDateTime& stamp) {
  if (!requireOpen()) return false;
  Entry entry;
  if (!newEntry(entry, name, 0, stamp, 0, true)) return false;
  if (!writeLocalHeader(entry)) return false;
  if (!reportProgress(0)) return false;
  entries.push_back(entry);
  noteListed(entry);
  return true;
}

bool ZipWriter::writeCentralDirectory() {
  const std::uint64_t cdOffset = writeOffset;
  for (const Entry& e : entries) {
    QByteArray b;
    b.reserve(46 + e.name.size());
    put32(b, 0x02014B50);
    put16(b, 0x032D);
    put16(b, e.zip64 ? 45 : 20);
    put16(b, 0x0800);
    put16(b, e.method);
    put16(b, e.dosTime & 0xFFFF);
    put16(b, e.dosDate & 0xFFFF);
    put32(b, e.crc);
    put32(b, e.zip64 ? 0xFFFFFFFFu : std::uint32_t(e.compressedSize));
    put32(b, e.zip64 ? 0xFFFFFFFFu : std::uint32_t(e.uncompressedSize));
    put16(b, std::uint32_t(e.name.size()));
    put16(b, e.zip64 ? 28 : 0);
    put16(b, 0);  // comment length
    put16(b, 0);  // disk number start
    put16(b, 0);  // internal attributes
    put32(b, e.isDirectory ? kFolderAttributes : kFileAttributes);
    put32(b, e.zip64 ? 0xFFFFFFFFu : std::uint32_t(e.localHeaderOffset));
    b.append(e.name);
    if (!writeChunk(b.constData(), b.size())) return false;
    if (e.zip64) {
      const QByteArray extra = zip64Extra(e, e.compressedSize);
      if (!writeChunk(extra.constData(), extra.size())) return false;
    }
  }
  const std::uint64_t cdSize = writeOffset - cdOffset;
  const std::uint64_t count = entries.size();

  QByteArray end;
  if (cdOffset > kLimit32 || cdSize > kLimit32 || count > 65534) {
    const std::uint64_t zip64EndOffset = writeOffset;
    put32(end, 0x06064B50);
    put64(end, 44);
    put16(end, 0x032D);
    put16(end, 45);
    put32(end, 0);
    put32(end, 0);
    put64(end, count);
    put64(end, count);
    put64(end, cdSize);
    put64(end, cdOffset);
    put32(end, 0x07064B50);
    put32(end, 0);
    put64(end, zip64EndOffset);
    put32(end, 1);
    put32(end, 0x06054B50);
    put16(end, 0);
    put16(end, 0);
    put16(end, 0xFFFF);
    put16(end, 0xFFFF);
    put32(end, 0xFFFFFFFFu);
    put32(end, 0xFFFFFFFFu);
    put16(end, 0);
  } else {
    put32(end, 0x06054B50);
    put16(end, 0);
    put16(end, 0);
    put16(end, std::uint32_t(count));
    put16(end, std::uint32_t(count));
    put32(end, std::uint32_t(cdSize));
    put32(end, std::uint32_t(cdOffset));
    put16(end, 0);
  }
  return writeChunk(end.constData(), end.size());
}

bool ZipWriter::finish() {
  if (!requireOpen()) return false;
  bool ok = writeCentralDirectory();
  if (ok && !archiveFile.flush()) {
    setError(QStringLiteral("Writing %1 failed (%2)").arg(archivePath, archiveFile.errorString()));
    ok = false;
  }
  if (!ok) {
    discardArchive();
    return false;
  }
  archiveFile.close();
  if (archiveFile.error() != QFileDevice::NoError) {
    setError(QStringLiteral("Writing %1 failed (%2)").arg(archivePath, archiveFile.errorString()));
    QFile::remove(archiveFile.fileName());
    releaseHold();
    return false;
  }
  const QByteArray from = QFile::encodeName(archiveFile.fileName());
  const QByteArray to = QFile::encodeName(replacedPath);
  // Something else may have taken the target's place while the archive was written.
  std::string reason;
  if (!DocumentInfo::may_replace_by_save(to.toStdString(), &reason)) {
    setError(QStringLiteral("Cannot write to %1 (%2)")
                 .arg(archivePath, QString::fromUtf8(reason.c_str())));
    QFile::remove(archiveFile.fileName());
    releaseHold();
    return false;
  }
  // The archive keeps the group and permissions of the file it replaces.
  DocumentInfo::take_save_rights(from.toStdString(), to.toStdString());
  if (std::rename(from.constData(), to.constData()) != 0) {
    setError(QStringLiteral("Writing %1 failed (%2)")
                 .arg(archivePath, QString::fromLocal8Bit(std::strerror(errno))));
    QFile::remove(archiveFile.fileName());
    releaseHold();
    return false;
  }
  releaseHold();
  return true;
}

}  // namespace Viraz
