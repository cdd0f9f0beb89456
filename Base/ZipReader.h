#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class QIODevice;

namespace Viraz {

/// Reads a ZIP archive (with or without the ZIP64 extensions): lists its members from the
/// central directory and unpacks stored and deflated members below a target folder or into
/// memory, checking each member's CRC-32.
///
/// Archives come from users and are treated as hostile: an archive is refused at `open` as soon
/// as one member name could leave the target folder, a member never produces more bytes than it
/// declares, nothing is written through a symbolic link found inside the target folder, and a
/// member that fails leaves no file behind (an existing file of the same name stays as it was,
/// since each member is unpacked into a temporary file that replaces the destination only once
/// it is complete and checked). What an unpack killed before a member was in place left in a
/// folder goes with the next unpack into that folder.
class ZipReader {
public:
  struct Entry {
    QByteArray name;               // raw name bytes as stored
    std::uint32_t crc = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
    std::uint16_t method = 0;
    std::uint16_t flags = 0;       // the general-purpose flags of the central record
    std::uint32_t dosTime = 0;
    std::uint32_t dosDate = 0;
    bool zip64 = false;
    bool isDirectory = false;      // the name ends in a slash or a backslash
    std::uint16_t madeBy = 0;              // "version made by": the high byte names the host
    std::uint32_t externalAttributes = 0;  // the host's file attributes

    QString fileName() const;
    /// True for a file member that an archiver on a Unix host recorded as executable.
    bool isExecutable() const;
    /// Local date and time of the member, or a null QDateTime when the DOS values are no date.
    QDateTime stamp() const;
  };

  using ProgressCallback =
      std::function<bool(const QString& name, std::uint64_t done, std::uint64_t total)>;

  ZipReader();
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool open(const QString& path);
  void close();
  QString projectMember() const;
  bool extractAll(const QString& targetFolder);
  bool extractEntry(const Entry& entry, const QString& targetFolder);
  QByteArray readMemberData(const QString& name, std::uint64_t limit);

  bool reportProgress(std::uint64_t done);
  void setError(const QString& text);

  QFile archiveFile;
  QString archivePath;
  std::vector<Entry> entries;
  std::uint64_t uncompressedTotal = 0;
  QString errorText;
  ProgressCallback progress;
  QString currentName;
  std::uint64_t currentSize = 0;

  bool readCentralDirectory();
  bool readEntryRecord(const char* record, int left, Entry& entry);
  static QStringList safePathParts(const QByteArray& name);
  bool copyMemberData(const Entry& entry, QIODevice* destination);
  bool copyStored(QIODevice* destination, std::uint64_t count, std::uint32_t& crc);
  bool copyInflated(QIODevice* destination, std::uint64_t count, std::uint32_t& crc);

private:
  bool writeOutput(QIODevice* destination, const char* data, qint64 length);
  // Member data is read from the open archive: a reader that is not open unpacks nothing and
  // says so, where it answered success for an archive it never read.
  bool requireOpen();
  // Creates the first `folderCount` parts below the target as folders, refusing any symbolic
  // link on the way; `failPath` names the folder in the error text.
  bool prepareFolders(const QString& target, const QStringList& parts, int folderCount,
                      const QString& memberName, const QString& failPath);

  // Where the members' local headers start, and the table of contents, in ascending order: a
  // member's data ends before the next of them.
  std::vector<std::uint64_t> memberStarts;
  // The member being copied: its declared size bounds what it may produce.
  std::uint64_t outputLimit = 0;
  std::uint64_t outputDone = 0;
  // The folders rid of what unpacks killed before their end left, since the archive was opened.
  std::set<QString> cleanedFolders;
};

}  // namespace Viraz
