// The project's group in the project file, its folders and the change of unit system.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "Console.h"
#include "DocumentInfo.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "PersistenceHelpers.h"
#include "Project.h"

namespace Obj {

void Project::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string ownName = "Proj" + std::to_string(getProjectId());
  std::string own = path;
  if (persist::lastComponent(path) != ownName) {
    own = persist::childPath(path, "Proj", getProjectId());
    {
      Hdf5ErrorHandlerResource quiet;
      HdfUtilities::createGroups(own, writer.getFileHandle(), true);
    }
    Hdf5GroupResource group = persist::openGroup(writer, own);
    persist::writeAttributeOrThrow(*group, "ClassType", std::string(getTypeId().get_name()),
                                   "Unable to write Project::ClassType.");
  }
  Hdf5GroupResource group = persist::openGroup(writer, own);
  persist::writeAttributeOrThrow(*group, "Version", mVersion, "Unable to write Project::Version.");
  persist::writeAttributeOrThrow(*group, "ID", getProjectId(), "Unable to write Project::ID.");
  persist::writeAttributeOrThrow(*group, "InternalName", mInternalName,
                                 "Unable to write Project::InternalName.");
  persist::writeAttributeOrThrow(*group, "Label", std::string(mLabel.get_value()),
                                 "Unable to write Project::Label.");
  if (mAnnotationsGroup) {
    persist::writeAttributeOrThrow(*group, "IDAnnoGrp", mAnnotationsGroup->getObjectId(),
                                   "Unable to write Project::IDAnnoGrp.");
    mAnnotationsGroup->save(writer, own);
  }
  // Every object that no object saves nested inside its own group is saved here, in id order.
  std::set<const ProjectObject*> nested;
  if (mAnnotationsGroup) nested.insert(mAnnotationsGroup);
  for (const auto& entry : mObjectMap) {
    for (const ProjectObject* member : entry.second->get_nested_objects()) nested.insert(member);
  }
  for (const auto& entry : mObjectMap) {
    if (!nested.count(entry.second)) entry.second->save(writer, own);
  }
}

void Project::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = persist::groupAt(reader, path);
  if (!group) return;
  mReadFromFile = true;
  ApplicationDPImporter::parseDocumentObjects(reader, path, this);
  const unsigned int annotations = ApplicationDPImporter::resumeUInt(group, "IDAnnoGrp");
  if (annotations == 0) return;
  ProjectObject* named = get_object(annotations);
  if (!named) return;
  // The annotations group is saved in the project's own group. An object that the file holds
  // inside another object's group (a markup in its group) is not it: recorded as the group, it
  // would be saved both there and here, and the project could not be saved again.
  if (dynamic_cast<const Hdf5Group*>(group->getElement("Obj" + std::to_string(annotations)))) {
    mAnnotationsGroup = named;
    return;
  }
  Viraz::MsgConsoleSingleton::Instance().Warning(
      "Warning: the project %s names the object %u ('%s') as its annotations group, which the file holds inside "
      "another object's group; it records none.\n",
      mLabel.get_value(), annotations, named->Label.get_value());
}

bool Project::save_as(const char* path) {
  const std::string file = path ? path : "";
  if (file == FileName.get_string()) return false;
  FileName.set_value(file);
  const std::string name = Viraz::DocumentInfo(file).document_name_pure();
  mLabel.set_value(name);
  mInternalName = name;
  Uid.poke();
  return false;
}

bool Project::save() { return false; }

void Project::restore() {}

namespace {

/// Copies the folder tree `source` into the new folder `target`, links neither followed nor
/// copied (each one said on the console); false when anything in it could not be copied.
bool copyTree(const QString& source, const QString& target) {
  // A folder that cannot be read lists nothing, and one that cannot be searched lists names
  // that are neither files nor folders: either would be copied as an empty folder.
  const QByteArray name = QFile::encodeName(source);
  if (::faccessat(AT_FDCWD, name.constData(), R_OK | X_OK, AT_EACCESS) != 0) {
    Viraz::MsgConsoleSingleton::Instance().Warning("Warning: The folder %s cannot be read: %s.\n", name.constData(),
                                                   std::strerror(errno));
    return false;
  }
  // A name that is no UTF-8 (a Latin-1 "\xe4" of an older system) is not listed by the folder's
  // entries below and would be left out of the copy unsaid.
  if (DIR* dir = ::opendir(name.constData())) {
    std::string unnamed;
    while (const dirent* entry = ::readdir(dir)) {
      const QByteArray raw(entry->d_name);
      if (raw != "." && raw != ".." && QFile::encodeName(QFile::decodeName(raw)) != raw) {
        unnamed = QFile::decodeName(raw).toStdString();
        break;
      }
    }
    ::closedir(dir);
    if (!unnamed.empty()) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: The folder %s holds \"%s\", whose name is no UTF-8 and cannot be copied; rename it.\n",
          name.constData(), unnamed.c_str());
      return false;
    }
  }
  if (!QDir().mkpath(target)) return false;
  bool complete = true;
  const QDir sourceDir(source);
  // Links are neither followed nor copied: a copy stays inside the tree it was made from.
  const QFileInfoList entries =
      sourceDir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System |
                              QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    const QString from = source + "/" + entry.fileName();
    if (entry.isSymLink()) {
      Viraz::MsgConsoleSingleton::Instance().Warning("Warning: The link %s is not copied with its folder.\n",
                                                     QFile::encodeName(from).constData());
      continue;
    }
    const QString to = target + "/" + entry.fileName();
    if (entry.isDir()) {
      complete = copyTree(from, to) && complete;
    } else if (entry.isFile()) {
      complete = QFile::copy(from, to) && complete;
    }
  }
  return complete && QFileInfo(target).isDir();
}

/// A new empty folder beside `path`, made as any new folder is (not private), whose name
/// starts with a dot, the name of `path` and `kind`; empty when none can be made.
QString folderBeside(const QString& path, const char* kind) {
  const QFileInfo info(path);
  const QString stem = info.absolutePath() + "/." + info.fileName() + kind + "-" +
                       QString::number(::getpid()) + "-";
  for (int n = 0; n < 1000; ++n) {
    const QString candidate = stem + QString::number(n);
    // mkdir fails for a name that exists already, so the folder is this call's own.
    if (::mkdir(QFile::encodeName(candidate).constData(), 0777) == 0) return candidate;
    if (errno != EEXIST) break;
  }
  return QString();
}

}  // namespace

bool Project::copyPath(const QString& source, const QString& target, bool overwrite) {
  const QFileInfo sourceInfo(source);
  if (!sourceInfo.exists() || !sourceInfo.isDir() || sourceInfo.isSymLink()) return false;
  const QString sourcePath = QDir::cleanPath(sourceInfo.absoluteFilePath());
  const QString targetPath = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
  // The same folder under another spelling ("." or "..", a doubled "/", a linked folder on the
  // way) is its own copy: there is nothing to do, and nothing of it may be replaced.
  const QString sourceReal = sourceInfo.canonicalFilePath();
  const QString targetReal = QFileInfo(target).canonicalFilePath();
  if (targetPath == sourcePath || (!targetReal.isEmpty() && targetReal == sourceReal)) return true;
  if (targetPath.startsWith(sourcePath + "/")) return false;
  const bool replaces = QDir(target).exists();
  if (replaces && !overwrite) return false;
  // The copy takes its place only once it stands whole beside it, so a copy that fails half-way
  // leaves the folder it would replace as it was, and none where there was none.
  if (!replaces && !QDir().mkpath(QFileInfo(targetPath).absolutePath())) return false;
  const QString copy = folderBeside(targetPath, ".copy");
  if (copy.isEmpty()) return false;
  if (!copyTree(source, copy)) {
    QDir(copy).removeRecursively();
    return false;
  }
  if (!replaces) {
    const bool placed =
        std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(targetPath).constData()) == 0;
    if (!placed) QDir(copy).removeRecursively();
    return placed && QFileInfo(targetPath).isDir();
  }
  const QString previous = folderBeside(targetPath, ".old");
  if (previous.isEmpty() || std::rename(QFile::encodeName(targetPath).constData(),
                                        QFile::encodeName(previous).constData()) != 0) {
    if (!previous.isEmpty()) QDir().rmdir(previous);
    QDir(copy).removeRecursively();
    return false;
  }
  if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(targetPath).constData()) !=
      0) {
    std::rename(QFile::encodeName(previous).constData(), QFile::encodeName(targetPath).constData());
    QDir(copy).removeRecursively();
    return false;
  }
  // It goes whole, also with a folder in it that its user made read-only.
  persist::removeTree(previous);
  return QFileInfo(targetPath).isDir();
}

bool Project::copyProjectFiles(const QString& sourceRoot, const QString& targetRoot,
                               bool overwrite) {
  const QString name = QStringLiteral("proj") + QString::number(getProjectId());
  return copyPath(sourceRoot + "/" + name, targetRoot + "/" + name, overwrite);
}

std::string Project::get_temp_folder_name(const std::string& key, const std::string& text) const {
  const std::string exe =
      Application::_pcSingleton ? Application::_pcSingleton->get_executable_file_name() : "";
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha1).toHex();
  return Viraz::DocumentInfo::getTempPath() + "/" + exe + "/" + exe + "_Proj_" + key + "_" +
         digest.left(6).toLower().toStdString() + "_" + std::to_string(getpid());
}

std::string Project::get_transient_dir() {
  const std::string given = TransientDir.get_string();
  if (!given.empty()) return given;
  std::string base = Application::_pcSingleton ? Application::getAppTempPath() : std::string();
  if (base.empty() || !QFileInfo(QString::fromStdString(base)).isDir())
    base = Viraz::DocumentInfo::getTempPath();
  const char* exe =
      Application::_pcSingleton ? Application::_pcSingleton->get_executable_file_name() : "";
  std::string pattern = base + "/" + ((exe && *exe) ? exe : "korvan") + "_Proj" +
                        std::to_string(getProjectId()) + "_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp makes the folder with mode 0700 under a name no one else has.
  if (!::mkdtemp(name.data())) {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: no transient directory can be made for the project in %s: %s\n", base.c_str(),
        std::strerror(errno));
    return std::string();
  }
  mOwnTransientDir = name.data();
  TransientDir.set_value_no_event(mOwnTransientDir);
  return mOwnTransientDir;
}

void Project::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  for (ProjectObject* object : get_objects()) {
    object->onUnitsChanged(units);
    object->updateCoreTableDataOnUnitChanged(units);
  }
}

std::vector<ProjectObject*> Project::import_objects(Viraz::XMLFileReader&) { return {}; }

void Project::export_objects(const std::vector<ProjectObject*>&, std::ostream&) {}

}  // namespace Obj
