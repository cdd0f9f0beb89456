#include "ProjectMaterial.h"

#include <QDir>
#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <QFileInfo>
#include <json/json.h>
#include <map>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "CAESet.h"
#include "Console.h"
#include "DataPersistenceAttribute.h"
#include "ExceptionHandler.h"
#include "EditorCoreData.h"
#include "Geom/ShapeFeature.h"
#include "Geom/ShapeFolder.h"
#include "Fem/MaterialObject.h"
#include "Hdf5FileWriter.h"
#include "MatXmlManager.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "PathKind.h"
#include "PersistenceHelpers.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(Fem::ProjectMaterial, Obj::Project)

namespace Fem {

namespace {

/// The material folder beside the shape folder of the file being written or read ("<project
/// file without suffix>/MAT").
std::string materialFolderBeside(const std::string& shapeFolder) {
  const std::string shape = "/SHAPE";
  if (shapeFolder.size() <= shape.size() ||
      shapeFolder.compare(shapeFolder.size() - shape.size(), shape.size(), shape) != 0)
    return std::string();
  return shapeFolder.substr(0, shapeFolder.size() - shape.size()) + "/MAT";
}

/// Writes the materials as the material file `file` of the folder `directory` (made when
/// missing); false when the folder cannot be made or the file cannot be written.
bool writeMaterialFile(const std::string& directory, const QString& file,
                       const std::vector<kvMat::MyMaterial*>& held) {
  const QString folder = QString::fromStdString(directory);
  if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot create material directory %s!\n", directory.c_str());
    return false;
  }
  kvMat::MatXmlManager writer("Korvan");
  if (!writer.createXml(file)) {
    // The writer refuses a folder its user may not write without saying so.
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Cannot write the material file %s/material.kvmat: the folder %s cannot be written.\n",
        directory.c_str(), QFileInfo(file).absolutePath().toUtf8().constData());
    return false;
  }
  return writer.writeXml(file, held);
}

}  // namespace

ProjectMaterial::ProjectMaterial() { initializeClass(); }

ProjectMaterial::ProjectMaterial(const std::string& name) {
  initializeClass();
  setInternalName(name);
  setLabelNoEvent(name);
}

ProjectMaterial::~ProjectMaterial() = default;

void ProjectMaterial::initializeClass() {
  mDocTag = kvCAE::DOC_MATERIAL;
  mVersion = 2;
  ClassLabel.set_value_no_event("Fem::ProjectMaterial");
  mMaterialRemoved = signal_remove_object.connect([this](const Obj::ProjectObject& removed) {
    if (dynamic_cast<const MaterialObject*>(&removed)) mUnreadFrom.erase(removed.getObjectId());
    releasePliesOf(removed);
  });
}

void ProjectMaterial::releasePliesOf(const Obj::ProjectObject& removed) {
  Obj::Application* application = Obj::Application::_pcSingleton;
  if (!application || !dynamic_cast<const MaterialObject*>(&removed)) return;
  // The parts take their materials from the first open library, as their "Material" choices
  // do; a ply kept naming the id would name the next new object of a reopened file, which
  // takes the largest id read plus one.
  const std::vector<Obj::Project*> libraries = application->get_projects(kvCAE::DOC_MATERIAL);
  if (libraries.empty() || libraries.front() != this) return;
  const unsigned int id = removed.getObjectId();
  // A cell names the material of its whole part, as the plies read it.
  auto names = [id](double cell) {
    return std::isfinite(cell) && cell >= 1.0 && cell <= static_cast<double>(INT_MAX) &&
           static_cast<unsigned int>(static_cast<int>(cell)) == id;
  };
  for (Obj::Project* project : application->get_projects()) {
    if (!project || project == this) continue;
    bool released = false;
    for (Obj::ProjectObject* object : project->get_objects()) {
      auto* part = dynamic_cast<Geom::ShapeFeature*>(object);
      kvGph::EditorCoreData* table = part ? part->getCoreTableData() : nullptr;
      if (!table) continue;
      std::vector<std::vector<double>> rows;
      table->getPersistencyData(rows);
      bool changed = false;
      for (std::vector<double>& row : rows) {
        if (row.size() == 5 && names(row[4])) {
          row[4] = 0.0;
          changed = true;
        }
      }
      if (!changed) continue;
      table->setPersistencyData(rows);
      part->setDirty(true);
      released = true;
    }
    // The results were solved with the plies of before.
    if (released) project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
  }
}

std::vector<kvMat::MyMaterial*> ProjectMaterial::materials() const {
  std::vector<kvMat::MyMaterial*> held;
  for (Obj::ProjectObject* object : get_objects_of_type(MaterialObject::getClassTypeId())) {
    auto* material = static_cast<MaterialObject*>(object);
    if (material->getMyMaterial()) held.push_back(material->getMyMaterial());
  }
  return held;
}

std::vector<kvMat::MyMaterial*> ProjectMaterial::materialsOfEveryLibrary() const {
  std::vector<Obj::Project*> libraries;
  if (Obj::Application* application = Obj::Application::_pcSingleton)
    libraries = application->get_projects(kvCAE::DOC_MATERIAL);
  if (std::find(libraries.begin(), libraries.end(), this) == libraries.end()) return materials();
  std::vector<kvMat::MyMaterial*> held;
  for (Obj::Project* project : libraries) {
    if (auto* library = dynamic_cast<const ProjectMaterial*>(project)) {
      const std::vector<kvMat::MyMaterial*> own = library->materials();
      held.insert(held.end(), own.begin(), own.end());
    }
  }
  return held;
}

kvMat::MyMaterial* ProjectMaterial::getMaterial(unsigned int id) const {
  auto* object = dynamic_cast<MaterialObject*>(get_object(id));
  if (!object) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot allocate material object (ID=%i).\n",
                                                 static_cast<int>(id));
    return nullptr;
  }
  return object->getMyMaterial();
}

bool ProjectMaterial::check_material_input(unsigned int id) {
  Obj::ProjectObject* object = get_object(id);
  return object && object->check_input() != 0;
}

bool ProjectMaterial::check_all_objects() {
  for (Obj::ProjectObject* object : get_objects_of_type(MaterialObject::getClassTypeId())) {
    if (object && object->check_input() == 0) return false;
  }
  return true;
}

int ProjectMaterial::check_input() {
  check_all_objects();
  return Interface::Valid;
}

void ProjectMaterial::load_cae_set(kvCAE::CAESet* set) {
  if (!set) return;
  for (Obj::ProjectObject* object : get_objects_of_type(MaterialObject::getClassTypeId())) {
    kvMat::MyMaterial* material = static_cast<MaterialObject*>(object)->getMyMaterial();
    if (!material) continue;
    material->setName(QString::fromUtf8(object->Label.get_value()));
    set->addMaterial(object->getObjectId(), material);
  }
}

bool ProjectMaterial::exportToFile(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix.isEmpty()) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: no suffix in the exported file.\n");
    return false;
  }
  const std::vector<kvMat::MyMaterial*> held = materials();
  if (suffix == "xml") {
    kvMat::MatXmlManager writer("Korvan");
    // The writer refuses a folder that is missing or that its user may not write without
    // saying so; its own failures to write the file it reports itself.
    if (!writer.createXml(path)) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: the material database \"%s\" could not be written: the folder %s is missing or cannot be "
          "written.\n",
          path.toUtf8().constData(), QFileInfo(path).absolutePath().toUtf8().constData());
      return false;
    }
    return writer.writeXml(path, held);
  }
  const std::pair<const char*, kvCAE::eSolverType> decks[] = {
      {"rad", static_cast<kvCAE::eSolverType>(4)},
      {"inp", static_cast<kvCAE::eSolverType>(8)},
      {"cnt", static_cast<kvCAE::eSolverType>(2)}};
  for (const auto& [name, solver] : decks) {
    if (suffix == name)
      return kvMat::MaterialHub::_pcSingleton && kvMat::MaterialHub::_pcSingleton->exportScript(solver, path, held);
  }
  Viraz::MsgConsoleSingleton::Instance().Error("Error: invalid suffix of the exported file.\n");
  return false;
}

QString ProjectMaterial::saveMaterialToXML() {
  return saveMaterialFile(Obj::Application::_pcSingleton ? Obj::Application::_pcSingleton->getMaterialDirectory()
                                                         : std::string());
}

QString ProjectMaterial::saveMaterialFile(const std::string& directory) {
  if (directory.empty()) return QString();
  const QString file = QString::fromStdString(directory) + "/material.kvmat";
  // The one material file holds the materials of every library; those that came back without
  // the properties of a file that could not be read at the opening take them back first, as a
  // save does, and while it still cannot be read it is not written away.
  std::string failure;
  takeBackUnreadPropertiesOfEveryLibrary(failure);
  if (!failure.empty()) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: The material file %s is not written: %s.\n",
                                                 file.toUtf8().constData(), failure.c_str());
    return QString();
  }
  return writeMaterialFile(directory, file, materialsOfEveryLibrary()) ? file : QString();
}

void ProjectMaterial::takeBackUnreadPropertiesOfEveryLibrary(std::string& failure) {
  std::vector<Obj::Project*> libraries;
  if (Obj::Application* application = Obj::Application::_pcSingleton)
    libraries = application->get_projects(kvCAE::DOC_MATERIAL);
  if (std::find(libraries.begin(), libraries.end(), this) == libraries.end()) libraries = {this};
  for (Obj::Project* project : libraries)
    if (auto* library = dynamic_cast<ProjectMaterial*>(project)) library->takeBackUnreadProperties(failure);
}

bool ProjectMaterial::takeBackUnreadProperties(std::string& failure) {
  // The materials given properties since the opening keep theirs; a material removed since
  // was forgotten with it.
  std::map<std::string, std::map<unsigned int, MaterialObject*>> waiting;
  for (const auto& [id, file] : mUnreadFrom) {
    auto* material = dynamic_cast<MaterialObject*>(get_object(id));
    if (material && material->getMyMaterial() && material->getMyMaterial()->getProperties().empty())
      waiting[file][id] = material;
  }
  mUnreadFrom.clear();
  bool whole = true;
  for (auto& [file, materials] : waiting) {
    // A file that is gone since holds nothing more to keep; one that is there, or that cannot
    // even be looked at, still may.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (!error && status.type() == std::filesystem::file_type::not_found) continue;
    kvUnit::UnitSystemsDS units{};
    std::vector<kvMat::MyMaterial*> read;
    kvMat::MatXmlManager manager("Korvan");
    if (!manager.readXml(QString::fromStdString(file), read, units)) {
      std::string names;
      for (const auto& [id, material] : materials) {
        names += (names.empty() ? "'" : ", '") + std::string(material->Label.get_value()) + "'";
        mUnreadFrom[id] = file;
      }
      failure += (failure.empty() ? "" : "; ") + std::string("the material file ") + file +
                 " could not be read at the opening and still cannot be read: saving now would write " + names +
                 " of " + getInternalName() + " without the properties it holds for them";
      whole = false;
      continue;
    }
    for (kvMat::MyMaterial* record : read) {
      const auto found = materials.find(record->getId());
      if (found == materials.end()) {
        delete record;
        continue;
      }
      // The material keeps the label it was given since the opening.
      record->setName(QString::fromUtf8(found->second->Label.get_value()));
      found->second->setMyMaterial(record);
      materials.erase(found);
    }
  }
  return whole;
}

void ProjectMaterial::save(Hdf5FileWriter& writer, const std::string& path) {
  // The materials that came back without the properties of a material file that could not be
  // read at the opening take them from it now, before anything is written: the file written
  // holds them rather than writing them away; while it still cannot be read, the save fails.
  const std::string directory = materialFolderBeside(Geom::shapeFolderOf(writer));
  if (!directory.empty()) {
    std::string failure;
    takeBackUnreadPropertiesOfEveryLibrary(failure);
    if (!failure.empty()) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: The project is not saved: %s.\n", failure.c_str());
      throw std::string("Unable to write the material file of ") + getInternalName() + ": " + failure + ".";
    }
  }
  const std::string own = Obj::persist::childPath(path, "Proj", getProjectId());
  {
    Hdf5ErrorHandlerResource quiet;
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
  }
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "ClassType", std::string(getTypeId().get_name()),
                                        "Unable to write ProjectMaterial::ClassType.");
  }
  // The base writes every object's header below the project's group.
  Obj::Project::save(writer, own);
  // The file takes its name only once the project file is in place: a failed save leaves the
  // project file and the materials of the save before as they were.
  if (directory.empty()) return;
  const std::string file = Geom::stagedBesideProject(writer, directory + "/material.kvmat");
  if (!writeMaterialFile(directory, QString::fromStdString(file), materialsOfEveryLibrary()))
    throw std::string("Unable to write the material file of ") + getInternalName() + ".";
  Geom::holdBesideProject(file);
}

void ProjectMaterial::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  // Material objects only; the built reader checks classes and ids.
  Obj::Project::resume(reader, path);
  std::map<unsigned int, MaterialObject*> restored;
  for (Obj::ProjectObject* object : get_objects()) {
    if (auto* material = dynamic_cast<MaterialObject*>(object)) {
      restored[material->getObjectId()] = material;
    } else {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: The material library %s holds '%s' (%s), which is no material.\n", getInternalName().c_str(),
          object->Label.get_value(), object->getTypeId().get_name());
    }
  }
  mUnreadFrom.clear();
  const std::string directory = materialFolderBeside(Geom::shapeFolderOf(reader));
  if (directory.empty() || restored.empty()) return;
  const QString file = QString::fromStdString(directory) + "/material.kvmat";
  // The materials the file gives no record for keep none of their properties: each is named.
  auto unread = [&](const char* reason) {
    for (const auto& [id, material] : restored)
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: The material '%s' (ID %u) of %s comes back without its properties: its material file %s %s.\n",
          material->Label.get_value(), id, getInternalName().c_str(), file.toUtf8().constData(), reason);
  };
  // Only a file that is surely not there is missing; one that cannot even be looked at for the
  // moment (a folder on the way that may not be searched) may hold the records still.
  const Viraz::PathKind kind = Viraz::path_kind(file.toStdString());
  if (kind == Viraz::PathKind::Missing) return unread("is missing");
  // Something else in its place (a folder, a pipe, a device, a link that leads nowhere or in a
  // loop) is named: the next save refuses to replace it, or writes through the link.
  if (kind != Viraz::PathKind::Regular && kind != Viraz::PathKind::Unexaminable)
    return unread(("is " + std::string(Viraz::path_kind_words(kind))).c_str());
  kvUnit::UnitSystemsDS units{};
  std::vector<kvMat::MyMaterial*> read;
  kvMat::MatXmlManager manager("Korvan");
  if (kind == Viraz::PathKind::Unexaminable || !manager.readXml(file, read, units)) {
    // The file may hold them still once the trouble has passed: the next save reads it again.
    for (const auto& [id, material] : restored) mUnreadFrom[id] = file.toStdString();
    return unread("cannot be read");
  }
  for (kvMat::MyMaterial* material : read) {
    const auto found = restored.find(material->getId());
    if (found == restored.end()) {
      delete material;
      continue;
    }
    found->second->setMyMaterial(material);
    restored.erase(found);
  }
  unread("holds no record of its ID");
}

void ProjectMaterial::save_jsonDB(Json::Value& value) {
  value["proj_tag"] = "Material";
  value["proj_id"] = getProjectId();
  value["physics_type"] = "Material";
  Json::Value list(Json::arrayValue);
  for (Obj::ProjectObject* object : get_objects_of_type(MaterialObject::getClassTypeId())) {
    Json::Value record;
    object->save_jsonDB(record);
    list.append(record);
  }
  if (list.empty()) {
    value["objects"] = Json::Value();
  } else {
    value["objects"]["object"] = list;
  }
}

}  // namespace Fem
