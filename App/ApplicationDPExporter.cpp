#include "ApplicationDPExporter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <json/json.h>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "Console.h"
#include "DocumentInfo.h"
#include "JsonWriter.h"
#include "Hdf5File.h"
#include "Hdf5FileSave.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Resource.h"
#include "PersistenceHelpers.h"
#include "Project.h"
#include "TemporaryFiles.h"

namespace Obj {

namespace {

/// The folders a save creates, removed again (when still empty) unless the save succeeds.
class CreatedFolders {
 public:
  ~CreatedFolders() {
    if (mKeep) return;
    for (auto it = mFolders.rbegin(); it != mFolders.rend(); ++it) QDir().rmdir(*it);
  }

  /// Makes the folder with its missing parents; false when it cannot be made.
  bool make(const std::string& folder) {
    const QString path = QString::fromStdString(folder);
    QStringList missing;
    for (QFileInfo info(path); !info.exists(); info = QFileInfo(info.absolutePath())) {
      missing.prepend(info.absoluteFilePath());
      if (info.absoluteFilePath() == info.absolutePath()) break;
    }
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir()) return false;
    mFolders.append(missing);
    return true;
  }

  /// A folder that the objects may make while the save runs (the shape folder): missing now,
  /// it goes too (when empty) unless the save succeeds.
  void watch(const std::string& folder) {
    const QFileInfo info(QString::fromStdString(folder));
    if (!info.exists()) mFolders.append(info.absoluteFilePath());
  }

  void keep() { mKeep = true; }

 private:
  QStringList mFolders;
  bool mKeep = false;
};

std::string projectFolder(const std::string& base, const Project* project, bool materialApart) {
  if (materialApart && project->getDocTag() == kvCAE::DOC_MATERIAL) return base + "/MAT";
  return base + "/proj" + std::to_string(project->getProjectId());
}

bool reportFailure(const std::string& text) {
  Viraz::MsgConsoleSingleton::Instance().Error("Error: %s\n", text.c_str());
  return false;
}

// The record that the folder of the copies holds while a save runs ("korvan study folders 1",
// the file name of the project file, the device and inode of the file that the save puts in its
// place, then a place and the hidden name it was moved aside to for each folder moved aside,
// every field ended by a NUL), written before each move: a save killed once the folders went
// aside leaves what the next open or save of the file needs to put the file's own folders back.
constexpr const char kRecordName[] = ".kvrecord";
constexpr const char kRecordHead[] = "korvan study folders 1";
constexpr const char kStagingPrefix[] = ".kvcopies-";
constexpr const char kAsidePrefix[] = ".kvaside-";

// For tests: the save raises SIGKILL after this many folder moves (aside or into place).
std::atomic<int> sKillAfterMoves{0};

void passMoveForTests() {
  if (sKillAfterMoves.load() > 0 && sKillAfterMoves.fetch_sub(1) == 1) std::raise(SIGKILL);
}

bool writeWhole(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return ::fsync(fd) == 0;
}

bool isPlaceName(const std::string& name) {
  return name.size() > 4 && name.compare(0, 4, "proj") == 0 &&
         name.find_first_not_of("0123456789", 4) == std::string::npos;
}

bool isAsideName(const std::string& name) {
  const std::size_t head = sizeof(kAsidePrefix) - 1;
  return name.compare(0, head, kAsidePrefix) == 0 && Viraz::TemporaryFiles::isTemplateRest(name.substr(head));
}

struct StagingRecord {
  std::string target;  // the project file's name in its folder
  dev_t device = 0;
  ino_t inode = 0;
  std::vector<std::pair<std::string, std::string>> asides;  // place, aside
};

/// The record in the folder `staging`: a regular file of its own there (the save makes it so),
/// never what a link leads to, nor a FIFO or a device, whose read waits or never ends.
bool readRecordText(const QString& staging, QByteArray& text) {
  constexpr qsizetype largest = 1 << 20;
  const int fd = ::open(QFile::encodeName(staging + "/" + kRecordName).constData(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= largest;
  text.resize(whole ? static_cast<qsizetype>(info.st_size) : 0);
  for (qsizetype done = 0; whole && done < text.size();) {
    const ssize_t count = ::read(fd, text.data() + done, static_cast<std::size_t>(text.size() - done));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) whole = false;
    if (count <= 0) {
      text.truncate(done);  // a file cut short meanwhile: its whole fields are the record
      break;
    }
    done += count;
  }
  ::close(fd);
  return whole;
}

bool readStagingRecord(const QString& staging, StagingRecord& record) {
  QByteArray text;
  if (!readRecordText(staging, text)) return false;
  std::vector<std::string> fields;
  for (qsizetype at = 0; at < text.size();) {
    const qsizetype end = text.indexOf('\0', at);
    if (end < 0) break;  // a field cut short by the kill
    fields.emplace_back(text.constData() + at, static_cast<std::size_t>(end - at));
    at = end + 1;
  }
  if (fields.size() < 4 || fields[0] != kRecordHead || fields[1].empty() ||
      fields[1].find('/') != std::string::npos || fields[1] == "." || fields[1] == "..")
    return false;
  char* end = nullptr;
  errno = 0;
  record.device = static_cast<dev_t>(std::strtoull(fields[2].c_str(), &end, 10));
  if (errno != 0 || fields[2].empty() || *end != '\0') return false;
  record.inode = static_cast<ino_t>(std::strtoull(fields[3].c_str(), &end, 10));
  if (errno != 0 || fields[3].empty() || *end != '\0') return false;
  record.target = fields[1];
  for (std::size_t i = 4; i + 1 < fields.size(); i += 2)
    if (isPlaceName(fields[i]) && isAsideName(fields[i + 1])) record.asides.emplace_back(fields[i], fields[i + 1]);
  return true;
}

bool exists(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isFolder(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

/// Nothing or an empty folder (one that a save or an open made for the project) stands there.
bool standsEmpty(const QString& path) {
  return !exists(path) ||
         (isFolder(path) && QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

/// The folders of the FEM and molecular-dynamics projects that a save under a new name copies
/// from the folder of the previous file. They are copied into a hidden folder beside their
/// places while the save runs and take their places only once the project file is in place: a
/// save that fails removes the copies, so that the folders there stay as they were (those of a
/// project file of an earlier save, which stays, or none in a new place).
class CopiedProjectFolders {
 public:
  CopiedProjectFolders() = default;
  CopiedProjectFolders(const CopiedProjectFolders&) = delete;
  CopiedProjectFolders& operator=(const CopiedProjectFolders&) = delete;
  ~CopiedProjectFolders() {
    restorePlaces();
    removeReplaced();
    if (mRecord >= 0) ::close(mRecord);
    if (!mStaging.isEmpty()) QDir(mStaging).removeRecursively();
    if (mHold >= 0) ::close(mHold);
  }

  /// Copies the folders of the projects from `previousFolder` into the hidden folder in
  /// `newFolder`; false (reported) when one cannot be copied. A folder left behind by an open
  /// comes from where it stayed, and one that still cannot be copied stays there, with a warning.
  /// `saved` is the file that the save puts in place (its name there, and the file written under
  /// the temporary name), which the record of the folder moves names.
  bool copy(Application* application, const std::string& previousFolder, const std::string& newFolder,
            const std::string& target, const struct stat& saved) {
    mTarget = target;
    mSaved = saved;
    const QString to = QString::fromStdString(newFolder);
    // What saves into this folder killed while they copied left (the folder of their copies).
    Viraz::TemporaryFiles::removeLeftoverFolders(newFolder, kStagingPrefix, Viraz::TemporaryFiles::isTemplateRest, "");
    for (Project* project : application->get_projects()) {
      const kvCAE::DocTag kind = project->getDocTag();
      if (kind != kvCAE::DOC_FEM && kind != kvCAE::DOC_MD) continue;
      const std::string behind = application->getFolderLeftBehind(project);
      const std::string sourceFolder = behind.empty() ? previousFolder : behind;
      if (sourceFolder.empty() || sourceFolder == newFolder) continue;
      const QString from = QString::fromStdString(sourceFolder);
      const QString name = QStringLiteral("/proj") + QString::number(project->getProjectId());
      if (!QFileInfo(from + name).isDir()) {
        // Where a folder left behind stayed, it was there at the open: it is gone since. Said
        // once the places give way: a save refused before then saves nothing.
        if (!behind.empty()) {
          mTold.push_back("Warning: The folder " + (from + name).toStdString() + " of the project " +
                          project->getInternalName() + " is gone: the project is saved without it.\n");
        }
        // What stands in its place beside the file is not this project's (that of another
        // project of the same id, saved there before under this file's name): an open would read
        // its meshes and runs as this project's. The project's own folder, none, takes the
        // place, as a copy of its folder would.
        const QDir place(to + name);
        if (place.exists() && !place.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
          if (mStaging.isEmpty() && !makeStaging(to)) {
            return reportFailure("Cannot make a folder for the copies of the project folders in " + newFolder + ".");
          }
          if (!QDir().mkdir(mStaging + name)) {
            return reportFailure("Cannot make an empty folder for " + (to + name).toStdString() + ".");
          }
          // Said once the places give way: a save refused before then empties nothing.
          mTold.push_back("Warning: The folder " + (to + name).toStdString() +
                             " holds files that are not the project " + project->getInternalName() +
                             "'s, whose folder " + (from + name).toStdString() + " is gone: it is emptied.\n");
          mCopies.push_back(to + name);
        }
        continue;
      }
      // The same folder under another spelling of its path is in its place already.
      const QString source = QFileInfo(from + name).canonicalFilePath();
      if (!source.isEmpty() && source == QFileInfo(to + name).canonicalFilePath()) continue;
      if (mStaging.isEmpty() && !makeStaging(to)) {
        return reportFailure("Cannot make a folder for the copies of the project folders in " + newFolder + ".");
      }
      if (!project->copyProjectFiles(from, mStaging, false)) {
        if (!behind.empty()) {
          Viraz::MsgConsoleSingleton::Instance().Warning(
              "Warning: The folder %s of the project %s stays where it is: it cannot be copied to %s.\n",
              (from + name).toUtf8().constData(), project->getInternalName().c_str(),
              (to + name).toUtf8().constData());
          continue;
        }
        return reportFailure("Cannot copy the folder " + (from + name).toStdString() + " to " +
                             (to + name).toStdString() + ".");
      }
      mCopies.push_back(to + name);
    }
    return true;
  }

  /// Moves what stands in the places of the copies aside within its own folder, before the
  /// project file is put in place: a place that cannot give way (a folder another file system
  /// is mounted on) then fails the save with the file as it was. False (reported) when one
  /// cannot be moved; what was moved goes back. What was moved aside goes back too when the
  /// save fails before putInPlace.
  bool clearPlaces() {
    for (const QString& place : mCopies) {
      const QByteArray target = QFile::encodeName(place);
      struct stat info {};
      QString aside;
      // What is in the place moves aside within its own folder: a folder moved into another
      // one needs write permission on itself (for its ".." entry), which a project folder its
      // user made read-only does not give, while the folder it is in is writable, as the save
      // needs.
      if (::lstat(target.constData(), &info) == 0) {
        // A solve or a mesher run of another process (a window on the project that was saved
        // there) holds the study folder it writes into: it is not taken from under that run.
        if (S_ISDIR(info.st_mode) && Viraz::TemporaryFiles::isFolderHeld(target.toStdString())) {
          restorePlaces();
          return reportFailure("Cannot replace the folder " + place.toStdString() +
                               ": a solve, a mesher run or a deck export of another process is writing into it.");
        }
        aside = hiddenFolderIn(QFileInfo(place).absolutePath(), kAsidePrefix);
        const QByteArray name = QFile::encodeName(aside);
        // A folder replaces the empty one made for the name; anything else takes the free name.
        if (!aside.isEmpty() && !S_ISDIR(info.st_mode)) ::rmdir(name.constData());
        if (!aside.isEmpty()) {
          const std::string move = QFile::encodeName(QFileInfo(place).fileName()).toStdString() + '\0' +
                                   QFile::encodeName(QFileInfo(aside).fileName()).toStdString() + '\0';
          if (!writeWhole(mRecord, move)) {
            const int error = errno;
            ::rmdir(name.constData());
            restorePlaces();
            return reportFailure("Cannot replace the folder " + place.toStdString() +
                                 ": its move aside cannot be recorded (" + std::strerror(error) + ").");
          }
        }
        if (aside.isEmpty() || std::rename(target.constData(), name.constData()) != 0) {
          const int error = errno;
          if (!aside.isEmpty()) ::rmdir(name.constData());
          restorePlaces();
          return reportFailure("Cannot replace the folder " + place.toStdString() + ": " + std::strerror(error) + ".");
        }
        passMoveForTests();
      }
      mPlaces.push_back({place, aside});
    }
    return true;
  }

  /// Tells the warnings of folders gone and places emptied, once the project file is in place:
  /// a save that fails before then saves and empties nothing.
  void tellHeldBack() {
    for (const std::string& warning : mTold) Viraz::MsgConsoleSingleton::Instance().Warning("%s", warning.c_str());
    mTold.clear();
  }

  /// Puts the copies in the places that clearPlaces cleared; false (reported) when one cannot
  /// take its place, which gets back what stood there. What they replaced goes with
  /// removeReplaced.
  bool putInPlace() {
    bool placed = true;
    for (const Place& place : mPlaces) {
      const QString copy = mStaging + "/" + QFileInfo(place.place).fileName();
      const QByteArray target = QFile::encodeName(place.place);
      if (std::rename(QFile::encodeName(copy).constData(), target.constData()) != 0) {
        placed = reportFailure("Cannot put the copy of the folder " + place.place.toStdString() + " in place: " +
                               std::strerror(errno) + ".");
        if (!place.aside.isEmpty()) std::rename(QFile::encodeName(place.aside).constData(), target.constData());
        continue;
      }
      passMoveForTests();
      if (!place.aside.isEmpty()) mReplaced.push_back(place.aside);
    }
    mPlaces.clear();
    return placed;
  }

  /// Removes what the copies replaced (a link there goes itself, the folder it leads to stays).
  void removeReplaced() {
    for (const QString& aside : mReplaced) persist::removeTree(aside);
    mReplaced.clear();
  }

  /// Puts what clearPlaces moved aside back in its place.
  void restorePlaces() {
    for (auto it = mPlaces.rbegin(); it != mPlaces.rend(); ++it) {
      if (!it->aside.isEmpty())
        std::rename(QFile::encodeName(it->aside).constData(), QFile::encodeName(it->place).constData());
    }
    mPlaces.clear();
  }

  /// The places of the copies, which clearPlaces clears.
  const QStringList& places() const { return mCopies; }

 private:
  /// Makes the hidden folder of the copies and holds it while the save runs: the next save into
  /// the folder removes it only once this one is gone (killed, say, in the middle of a copy).
  bool makeStaging(const QString& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      mStaging = hiddenFolderIn(folder, kStagingPrefix);
      if (mStaging.isEmpty()) return false;
      bool gone = false;
      mHold = Viraz::TemporaryFiles::holdNewFolder(QFile::encodeName(mStaging).toStdString(), gone);
      if (!gone) return startRecord();
    }
    mStaging.clear();
    return false;
  }

  /// Writes the head of the record of the folder moves into the folder of the copies.
  bool startRecord() {
    const QByteArray name = QFile::encodeName(mStaging + "/" + kRecordName);
    mRecord = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    const std::string head = std::string(kRecordHead) + '\0' + mTarget + '\0' + std::to_string(mSaved.st_dev) +
                             '\0' + std::to_string(mSaved.st_ino) + '\0';
    return mRecord >= 0 && writeWhole(mRecord, head);
  }

  /// A new empty hidden folder in `folder` whose name is `prefix` and six characters that no
  /// other folder there has; empty when none can be made.
  static QString hiddenFolderIn(const QString& folder, const char* prefix) {
    QByteArray pattern = QFile::encodeName(folder + "/" + prefix + "XXXXXX");
    return ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
  }

  // The copies (kStagingPrefix), removed by the next save into the folder when their save is
  // gone, and what stood in the places of the copies (kAsidePrefix: the user's, never removed but
  // by the save that moved it, or once the project file it went aside for is in place). Older
  // builds named both ".kvsave-": such a folder may hold the user's only copy of a project
  // folder, so it is neither made nor removed here.

  struct Place {
    QString place;
    QString aside;  // where what stood in the place went; empty when nothing stood there
  };

  QString mStaging;       // the hidden folder of the copies
  int mHold = -1;         // holds mStaging while the save runs
  int mRecord = -1;       // the record of the folder moves in mStaging
  std::string mTarget;    // the project file's name in its folder
  struct stat mSaved {};  // the file that the save puts in place
  QStringList mCopies;    // the places of the copies
  std::vector<std::string> mTold;  // the warnings of folders gone and places emptied, told by tellHeldBack
  std::vector<Place> mPlaces;  // the places cleared for them
  QStringList mReplaced;       // what stood in the places the copies took
};

/// A project file (an HDF5 file) beside `path` other than it whose folder is that of `path`
/// ("x.kvdb" beside "x.json"): its file name, or empty when there is none. A link to a project
/// file counts as one, since the project file opened through it keeps its folder beside the link;
/// only a regular file is read (a FIFO or a device behind a name is opened without waiting and
/// passed over).
std::string projectFileSharingTheFolder(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  const QString name = QFileInfo(QString::fromStdString(Application::stripFileSuffix(path))).fileName() + ".";
  const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
  for (const QString& entry : QDir(info.absolutePath()).entryList(files)) {
    if (entry == info.fileName() || !entry.startsWith(name) || entry.indexOf('.', name.size()) >= 0) continue;
    const QByteArray file = QFile::encodeName(info.absolutePath() + "/" + entry);
    struct stat target {};
    if (::stat(file.constData(), &target) != 0 || !S_ISREG(target.st_mode)) continue;
    const int fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    static constexpr char signature[] = "\x89HDF\r\n\x1a\n";
    char head[8] = {};
    struct stat kind {};
    const bool hdf5 = ::fstat(fd, &kind) == 0 && S_ISREG(kind.st_mode) && ::read(fd, head, 8) == 8 &&
                      std::memcmp(head, signature, 8) == 0;
    ::close(fd);
    if (hdf5) return QFile::encodeName(entry).toStdString();
  }
  return {};
}

}  // namespace

void ApplicationDPExporter::putBackAfterKilledSaves(const std::string& path) {
  const std::string base = Application::stripFileSuffix(path);
  if (base.empty() || base == path) return;
  const QString folder = QString::fromStdString(base);
  const QString fileFolder = QFileInfo(QString::fromStdString(path)).absolutePath();
  const QDir::Filters folders = QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks;
  const int head = static_cast<int>(sizeof(kStagingPrefix) - 1);
  for (const QString& name : QDir(folder).entryList({QString(kStagingPrefix) + "*"}, folders)) {
    if (!Viraz::TemporaryFiles::isTemplateRest(QFile::encodeName(name.mid(head)).toStdString())) continue;
    const QString staging = folder + "/" + name;
    // The folder of a save that still runs (in this process or another) is its own.
    if (Viraz::TemporaryFiles::isFolderHeld(QFile::encodeName(staging).toStdString())) continue;
    StagingRecord record;
    if (!readStagingRecord(staging, record)) continue;
    struct stat file {};
    const QByteArray target = QFile::encodeName(fileFolder) + "/" + QByteArray::fromStdString(record.target);
    // The killed save's file may be another name of the folder than `path` (a JSON database or
    // a project file saved beside it): its commit, if the save was killed in it, is carried out
    // first, so that the file there is the one the save left for good.
    const Hdf5FileSave::ReadHold held(target.toStdString());
    const bool saved = ::stat(target.constData(), &file) == 0 && S_ISREG(file.st_mode) &&
                       file.st_dev == record.device && file.st_ino == record.inode;
    const auto move = [](const QString& from, const QString& to) {
      std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
    };
    if (saved) {
      // The project file is the killed save's: its copies take the places that stand empty, and
      // what they replaced goes, as the save would have ended.
      for (const QString& copy : QDir(staging).entryList(folders)) {
        if (isPlaceName(QFile::encodeName(copy).toStdString()) && standsEmpty(folder + "/" + copy))
          move(staging + "/" + copy, folder + "/" + copy);
      }
    }
    for (const auto& [placeName, asideName] : record.asides) {
      const QString place = folder + "/" + QFile::decodeName(QByteArray::fromStdString(placeName));
      const QString aside = folder + "/" + QFile::decodeName(QByteArray::fromStdString(asideName));
      if (!exists(aside)) continue;
      if (standsEmpty(place)) {
        // Nothing took its place: what stood there goes back (the earlier project file's
        // folder, or one that no copy replaced).
        move(aside, place);
      } else if (saved) {
        persist::removeTree(aside);
      } else if (isFolder(aside)) {
        ::rmdir(QFile::encodeName(aside).constData());  // made for a move that did not happen
      }
    }
    QFile::remove(staging + "/" + kRecordName);
  }
}

namespace {

// Puts in order what saves of `path` killed part way left, under the hold of its set: a commit
// of the file killed in the middle is carried out first.
void putBackUnderHold(const std::string& path) {
  const Hdf5FileSave::ReadHold set(path);
  ApplicationDPExporter::putBackAfterKilledSaves(path);
}

}  // namespace

void ApplicationDPExporter::killAfterFolderMovesForTests(int count) { sKillAfterMoves = count; }

ApplicationDPExporter::ApplicationDPExporter(Application* application) : mApplication(application) {}

bool ApplicationDPExporter::abort() {
  mAborted = mAbortSupported;
  return mAborted;
}

void ApplicationDPExporter::abortIfNecessary() const {
  if (mAborted) throw IceAbortException();
}

void ApplicationDPExporter::finishWriting(Hdf5FileWriter& writer) { writer.closeFile(); }

bool ApplicationDPExporter::save_hdf5DB(const std::string& path, const std::string& previousFolder) {
  if (path.empty()) return reportFailure("No file name was given for the project file.");
  const std::string base = Application::stripFileSuffix(path);
  if (base == path) return reportFailure("The project file name " + path + " has no extension.");
  putBackUnderHold(path);
  CreatedFolders folders;
  if (!folders.make(base)) return reportFailure("Cannot create the folder " + base + ".");
  folders.watch(base + "/SHAPE");

  Hdf5ErrorHandlerResource quiet;
  Hdf5FileSave file(path);
  // "Unable to create file: " and the path, with the reason when the system or the file in
  // the way gave one.
  if (!file.create()) throw file.getError();
  Hdf5FileWriter writer(file.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
  mWriter = &writer;
  struct ClearWriter {
    Hdf5FileWriter*& writer;
    ~ClearWriter() { writer = nullptr; }
  } clearWriter{mWriter};
  try {
    try {
      writer.writeKVDBHeader();
      abortIfNecessary();
      writer.writeUnitsHeader("");
      abortIfNecessary();
      mApplication->saveUnits(writer, "/Units");
      abortIfNecessary();
      writer.writeTreeHeader("");
      abortIfNecessary();
    } catch (const char* text) {
      throw std::string(text);
    }
    for (Project* project : mApplication->get_projects()) {
      const std::string folder = projectFolder(base, project, true);
      if (!folders.make(folder)) return reportFailure("Cannot create the folder " + folder + ".");
      project->save(writer, "/Tree");
    }
    abortIfNecessary();
  } catch (const IceAbortException&) {
    return false;
  }
  // What was written must open again: a file that the reader refuses is not put in place.
  {
    Hdf5File written(file.getTemporaryName(), file.getFileHandle());
    std::string reason = "it cannot be read back";
    const Hdf5Group* root = written.readFileData("/") ? written.getRootGroup() : nullptr;
    if (!root || !ApplicationDPImporter::checkTree(
                     dynamic_cast<const Hdf5Group*>(root->getElement("Tree")), reason)) {
      return reportFailure("The project file " + path +
                           " is not saved, because it would not open again: " + reason + ".");
    }
  }
  // The file goes to disk before anything gives way to the copies of the project folders:
  // between the folders moved aside and the file put in place there are only renames, so that
  // a save that ends there (killed, a power cut) leaves the file with its folders as they were.
  if (!file.writeOut()) return reportFailure(file.getError());
  struct stat written {};
  if (::stat(file.getTemporaryName().c_str(), &written) != 0) return reportFailure(file.getError());
  CopiedProjectFolders copies;
  if (!copies.copy(mApplication, previousFolder, base, QFile::encodeName(QFileInfo(QString::fromStdString(path)).fileName()).toStdString(),
                   written))
    return false;
  bool placed = false;
  {
    // The folders give way and take the copies under the hold of the file's commit: an opening
    // (of another process too) reads the project file with the folders it was saved with, the
    // earlier ones or the copies, never one with the other's.
    Hdf5FileSave::CommitHold hold(file);
    if (!copies.clearPlaces()) return false;
    if (!file.commit()) {
      copies.restorePlaces();
      return reportFailure(file.getError());
    }
    copies.tellHeldBack();
    folders.keep();
    placed = copies.putInPlace();
  }
  copies.removeReplaced();
  return placed;
}

bool ApplicationDPExporter::save_jsonDB(const std::string& path, const std::string& previousFolder) {
  if (path.empty()) return reportFailure("No file name was given for the JSON database.");
  const std::string base = Application::stripFileSuffix(path);
  if (base.empty() || base == path) {
    return reportFailure("The JSON database name " + path + " has no extension.");
  }
  std::string why;
  if (!Viraz::DocumentInfo::may_replace_by_save(path, &why)) {
    return reportFailure("Cannot write the JSON database " + path + ": " + why + ".");
  }
  // Also for a JSON database: a commit of a project file of this name killed part way would
  // otherwise be carried out by the next open, over this file.
  putBackUnderHold(path);
  CreatedFolders folders;
  if (!folders.make(base)) return reportFailure("Cannot create the folder " + base + ".");

  Json::Value root(Json::objectValue);
  const Project* current = mApplication->get_current_project();
  root["doc"] = "korvan_db";
  root["ver"] = "3.4";
  const char* currentName = current ? current->get_name() : nullptr;
  root["active_proj_name"] = currentName ? currentName : "";
  root["active_proj_id"] = Json::UInt(current ? current->getProjectId() : 0);
  root["msg"] = "This file is a Beta feature, schema may be revised in the future.";
  for (Project* project : mApplication->get_projects()) {
    const std::string folder = projectFolder(base, project, false);
    if (!folders.make(folder)) return reportFailure("Cannot create the folder " + folder + ".");
    Json::Value value;
    project->save_jsonDB(value);
    root["projects"].append(value);
  }
  QSaveFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) {
    return reportFailure("Cannot write the JSON database " + path + ": " +
                         file.errorString().toStdString());
  }
  Json::Value mended;
  const std::string text = Viraz::styledJson(Viraz::utf8Texts(root, mended));
  // A disk that takes part of a write says why only when it is asked for the rest.
  const qint64 length = static_cast<qint64>(text.size());
  qint64 written = 0;
  for (qint64 part = 0; written < length; written += part) {
    part = file.write(text.data() + written, length - written);
    if (part <= 0) break;
  }
  if (written != length) {
    const std::string why = file.errorString().toStdString();
    file.cancelWriting();
    return reportFailure("Cannot write the JSON database " + path + ": " + why);
  }
  struct stat made {};
  if (file.handle() < 0 || ::fstat(file.handle(), &made) != 0) made = {};
  CopiedProjectFolders copies;
  if (!copies.copy(mApplication, previousFolder, base, QFile::encodeName(QFileInfo(QString::fromStdString(path)).fileName()).toStdString(),
                   made)) {
    file.cancelWriting();
    return false;
  }
  // The folder beside the file is also that of a project file of the name ("x.kvdb" beside
  // "x.json"): the study folders there are that file's, which an open of it reads as its
  // projects' results. They are not replaced by, or emptied for, this session's projects.
  for (const QString& place : copies.places()) {
    if (standsEmpty(place)) continue;
    const std::string other = projectFileSharingTheFolder(path);
    if (other.empty()) break;
    file.cancelWriting();
    return reportFailure("Cannot write the JSON database " + path + ": the folder " + place.toStdString() +
                         " holds the study files of the project file " + other +
                         ", which shares the folder " + base + "; save the JSON database under another name.");
  }
  if (!copies.clearPlaces()) {
    file.cancelWriting();
    return false;
  }
  if (!Viraz::DocumentInfo::commit_save(file)) {
    return reportFailure("Cannot write the JSON database " + path + ": " +
                         file.errorString().toStdString());
  }
  copies.tellHeldBack();
  folders.keep();
  return copies.putInPlace();
}

}  // namespace Obj
