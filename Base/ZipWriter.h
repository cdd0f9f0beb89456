#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

namespace Viraz {

/// Writes one ZIP archive (with the ZIP64 extensions where sizes, offsets or the member count
/// need them) member by member. Members are streamed through fixed 64 KiB buffers and stored
/// unchanged or as raw deflate streams. Local headers are rewritten in place once a member's
/// data is known, so no data descriptors are used and the output is a seekable file.
///
/// The archive is built in a temporary file beside the target and renamed over the target only
/// by a successful `finish`: a failed or cancelled pack never damages an archive that was there.
/// A symbolic link at the target stays a link: the archive replaces the file it leads to. What a
/// pack killed before its end left beside the target goes with the next pack of that target.
class ZipWriter {
public:
  struct Entry {
    QByteArray name;               // UTF-8, '/' separators, folders end in '/'
    std::uint32_t crc = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    std::uint16_t method = 0;      // 0 stored, 8 deflated
    std::uint32_t dosTime = 0;
    std::uint32_t dosDate = 0;
    bool zip64 = false;
    bool isDirectory = false;
  };

  /// Answers false to cancel; arguments are the member name, bytes done and the member's size.
  using ProgressCallback =
      std::function<bool(const QString& name, std::uint64_t done, std::uint64_t total)>;

  ZipWriter();
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool open(const QString& path);
  bool addFile(const QString& name, const QString& sourcePath, const QDateTime& stamp, int level);
  bool addData(const QString& name, const QByteArray& data, const QDateTime& stamp, int level);
  bool addDirectory(const QString& name, const QDateTime& stamp);
  bool finish();

  bool reportProgress(std::uint64_t done);
  void setError(const QString& text);

  /// DOS time and date of a stamp (in the stamp's own time zone); an invalid stamp stands for
  /// now. Years before 1980 give 1 January 1980, years after 2107 the last DOS day.
  static void dosStamp(const QDateTime& stamp, std::uint32_t& dosTime, std::uint32_t& dosDate);

  QFile archiveFile;
  QString archivePath;
  QString replacedPath;  // the archive's path, or the file a symbolic link there leads to
  std::vector<Entry> entries;
  std::uint64_t writeOffset = 0;
  std::uint64_t uncompressedTotal = 0;
  std::uint64_t compressedTotal = 0;
  QString errorText;
  ProgressCallback progress;
  QString currentName;
  std::uint64_t currentSize = 0;

  bool newEntry(Entry& entry, const QString& name, std::uint64_t size, const QDateTime& stamp,
                std::uint16_t method, bool folder);
  QByteArray localHeader(const Entry& entry, std::uint32_t crc, std::uint64_t compressedSize) const;
  bool writeLocalHeader(Entry& entry);
  bool patchLocalHeader(const Entry& entry, std::uint32_t crc, std::uint64_t compressedSize);
  bool addEntryData(Entry& entry, const QByteArray* bytes, QIODevice* source, int level);
  bool copyStored(QIODevice* source, std::uint64_t size, std::uint32_t& crc);
  bool copyDeflated(QIODevice* source, std::uint64_t size, int level, std::uint32_t& crc);
  bool writeChunk(const char* data, qint64 length);
  bool writeCentralDirectory();

private:
  void discardArchive();
  void releaseHold();
  /// True when an archive is open; otherwise sets the error and gives false.
  bool requireOpen();
  /// Whether a member of that (normalised) name would unpack onto a listed member: the same
  /// file, a file where a folder is needed, or a folder where a file is.
  bool unpacksOntoListed(const QByteArray& name, bool folder) const;
  /// Notes where a listed member unpacks.
  void noteListed(const Entry& entry);

  int mHold = -1;  // holds the unfinished archive while it is written (see TemporaryFiles)
  QSet<QString> mListedFiles;    // where the listed file members unpack
  QSet<QString> mListedFolders;  // the folders the listed members unpack into or are
};

}  // namespace Viraz
