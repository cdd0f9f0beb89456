#include "ProjectFem.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <initializer_list>

#include <QDir>
#include <json/json.h>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "Console.h"
#include "DataPersistenceAttribute.h"
#include "Fem/FemConnections.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemMeshEdit.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemUtilities.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFemHelper.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "PropertyUnits.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(Fem::ProjectFem, Obj::Project)

namespace Fem {

KeyObjectHooks& KeyObjectHooks::instance() {
  static KeyObjectHooks hooks;
  return hooks;
}

const char* ProjectFem::DimensionEnums[] = {"Cartesian 1D", "Cartesian 2D", "Cartesian 3D",
                                            "Polar 2D",     "Polar 3D",     "Cylindric",
                                            "Cylindric Symmetric", "Axisymmetric", nullptr};
const char* ProjectFem::PhysicsEnums[] = {"Structural", "Thermal", "Electromagnetics", "Fluids", nullptr};
const char* ProjectFem::SolidAnalysisEnums[] = {"Static", "Transient", "Modal", "Spectrum Response", nullptr};
const char* ProjectFem::ThermalAnalysisEnums[] = {"Steady-State", "Transient", nullptr};
const char* ProjectFem::EMAnalysisEnums[] = {"ElectroStatic", "MagnetoStatic", "Eigenmode", "Driven",
                                             "Transient Full-Wave", nullptr};
const char* ProjectFem::CFDAnalysisEnums[] = {"Steady", "Transient", nullptr};
const char* ProjectFem::AcousticAnalysisEnums[] = {"Transient", nullptr};

const char* const ProjectFem::GeometryGroupClass = "Fem::FemGeometryGroup";
const char* const ProjectFem::CoordinateSystemsClass = "Fem::FemCoordinateSystems";
const char* const ProjectFem::MeshGroupClass = "Fem::FemMeshGroup";
const char* const ProjectFem::ConnectionsClass = "Fem::FemConnections";
const char* const ProjectFem::StudyClass = "Fem::FemStudy";
const char* const ProjectFem::SolutionClass = "Fem::FemSolution";

namespace {

void warn(const std::string& text) {
  Viraz::MsgConsoleSingleton::Instance().Warning("%s", ("Warning: " + text + "\n").c_str());
}

/// Makes `path` a folder of mode 0700 unless it is one; refuses a link or a non-folder.
bool makePrivateFolder(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (errno != ENOENT) return false;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

/// Valid and up to date count as valid.
bool isValid(const Obj::ProjectObject* object) {
  return object->getObjectState() == Interface::Valid || object->getObjectState() == Interface::UpToDate;
}

}  // namespace

ProjectFem::ProjectFem() { initializeClass(); }

void ProjectFem::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  double ambient = AmbientTemperature.get_value();
  if (mAmbientUnit != kvUnit::UNIT_NONE && std::isfinite(ambient)) {
    Obj::units::convert(kvUnit::kvqTemperature, units, ambient, mAmbientUnit);
    AmbientTemperature.set_value_no_event(ambient);
  }
  Obj::Project::onUnitsChanged(units);
  // Each condition's step table converts its own time column with the rest of its object: the
  // conditions take their study's end times, which the case and the amplitudes run by, once every
  // object is in the new unit (taken before, they were converted a second time). Every study's,
  // not the active one's alone: the others' tables would keep their times converted twice.
  for (Obj::ProjectObject* object : get_objects())
    if (auto* study = dynamic_cast<FemStudy*>(object))
      if (FemStudySettings* settings = study->getSettings()) settings->updateBCEndTimes();
}

ProjectFem::ProjectFem(const std::string& name) {
  initializeClass();
  setInternalName(name);
  setLabelNoEvent(name);
}

ProjectFem::~ProjectFem() {
  FemUtilities::forgetCaseOf(*this);
  delete mHelper;
}

void ProjectFem::initializeClass() {
  mDocTag = kvCAE::DOC_FEM;
  mVersion = 3;
  ClassLabel.set_value_no_event("Fem::ProjectFem");
  for (Obj::Property* property : std::initializer_list<Obj::Property*>{
           &Dimension, &PhysicsType, &AnalysisType, &Explicit, &AmbientTemperature})
    property->set_container(this);
  Dimension.set_enums(DimensionEnums);
  PhysicsType.set_enums(PhysicsEnums);
  AnalysisType.set_enums(SolidAnalysisEnums);
  KV_ADD_PROPERTY(Dimension, "Dimension", "Definition", Obj::Prop_None, "Dimension of the simulation domain");
  KV_ADD_PROPERTY(PhysicsType, "Physics Type", "Definition", Obj::Prop_NoRecompute,
                  "Select simulation physics type");
  KV_ADD_PROPERTY(AnalysisType, "Analysis Type", "Definition", Obj::Prop_NoRecompute,
                  "Select simulation analysis type");
  KV_ADD_PROPERTY(Explicit, "Explicit", "Definition", Obj::Prop_NoRecompute,
                  "Explicit solver for the transient problem.");
  KV_ADD_PROPERTY(AmbientTemperature, "Ambient Temperature", "Definition", Obj::Prop_NoRecompute,
                  "Ambient temperature for the analysis");
  Dimension.set_value_no_event(2);
  PhysicsType.set_value_no_event(0);
  AnalysisType.set_value_no_event(0);
  Explicit.set_value_no_event(true);
  AmbientTemperature.set_value_no_event(FemUtilities::getAmbientTempAtCurrentUnit());
  mAmbientUnit = Obj::units::defaultUnitOf(kvUnit::kvqTemperature);
  Explicit.setStatus(Obj::Property::Hidden, true);
  AmbientTemperature.setStatus(Obj::Property::Hidden, true);
  mHelper = new ProjectFemHelper(this);
  // A slot left pointing at a removed object would be read by every check and save after it.
  mKeyObjectRemoved = signal_remove_object.connect([this](const Obj::ProjectObject& removed) {
    const bool solvedInputRemoved = (mStudy && mStudy == &removed) || (mMeshGroup && mMeshGroup == &removed);
    // The results and probes of a solution that goes show the values of a run that is gone.
    if (auto* solution = dynamic_cast<const FemSolution*>(&removed)) {
      auto& hooks = KeyObjectHooks::instance();
      for (Obj::ProjectObject* member : solution->Member.get_values())
        if (member && member != &removed && hooks.markNotEvaluated) hooks.markNotEvaluated(*member);
    }
    for (Obj::ProjectObject** slot :
         {&mGeometryGroup, &mCoordinateSystems, &mMeshGroup, &mConnections, &mStudy, &mSolution}) {
      if (*slot == &removed) *slot = nullptr;
    }
    // A contact side that loses its part is graded at once: the solve reads the state.
    if (auto* connections = dynamic_cast<FemConnections*>(mConnections)) connections->releaseObject(removed);
    // So is a condition of a study that loses the whole of its geometry; a study whose settings
    // go forgets them.
    for (Obj::ProjectObject* object : get_objects_of_type(FemStudy::getClassTypeId())) {
      if (auto* study = dynamic_cast<FemStudy*>(object); study && study != &removed) study->releaseObject(removed);
    }
    // The mesh controls show the parts left of their scope as well, those of a mesh edit group
    // among them.
    for (Obj::ProjectObject* object : get_objects_of_type(FemMeshGroup::getClassTypeId())) {
      if (auto* group = dynamic_cast<FemMeshGroup*>(object); group && group != &removed) group->releaseObject(removed);
    }
    for (Obj::ProjectObject* object : get_objects_of_type(FemMeshEdit::getClassTypeId())) {
      if (auto* edit = dynamic_cast<FemMeshEdit*>(object); edit && edit != &removed) edit->releaseObject(removed);
    }
    // The results of a solved solution are those of the study it solved on the mesh of the mesh
    // group: without the one or the other they are out of date, as after any change of them,
    // with or without a mesh group.
    if (solvedInputRemoved) {
      if (!mRestoring) check_input();
      outdateSolution(Interface::Obsolete);
    }
  });
  mSuppressionChanged = signal_change_object.connect([this](const Obj::ProjectObject& object,
                                                            const Obj::Property& property) {
    if (&property != &object.Suppressed || mRestoring) return;
    for (Obj::ProjectObject* study : get_objects_of_type(FemStudy::getClassTypeId()))
      if (auto* s = dynamic_cast<FemStudy*>(study); s && s != &object) s->followPart(object);
    for (Obj::ProjectObject* mesh : get_objects_of_type(FemMeshGroup::getClassTypeId()))
      if (auto* g = dynamic_cast<FemMeshGroup*>(mesh); g && g != &object) g->followPart(object);
    for (Obj::ProjectObject* mesh : get_objects_of_type(FemMeshEdit::getClassTypeId()))
      if (auto* e = dynamic_cast<FemMeshEdit*>(mesh); e && e != &object) e->followPart(object);
  });
}

// --- queries ---------------------------------------------------------------------------------

int ProjectFem::getPhysicsType() const {
  static const int types[] = {1, 2, 3, 5, 4};
  const long index = PhysicsType.get_value();
  return index >= 0 && index <= 4 ? types[index] : 0;
}

int ProjectFem::getAnalysisType() const {
  const long p = PhysicsType.get_value();
  const long a = AnalysisType.get_value();
  if (p == 0 || p == 1 || p == 3) {
    static const int types[] = {1, 2, 3};
    return a >= 0 && a <= 2 ? types[a] : 0;
  }
  if (p == 2) {
    static const int types[] = {8, 10, 13, 14, 11};
    return a >= 0 && a <= 4 ? types[a] : 0;
  }
  return 0;
}

int ProjectFem::getDimensionType() const {
  const long index = Dimension.get_value();
  return index >= 0 && index <= 7 ? static_cast<int>(index) + 1 : 0;
}

int ProjectFem::getDimension() const {
  const int t = getDimensionType();
  if (t == 0) return 0;
  if ((0xe8u >> t) & 1u) return 3;
  if ((0x114u >> t) & 1u) return 2;
  return t == 1 ? 1 : 0;
}

bool ProjectFem::IsTransientAnalysis() const {
  const long p = PhysicsType.get_value();
  return (p == 0 || p == 1 || p == 3) && AnalysisType.get_value() == 1;
}

void ProjectFem::updateAnalysisTypesByPhysicsType() {
  switch (getPhysicsType()) {
    case 1: AnalysisType.set_enums(SolidAnalysisEnums); break;
    case 2: AnalysisType.set_enums(ThermalAnalysisEnums); break;
    case 3: AnalysisType.set_enums(EMAnalysisEnums); break;
    case 4: AnalysisType.set_enums(AcousticAnalysisEnums); break;
    case 5: AnalysisType.set_enums(CFDAnalysisEnums); break;
    default: break;
  }
}

// --- changes ---------------------------------------------------------------------------------

void ProjectFem::refreshObject(Obj::ProjectObject* object) {
  if (object) object->refreshProperties(false);
}

std::vector<Obj::ProjectObject*> ProjectFem::keyObjects() const {
  std::vector<Obj::ProjectObject*> keys;
  for (Obj::ProjectObject* object :
       {mGeometryGroup, mCoordinateSystems, mMeshGroup, mConnections, mStudy, mSolution}) {
    if (object) keys.push_back(object);
  }
  return keys;
}

void ProjectFem::updateObjectsByPhysicsAnalysis() {
  Explicit.setStatus(Obj::Property::Hidden, !(getPhysicsType() == 1 && getAnalysisType() == 2));
  if (!mGeometryGroup) return;
  refreshObject(mGeometryGroup);
  if (!mStudy) return;
  // A structural modal analysis has one step: the study goes back to it.
  auto* study = dynamic_cast<FemStudy*>(mStudy);
  if (study && getPhysicsType() == 1 && getAnalysisType() == 3) study->resetSteps();
  refreshObject(mStudy);
  if (study) {
    for (Obj::ProjectObject* member : study->Member.get_values()) {
      refreshObject(member);
      if (auto* settings = dynamic_cast<FemStudySettings*>(member)) settings->refreshWorksheet();
    }
  }
  if (!mSolution) return;
  refreshObject(mSolution);
  if (auto* solution = dynamic_cast<FemSolution*>(mSolution))
    for (Obj::ProjectObject* member : solution->Member.get_values()) refreshObject(member);
}

void ProjectFem::announceProperties() { Geom::HostServices::instance().reloadProjectProperties(*this); }

void ProjectFem::on_changed(const Obj::Property* property) {
  bool analysisChanged = property == &AnalysisType;
  if (property == &PhysicsType) {
    const int physics = getPhysicsType();
    if (physics >= 1 && physics <= 5) {
      updateAnalysisTypesByPhysicsType();
      AnalysisType.set_value_no_event(0);
      analysisChanged = true;
    } else {
      updateObjectsByPhysicsAnalysis();
    }
  }
  if (analysisChanged) {
    updateObjectsByPhysicsAnalysis();
    setDirty(true);
    setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    announceProperties();
  } else if (property == &Explicit) {
    updateObjectsByPhysicsAnalysis();
  }
  // The case takes the dimension, the explicit switch and the ambient temperature as it takes
  // the analysis: the last results no longer belong to the model.
  if (property == &Dimension || property == &Explicit || property == &AmbientTemperature) {
    setDirty(true);
    setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
  }
  Obj::Project::on_changed(property);
}

void ProjectFem::setSpecificObjectState(Obj::KvObjectGroupType group, Interface::eKVObjectState state) {
  if (!mRestoring) check_input();
  // A mesher run under way meshes the model as it was before the change.
  if (auto* meshes = dynamic_cast<FemMeshGroup*>(mMeshGroup);
      meshes && group == Obj::MeshGroupType && state == Interface::Obsolete)
    meshes->noteModelChanged();
  if (!mMeshGroup || !mSolution) return;
  if (group == Obj::MeshGroupType && isValid(mMeshGroup)) mMeshGroup->setObjectState(state);
  if (group == Obj::MeshGroupType || group == Obj::SolutionGroupType) outdateSolution(state);
}

void ProjectFem::outdateSolution(Interface::eKVObjectState state) {
  // A run under way is of the model before the change, whatever state the solution shows now.
  if (auto* solution = dynamic_cast<FemSolution*>(mSolution); solution && state == Interface::Obsolete)
    solution->noteModelChanged();
  if (!mSolution || !isValid(mSolution)) return;
  mSolution->setObjectState(state);
  if (KeyObjectHooks::instance().setSolvedState) KeyObjectHooks::instance().setSolvedState(*mSolution, 2);
}

void ProjectFem::update(const std::string& message) {
  if (message == "Solved") {
    if (!mSolution) return;
    if (KeyObjectHooks::instance().updateAfterSolve)
      KeyObjectHooks::instance().updateAfterSolve(*mSolution, getPhysicsType(), getAnalysisType());
    if (Geom::HostServices::instance().isSoleSelection(*mSolution))
      Geom::HostServices::instance().showViewFeeder(*mSolution);
  } else if (message == "Meshed") {
    if (isOfClass(mMeshGroup, MeshGroupClass) && KeyObjectHooks::instance().updateAfterMesh)
      KeyObjectHooks::instance().updateAfterMesh(*mMeshGroup);
  }
}

int ProjectFem::check_input() {
  // The mesh group's own check sees only that every part has a mesh: a group that a change has
  // made out of date stays so until it is meshed again, which ends with that check of its own.
  const bool meshOutOfDate = mMeshGroup && mMeshGroup->getObjectState() == Interface::Obsolete;
  for (Obj::ProjectObject* object : {mGeometryGroup, mMeshGroup, mConnections, mStudy, mSolution}) {
    if (object) object->check_input();
  }
  if (meshOutOfDate && (mMeshGroup->getObjectState() == Interface::Valid ||
                        mMeshGroup->getObjectState() == Interface::UpToDate))
    mMeshGroup->setObjectState(Interface::Obsolete);
  return 0;
}

bool ProjectFem::collect_frontend_data() {
  // A filled hook stands in for the collection (tests hand a case of their own).
  auto& hooks = KeyObjectHooks::instance();
  if (hooks.collectCase) return hooks.collectCase(*this);
  return mHelper && mHelper->collect_frontend_data();
}

// --- key objects -----------------------------------------------------------------------------

bool ProjectFem::isOfClass(const Obj::ProjectObject* object, const char* className) {
  if (!object) return false;
  const Viraz::TypeInfo type = Viraz::TypeInfo::get_type_from_name(className);
  return !type.is_bad() && object->getTypeId().is_inherited_from(type);
}

void ProjectFem::setKeyObjects(Obj::ProjectObject* geometry, Obj::ProjectObject* coordinateSystems,
                               Obj::ProjectObject* mesh, Obj::ProjectObject* connections,
                               Obj::ProjectObject* study, Obj::ProjectObject* solution) {
  if (!geometry || !mesh || !study || !solution) return;
  mGeometryGroup = geometry;
  mCoordinateSystems = coordinateSystems;
  mMeshGroup = mesh;
  mConnections = connections;
  mStudy = study;
  mSolution = solution;
}

void ProjectFem::setKeyObject(Obj::KvObjectGroupType group, Obj::ProjectObject* object) {
  switch (group) {
    case Obj::GeometryGroupType: mGeometryGroup = object; break;
    case Obj::MeshGroupType: mMeshGroup = object; break;
    case Obj::StudyGroupType: mStudy = object; break;
    case Obj::SolutionGroupType: mSolution = object; break;
    case Obj::ConnectionsGroupType: mConnections = object; break;
    default: break;
  }
}

std::vector<unsigned int> ProjectFem::getUnsuppressedPartIds() const {
  auto* group = dynamic_cast<FemGeometryGroup*>(mGeometryGroup);
  return group ? group->getUnsuppressedPartIds() : std::vector<unsigned int>();
}

void ProjectFem::exportSTLFile(const QString& directory, const std::vector<unsigned int>& partIds,
                               const QString& fileName) {
  if (auto* group = dynamic_cast<FemGeometryGroup*>(mGeometryGroup))
    group->exportSTLFile(directory, partIds, fileName);
}

unsigned int ProjectFem::getMeshGrpId() const { return mMeshGroup ? mMeshGroup->getObjectId() : 0; }

// --- the project folder ----------------------------------------------------------------------

QString ProjectFem::getProjectFolder() const {
  const std::string folder =
      Obj::Application::_pcSingleton ? Obj::Application::_pcSingleton->getApplicationFolder() : std::string();
  if (folder.empty()) return QString();
  // One substitution of both: a folder whose name holds "%1" would take the project id there.
  return QStringLiteral("%1/proj%2").arg(QString::fromStdString(folder), QString::number(getProjectId()));
}

QString ProjectFem::CreateProjectDirectoryIfNeed() const {
  QString folder = getProjectFolder();
  if (folder.isEmpty()) {
    Geom::HostServices::instance().saveToTemporaryFile();
    folder = getProjectFolder();
    if (folder.isEmpty()) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot update project directory %s!\n", "");
      return QString();
    }
  }
  // The application folder beside the project file, then the project's own folder in it;
  // both private to the user, and a link in their place is refused.
  const std::string application = Obj::Application::_pcSingleton->getApplicationFolder();
  const std::string own = folder.toStdString();
  if (!makePrivateFolder(application) || !makePrivateFolder(own)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot create project directory %s!\n", own.c_str());
    return QString();
  }
  return folder;
}

void ProjectFem::setProjectFolder(const QString& path) {
  if (Obj::Application::_pcSingleton) Obj::Application::_pcSingleton->setApplicationFolder(path.toStdString());
}

// --- the project file ------------------------------------------------------------------------

void ProjectFem::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = Obj::persist::childPath(path, "Proj", getProjectId());
  {
    Hdf5ErrorHandlerResource quiet;
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
  }
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto write = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value,
                                          std::string("Unable to write ProjectFem::") + name + ".");
    };
    write("ClassType", std::string(getTypeId().get_name()));
    write("Dimension", Dimension.get_value());
    write("PhysicsType", PhysicsType.get_value());
    write("AnalysisType", AnalysisType.get_value());
    write("Explicit", static_cast<char>(Explicit.get_value() ? 1 : 0));
    write("AmbientTemperature", AmbientTemperature.get_value());
    const std::pair<const char*, Obj::ProjectObject*> keys[] = {
        {"IDGeomGrp", mGeometryGroup}, {"IDMeshGrp", mMeshGroup}, {"IDConnections", mConnections},
        {"IDCoordSys", mCoordinateSystems}, {"IDStudy", mStudy}, {"IDSolution", mSolution}};
    for (const auto& [name, object] : keys) {
      if (object) write(name, object->getObjectId());
    }
  }
  // The key objects and every other object no folder holds are written by the base, below
  // the project's group.
  Obj::Project::save(writer, own);
}

void ProjectFem::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  using Importer = Obj::ApplicationDPImporter;
  const unsigned int version = Importer::resumeUInt(group, "Version");
  if (version < 3) {
    const long dimensions = Importer::resumeLong(group, "Dimension");
    Dimension.set_value(dimensions == 3 ? 2L : 1L);
  } else {
    resumeChoice(group, "Dimension", Dimension, getInternalName());
  }
  resumeChoice(group, "PhysicsType", PhysicsType, getInternalName());
  updateAnalysisTypesByPhysicsType();
  resumeChoice(group, "AnalysisType", AnalysisType, getInternalName());
  Importer::resumeAttribute(group, "Explicit", Explicit, false);
  resumeNumber(group, "AmbientTemperature", AmbientTemperature, getInternalName());
  mAmbientUnit = Obj::units::defaultUnitOf(kvUnit::kvqTemperature);

  struct Slot {
    const char* attribute;
    const char* className;
    Obj::ProjectObject** slot;
    bool required;
    unsigned int id;
  };
  Slot keySlots[] = {{"IDGeomGrp", GeometryGroupClass, &mGeometryGroup, true, 0},
                  {"IDMeshGrp", MeshGroupClass, &mMeshGroup, true, 0},
                  {"IDConnections", ConnectionsClass, &mConnections, false, 0},
                  {"IDCoordSys", CoordinateSystemsClass, &mCoordinateSystems, false, 0},
                  {"IDStudy", StudyClass, &mStudy, true, 0},
                  {"IDSolution", SolutionClass, &mSolution, true, 0}};
  for (Slot& slot : keySlots) {
    slot.id = Importer::resumeUInt(group, slot.attribute);
    *slot.slot = nullptr;
  }

  mRestoring = true;
  struct ClearFlag {
    bool& flag;
    ~ClearFlag() { flag = false; }
  } clearFlag{mRestoring};
  // Every stored object comes back, whether or not the key ids are all there.
  Obj::Project::resume(reader, path);
  for (Slot& slot : keySlots) {
    if (slot.id == 0) {
      if (slot.required) {
        warn("The FEM project '" + getInternalName() + "' names no object for \"" + slot.attribute + "\".");
        continue;
      }
      // A project may go without connections or coordinate systems; one that holds them and
      // names them not has lost them as its own (the decks are written without them).
      for (const Obj::ProjectObject* object : get_objects()) {
        if (object->getParent() || !isOfClass(object, slot.className)) continue;
        warn("The FEM project '" + getInternalName() + "' names no object for \"" + slot.attribute +
             "\", while it holds the " + slot.className + " '" + object->Label.get_value() +
             "', which is no longer its own.");
        break;
      }
      continue;
    }
    Obj::ProjectObject* object = get_object(slot.id);
    if (!object) {
      warn("The FEM project '" + getInternalName() + "' names the object " + std::to_string(slot.id) +
           " for \"" + slot.attribute + "\", which the file does not hold.");
    } else if (!isOfClass(object, slot.className)) {
      warn("The FEM project '" + getInternalName() + "' names the object " + std::to_string(slot.id) +
           " for \"" + slot.attribute + "\", which is no " + slot.className + ".");
    } else {
      *slot.slot = object;
    }
  }
}

void ProjectFem::ExecuteAfterResume() {
  // The visibility that "Analysis Type" steers; the stored values and states stay as read.
  updateObjectsByPhysicsAnalysis();
  const std::vector<Obj::ProjectObject*> keys = {mGeometryGroup, mCoordinateSystems, mMeshGroup,
                                                 mConnections,   mStudy,             mSolution};
  for (Obj::ProjectObject* object : keys) {
    if (object) object->ExecuteAfterResume();
  }
  // Objects outside the key objects' folders finish their restoring too.
  for (Obj::ProjectObject* object : get_objects()) {
    if (std::find(keys.begin(), keys.end(), object) != keys.end()) continue;
    if (object->getParent()) continue;
    object->ExecuteAfterResume();
  }
  for (Obj::ProjectObject* object : get_objects()) object->refreshProperties(false);
  finishReading();
}

void ProjectFem::save_jsonDB(Json::Value& value) {
  value["tag"] = "FEM";
  value["obj_id"] = getProjectId();
  value["name"] = getProjectName();
  value["dimension"] = static_cast<Json::UInt>(Dimension.get_value());
  value["physics_type"] = static_cast<Json::UInt>(PhysicsType.get_value());
  value["analysis_type"] = static_cast<Json::UInt>(AnalysisType.get_value());
  Json::Value objects(Json::arrayValue);
  for (Obj::ProjectObject* object : get_objects()) {
    Json::Value record;
    object->save_jsonDB(record);
    objects.append(record);
  }
  value["objects"] = objects;
}

}  // namespace Fem
