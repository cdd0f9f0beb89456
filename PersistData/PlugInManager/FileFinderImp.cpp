/*
 * Reads one directory's matching entries into a list and walks it with an index. findFile fills
 * the list and puts the index before the first entry, findNextFile moves it, and the queries go
 * through current(), which gives null when no entry is selected, so that they answer with an
 * empty, zero or false value. Text passes between std::string and Qt as UTF-8 in both directions.
 */
#include "FileFinderImp.h"

#include "DateTime.h"

#include <QtCore/QDateTime>

namespace
{
std::string toStd(const QString& text)
{
  return text.toUtf8().toStdString();
}

QString toQt(const std::string& text)
{
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

FileFinderImp::FileFinderImp() : mDirectory(QString()), mCurrent(-1)
{
}

FileFinderImp::~FileFinderImp() = default;

bool FileFinderImp::findFile(const std::string& path, const std::string& pattern, bool all)
{
  mDirectory.setPath(toQt(path));
  // Dirs also brings in "." and "..", which isDots picks out, because NoDotAndDotDot is not set;
  // hidden entries stay out because Hidden is not set.
  mDirectory.setFilter(all ? (QDir::Dirs | QDir::Files | QDir::Drives) : QDir::Files);
  mDirectory.setNameFilters(QStringList(toQt(pattern)));
  mDirectory.setSorting(QDir::Name);
  if (mDirectory.exists())
  {
    // NoFilter and NoSort as arguments mean "use what the QDir was set to", so the filter, pattern
    // and name order from above still apply.
    mEntries = mDirectory.entryInfoList(QDir::NoFilter, QDir::NoSort);
  }
  else
  {
    mDirectory = QDir(QString());
    mEntries.clear();
  }
  mCurrent = -1;
  return !mEntries.isEmpty();
}

bool FileFinderImp::findNextFile()
{
  if (mEntries.isEmpty())
  {
    return false;
  }
  // With two entries the index goes from -1 to 0, 1 and then 2, which ends the walk: the list is
  // dropped, so further calls return false until findFile fills it again.
  ++mCurrent;
  if (mCurrent >= mEntries.size())
  {
    mEntries.clear();
    mCurrent = -1;
    return false;
  }
  return true;
}

const QFileInfo* FileFinderImp::current() const
{
  if (mCurrent < 0 || mCurrent >= mEntries.size())
  {
    return nullptr;
  }
  // Points into mEntries, so it must not be kept across a findFile or findNextFile call.
  return &mEntries[mCurrent];
}

double FileFinderImp::getLength() const
{
  const QFileInfo* entry = current();
  return entry != nullptr ? static_cast<double>(entry->size()) : 0.0;
}

std::string FileFinderImp::getFileName() const
{
  const QFileInfo* entry = current();
  return entry != nullptr ? toStd(entry->fileName()) : std::string();
}

std::string FileFinderImp::getFilePath() const
{
  const QFileInfo* entry = current();
  if (entry == nullptr)
  {
    return std::string();
  }
  std::string path = toStd(entry->absolutePath());
  // "/tmp/a.txt" gives "/tmp" and then "/tmp/", while the root's "/" already ends with the slash
  // and must not become "//".
  if (path.empty() || path.back() != '/')
  {
    path += '/';
  }
  return path;
}

bool FileFinderImp::getFileTitle(std::string& title) const
{
  const QFileInfo* entry = current();
  if (entry == nullptr)
  {
    return false;
  }
  // baseName stops at the first dot: "a.tar.gz" gives "a".
  title = toStd(entry->baseName());
  return true;
}

bool FileFinderImp::getFullPath(std::string& path) const
{
  const QFileInfo* entry = current();
  if (entry == nullptr)
  {
    return false;
  }
  path = toStd(entry->absoluteFilePath());
  return true;
}

void FileFinderImp::setTime(DateTime& time, bool access) const
{
  const QFileInfo* entry = current();
  if (entry == nullptr)
  {
    return;
  }
  // The fields are taken after the change to UTC, since DateTime is to receive UTC; fractions of a
  // second are dropped.
  const QDateTime stamp =
    entry->fileTime(access ? QFileDevice::FileAccessTime : QFileDevice::FileModificationTime)
      .toUTC();
  if (!stamp.isValid())
  {
    return;
  }
  const QDate date = stamp.date();
  const QTime clock = stamp.time();
  time.set(static_cast<unsigned short>(date.year()), static_cast<unsigned short>(date.month()),
           static_cast<unsigned short>(date.day()), static_cast<unsigned short>(clock.hour()),
           static_cast<unsigned short>(clock.minute()),
           static_cast<unsigned short>(clock.second()));
}

void FileFinderImp::getLastAccessTime(DateTime& time) const
{
  setTime(time, true);
}

void FileFinderImp::getLastModificationTime(DateTime& time) const
{
  setTime(time, false);
}

bool FileFinderImp::isDots() const
{
  const QFileInfo* entry = current();
  if (entry == nullptr)
  {
    return false;
  }
  const QString name = entry->fileName();
  return name == QLatin1String(".") || name == QLatin1String("..");
}

bool FileFinderImp::isDirectory() const
{
  const QFileInfo* entry = current();
  return entry != nullptr && entry->isDir();
}

bool FileFinderImp::isReadOnly() const
{
  const QFileInfo* entry = current();
  return entry != nullptr && !entry->isWritable();
}
