/*
 * Solving and meshing code calls these shared helpers, which guard a study folder while programs
 * write into it and translate between selections, codes and mesh data. A run takes hold of the
 * folder through a file lock shared by device and inode, then moves the earlier run's files into a
 * hidden subfolder by renaming. When it ends, it either puts them back, drops them, or drops just
 * the ones that were written anew. That subfolder is locked as well, so a later process can tell
 * an abandoned one from one in use. The remaining functions check entity names, build contact
 * groups, look up format codes and group parts joined by contacts.
 */
#include "FemUtilities.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "Application.h"
#include "CAERep.h"
#include "CCaeHub.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemMeshGroupHelper.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "Geom/ShapeFeature.h"
#include "KMDataMeshElem.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "KvMeshFileReader.h"
#include "MeshComponents.h"
#include "MeshTools.h"
#include "PreferenceManager.h"
#include "TemporaryFiles.h"
#include "UnitsHub.h"

namespace Fem {

const QString FemUtilities::sErrNotSolve = QStringLiteral(
    "Error: failed to solve the model. Please contact support@korvan.example if it is a software defect.\n");

// Both limits are inclusive, so 2147483647 passes and 2147483648 does not. The test has to come
// before the value is narrowed to an int, since afterwards the excess can no longer be seen.
bool FemUtilities::countFitsAnInt(long value) {
  return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

const char* const FemUtilities::sErrCountBeyondAnInt =
    "Error: the counts of the study settings are whole numbers between -2147483648 and 2147483647.\n";

// solverEntries hands these wildcards to QDir, whose name filters ignore case unless told
// otherwise, so "*.dat" also takes "RUN.DAT". Every file of a match is moved aside or deleted
// unless isMesherFile exempts it, so a new pattern must be checked against the mesher's names too.
const std::vector<std::string>& FemUtilities::solutionFilePatterns() {
  // Decks, solver meshes and logs, then the outputs of each solver: a run that writes nothing
  // must not find the files of the run before it.
  static const std::vector<std::string> patterns = {
      "*.kmsh", "*.mesh", "*.cnt", "*.avs", "*.log", "file_rst.*", "FSTR.*", "*.ini", "*.txt", "*.input",
      "*.mmesh", "*.mfem_root", "*.xml", "*.inc", "*.rad", "*.out", "*.rst", "radioss_korvanT*",
      "radioss_korvanA*", "su2_korvan.cfg", "mesh_korvan.su2", "history.csv", "*.dat", "*.msh", "*.inp",
      "*.12d", "*.cvg", "*.sta", "*.sif", "mesh.boundary", "mesh.elements", "mesh.header", "mesh.nodes",
      "lammps_korvan.in", "log.lammps", "*.jpg", "korvan_moive.mpg",
      // outputs: CalculiX results, FrontISTR results, Elmer results and VTU files, SU2 and
      // Palace fields, Code_Aster results, the Palace configuration, the LAMMPS dump
      "*.frd", "*.res", "*.res.*", "*.result", "*.vtu", "*.pvtu", "*.vtk", "*.rmed", "*.med", "*.export",
      "*.json", "*.csv", "*.h3d", "korvan_dump.lmps"};
  return patterns;
}

// Exempts files that the solver patterns would otherwise take. The match is case-sensitive and
// needs a digit: "Mesh12.inp" is kept although "*.inp" matches it, while "mesh.nodes" and
// "Mesh.inp" are treated as solver files. Any name starting with "Geom" is kept as well.
bool FemUtilities::isMesherFile(const QString& name) {
  static const QRegularExpression mesh(QStringLiteral("^Mesh[0-9]+\\..*$"));
  // The shape-to-mesh file in either of its forms: "*.json" would take the JSON one.
  return mesh.match(name).hasMatch() || name == QLatin1String("s2m.h5") || name == QLatin1String("s2m.json") ||
         name == QLatin1String("minput.json") || name.startsWith(QLatin1String("Geom"));
}

namespace {

/// Whether a run, of this process or another, holds the folder put aside (SolutionFilesStash
/// holds its folder while it is active).
bool heldByARun(const QFileInfo& info) {
  // A symbolic link does not count as held, whatever the folder it points to.
  return !info.isSymLink() && Viraz::TemporaryFiles::isFolderHeld(QFile::encodeName(info.absoluteFilePath()).toStdString());
}

/// The folders that solves which ended while their decks were written (killed, or crashed) left
/// the runs before them in, named as SolutionFilesStash makes them: no run of the folder's own,
/// nor that of a run still active (a mesher run's, in another process).
void appendLeftAside(const QDir& dir, QFileInfoList& entries) {
  static const QRegularExpression stash(QStringLiteral("^\\.last-run-[A-Za-z0-9]{6}$"));
  // The names start with a dot, so without QDir::Hidden none would be listed. The wildcard is
  // looser than the expression above, which then asks for exactly six letters or digits after the
  // prefix.
  const QFileInfoList found =
      dir.entryInfoList({QStringLiteral(".last-run-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& info : found)
    if (stash.match(info.fileName()).hasMatch() && !heldByARun(info)) entries.append(info);
}

/// The solver files of earlier runs in the folder: the files of the cleaning patterns but the
/// mesher's, Palace's "postpro" folder (or a link of that name) and the runs left aside.
QFileInfoList solverEntries(const QString& folder) {
  QFileInfoList entries;
  QDir dir(folder);
  // An empty path makes QDir stand for the working directory of the process. Without this test the
  // files there would be listed, and the callers would move or delete them.
  if (folder.isEmpty() || !dir.exists()) return entries;
  QStringList filters;
  for (const std::string& p : FemUtilities::solutionFilePatterns()) filters << QString::fromStdString(p);
  dir.setNameFilters(filters);
  // System brings in links whose target is gone, which Files alone leaves out; such a link would
  // still occupy the name of a new output.
  dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& info : dir.entryInfoList())
    if (!FemUtilities::isMesherFile(info.fileName())) entries.append(info);
  // Palace writes its fields below "postpro"; an old folder would stand for a new run's output.
  const QFileInfo postpro(dir.filePath(QStringLiteral("postpro")));
  // isDir follows links and is false for one whose target is missing, hence the separate test for
  // a link.
  if (postpro.isDir() || postpro.isSymLink()) entries.append(postpro);
  appendLeftAside(dir, entries);
  return entries;
}

/// The folders that runs of an OpenFOAM case leave in it: the time folders (names that read as
/// numbers) but the initial "0", the folders of a decomposed run ("processor<N>", and for the
/// collated file handler "processors<N>" or "processors<N>_<first>-<last>"), and the runs left
/// aside.
QFileInfoList openFoamRunEntries(const QString& caseFolder) {
  // Takes "100", "0.5" and "1e-05", but neither "constant" nor "0.orig". The initial folder is
  // excluded by its exact name "0" in the loop, so a folder named "0.0" would count as a run's.
  static const QRegularExpression time(QStringLiteral("^[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?$"));
  static const QRegularExpression processor(QStringLiteral("^processor([0-9]+|s[0-9]+(_[0-9]+-[0-9]+)?)$"));
  QFileInfoList entries;
  QDir dir(caseFolder);
  if (caseFolder.isEmpty() || !dir.exists()) return entries;
  // Hidden folders are not listed here, so the runs left aside have to be added by appendLeftAside
  // below.
  for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString name = info.fileName();
    if ((time.match(name).hasMatch() && name != QLatin1String("0")) || processor.match(name).hasMatch())
      entries.append(info);
  }
  appendLeftAside(dir, entries);
  return entries;
}

/// The mesh of an OpenFOAM case, in the case's "constant" folder: its "polyMesh" folder.
QFileInfoList openFoamMeshEntries(const QString& constantFolder) {
  QFileInfoList entries;
  QDir dir(constantFolder);
  if (constantFolder.isEmpty() || !dir.exists()) return entries;
  const QFileInfo mesh(dir.filePath(QStringLiteral("polyMesh")));
  if (mesh.isDir() || mesh.isSymLink()) entries.append(mesh);
  appendLeftAside(dir, entries);
  return entries;
}

// NamedFiles yields nothing here because its files come solely from the names given to the stash,
// which listed() adds.
QFileInfoList entriesOf(FemUtilities::SolutionFilesStash::Kind kind, const QString& folder) {
  switch (kind) {
    case FemUtilities::SolutionFilesStash::OpenFoamRuns: return openFoamRunEntries(folder);
    case FemUtilities::SolutionFilesStash::OpenFoamMesh: return openFoamMeshEntries(folder);
    case FemUtilities::SolutionFilesStash::NamedFiles: return {};
    default: return solverEntries(folder);
  }
}

/// Removes the files and folders; false, with each that stays on the console, when one of them
/// could not be removed.
bool removeEntries(const QFileInfoList& entries) {
  // A failure does not end the loop: the remaining entries are still removed, and each one that
  // stays is reported.
  bool ok = true;
  for (const QFileInfo& info : entries) {
    const QString path = info.absoluteFilePath();
    // isDir is also true for a link to a folder. Such a link goes to QFile::remove, which deletes
    // the link and leaves the folder it points to alone. In that branch, an entry that has
    // vanished in the meantime is not counted as a failure.
    if (info.isDir() && !info.isSymLink()) {
      if (!QDir(path).removeRecursively()) {
        Viraz::MsgConsoleSingleton::Instance().Error("Error: cannot remove the old solver folder %s.\n",
                                                     path.toUtf8().constData());
        ok = false;
      }
    } else if (!QFile::remove(path) && QFileInfo::exists(path)) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: cannot remove the old solver file %s.\n",
                                                   path.toUtf8().constData());
      ok = false;
    }
  }
  return ok;
}

/// Renames `from` to `to`; false with the reason in `why`.
bool moved(const QString& from, const QString& to, std::string& why) {
  // rename replaces a file that already has the target name and works within one file system only.
  // Callers that must not overwrite have to check the target first, as recoverLeftAside does.
  // `why` is left as it was on success.
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  why = std::strerror(errno);
  return false;
}

}  // namespace

// Deletes at once, with no way back, unlike SolutionFilesStash. Runs left aside by ended processes
// go too. An empty or missing folder gives true.
bool FemUtilities::deleteSolutionFiles(const QString& folder) { return removeEntries(solverEntries(folder)); }

// With no open project the result is true. Projects after the first failing one are not asked, so
// their cases are not renewed by this call.
bool FemUtilities::collectEveryCase() {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  if (!Obj::Application::_pcSingleton) {
    console.Error("Error: the case of the study could not be collected. Solve abort!\n");
    return false;
  }
  // The application's own collection, one project after the other, stopping at the first that
  // fails; a refusal that named no project left the user to guess which of them to mend.
  for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects())
    if (!project->collect_frontend_data()) {
      console.Error("Error: the case of the project \"%s\" could not be collected. Solve abort!\n",
                    project->getProjectName());
      return false;
    }
  return true;
}

// Must be built before the folders are created, since it notes what is missing at that moment. It
// climbs from each folder to the first ancestor that exists: with "/a" present, "/a/b/c" notes
// "/a/b/c" and "/a/b".
FemUtilities::NewFolders::NewFolders(const QStringList& folders) {
  for (const QString& folder : folders) {
    if (folder.isEmpty()) continue;
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // An ancestor noted for an earlier folder ends the climb, because everything above it was
    // noted then. A dangling link also ends it, as the name is taken.
    while (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink() && !mMissing.contains(path)) {
      mMissing << path;
      const QString parent = QFileInfo(path).path();
      // The root is its own parent; without this the climb would not end there.
      if (parent == path) break;
      path = parent;
    }
  }
  // A folder's path is longer than its parent's: the longest go first.
  std::sort(mMissing.begin(), mMissing.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

// Goes from the deepest folder up, so that a parent is empty by the time its turn comes. A folder
// that received a file stays, and with it the folders above.
FemUtilities::NewFolders::~NewFolders() {
  for (const QString& path : mMissing) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) QDir().rmdir(path);  // removes an empty folder only
  }
}

namespace {

/// The study folders this process holds for its runs, by device and inode: the descriptor that
/// holds the lock and the holds that share it.
struct HeldFolder {
  int fd = -1;
  int holds = 0;
};
// Guards the map below and the counts in it. Constructor and destructor keep it locked over the
// flock and close calls too, so that two threads cannot both take a folder to be unheld.
std::mutex heldFoldersMutex;
// Keyed by device and inode rather than by path, so that two spellings of a path, or a link to the
// folder, lead to the same entry.
std::map<std::pair<unsigned long long, unsigned long long>, HeldFolder>& heldFolders() {
  static std::map<std::pair<unsigned long long, unsigned long long>, HeldFolder> held;
  return held;
}

}  // namespace

// An flock belongs to the open descriptor, so a second open of the folder in the same process
// would be refused by the process's own lock. Holds within the process therefore share the first
// descriptor and are counted; only the first one locks. O_CLOEXEC keeps the descriptor out of
// started programs, which would otherwise prolong the lock beyond this process.
FemUtilities::StudyFolderHold::StudyFolderHold(const QString& folder) {
  const int fd = folder.isEmpty() ? -1 : ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat opened {};
  if (fd < 0 || ::fstat(fd, &opened) != 0) {
    // No folder, no files of another run in it.
    if (fd >= 0) ::close(fd);
    // Held without being counted: there is no map entry, so the destructor has nothing to release.
    mHeld = true;
    return;
  }
  mDevice = opened.st_dev;
  mInode = opened.st_ino;
  std::lock_guard<std::mutex> lock(heldFoldersMutex);
  auto& held = heldFolders();
  const auto key = std::make_pair(mDevice, mInode);
  // The descriptor just opened carries no lock, and closing it leaves the one held by the first
  // descriptor in place.
  if (const auto found = held.find(key); found != held.end()) {
    ++found->second.holds;
    ::close(fd);
    mHeld = mCounted = true;
    return;
  }
  // Only EWOULDBLOCK means that someone else has the lock. Any other error is taken as a file
  // system without locks, and the folder then counts as held, so that studies there can still be
  // solved.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: a solve, a mesher run or a deck export of another process is writing into %s; wait for it to end.\n",
        folder.toUtf8().constData());
    return;
  }
  // Locked, or a file system that keeps no locks.
  held[key] = HeldFolder{fd, 1};
  mHeld = mCounted = true;
}

namespace {
// The presence of this file is the whole message; it has no content. No cleaning pattern matches
// the name, so it outlasts the removal of solver files.
const QString kRunUnfinished = QStringLiteral(".run-unfinished");
}  // namespace

// O_EXCL makes the open fail when the marker is already there, which leaves it as it is.
// O_NOFOLLOW and the link test on removal keep both ways from acting on a link of that name.
void FemUtilities::markRunUnfinished(const QString& folder, bool unfinished) {
  const QString path = QDir(folder).filePath(kRunUnfinished);
  if (!unfinished) {
    if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) QFile::remove(path);
    return;
  }
  const int made = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (made >= 0) ::close(made);
}

// True tells the caller not to read the results in the folder, and the reason is already on the
// console by then.
bool FemUtilities::savedRunGone(const QString& folder) {
  if (!QFileInfo(QDir(folder).filePath(kRunUnfinished)).isFile()) return false;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: the files of the run this file was saved with are no longer in %s: a later run there was stopped or "
      "failed; its files are not read as this run's results.\n",
      folder.toUtf8().constData());
  return true;
}

// Folders this process holds itself are excluded through the map first, so that a true answer
// means another process. An empty or missing folder gives false.
bool FemUtilities::StudyFolderHold::heldElsewhere(const QString& folder) {
  struct stat named {};
  const QByteArray path = QFile::encodeName(folder);
  if (folder.isEmpty() || ::stat(path.constData(), &named) != 0) return false;
  std::lock_guard<std::mutex> lock(heldFoldersMutex);
  return heldFolders().count(std::make_pair(static_cast<unsigned long long>(named.st_dev),
                                            static_cast<unsigned long long>(named.st_ino))) == 0 &&
         Viraz::TemporaryFiles::isFolderHeld(path.toStdString());
}

// A refused hold, or one on a missing folder, was not counted and must not lower the count of the
// others.
FemUtilities::StudyFolderHold::~StudyFolderHold() {
  if (!mCounted) return;
  std::lock_guard<std::mutex> lock(heldFoldersMutex);
  auto& held = heldFolders();
  const auto found = held.find(std::make_pair(mDevice, mInode));
  // Closing the shared descriptor gives up the lock, so it waits for the last hold: with two
  // holds, the first destructor just lowers the count to 1.
  if (found == held.end() || --found->second.holds > 0) return;
  ::close(found->second.fd);
  held.erase(found);
}

// A run that leaves early, by a return or an exception, gets the old files back this way. After
// drop() or dropReplaced() the stash is inactive and nothing happens here.
FemUtilities::SolutionFilesStash::~SolutionFilesStash() { restore(); }

// Used twice: stash() lists the old files with it, and restore() lists what the new run has
// written under the same rules. Names with a slash are passed over, since the stash keeps its
// files flat under their bare names.
QFileInfoList FemUtilities::SolutionFilesStash::listed() const {
  QFileInfoList found = entriesOf(mKind, mFolder);
  if (mFolder.isEmpty()) return found;
  for (const QString& name : mNames) {
    const QFileInfo info(QDir(mFolder).filePath(name));
    if (!info.isFile() || name.contains(QLatin1Char('/'))) continue;
    // A named file may already be among those of the kind. Listed twice, its second rename would
    // fail and make stash() give up.
    if (std::none_of(found.begin(), found.end(), [&](const QFileInfo& f) { return f.fileName() == info.fileName(); }))
      found.append(info);
  }
  return found;
}

void FemUtilities::SolutionFilesStash::loseAsideFoldersForTests(int count) {
  Viraz::TemporaryFiles::loseNewFoldersForTests(count);
}

bool FemUtilities::SolutionFilesStash::stash() {
  if (mActive) return true;
  const QFileInfoList entries = listed();
  // Active even with nothing to move and no folder made: restore() must still remove whatever the
  // new run writes.
  if (entries.isEmpty()) {
    mActive = true;
    return true;
  }
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  // A folder of its own, private, inside the study folder: the files move by renaming, on the
  // same file system. It is held while it is active: a stash whose process ended before it did
  // is known by the hold that is gone (recoverLeftAside). Another process's recoverLeftAside
  // takes a new folder that is not held yet for such a one and removes it: then another is made.
  int hold = -1;
  const std::string made =
      Viraz::TemporaryFiles::makeNewHeldFolder(QFile::encodeName(mFolder).toStdString(), ".last-run-", hold);
  if (made.empty()) {
    // Read before anything else is called, as the console output may change errno.
    const int error = errno;
    if (error == EBUSY)
      console.Error("Error: cannot put the files of the last run aside in %s: another process removed every folder "
                    "made for them.\n",
                    mFolder.toUtf8().constData());
    else
      console.Error("Error: cannot put the files of the last run aside in %s: %s.\n", mFolder.toUtf8().constData(),
                    std::strerror(error));
    return false;
  }
  mStash = QFile::decodeName(QByteArray::fromStdString(made));
  mHold = hold;
  std::string why;
  for (const QFileInfo& info : entries) {
    if (!moved(info.absoluteFilePath(), QDir(mStash).filePath(info.fileName()), why)) {
      console.Error("Error: cannot put the old solver file %s aside: %s.\n",
                    info.absoluteFilePath().toUtf8().constData(), why.c_str());
      // Returns the files moved so far. mActive is still false, so the destructor will not treat
      // the files in the study folder as a new run's and delete them.
      moveBack();
      return false;
    }
    // Noted only once the rename succeeded, so that moveBack() looks for nothing that did not
    // leave the folder.
    mMoved << info.fileName();
  }
  mActive = true;
  return true;
}

// The new run's files have to go before the old ones return, because afterwards the two could not
// be told apart. If "job.frd" was put aside and the run wrote "job.frd" and "job.sta", both are
// removed and the old "job.frd" comes back.
void FemUtilities::SolutionFilesStash::restore() {
  if (!mActive) return;
  mActive = false;
  QFileInfoList written = listed();
  // The stash is among the folders left aside.
  const QString own = QFileInfo(mStash).fileName();
  // Removing the stash with the rest would destroy the files that moveBack() is about to return.
  written.erase(std::remove_if(written.begin(), written.end(),
                               [&](const QFileInfo& info) { return !own.isEmpty() && info.fileName() == own; }),
                written.end());
  removeEntries(written);
  if (!mStash.isEmpty()) moveBack();
}

// Shared by restore(), dropReplaced() and a stash() that failed halfway. A file that cannot be
// moved does not stop the others. The hold is given up last, so that recoverLeftAside() of another
// process keeps off the folder during the moves.
void FemUtilities::SolutionFilesStash::moveBack() {
  bool all = true;
  std::string why;
  for (const QString& name : mMoved)
    if (!moved(QDir(mStash).filePath(name), QDir(mFolder).filePath(name), why)) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: cannot move the solver file %s of the last run back: %s; "
                                                   "it stays in %s.\n",
                                                   name.toUtf8().constData(), why.c_str(), mStash.toUtf8().constData());
      all = false;
    }
  // With a file still inside, the folder stays. Once the hold is gone it counts as left aside, and
  // recoverLeftAside() can try again.
  if (all) QDir().rmdir(mStash);
  mStash.clear();
  mMoved.clear();
  letGo();
}

// Closing the descriptor ends the hold; the -1 keeps a second call from closing a number that may
// by then belong to another file.
void FemUtilities::SolutionFilesStash::letGo() {
  if (mHold >= 0) ::close(mHold);
  mHold = -1;
}

// Brings back the files of runs whose process ended without restoring them. It has to run before a
// new stash() or deleteSolutionFiles(), since these take abandoned folders for old solver files.
void FemUtilities::SolutionFilesStash::recoverLeftAside(const QString& folder) {
  static const QRegularExpression stash(QStringLiteral("^\\.last-run-[A-Za-z0-9]{6}$"));
  if (folder.isEmpty()) return;
  const QDir dir(folder);
  const QFileInfoList found =
      dir.entryInfoList({QStringLiteral(".last-run-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& info : found) {
    if (!stash.match(info.fileName()).hasMatch() || info.isSymLink()) continue;
    const QByteArray path = QFile::encodeName(info.absoluteFilePath());
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // Only a stash that no run holds: an active one's process holds it until it ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    // Listed after the lock is taken and handled while it is kept, so that two processes cannot
    // recover the same folder at once.
    const QFileInfoList entries = QDir(info.absoluteFilePath())
                                      .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList back;
    std::string why;
    for (const QFileInfo& entry : entries) {
      const QString to = dir.filePath(entry.fileName());
      // A file already in the study folder wins. The one put aside stays where it is, and its
      // folder with it, as rmdir below removes empty folders only.
      if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) continue;
      if (moved(entry.absoluteFilePath(), to, why)) back << entry.fileName();
    }
    if (!back.isEmpty())
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: a run in %s was ended before it finished; the files it had put aside are back: %s.\n",
          folder.toUtf8().constData(), back.join(QStringLiteral(", ")).toUtf8().constData());
    QDir().rmdir(info.absoluteFilePath());  // once empty
    ::close(fd);
  }
}

// Gives the folder in which a running process of someone else keeps the file `name`, or an empty
// string. A study folder held by this process gives an empty string straight away.
QString FemUtilities::SolutionFilesStash::asideByAnotherProcess(const QString& folder, const QString& name) {
  static const QRegularExpression stash(QStringLiteral("^\\.last-run-[A-Za-z0-9]{6}$"));
  if (!StudyFolderHold::heldElsewhere(folder)) return QString();
  const QFileInfoList found =
      QDir(folder).entryInfoList({QStringLiteral(".last-run-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& info : found) {
    const QFileInfo file(QDir(info.absoluteFilePath()).filePath(name));
    if (stash.match(info.fileName()).hasMatch() && !info.isSymLink() && file.isFile() && !file.isSymLink() &&
        heldByARun(info))
      return info.absoluteFilePath();
  }
  return QString();
}

// For a run whose output replaces the old one entirely; the old files cannot be brought back
// afterwards. What cannot be removed causes a warning only, and is no longer held.
void FemUtilities::SolutionFilesStash::drop() {
  mActive = false;
  if (mStash.isEmpty()) return;
  if (!QDir(mStash).removeRecursively())
    Viraz::MsgConsoleSingleton::Instance().Warning("Warning: the solver files of the last run could not all be "
                                                   "removed from %s.\n",
                                                   mStash.toUtf8().constData());
  mStash.clear();
  mMoved.clear();
  letGo();
}

// Drops an old file only where the run wrote one of the same name. If "a.frd" and "a.log" were put
// aside and the run wrote just "a.log", the old "a.log" is deleted and "a.frd" returns.
void FemUtilities::SolutionFilesStash::dropReplaced() {
  if (!mActive) return;
  mActive = false;
  if (mStash.isEmpty()) return;
  QFileInfoList replaced;
  QStringList unwritten;
  for (const QString& name : mMoved) {
    const QFileInfo now(QDir(mFolder).filePath(name));
    if (now.exists() || now.isSymLink()) replaced.append(QFileInfo(QDir(mStash).filePath(name)));
    else unwritten << name;
  }
  removeEntries(replaced);
  // moveBack() renames over existing files, so the replaced names must be off its list. Their old
  // copies are deleted first so that the emptied folder can be removed.
  mMoved = unwritten;
  moveBack();
}

// Describes the first entry that no longer fits its part, or returns an empty string. Objects and
// names belong together by position; entries beyond the shorter list are ignored, as are
// suppressed parts and parts without a shape. "Face7" on a part with 6 faces is reported.
std::string FemUtilities::lostEntity(const std::vector<Obj::ProjectObject*>& objects,
                                     const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < objects.size() && i < names.size(); ++i) {
    const auto* part = dynamic_cast<const Geom::ShapeFeature*>(objects[i]);
    if (!part || part->isSuppressed() || part->Shape.get_value().IsNull()) continue;
    kvMsh::kvShapeType shape = kvMsh::kvShapeSolid;
    unsigned index = 0;
    const bool named = splitEntityName(names[i], shape, index);
    // Left out, such an entry would tie or load the entities of the others alone, or none.
    if ((!named || index == 0) && !isMeshIdSelection(names[i]))
      return "\"" + names[i] + "\" of the part \"" + part->Label.get_value() +
             "\", which names no face, edge, vertex or body";
    // What gets here unnamed is a mesh id selection such as "Node12", which has no place in the
    // count of shapes.
    if (!named) continue;
    unsigned long count = 0;
    const char* plural = nullptr;
    // Bodies have no count in entityCount(), so their index is not checked against the geometry.
    if (!entityCount(*part, shape, count, plural)) continue;
    if (index >= 1 && index <= count) continue;
    return names[i] + " of the part \"" + part->Label.get_value() + "\", which has " + std::to_string(count) + " " +
           plural + " only: its geometry changed after the selection was made";
  }
  return {};
}

// The length of at least 5 ensures one digit after the prefix: "Node12" passes, "Node" and
// "Elem1a" do not.
bool FemUtilities::isMeshIdSelection(const std::string& name) {
  if (name.size() < 5 || (name.compare(0, 4, "Node") != 0 && name.compare(0, 4, "Elem") != 0)) return false;
  return name.find_first_not_of("0123456789", 4) == std::string::npos;
}

// Turns the exception for an unreadable name into false. `shape` and `index` should not be relied
// on then; callers start `index` at 0 and treat 0 as no entity.
bool FemUtilities::splitEntityName(const std::string& name, kvMsh::kvShapeType& shape, unsigned& index) {
  try {
    return kvMsh::MeshTools::decipherSubname(name, shape, index);
  } catch (const Viraz::ExceptionHandler&) {
    return false;
  }
}

// `count` and `plural` are set only when the result is true, which needs a face, edge or vertex
// and a part with a shape.
bool FemUtilities::entityCount(const Geom::ShapeFeature& part, kvMsh::kvShapeType shape, unsigned long& count,
                               const char*& plural) {
  const char* kind = shape == kvMsh::kvShapeFace     ? "Face"
                     : shape == kvMsh::kvShapeEdge   ? "Edge"
                     : shape == kvMsh::kvShapeVertex ? "Vertex"
                                                     : nullptr;
  if (!kind || part.Shape.get_value().IsNull()) return false;
  count = part.Shape.get_shape().get_number_of_subshapes(kind);
  plural = shape == kvMsh::kvShapeFace ? "faces" : shape == kvMsh::kvShapeEdge ? "edges" : "vertices";
  return true;
}

void FemUtilities::addContactGroup(Obj::Project& project, int groupType, int contactNumber, const std::string& name,
                                   const std::vector<Obj::ProjectObject*>& objects,
                                   const std::vector<std::string>& subNames) {
  auto* fem = dynamic_cast<ProjectFem*>(&project);
  if (!fem || objects.size() != subNames.size() ||
      !ProjectFem::isOfClass(fem->getMeshGroup(), ProjectFem::MeshGroupClass))
    return;
  // An installed hook replaces everything below, but is reached only after the checks on the mesh
  // group and the list sizes.
  if (KeyObjectHooks::instance().addContactGroup) {
    KeyObjectHooks::instance().addContactGroup(project, groupType, contactNumber, name, objects, subNames);
    return;
  }
  auto* meshGroup = static_cast<FemMeshGroup*>(fem->getMeshGroup());
  const unsigned dofs = fem->getPhysicsType() == 1 ? 3 : 1;
  std::vector<int> bodies;
  // Gathered before the main loop because the group of each solid stores the whole list, including
  // parts that come later.
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i] && subNames[i] == "Body1") bodies.push_back(static_cast<int>(objects[i]->getObjectId()));
  for (std::size_t i = 0; i < objects.size(); ++i) {
    auto* part = dynamic_cast<Geom::ShapeFeature*>(objects[i]);
    if (!part || part->isSuppressed()) continue;
    const unsigned partId = part->getObjectId();
    kvMsh::kvShapeType shape;
    unsigned index = 0;
    if (!splitEntityName(subNames[i], shape, index) || index == 0) continue;  // a name that names no entity
    KMESHMesh* mesh = meshGroup->getKMeshByPartId(partId);
    if (!mesh || !mesh->get_data_mesh()) continue;
    KMDataElemType type;
    switch (shape) {
      case kvMsh::kvShapeSolid: type = part->CreateParticles.get_value() ? KMDataElem_Ball : KMDataElem_Volume; break;
      case kvMsh::kvShapeFace: type = KMDataElem_Face; break;
      case kvMsh::kvShapeEdge: type = KMDataElem_Edge; break;
      default:
        Viraz::MsgConsoleSingleton::Instance().Warning("Warning: unrecognized shape type for this boundary condition.\n");
        continue;
    }
    KMESHGroup* group = mesh->AddContactGroup(static_cast<eGUIGroupType>(groupType), type, name.c_str(), contactNumber);
    auto* data = group ? dynamic_cast<KMESHDataGroup*>(group->get_group_database()) : nullptr;
    if (!data) continue;
    // A solid takes part by part id and gets no elements in its group; faces and edges are filled
    // element by element below.
    if (shape == kvMsh::kvShapeSolid) {
      data->contact_part_ids = bodies;
      data->contact_by_parts = true;
      continue;
    }
    data->set_ndofs(dofs);
    data->set_internal_name(name.c_str());
    data->set_type(type);
    data->setMeshTopoType(static_cast<kvMsh::MeshTopoType>(part->getStructureType()));
    data->set_group_type(static_cast<eGUIGroupType>(groupType));
    std::vector<unsigned> ids;
    meshGroup->getElemIdsBySubshapeIdx(partId, shape, index, ids);
    const KMESHDataMesh& dataMesh = *mesh->get_data_mesh();
    // Ids for which the mesh has no element are passed over, so the group may end up smaller than
    // the id list.
    for (unsigned id : ids)
      if (const KMDataMeshElem* element = dataMesh.get_elem_by_id(id)) data->get_element_group().add_elem(element);
  }
}

double FemUtilities::getAmbientTempAtCurrentUnit() {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // Without a units hub there is no unit to convert to, and the value is returned as it stands.
  if (!hub) return 22.3;
  return hub->convertToDefaultUnit(kvUnit::kvqTemperature, 22.3, static_cast<kvUnit::UnitType>(32));
}

int FemUtilities::getResultFormatBySolvedState(int state) {
  switch (state) {
    case 11: case 12: case 21: case 22: return 15;
    case 24: return 22;
    case 26: return 33;
    case 28: return 34;
    case 29: return 35;
    case 30: case 31: case 32: return 24;
    case 41: return 36;
    default: return 0;
  }
}

// The names are compared exactly, case included. An unknown or empty setting gives 17, the same as
// "MFEM".
int FemUtilities::GetMeshFormatFromMFEMSettings() {
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  if (!prefs) return 17;
  const QString choice = prefs->getString(Viraz::KV_SETTING::KV_SOLVER_MFEM_MESH);
  if (choice == QLatin1String("MFEM")) return 17;
  if (choice == QLatin1String("Kvmsh")) return 10;
  if (choice == QLatin1String("PVTU")) return 14;
  if (choice == QLatin1String("VTU")) return 15;
  if (choice == QLatin1String("VTK legacy")) return 8;
  if (choice == QLatin1String("Nastran")) return 6;
  return 17;
}

int FemUtilities::GetMeshFormatFromCodeAsterSettings() {
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  if (!prefs) return 26;
  return prefs->getString(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH) == QLatin1String("ASTER") ? 27 : 26;
}

// Each row pairs a plain type with its imaginary counterpart, and the flag chooses the direction.
// In group 3, 208 becomes 338 with the flag set, and 338 becomes 208 without it. The numbers
// follow no fixed offset, so a new type needs a row. A type already in the wanted form, or absent
// from the group's table, comes back unchanged.
int FemUtilities::updateRstTypeFromImaginary(int group, int type, bool imaginary) {
  static const int electric[][2] = {{205, 339}, {206, 340}, {207, 341}, {208, 338}, {213, 342}};
  static const int other[][2] = {{305, 343}, {306, 344}, {307, 345}, {308, 346}, {317, 347}};
  const auto& table = group == 3 ? electric : other;
  for (const auto& pair : table) {
    if (imaginary && type == pair[0]) return pair[1];
    if (!imaginary && type == pair[1]) return pair[0];
  }
  return type;
}

int FemUtilities::getElmerEquationType(long index) {
  static const int codes[] = {0, 44, 81, 61, 2, 33, 103, 3, 102, 104, 91, 31, 32, 11, 101};
  // The table has 15 entries, with place 0 as filler, so index 3 gives 61 and 14 gives 101. The
  // bound 14 has to grow with the table.
  return index >= 1 && index <= 14 ? codes[index] : 0;
}

// Gives 34, 35 and 36 for 0, 1 and 2, and 0 for anything else.
int FemUtilities::getMagnetoDynamicsSubType(long index) { return index >= 0 && index <= 2 ? 34 + static_cast<int>(index) : 0; }

bool FemUtilities::isBodyScopingByBCType(int type) {
  switch (type) {
    case 5: case 6: case 7: case 15: case 16: case 17: case 65: case 67: case 68: case 69: case 70:
    case 402: case 403: case 404: case 501: case 504:
      return true;
    default:
      return false;
  }
}

// Cases are stored by project id, so removing one while another open project has the same id would
// take that project's case away.
void FemUtilities::forgetCaseOf(const Obj::Project& project) {
  const unsigned int id = project.getProjectId();
  if (Obj::Application* application = Obj::Application::_pcSingleton) {
    for (const Obj::Project* open : application->get_projects())
      if (open && open != &project && open->getProjectId() == id) return;
  }
  if (kvCAE::CAERep* cases = kvCAE::GetCaeHub()->getRepository()) cases->remove(id);
}

// An unknown code gives an empty string, for which reportUnreadMeshes() prints its message without
// a reason.
std::string FemUtilities::meshReadFault(unsigned int code) {
  const std::string file = std::string("the shape-to-mesh file ") + FemMeshGroupHelper::_sFileS2M;
  switch (code) {
    case 16: return file + " is not there or does not read";
    case 17: return file + " names no mesh group";
    case 18: return file + " lists no part";
    case 6: return "a part's mesh file does not read whole or holds no elements";
    case 20: return "the meshes are those of another mesh group";
    default: return {};
  }
}

void FemUtilities::reportUnreadMeshes(const QString& folder, const std::string& why) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  if (why.empty()) console.Error("Failed to load mesh data from: %s\n", folder.toUtf8().constData());
  else console.Error("Failed to load mesh data from: %s: %s.\n", folder.toUtf8().constData(), why.c_str());
}

// The label in the project is preferred; the name the reader recorded serves when there is no
// project or the object is no longer in it.
void FemUtilities::warnOfMissingPartFiles(const kvMsh::KvMeshFileReader& reader, const Obj::Project* project) {
  for (const auto& missing : reader.getMissingPartFiles()) {
    const Obj::ProjectObject* object = project ? project->get_object(missing.partId) : nullptr;
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: The mesh file %s of part \"%s\" (ID=%i) is missing; the part is not meshed.\n",
        missing.path.toUtf8().constData(), object ? object->Label.get_value() : missing.partName.c_str(),
        static_cast<int>(missing.partId));
  }
}

// An id is kept when the project has its object and that object is in `parts`. The order of the
// kept ids is unchanged, and with no orphans nothing is touched.
void FemUtilities::dropMeshesOfNoPart(kvMsh::MeshComponents& components, const Obj::Project& project,
                                      const std::vector<Obj::ProjectObject*>& parts, std::vector<unsigned int>& partIds) {
  std::vector<unsigned int> ofParts, orphans;
  for (unsigned int id : partIds) {
    const Obj::ProjectObject* object = project.get_object(id);
    const bool part = object && std::find(parts.begin(), parts.end(), object) != parts.end();
    (part ? ofParts : orphans).push_back(id);
  }
  if (orphans.empty()) return;
  components.remove_mesh(orphans);
  partIds = ofParts;
}

// Analysis type 2 counts with CalculiX alone, type 1 with every solver but the two excluded first.
bool FemUtilities::solvesStaticSteps(long analysisType, kvCAE::eSolverType solver) {
  if (solver == kvCAE::SOLVER_OPENRADIOSS || solver == kvCAE::SOLVER_LSDYNA) return false;
  return analysisType == 1 || (analysisType == 2 && solver == kvCAE::SOLVER_CALCULIX);
}

// Adds the CalculiX studies whose steps have types of their own: one static or buckling step among
// those in use is enough.
bool FemUtilities::solvesStaticSteps(const ProjectFem& project, kvCAE::eSolverType solver) {
  if (solvesStaticSteps(project.getAnalysisType(), solver)) return true;
  if (solver != kvCAE::SOLVER_CALCULIX) return false;
  const auto* study = dynamic_cast<const FemStudy*>(project.getStudy());
  const FemStudySettings* settings = study ? study->getSettings() : nullptr;
  if (!settings) return false;
  std::vector<int> options, types;
  settings->getCalculiXStepOptions(options, types);
  // A negative count turned into size_t would become huge and let the loop run over all stored
  // types.
  const std::size_t steps = std::size_t(std::max(settings->getLoadSteps(), 0));
  for (std::size_t s = 0; s < types.size() && s < steps; ++s)
    if (types[s] == kvCAE::CCX_STATIC || types[s] == kvCAE::CCX_BUCKLE) return true;
  return false;
}

// Maps each id to a representative of its group. With ids 1 to 4 and contacts 1-2 and 2-3, the
// parts 1, 2 and 3 map to 3, and 4 maps to itself. Which id represents a group depends on the
// order of the contacts, so compare the values only for equality.
std::map<unsigned int, unsigned int> FemUtilities::partGroupsJoinedByContacts(const Obj::Project& project,
                                                                              const std::vector<unsigned int>& ids) {
  std::map<unsigned int, unsigned int> root;
  for (unsigned int id : ids) root[id] = id;
  // Shortens the chain while climbing it, which keeps later lookups quick. The id must be in the
  // map: operator[] would otherwise insert it with root 0. The count() tests below see to that.
  auto find = [&](unsigned int id) {
    while (root[id] != id) id = root[id] = root[root[id]];
    return id;
  };
  const auto* fem = dynamic_cast<const ProjectFem*>(&project);
  if (auto* connections = fem ? dynamic_cast<FemConnections*>(fem->getConnections()) : nullptr)
    for (Obj::ProjectObject* member : connections->getContacts()) {
      auto* contact = dynamic_cast<FemContact*>(member);
      if (!contact || contact->isSuppressed()) continue;
      for (unsigned int a : contact->MasterGeometry.get_valueIds())
        for (unsigned int b : contact->TargetGeometry.get_valueIds())
          if (root.count(a) && root.count(b)) root[find(a)] = find(b);
    }
  // Until here an entry may point to a part that was itself joined to another later. This makes
  // each one point straight at its final root.
  for (auto& [id, group] : root) group = find(id);
  return root;
}

}  // namespace Fem
