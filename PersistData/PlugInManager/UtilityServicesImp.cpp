/*
 * Supplies shared helpers: free-standing dates and progress objects, processor and memory figures,
 * automatic colours, file text and the default classification. Dates and progress objects are
 * registered by address when handed out, and the destroy calls delete only what they find
 * registered. The support-files setting leads to both the classification file and the colour
 * table; what is read from them is kept in function statics and so outlives the singleton. Memory
 * figures are worked out afresh at each call.
 */
#include "UtilityServicesImp.h"

#include "ColorMap.h"
#include "ConfigurationSettings.h"
#include "DataVariant.h"
#include "DateTimeImp.h"
#include "Filename.h"
#include "ProgressAdapter.h"
#include "Service.h"
#include "ServiceSingleton.h"
#include "ThreadSafeProgressAdapter.h"
#include "FileResource.h"

#include "MessageLogMgrImp.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

UtilityServicesImp* UtilityServicesImp::spInstance = nullptr;
bool UtilityServicesImp::mDestroyed = false;

namespace
{
// The support-files folder of the settings, or empty when the setting is missing or holds no
// file name.
std::string supportFilesPath()
{
  ConfigurationSettings* settings = Service<ConfigurationSettings>().get();
  if (settings == nullptr)
  {
    return std::string();
  }
  const Filename* folder = dv_cast<Filename>(settings->getSetting("FileLocations/SupportFilesPath"));
  return folder != nullptr ? folder->getFullPathAndName() : std::string();
}

// Tells a missing setting from one whose path is empty, which supportFilesPath cannot, since it
// returns an empty string for both. getAutoColor asks here first, so that a missing setting does
// not become the path "/ColorTables/autocolor.clu" at the root of the file system.
bool hasSupportFilesSetting()
{
  ConfigurationSettings* settings = Service<ConfigurationSettings>().get();
  return settings != nullptr &&
         dv_cast<Filename>(settings->getSetting("FileLocations/SupportFilesPath")) != nullptr;
}

// Kept outside the object: text once read serves the rest of the process, whichever instance read
// it.
std::string& classificationCache()
{
  static std::string sCache;
  return sCache;
}

// The length of text without the UTF-8 character at its end that a cut left incomplete (a lead
// byte without all the continuation bytes it announces).
size_t wholeCharacters(const char* text, size_t length)
{
  // Steps back over continuation bytes (10xxxxxx) until text[lead - 1] is the byte that begins the
  // last character.
  size_t lead = length;
  while (lead > 0 && (static_cast<unsigned char>(text[lead - 1]) & 0xC0) == 0x80)
  {
    --lead;
  }
  // No text, or continuation bytes alone: there is no lead byte to judge by, so the length stays.
  if (lead == 0)
  {
    return length;
  }
  const unsigned char first = static_cast<unsigned char>(text[lead - 1]);
  // For "ab" and a lone 0xC3, lead is 3, two bytes are needed and one is present, so the result is
  // 2. With 0xA9 after it the length is 4, both bytes are present and 4 is returned.
  const size_t needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  return length - (lead - 1) < needed ? lead - 1 : length;
}

// A value of /proc/meminfo in bytes ("MemAvailable:  123 kB"), or false when it is not there.
bool memInfo(const char* field, uint64_t& bytes)
{
  std::ifstream in("/proc/meminfo");
  std::string name;
  uint64_t value = 0;
  std::string unit;
  while (in >> name >> value)
  {
    // The rest of the line is the unit. Left unread, "kB" would be taken for the next field's name
    // and end the loop.
    std::getline(in, unit);
    // The name read still carries its colon: "SwapFree" matches nine characters of which the first
    // eight are equal. The length test keeps out fields that merely begin the same way.
    if (name.size() == std::strlen(field) + 1 && name.compare(0, name.size() - 1, field) == 0)
    {
      bytes = unit.find("kB") != std::string::npos ? value * 1024 : value;
      return true;
    }
  }
  return false;
}

uint64_t availableMemory()
{
  uint64_t available = 0;
  if (!memInfo("MemAvailable", available))
  {
    // Stands in when /proc/meminfo lacks the field. sysconf answers -1 on failure, which must
    // become 0 and not a huge unsigned number.
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    available = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
  }
  uint64_t swap = 0;
  if (memInfo("SwapFree", swap))
  {
    available += swap;
  }
  rlimit limit = {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
  {
    // With 6 GiB available, 2 GiB of free swap and a limit of 4 GiB, the answer is 4 GiB.
    available = std::min<uint64_t>(available, limit.rlim_cur);
  }
  return available;
}
} // namespace

UtilityServicesImp* UtilityServicesImp::instance()
{
  // The constructor is protected; a lambda written inside this member may call it, while the
  // helper itself could not.
  return ServiceSingleton::instance(spInstance, mDestroyed,
                                    "Attempting to use UtilityServices after destroying it.",
                                    [] { return new UtilityServicesImp; });
}

void UtilityServicesImp::destroy()
{
  ServiceSingleton::destroy(spInstance, mDestroyed,
                            "Attempting to destroy UtilityServices after destroying it.");
}

UtilityServicesImp::UtilityServicesImp() = default;

// The dates and progress objects still registered belong to callers that never gave them
// back; they may still be in use, so they are forgotten, not deleted.
UtilityServicesImp::~UtilityServicesImp() = default;

DateTime* UtilityServicesImp::getDateTime()
{
  DateTimeImp* dateTime = new DateTimeImp;
  mDateTimeMap[dateTime] = dateTime;
  return dateTime;
}

void UtilityServicesImp::destroyDateTime(DateTime* dateTime)
{
  // The pointer is only compared, not followed, so null or an address that was never registered is
  // harmless here.
  const auto found = mDateTimeMap.find(dateTime);
  if (found != mDateTimeMap.end())
  {
    DateTimeImp* doomed = found->second;
    mDateTimeMap.erase(found);
    delete doomed;
  }
}

Progress* UtilityServicesImp::getProgress(bool threadSafe)
{
  // An adapter is both a Progress and a ProgressImp, and the two base addresses may differ. The
  // map is keyed by the Progress address because that is the one the caller hands back.
  Progress* progress = nullptr;
  ProgressImp* record = nullptr;
  if (threadSafe)
  {
    ThreadSafeProgressAdapter* adapter = new ThreadSafeProgressAdapter;
    progress = adapter;
    record = adapter;
  }
  else
  {
    ProgressAdapter* adapter = new ProgressAdapter;
    progress = adapter;
    record = adapter;
  }
  mProgressMap[progress] = record;
  return progress;
}

void UtilityServicesImp::destroyProgress(Progress* progress)
{
  const auto found = mProgressMap.find(progress);
  if (found != mProgressMap.end())
  {
    // Unregistered before the deletion: the destructor notifies observers, and one that calls
    // destroyProgress for the same object must find nothing left to delete.
    mProgressMap.erase(found);
    delete progress;
  }
}

MessageLogMgr* UtilityServicesImp::getMessageLog()
{
  return MessageLogMgrImp::instance();
}

unsigned int UtilityServicesImp::getNumProcessors() const
{
  const long count = sysconf(_SC_NPROCESSORS_CONF);
  return count > 0 ? static_cast<unsigned int>(count) : 1u;
}

std::string UtilityServicesImp::getDefaultClassification() const
{
  if (!mClassificationOverride.empty())
  {
    return mClassificationOverride;
  }
  std::string& cache = classificationCache();
  // Empty means not read yet, or nothing found last time; either way the file is tried again. Once
  // filled, the cache answers without consulting the setting.
  if (!cache.empty())
  {
    return cache;
  }
  std::string path = supportFilesPath();
  if (path.empty())
  {
    return cache;
  }
  path += "/SecurityMarkings/ClassificationLevels.txt";
  FileResource file(path, "r");
  if (file.get() != nullptr)
  {
    char line[999];
    if (fgets(line, sizeof(line), file.get()) != nullptr)
    {
      // fgets stores at most 998 bytes and a zero. When line[end] is that zero, no line break was
      // met: the line was cut, or it is the file's last.
      const size_t end = std::strcspn(line, "\r\n");
      // A first line longer than the buffer is cut, but never inside a character.
      cache.assign(line, line[end] != '\0' ? end : wholeCharacters(line, end));
    }
  }
  return cache;
}

// Like the other list getters, returns the member itself and not a copy, so the reference is valid
// only until the singleton is destroyed.
const std::vector<std::string>& UtilityServicesImp::getFileControls() const
{
  return mFileControls;
}

const std::vector<std::string>& UtilityServicesImp::getFileDowngrades() const
{
  return mFileDowngrades;
}

const std::vector<std::string>& UtilityServicesImp::getDeclassificationTypes() const
{
  return mDeclassificationTypes;
}

const std::vector<std::string>& UtilityServicesImp::getClassificationReasons() const
{
  return mClassificationReasons;
}

const std::vector<std::string>& UtilityServicesImp::getDeclassificationExemptions() const
{
  return mDeclassificationExemptions;
}

const std::vector<std::string>& UtilityServicesImp::getFileReleasing() const
{
  return mFileReleasing;
}

const std::vector<std::string>& UtilityServicesImp::getCountryCodes() const
{
  return mCountryCodes;
}

const std::vector<std::string>& UtilityServicesImp::getSystems() const
{
  return mSystems;
}

const std::vector<std::string>& UtilityServicesImp::getCodewords() const
{
  return mCodewords;
}

ColorType UtilityServicesImp::getAutoColor(int index) const
{
  static ColorMap sAutoColors;
  static bool sFirstCall = true;
  if (sFirstCall)
  {
    // Cleared before the attempt, so loading is tried once: after a failure, which the ColorMap
    // constructor reports by throwing, the red table stays.
    sFirstCall = false;
    try
    {
      std::string path;
      if (hasSupportFilesSetting())
      {
        path = supportFilesPath() + "/" + "ColorTables" + "/" + "autocolor.clu";
      }
      sAutoColors = ColorMap(path);
    }
    catch (const std::exception&)
    {
      sAutoColors = ColorMap("Auto Colors", std::vector<ColorType>(1, ColorType(255, 0, 0, 255)));
    }
  }
  const std::vector<ColorType>& table = sAutoColors.getTable();
  if (table.empty())
  {
    return ColorType(255, 0, 0, 255);
  }
  // Counted round the table both ways, so that a negative index stays inside it too.
  const long long size = static_cast<long long>(table.size());
  // With five colours, index 7 gives 2; index -1 gives remainder -1, then 4, the last colour.
  const long long position = ((static_cast<long long>(index) % size) + size) % size;
  return table[static_cast<size_t>(position)];
}

uint64_t UtilityServicesImp::getMaxMemoryBlockSize()
{
  return availableMemory();
}

uint64_t UtilityServicesImp::getTotalPhysicalMemory()
{
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

uint64_t UtilityServicesImp::getAvailableVirtualMemory()
{
  return availableMemory();
}

std::string UtilityServicesImp::getTextFromFile(const std::string& fileName, bool* pSuccess)
{
  // Set first, so that each early return below already reports failure.
  if (pSuccess != nullptr)
  {
    *pSuccess = false;
  }
  const std::string failure = "Unable to open file: " + fileName;
  QFile file(QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size())));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
  {
    return failure;
  }
  const QByteArray content = file.readAll();
  // readAll has no error result of its own: without this test a failed read would pass for an
  // empty or shorter file.
  if (file.error() != QFileDevice::NoError)
  {
    return failure;
  }
  if (pSuccess != nullptr)
  {
    *pSuccess = true;
  }
  // The round trip through QString replaces malformed UTF-8, so the caller gets valid UTF-8 even
  // from a damaged file.
  return QString::fromUtf8(content).toUtf8().toStdString();
}

bool UtilityServicesImp::loadSecurityMarkings(const std::string& directory)
{
  QDir folder(QString::fromUtf8(directory.data(), static_cast<qsizetype>(directory.size())));
  // QDir takes an empty path for the current directory, which exists, so emptiness needs its own
  // test.
  if (directory.empty() || !folder.exists())
  {
    return false;
  }
  std::multimap<unsigned int, QString> files;
  const QStringList names =
    folder.entryList(QStringList(QStringLiteral("*.sec")), QDir::Files, QDir::Name);
  for (const QString& name : names)
  {
    const QStringList parts = name.split(QLatin1Char('-'));
    bool ok = false;
    const unsigned int order = parts.size() >= 2 ? parts.front().toUInt(&ok, 10) : 0;
    if (ok)
    {
      files.insert(std::make_pair(order, folder.absoluteFilePath(name)));
    }
  }
  // What the files hold, and which list each entry belongs to, is not settled: none is read.
  for (std::vector<std::string>* list :
       {&mCountryCodes, &mCodewords, &mFileReleasing, &mClassificationReasons,
        &mDeclassificationExemptions, &mDeclassificationTypes, &mSystems, &mFileDowngrades,
        &mFileControls})
  {
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  return true;
}

void UtilityServicesImp::overrideDefaultClassification(const std::string& level)
{
  // Leaves the cached file text alone, so removing the override brings that text back.
  mClassificationOverride = level;
}
