// Saving and opening the project file and the units group.

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

#include "Application.h"
#include "ApplicationDPExporter.h"
#include "ApplicationDPHelper.h"
#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "PersistenceHelpers.h"
#include "PreferenceManager.h"
#include "Project.h"
#include "RunningWork.h"
#include "UnitsHub.h"

namespace Obj {

namespace {

const char* (*&runningQuery())() {
  static const char* (*query)() = nullptr;
  return query;
}

}  // namespace

void setRunningWork(const char* (*running)()) { runningQuery() = running; }
const char* runningWork() { return runningQuery() ? runningQuery()() : nullptr; }

namespace {

/// What runs in the project folders when the project file's folder would go from `previous` to
/// the folder of `file` (null when nothing runs, there was no folder, or it stays the same).
const char* runMovedBy(const std::string& previous, const std::string& file) {
  const char* running = runningWork();
  if (!running || previous.empty()) return nullptr;
  const std::string folder = Application::stripFileSuffix(file);
  if (folder == previous) return nullptr;
  const QString canonical = QFileInfo(QString::fromStdString(previous)).canonicalFilePath();
  if (!canonical.isEmpty() && canonical == QFileInfo(QString::fromStdString(folder)).canonicalFilePath())
    return nullptr;
  return running;
}

/// The names, kinds, sizes and modification times of everything in the tree of `folder` (links
/// not followed), as a digest: another one once anything in it was made, removed or written.
std::string treeState(const QString& folder) {
  QStringList rows;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  const QDir root(folder);
  while (it.hasNext()) {
    const QFileInfo entry = it.nextFileInfo();
    rows << root.relativeFilePath(entry.filePath()) + QLatin1Char('\t') +
                (entry.isSymLink() ? QStringLiteral("l") : entry.isDir() ? QStringLiteral("d") : QStringLiteral("f")) +
                QLatin1Char('\t') + QString::number(entry.size()) + QLatin1Char('\t') +
                QString::number(entry.lastModified().toMSecsSinceEpoch());
  }
  rows.sort();
  return QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex().toStdString();
}

bool holdsSomething(const QDir& folder) {
  return folder.exists() && !folder.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

std::string Application::getFolderLeftBehind(const Project* project) const {
  const auto found = mFoldersLeftBehind.find(project);
  return found == mFoldersLeftBehind.end() ? std::string() : found->second.folder;
}

void Application::forgetFoldersMadeSince() {
  const QString folder = QString::fromStdString(getApplicationFolder());
  for (auto it = mFoldersLeftBehind.begin(); it != mFoldersLeftBehind.end();) {
    // A save makes an empty one.
    const QString path = folder + QStringLiteral("/proj") + QString::number(it->first->getProjectId());
    const QDir own(path);
    const bool old = !it->second.inTheWay.empty() && it->second.inTheWay == path.toStdString() &&
                     treeState(path) == it->second.wayState;
    if (!folder.isEmpty() && holdsSomething(own) && !old) {
      it = mFoldersLeftBehind.erase(it);
    } else {
      ++it;
    }
  }
}

bool Application::save_as_file(AppDPFileType kind, const char* path) {
  const std::string file = path ? path : "";
  if (kind != AppDPJsonDB && kind != AppDPHdf5DB) return false;
  const std::string previousFolder = getApplicationFolder();
  // A run works in the project folders, and reads its outcome from them when it ends: a save into
  // another folder would copy them as they stand half-written, with the files the run put aside,
  // and move the run's outcome to the copies.
  if (const char* running = runMovedBy(previousFolder, file)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Cannot save the project file %s while %s is running in the project folder %s; wait for it to "
        "end, or save in place.\n",
        file.c_str(), running, previousFolder.c_str());
    return false;
  }
  // The folder of a project that could not follow a file opened beside it comes from where it
  // stayed, also into its place beside this file: the save would make an empty one there.
  forgetFoldersMadeSince();
  ApplicationDPExporter* exporter = mPersistence->get_exporter();
  const bool saved = kind == AppDPHdf5DB ? exporter->save_hdf5DB(file, previousFolder)
                                         : exporter->save_jsonDB(file, previousFolder);
  if (!saved) return false;
  setApplicationFile(file.c_str());
  forgetFoldersMadeSince();
  // The project file now holds every project as it is; a JSON database is only an export,
  // from which nothing can be opened again.
  if (kind == AppDPHdf5DB) setDirty(false);
  return true;
}

bool Application::resume_from_file(AppDPFileType kind, const char* path) {
  const std::string file = path ? path : "";
  const std::string previousFolder = getApplicationFolder();
  // Opening a file in another folder makes it the project file and copies the open projects'
  // folders beside it: a run working in them would read its outcome from copies taken as it
  // left them half-written. A file of the same folder (the name with another suffix) brings its
  // stored units into the session under the run, which reads its outcome (the mesh a mesher made
  // of the parts' files) as made in them.
  if (const char* running = runningWork()) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Cannot open the project file %s while %s is running in the project folder %s; wait for it to "
        "end.\n",
        file.c_str(), running, previousFolder.c_str());
    return false;
  }
  forgetFoldersMadeSince();
  const std::vector<Project*> open = get_projects();
  bool read = false;
  if (kind == AppDPHdf5DB) {
    read = mPersistence->resume_hdf5DB(file);
  } else if (kind == AppDPJsonDB) {
    read = mPersistence->resume_jsonDB(file);
  }
  if (!read) return false;
  for (Project* project : get_projects()) {
    if (std::find(open.begin(), open.end(), project) == open.end()) mProjectsRead.push_back(project);
  }
  setApplicationFile(file.c_str());
  // The projects that stay open beside the file belong to it from now on: their folders (meshes,
  // runs, results) go beside it too, or its next save would hold them without their files.
  const std::string folder = getApplicationFolder();
  if (previousFolder.empty() || previousFolder == folder) return true;
  const QString from = QString::fromStdString(previousFolder);
  const QString to = QString::fromStdString(folder);
  for (Project* project : open) {
    const kvCAE::DocTag tag = project->getDocTag();
    if (tag != kvCAE::DOC_FEM && tag != kvCAE::DOC_MD) continue;
    const QString name = QStringLiteral("/proj") + QString::number(project->getProjectId());
    const std::string behind = getFolderLeftBehind(project);
    const QString source = behind.empty() ? from : QString::fromStdString(behind);
    if (!QFileInfo(source + name).isDir() || project->copyProjectFiles(source, to, true)) {
      mFoldersLeftBehind.erase(project);
      continue;
    }
    // The next save copies it from where it stayed.
    FolderLeftBehind& behindNow = mFoldersLeftBehind[project];
    behindNow = {source.toStdString(), {}, {}};
    if (holdsSomething(QDir(to + name))) {
      behindNow.inTheWay = (to + name).toStdString();
      behindNow.wayState = treeState(to + name);
    }
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Cannot copy the folder %s of the open project %s beside the project file %s.\n",
        (source + name).toUtf8().constData(), project->getInternalName().c_str(), file.c_str());
  }
  return true;
}

void Application::saveUnits(Hdf5FileWriter& writer, const std::string& path) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const std::string system = hub ? hub->getSystemUnitsShortLabel() : std::string();
  const std::string angle = hub ? hub->getUnitAngleLabel().toStdString() : std::string();
  const std::string angularVelocity =
      hub ? hub->getUnitAngularVelocityLabel().toStdString() : std::string();
  const std::string temperature = hub ? hub->getUnitTemperatureLabel().toStdString() : std::string();
  Hdf5GroupResource group = persist::openGroup(writer, path);
  persist::writeAttributeOrThrow(*group, "systemUnits", system, "Unable to write Units::systemUnits.");
  persist::writeAttributeOrThrow(*group, "angleUnits", angle, "Unable to write Units::angleUnits.");
  persist::writeAttributeOrThrow(*group, "angularVelocityUnits", angularVelocity,
                                 "Unable to write Units::angularVelocityUnits.");
  persist::writeAttributeOrThrow(*group, "temperatureUnits", temperature,
                                 "Unable to write Units::temperatureUnits.");
}

void Application::resumeUnits(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = persist::groupAt(reader, path);
  if (!group) return;
  std::string system, angularVelocity, angle, temperature;
  ApplicationDPImporter::resumeAttribute(group, "systemUnits", system);
  ApplicationDPImporter::resumeAttribute(group, "angularVelocityUnits", angularVelocity);
  ApplicationDPImporter::resumeAttribute(group, "angleUnits", angle);
  ApplicationDPImporter::resumeAttribute(group, "temperatureUnits", temperature);
  // The stored values are in these units: the units hub takes them before any project is
  // made, the preferences follow for the views.
  if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton) {
    if (!system.empty()) hub->setSystemUnits(QString::fromStdString(system));
    if (!angularVelocity.empty()) hub->setAngularVelocityUnits(QString::fromStdString(angularVelocity));
    if (!angle.empty()) hub->setAngleUnits(QString::fromStdString(angle));
    if (!temperature.empty()) hub->setTemperatureUnits(QString::fromStdString(temperature));
  }
  Viraz::PreferenceManager* preferences = getPrefMgr();
  if (!preferences) return;
  const struct {
    const std::string& text;
    Viraz::KV_SETTING key;
  } entries[] = {
      {system, Viraz::KV_SETTING::KV_GENERAL_SYSTEM_UNITS},
      {angularVelocity, Viraz::KV_SETTING::KV_GENERAL_ANGULARVELOCITY_UNITS},
      {angle, Viraz::KV_SETTING::KV_GENERAL_ANGLE_UNITS},
      {temperature, Viraz::KV_SETTING::KV_GENERAL_TEMPERATURE_UNITS},
  };
  for (const auto& entry : entries) {
    if (!entry.text.empty()) preferences->set(entry.key, QString::fromStdString(entry.text), true);
  }
}

}  // namespace Obj
