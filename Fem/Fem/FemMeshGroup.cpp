#include "FemMeshGroup.h"
#include "MemberRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include <json/json.h>

#include <QDir>
#include <QFile>

#include "Application.h"
#include "CAERep.h"
#include "CCaeHub.h"
#include "ApplicationDPImporter.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "ExceptionHandler.h"
#include "FEDisplayElement.h"
#include "FEDisplayMesh.h"
#include "Fem/FemNestedMembers.h"
#include "Fem/FemConditionBase.h"
#include "Fem/FemGeometryGroup.h"
#include "Fem/FemMeshControls.h"
#include "Fem/FemMeshGroupHelper.h"
#include "Fem/FemUtilities.h"
#include "Fem/FemMeshSettings.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "Geom/HostServices.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "UnitsHub.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "MeshHypSettings.h"
#include "MeshTools.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_COMMON_(Fem::FemMeshGroup)

namespace Fem {

void* FemMeshGroup::create() { return static_cast<Viraz::RootClass*>(new FemMeshGroup()); }

void FemMeshGroup::init() {
  Viraz::RootClass::initSubclass(classTypeId, "Fem::FemMeshGroup", "Obj::ProjectObject", FemMeshGroup::create);
  propertyData.parentPropertyData = Obj::ProjectObject::get_property_data_ref();
  fillHooks();
}

const char* FemMeshGroup::PhysicsPrefEnums[] = {"Mechanical", "CFD", "Electromagnetics", nullptr};
const char* FemMeshGroup::MesherEnums[] = {"Program Controlled", "Standard", "Netgen", nullptr};
const char* FemMeshGroup::AutoInflationEnums[] = {"None", "Program Controlled", "All Faces in Chosen Named Selection",
                                                  nullptr};
const char* FemMeshGroup::InflationOptionEnums[] = {"Total Thickness", "First Layer Thickness", "Smooth Transition",
                                                    "First Aspect Ratio", "Last Aspect Ratio", nullptr};
const char* FemMeshGroup::InflationAlgorEnums[] = {"Post", "Pre", nullptr};
const char* FemMeshGroup::CollisionAvoidanceEnums[] = {"None", "Layer Compression", "Stair Stepping", nullptr};
const char* FemMeshGroup::GrowthRateTypeEnums[] = {"Exponential", "Geometric", "Linear", nullptr};

namespace {

Viraz::MsgConsoleSingleton& console() { return Viraz::MsgConsoleSingleton::Instance(); }

std::vector<unsigned int> sorted(std::vector<unsigned int> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

/// The node counts that nodal conditions show are counts of the mesh: they follow a new mesh,
/// and one that went.
void recountConditionNodes(Obj::Project* project) {
  if (!project) return;
  for (Obj::ProjectObject* object : project->get_objects())
    if (auto* condition = dynamic_cast<FemConditionBase*>(object)) condition->updateNodesCountIfNeed();
}

template <class List>
unsigned long sum(const List& values) {
  unsigned long total = 0;
  for (auto v : values) total += v;
  return total;
}

/// The elements of a part's own kind in its mesh: the volumes of a solid, the faces of a shell,
/// the lines of a beam (the volume counts alone gave a meshed shell no element).
unsigned long ownElements(const kvMsh::KorvanMesh* part, int dimension, unsigned long volumes, unsigned long faces,
                          unsigned long lines) {
  bool volume = true, face = false, line = false;
  if (part) {
    try {
      kvMsh::MeshTools::getPrimaryElementType(part->topoType, dimension, volume, face, line);
    } catch (const Viraz::ExceptionHandler&) {
      volume = true;
    }
  }
  return volume ? volumes : face ? faces : line ? lines : volumes;
}

/// Puts what the element check found on the console, from the report its run wrote into the
/// check's log: the solver program prints it in its output only, which a host without a run
/// dialog shows nowhere, and a check that found inverted elements would say "Solved successfully."
/// alone. The first elements are named; the log lists them all.
void reportElementCheck(const QString& folder) {
  constexpr std::size_t kNamed = 20;
  const QString log = QDir(folder).filePath(QStringLiteral("0.log"));
  const QByteArray where = log.toUtf8();
  const QByteArray tag = "### ELEMCHECK: ";
  std::vector<std::string> named;
  std::size_t bad = 0;
  std::string summary;
  QFile file(log);
  if (file.open(QIODevice::ReadOnly)) {
    while (!file.atEnd()) {
      const QByteArray line = file.readLine().trimmed();
      const int at = line.indexOf(tag);
      if (at < 0) continue;
      const std::string text = line.mid(at + tag.size()).toStdString();
      if (text.find(" is inverted or degenerate") == std::string::npos) {
        summary = text;
      } else if (++bad <= kNamed) {
        named.push_back(text);
      }
    }
  }
  if (summary.empty()) {
    console().Error("Error: the element check wrote no report into %s.\n", where.constData());
    return;
  }
  for (const std::string& text : named) console().Error("Error: element check: %s.\n", text.c_str());
  if (bad > named.size())
    console().Error("Error: element check: %zu more elements are inverted or degenerate; %s names them all.\n",
                    bad - named.size(), where.constData());
  if (bad > 0) console().Error("Error: element check: %s.\n", summary.c_str());
  else console().Message("Element check: %s.\n", summary.c_str());
}

}  // namespace

FemMeshGroup::FemMeshGroup() {
  mVersion = 3;
  mObjectState = Interface::Undefined;
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &PhysicsPreference, &Quadratic, &MaximumSize, &CheckMeshQuality, &Mesher, &MeshDefeaturing,
           &DefeaturingSize, &BoundingBoxDiagonal, &AverageSurfaceArea, &MinEdgeLength, &AngleTolFacetOverlap,
           &UseAutoInflation, &InflationOption, &TransitionRatio, &MaximumLayers, &GrowthRate, &InflationAlgorithm,
           &ViewAdvancedOptions, &CollisionAvoidance, &GapFactor, &MaxHeightOverBase, &GrowthRateType, &MaxAngle,
           &FilletRatio, &UsePostSmoothing, &SmoothingIterations, &Nodes, &Elements, &Particles, &Member,
           &PropFemMesh})
    p->set_container(this);
  PhysicsPreference.set_enums(PhysicsPrefEnums);
  Mesher.set_enums(MesherEnums);
  UseAutoInflation.set_enums(AutoInflationEnums);
  InflationOption.set_enums(InflationOptionEnums);
  InflationAlgorithm.set_enums(InflationAlgorEnums);
  CollisionAvoidance.set_enums(CollisionAvoidanceEnums);
  GrowthRateType.set_enums(GrowthRateTypeEnums);
  Quadratic.set_value_no_event(false);
  MaximumSize.set_value_no_event(1.0);
  CheckMeshQuality.set_value_no_event(true);
  MeshDefeaturing.set_value_no_event(true);
  DefeaturingSize.set_value_no_event(1.0);
  BoundingBoxDiagonal.set_value_no_event(0.0);
  AverageSurfaceArea.set_value_no_event(0.0);
  MinEdgeLength.set_value_no_event(0.0);
  AngleTolFacetOverlap.set_value_no_event(0.1);
  TransitionRatio.set_value_no_event(0.272);
  MaximumLayers.set_value_no_event(5.0);
  GrowthRate.set_value_no_event(1.2);
  ViewAdvancedOptions.set_value_no_event(false);
  GapFactor.set_value_no_event(0.5);
  MaxHeightOverBase.set_value_no_event(0.5);
  // 140 degrees, in the angle unit the property took.
  MaxAngle.set_value_no_event(MaxAngle.unit == kvUnit::UnitType(301) ? 140.0 * M_PI / 180.0 : 140.0);
  FilletRatio.set_value_no_event(1.0);
  UsePostSmoothing.set_value_no_event(false);
  SmoothingIterations.set_value_no_event(5);

  KV_ADD_PROPERTY(PhysicsPreference, "Physics Preference", "Definition", Obj::Prop_None,
                  "Set physics preference for meshing");
  KV_ADD_PROPERTY(Quadratic, "Quadratic", "Definition", Obj::Prop_None, "Create quadratic elements");
  KV_ADD_PROPERTY(MaximumSize, "Maximum Size", "Definition", Obj::Prop_None, "Maximum size of elements");
  KV_ADD_PROPERTY(CheckMeshQuality, "Check Mesh Quality", "Definition", Obj::Prop_None, "Check mesh quality");
  KV_ADD_PROPERTY(Mesher, "Mesher", "Definition", Obj::Prop_None, "Set mesher for meshing");
  KV_ADD_PROPERTY(MeshDefeaturing, "Mesh Defeaturing", "Sizing", Obj::Prop_None, "Mesh defeaturing");
  KV_ADD_PROPERTY(DefeaturingSize, "Defeaturing Size", "Sizing", Obj::Prop_None, "Defeaturing size");
  KV_ADD_PROPERTY(BoundingBoxDiagonal, "Bounding Box Diagonal", "Sizing", Obj::Prop_ReadOnly, "Bounding box diagonal");
  KV_ADD_PROPERTY(AverageSurfaceArea, "Average Surface Area", "Sizing", Obj::Prop_ReadOnly, "Average surface area");
  KV_ADD_PROPERTY(MinEdgeLength, "Minimum Edge Length", "Sizing", Obj::Prop_ReadOnly, "Minimum edge length");
  KV_ADD_PROPERTY(AngleTolFacetOverlap, "Angle Tolerance for Overlapped Facets", "Sizing", Obj::Prop_None,
                  "Minimal dihedral angle (degree) between the overlapped facets");
  KV_ADD_PROPERTY(UseAutoInflation, "Use Automatic Inflation", "Inflation", Obj::Prop_None, "Use automatic inflation");
  KV_ADD_PROPERTY(InflationOption, "Inflation Option", "Inflation", Obj::Prop_None, "Inflation option");
  KV_ADD_PROPERTY(TransitionRatio, "Transition Ratio", "Inflation", Obj::Prop_None, "Transition ratio");
  KV_ADD_PROPERTY(MaximumLayers, "Maximum Layers", "Inflation", Obj::Prop_None, "Maximum layers");
  KV_ADD_PROPERTY(GrowthRate, "Growth Rate", "Inflation", Obj::Prop_None, "Growth rate");
  // The same label as the automatic inflation: a lookup by label finds that one.
  KV_ADD_PROPERTY(InflationAlgorithm, "Use Automatic Inflation", "Inflation", Obj::Prop_None, "Use automatic inflation");
  KV_ADD_PROPERTY(ViewAdvancedOptions, "View Advanced Options", "Inflation", Obj::Prop_None, "View advanced options");
  KV_ADD_PROPERTY(CollisionAvoidance, "Collision Avoidance", "Inflation", Obj::Prop_None, "Collision avoidance");
  KV_ADD_PROPERTY(GapFactor, "Gap Factor", "Inflation", Obj::Prop_None, "Gap factor");
  KV_ADD_PROPERTY(MaxHeightOverBase, "Maximum Height over Base", "Inflation", Obj::Prop_None,
                  "Maximum height over base");
  KV_ADD_PROPERTY(GrowthRateType, "Growth Rate Type", "Inflation", Obj::Prop_None, "Growth rate type");
  KV_ADD_PROPERTY(MaxAngle, "Maximum Angle", "Inflation", Obj::Prop_None, "Maximum angle");
  KV_ADD_PROPERTY(FilletRatio, "Fillet Ratio", "Inflation", Obj::Prop_None, "Fillet ratio");
  KV_ADD_PROPERTY(UsePostSmoothing, "Use Post Smoothing", "Inflation", Obj::Prop_None, "Use post smoothing");
  KV_ADD_PROPERTY(SmoothingIterations, "Smoothing Iterations", "Inflation", Obj::Prop_None, "Smoothing iterations");
  KV_ADD_PROPERTY(Nodes, "Nodes", "Statistics", Obj::Prop_ReadOnly, "Number of nodes");
  KV_ADD_PROPERTY(Elements, "Elements", "Statistics", Obj::Prop_ReadOnly, "Number of elements");
  KV_ADD_PROPERTY(Particles, "Particles", "Statistics", Obj::Prop_ReadOnly, "Number of particles");
  KV_ADD_PROPERTY(Member, "Member", "MeshGroup member", Obj::Prop_None, "All objects belonging to the MeshGroup");
  KV_ADD_PROPERTY(PropFemMesh, "PropFemMesh", "FEM Mesh", Obj::Prop_Hidden, "FEM Mesh object");
  Member.setStatus(Obj::Property::Hidden, true);
  Suppressed.setStatus(Obj::Property::Hidden, true);
  mHelper = new FemMeshGroupHelper(this);
  updatePropertyVisibility();
}

FemMeshGroup::~FemMeshGroup() { delete mHelper; }

void FemMeshGroup::fillHooks() {
  auto& hooks = KeyObjectHooks::instance();
  hooks.updateMeshStatus = [](Obj::ProjectObject& object, const std::vector<unsigned int>& ids) {
    if (auto* group = dynamic_cast<FemMeshGroup*>(&object)) group->updateStatusByPartIds(ids);
  };
  hooks.updateAfterMesh = [](Obj::ProjectObject& object) {
    if (auto* group = dynamic_cast<FemMeshGroup*>(&object)) group->updateAfterMesh();
  };
  hooks.getKMeshByPartId = [](Obj::ProjectObject& object, unsigned int id) -> void* {
    auto* group = dynamic_cast<FemMeshGroup*>(&object);
    return group ? group->getKMeshByPartId(id) : nullptr;
  };
  hooks.meshComponents = [](Obj::ProjectObject& object) -> void* {
    auto* group = dynamic_cast<FemMeshGroup*>(&object);
    return group && group->mHelper->hasMesh() ? group->mHelper->getMeshComponents() : nullptr;
  };
  hooks.meshIfNeed = [](Obj::ProjectObject& object) {
    if (auto* group = dynamic_cast<FemMeshGroup*>(&object)) group->meshIfNeed();
  };
  hooks.meshOutOfUnit = [](Obj::ProjectObject& object) {
    auto* group = dynamic_cast<FemMeshGroup*>(&object);
    if (!group || !group->meshesInAnotherLengthUnit()) return std::string();
    return "the mesh of \"" + std::string(group->Label.get_value()) +
           "\" was made in another length unit and would go into the deck at another size: mesh the parts again";
  };
  hooks.isQuadraticMesh = [](Obj::ProjectObject& object) {
    auto* group = dynamic_cast<FemMeshGroup*>(&object);
    return group && group->getIsQuadratic();
  };
  hooks.writeSolverMesh = [](Obj::ProjectObject& object, const std::string& path, int format, const void* input) {
    auto* group = dynamic_cast<FemMeshGroup*>(&object);
    if (!group) return false;
    // The generators make their solver the case hub's active document before the mesh.
    kvCAE::CAERep* cases = kvCAE::GetCaeHub()->getRepository();
    const std::string tag = cases ? cases->getHeader().solverTag : std::string();
    return group->mHelper->writeSolverMesh(QString::fromStdString(path), format, input, tag);
  };
  // The element check: the FrontISTR deck of the collected case (the element-check script, as
  // the helper belongs to a mesh group), then a run without the solution's checks.
  hooks.checkElements = [](Obj::ProjectObject& object, const std::string& folder) {
    auto* group = dynamic_cast<FemMeshGroup*>(&object);
    if (!group) return;
    const QString where = QString::fromStdString(folder);
    // The check looks at the elements of the parts that have a mesh, also beside parts not
    // meshed yet.
    struct ElementCheck {
      FemMeshGroupHelper* helper;
      ~ElementCheck() { helper->setElementCheck(false); }
    } checking{group->mHelper};
    // Its folder is the check's alone until it has read what the solver found: a check of
    // another process (a second window on the project) would write its deck over this one's.
    if (!QDir().mkpath(where)) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: cannot make the folder %s of the element check.\n",
                                                   where.toUtf8().constData());
      return;
    }
    const FemUtilities::StudyFolderHold hold(where);
    if (!hold.held()) return;
    group->mHelper->setElementCheck(true);
    if (group->mHelper->genFrontISTRScripts(where) && group->mHelper->runFrontSolver(where)) reportElementCheck(where);
  };
}

// --- visibility and changes ---------------------------------------------------------------------

void FemMeshGroup::updatePropertyVisibility() {
  DefeaturingSize.setStatus(Obj::Property::Hidden, !MeshDefeaturing.get_value());
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&UseAutoInflation, &InflationAlgorithm, &InflationOption,
                                                               &TransitionRatio, &MaximumLayers, &GrowthRate,
                                                               &ViewAdvancedOptions})
    p->setStatus(Obj::Property::Hidden, true);
  const bool advanced = ViewAdvancedOptions.get_value();
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&CollisionAvoidance, &GapFactor, &MaxHeightOverBase,
                                                               &GrowthRateType, &MaxAngle, &FilletRatio,
                                                               &UsePostSmoothing, &SmoothingIterations})
    p->setStatus(Obj::Property::Hidden, !advanced);
}

void FemMeshGroup::on_change_before(const Obj::Property* property) {
  if (property == &MaximumSize) mMaximumSizeBefore = MaximumSize.get_value();
  Obj::ProjectObject::on_change_before(property);
}

void FemMeshGroup::on_changed(const Obj::Property* property) {
  // A size of 0 or below, or none at all, would only be refused by the next mesher run, the
  // group standing in its error state until then: it is refused here and the size held stays.
  if (property == &MaximumSize && !hasValidMaximumSize()) {
    MaximumSize.set_value_no_event(mMaximumSizeBefore);
    reportUnusableMaximumSize();
    return;
  }
  check_input();
  if (property == &MeshDefeaturing || property == &ViewAdvancedOptions) {
    updatePropertyVisibility();
    Geom::HostServices::instance().reloadProperties(*this);
  }
  if (Obj::Project* project = get_project()) {
    setDirty(true);
    project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
  }
  Obj::ProjectObject::on_changed(property);
}

void FemMeshGroup::refreshProperties(bool all) {
  const MemberWalk walk(*this);
  if (!walk.entered()) return;
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->refreshProperties(all);
  Obj::ProjectObject::refreshProperties(all);
}

void FemMeshGroup::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  const kvUnit::UnitType lengthBefore = MaximumSize.unit;
  MaximumSize.onUnitsChanged(units);
  BoundingBoxDiagonal.onUnitsChanged(units);
  AverageSurfaceArea.onUnitsChanged(units);
  MinEdgeLength.onUnitsChanged(units);
  MaxAngle.onUnitsChanged(units);
  // The meshes hold their coordinates as numbers of the length unit they were made in, and the
  // solver meshes take them in the session's: after a change of length unit, the parts' shapes
  // keep their size but a mesh kept as it is would be solved a thousand times too large or too
  // small. The parts are meshed again before the next solve.
  if (MaximumSize.unit != lengthBefore && IsAnyMeshed()) {
    setMeshedForAllParts(false);
    setObjectState(Interface::Obsolete);
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
    console().Warning("Warning: The mesh of \"%s\" was made in another length unit; it is out of date until the parts are "
                      "meshed again.\n",
                      Label.get_value());
  }
}

// --- checks and states -----------------------------------------------------------------------------

bool FemMeshGroup::hasValidMaximumSize() const {
  const double size = MaximumSize.get_value();
  return std::isfinite(size) && size > 0;
}

void FemMeshGroup::reportUnusableMaximumSize() const {
  console().Error("Error: The maximum element size of \"%s\" must be a number above zero.\n", Label.get_value());
}

int FemMeshGroup::checkMembers(Obj::ProjectObject& owner, const Obj::PropertyCoupleArray& members, bool ownError,
                               bool allMeshed) {
  const MemberWalk walk(owner);
  if (!walk.entered()) return owner.getObjectState();
  bool error = ownError;
  for (Obj::ProjectObject* member : members.get_values()) {
    if (!member || member->isSuppressed()) continue;
    if (member->check_input() == Interface::Error) error = true;
  }
  if (error) {
    owner.setObjectState(Interface::Error);
    return Interface::Error;
  }
  if (allMeshed) {
    owner.setObjectState(Interface::Valid);
    return membersState(owner, members);
  }
  owner.setObjectState(Interface::Undefined);
  return Interface::Undefined;
}

int FemMeshGroup::membersState(Obj::ProjectObject& owner, const Obj::PropertyCoupleArray& members) {
  for (Obj::ProjectObject* member : members.get_values()) {
    if (!member || member->isSuppressed()) continue;
    const int state = member->getObjectState();
    if (state == Interface::Undefined || state == Interface::Obsolete || state == Interface::Error) {
      owner.setObjectState(static_cast<Interface::eKVObjectState>(state));
      return state;
    }
  }
  owner.setObjectState(Interface::Valid);
  return Interface::Valid;
}

int FemMeshGroup::check_input() { return checkMembers(*this, Member, !hasValidMaximumSize(), IsAllMeshed()); }

int FemMeshGroup::updateObjectState() { return membersState(*this, Member); }

Obj::ProjectObjectExecReturn* FemMeshGroup::execute() {
  if (!IsAllMeshed()) check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemMeshGroup::meshIfNeed() {
  if (IsAllMeshed()) return;
  execute();
}

void FemMeshGroup::updateStatusByPartIds(const std::vector<unsigned int>& partIds) {
  if (partIds.empty() || !mHelper->hasMesh()) {
    setObjectState(Interface::Undefined);
    return;
  }
  std::vector<unsigned int> meshed;
  if (!mHelper->getMeshedPartIds(meshed)) {
    setObjectState(Interface::Error);
    return;
  }
  if (sorted(meshed) == sorted(partIds)) {
    setObjectState(Interface::UpToDate);
  } else {
    mHelper->clearConsolidatedMesh();
    setObjectState(Interface::Undefined);
  }
}

// --- meshing --------------------------------------------------------------------------------------

void FemMeshGroup::run_global_mesh() {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return;
  // Without a project folder there is nowhere to put the mesher's files: never the working
  // directory or the root.
  const Interface::eKVObjectState before = getObjectState();
  unsigned int result = 0;
  const QString folder = project->CreateProjectDirectoryIfNeed();
  if (folder.isEmpty()) {
    console().Error("Error: The project has no folder for the mesher files; no mesh is generated.\n");
  } else {
    mPath = folder;
    // A host's event loop may remove the group while the mesher runs: the run then ends here.
    const std::shared_ptr<const bool> alive = mHelper->liveness();
    // The host's event loop runs while the mesher does: a change of the model meanwhile is not
    // in the files the mesher meshes.
    mMeshChange.begin();
    result = mHelper->run_global_mesh(folder);
    if (!*alive) return;
    mMeshChange.end();
  }
  const bool changed = mMeshChange.takeChanged();
  const int state = check_input();
  const bool meshed = state == Interface::Valid || state == Interface::UpToDate;
  // A run that failed left the meshes as they were: the check sees only that every part has a
  // mesh, and a mesh that a change made out of date stays so.
  if (result != 1 && before == Interface::Obsolete && meshed) setObjectState(Interface::Obsolete);
  // Meshes of the model as it was before a change are out of date, as after a change once the
  // run ended.
  if (result == 1 && changed && meshed) {
    RunModelChange::warnMeshesOutOfDate();
    setObjectState(Interface::Obsolete);
  }
}

bool FemMeshGroup::updateAfterMesh() {
  // The files read now are the run's: what their reading changes changes no model.
  mMeshChange.end();
  console().Log("Loading the generated meshes...\n");
  return takeOverImport(QString(mPath));
}

void FemMeshGroup::reportUnread(const QString& directory, const std::string& why) {
  FemUtilities::reportUnreadMeshes(directory, why);
}

bool FemMeshGroup::takeOverImport(const QString& directory) {
  kvMsh::MeshComponents* fresh = nullptr;
  std::vector<unsigned int> read;
  std::string why;
  if (mHelper->readMeshes(directory, fresh, read, &why) != 1) {
    reportUnread(directory, why);
    return false;
  }
  std::unique_ptr<kvMsh::MeshComponents> pending(fresh);
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  if (!getGeometryGroup()) {
    console().Error("Error: Cannot access geometry information.\n");
    return false;
  }
  mHelper->getUnsuppressedPartIdNames(ids, names);
  if (ids.empty() || ids.size() != names.size()) {
    console().Error("Error: No qualified mesh generated.\n");
    return false;
  }
  std::vector<unsigned int> nodes, volumes, faces, lines, particles;
  pending->getMeshStatistics(ids, nodes, volumes, faces, lines, particles);
  if (nodes.size() != ids.size() || volumes.size() != ids.size() || faces.size() != ids.size() ||
      lines.size() != ids.size()) {
    console().Error("Error: Mesh data dismatch.\n");
    return false;
  }
  Obj::Project* project = get_project();
  if (!project) return false;
  // Whether the meshes hold quadratic elements: what the solvers' checks need to know.
  bool quadratic = false;
  for (const auto& entry : pending->displayMeshes) {
    if (!entry.second || quadratic) continue;
    for (const kvMsh::FEDisplayElement* element : entry.second->getAllElems())
      if (element && element->getPolynomialOrder() > 1) {
        quadratic = true;
        break;
      }
  }
  // Everything read: the new meshes replace the old ones.
  mHelper->adoptMeshes(pending.release());
  mMeshLengthUnit = MaximumSize.unit;
  mIsQuadratic = quadratic;
  bool warned = false;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    Obj::ProjectObject* part = project->get_object(ids[i]);
    if (part && !part->IsChild.get_value() && nodes[i] == 0 && (i >= particles.size() || particles[i] == 0)) {
      console().Warning("Warning: Part \"%s\" (ID=%i) has no node.\n", names[i].c_str(), static_cast<int>(ids[i]));
      warned = true;
    }
  }
  if (!warned) console().Log("Load mesh successfully.\n");
  // Each part's elements of its own kind.
  const auto* fem = dynamic_cast<const ProjectFem*>(project);
  const int dimension = fem ? fem->getDimension() : 3;
  long elements = 0;
  for (std::size_t i = 0; i < ids.size(); ++i)
    elements += static_cast<long>(ownElements(mHelper->getKorvanMesh(ids[i]), dimension, volumes[i], faces[i], lines[i]));
  Nodes.set_value_no_event(static_cast<long>(sum(nodes)));
  Elements.set_value_no_event(elements);
  Particles.set_value_no_event(static_cast<long>(sum(particles)));
  // The new meshes replace all old ones: a part they hold nothing for is no longer meshed.
  setMeshedForAllParts(false);
  setMeshedParts(read, true);
  mIsMeshed = IsAllMeshed();
  PropFemMesh.poke();
  recountConditionNodes(project);
  return true;
}

void FemMeshGroup::importFEMesh(const QString& directory) { takeOverImport(directory); }

void FemMeshGroup::ExecuteAfterResume() {
  // The members in their stored order.
  if (!mStoredMembers.empty() && mProject) {
    std::vector<Obj::ProjectObject*> members;
    for (unsigned int id : mStoredMembers) {
      Obj::ProjectObject* object = mProject->get_object(id);
      if (isMemberClass(object) && std::find(members.begin(), members.end(), object) == members.end())
        members.push_back(object);
    }
    for (Obj::ProjectObject* member : Member.get_values())
      if (std::find(members.begin(), members.end(), member) == members.end()) members.push_back(member);
    Member.set_values_no_event(members);
    mStoredMembers.clear();
  }
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->setParent(this);
  bool meshesRead = false;
  if (mIsMeshed && mProject) {
    console().Log("Loading the generated meshes...\n");
    const QString directory = Obj::Application::_pcSingleton
                                  ? QString::fromStdString(Obj::Application::_pcSingleton->getProjectDirectory(mProject->getProjectId()))
                                  : QString();
    kvMsh::MeshComponents* fresh = nullptr;
    std::vector<unsigned int> read;
    std::string why;
    if (mHelper->readMeshes(directory, fresh, read, &why) != 1) {
      reportUnread(directory, why);
      // No mesh behind the stored counts: the group is not meshed.
      mIsMeshed = false;
      Nodes.set_value_no_event(0);
      Elements.set_value_no_event(0);
      Particles.set_value_no_event(0);
      setMeshedForAllParts(false);
      setObjectState(Interface::Undefined);
    } else {
      mHelper->adoptMeshes(fresh);
      mPath = directory;
      meshesRead = true;
      // Made in the length unit the file names, else in the file's own, which the session took.
      mMeshLengthUnit = mStoredMeshLengthUnit != kvUnit::UNIT_NONE ? mStoredMeshLengthUnit : MaximumSize.unit;
      std::vector<unsigned int> ids;
      mHelper->getUnsuppressedPartIds(ids);
      if (ids.empty()) {
        console().Log("No qualified mesh generated.\n");
      } else {
        // The parts the files hold a mesh for.
        setMeshedForAllParts(false);
        setMeshedParts(read, true);
        PropFemMesh.poke();
      }
    }
  }
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
  // The meshes read back are the file's own, no change that outdates them: as after a mesher
  // run, the group's own check gives its state, which the touches of the reading made obsolete.
  if (meshesRead) check_input();
  if (meshesRead && mStoredObsolete) setObjectState(Interface::Obsolete);
  mStoredObsolete = false;
}

void FemMeshGroup::clearGeneratedMesh() {
  mHelper->removeAllMeshData();
  mIsMeshed = false;
  Nodes.set_value(0);
  Elements.set_value(0);
  Particles.set_value(0);
  setMeshedForAllParts(false);
  PropFemMesh.poke();
  recountConditionNodes(get_project());
}

void FemMeshGroup::removeGeneratedMesh(const std::vector<unsigned int>& partIds) {
  mHelper->removeMeshData(partIds);
  mIsMeshed = false;
  Nodes.set_value_no_event(0);
  Elements.set_value_no_event(0);
  Particles.set_value_no_event(0);
  setMeshedParts(partIds, false);
  check_input();
  PropFemMesh.poke();
  recountConditionNodes(get_project());
}

void FemMeshGroup::CheckElement() {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return;
  const QString projectFolder = project->CreateProjectDirectoryIfNeed();
  if (projectFolder.isEmpty()) return;
  if (!project->collect_frontend_data()) return;
  // The check runs the FrontISTR solver program, whose deck, log, status and message files have
  // fixed names: in the project folder they would replace those of the solution's FrontISTR run,
  // whose log then no longer reads. The check has a folder of its own inside the project folder.
  const QString folder = QDir(projectFolder).filePath(QStringLiteral("ElementCheck"));
  if (KeyObjectHooks::instance().checkElements) KeyObjectHooks::instance().checkElements(*this, folder.toStdString());
}

unsigned int FemMeshGroup::runIPCMesher(const QString& directory, std::map<unsigned int, kvMsh::MeshHypSettings*>& settings) {
  return mHelper->runIPCMesher(directory, settings);
}

// --- members -----------------------------------------------------------------------------------

void FemMeshGroup::releaseObject(const Obj::ProjectObject& removed) {
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && member != &removed) FemConditionBase::releaseFromSelections(*member, removed);
  // The mesh of a removed part is no part's: it goes, and the counts with it, as a read of the
  // meshes drops it. The group whose last mesh went is meshed no more, and is saved so: a
  // reopened project found no part to load a mesh for and said it failed.
  if (&removed == this) return;
  // The parts of a removed geometry group are no longer the project's parts: no mesh is theirs.
  if (dynamic_cast<const FemGeometryGroup*>(&removed) && !getGeometryGroup()) {
    if (!mHelper->hasMesh()) return;
    mHelper->removeAllMeshData();
    mIsMeshed = false;
    Nodes.set_value_no_event(0);
    Elements.set_value_no_event(0);
    Particles.set_value_no_event(0);
    PropFemMesh.poke();
    recountConditionNodes(get_project());
    return;
  }
  const unsigned int id = removed.getObjectId();
  if (!mHelper->isPartMeshed(id)) return;
  std::vector<unsigned int> nodes, volumes, faces, lines, particles;
  mHelper->getMeshStatistics({id}, nodes, volumes, faces, lines, particles);
  const auto* fem = dynamic_cast<const ProjectFem*>(get_project());
  const unsigned long elements =
      nodes.size() == 1 && volumes.size() == 1 && faces.size() == 1 && lines.size() == 1
          ? ownElements(mHelper->getKorvanMesh(id), fem ? fem->getDimension() : 3, volumes[0], faces[0], lines[0])
          : 0;
  mHelper->removeMeshData({id});
  const auto less = [](long held, unsigned long gone) { return std::max(0L, held - static_cast<long>(gone)); };
  if (mHelper->hasMesh()) {
    Nodes.set_value_no_event(less(Nodes.get_value(), sum(nodes)));
    Elements.set_value_no_event(less(Elements.get_value(), elements));
    Particles.set_value_no_event(less(Particles.get_value(), sum(particles)));
  } else {
    mIsMeshed = false;
    Nodes.set_value_no_event(0);
    Elements.set_value_no_event(0);
    Particles.set_value_no_event(0);
  }
  PropFemMesh.poke();
}

void FemMeshGroup::followPart(const Obj::ProjectObject& part) { FemConditionBase::followPartIn(Member.get_values(), part); }

bool FemMeshGroup::isMemberClass(const Obj::ProjectObject* object) {
  return dynamic_cast<const FemMeshSettings*>(object) || isMeshControl(object);
}

void FemMeshGroup::addObject(Obj::ProjectObject* member) {
  if (!member) return;
  member->setParent(this);
  Member.add_value(member);
}

std::vector<Obj::ProjectObject*> FemMeshGroup::get_nested_objects() const {
  return nestedMembers(*this);
}

// --- metrics -----------------------------------------------------------------------------------

bool FemMeshGroup::fetch_mesh_metrics(kvMsh::MeshDisplayStyle style, std::vector<int>& types,
                                      std::vector<double>& values, std::pair<double, double>& range) {
  return mHelper->fetch_mesh_metrics(style, types, values, range);
}

void FemMeshGroup::fetchMetricsData(kvMsh::MeshDisplayStyle style, std::map<int, std::vector<double>>& values,
                                    std::pair<double, double>& range) {
  values.clear();
  std::vector<int> types;
  std::vector<double> list;
  if (!mHelper->fetch_mesh_metrics(style, types, list, range)) return;
  if (types.size() != list.size()) return;
  for (std::size_t i = 0; i < types.size(); ++i) values[types[i]].push_back(list[i]);
}

void FemMeshGroup::fetchMetricsData(kvMsh::MeshDisplayStyle style, unsigned int bins) {
  if (!mTableData || !mTableData->getTable()) return;
  std::map<int, std::vector<double>> values;
  std::pair<double, double> range{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  fetchMetricsData(style, values, range);
  // An element kind that has no such measure gives no number (a tetrahedron's or a triangle's
  // parallel deviation): it is not counted, nor shown as a column. Counted, the tetrahedra of
  // a mixed mesh stood in the bin of the largest deviation, and a mesh of tetrahedra alone in
  // one bin of rows centred at -inf.
  for (auto it = values.begin(); it != values.end();) {
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [](double v) { return std::isnan(v); }), list.end());
    it = list.empty() ? values.erase(it) : std::next(it);
  }
  if (values.empty() || bins == 0) {
    mTableData->setTableDataSrcType(kvGph::TableDataSrcType(4));
    return;
  }
  // Every element type is binned over the overall range, so the rows mean the same for all.
  std::map<int, std::vector<int>> counts;
  for (const auto& [type, list] : values) {
    double lo = range.first, hi = range.second;
    std::vector<int> c(bins, 0);
    if (hi > lo) {
      const double width = (hi - lo) / bins;
      for (double v : list) ++c[FemMeshUtilities::metricBin(v, lo, width, bins)];
    } else {
      // One value only: everything in the middle bin.
      c[bins / 2] = static_cast<int>(list.size());
    }
    counts[type] = c;
  }
  kvGph::EditorCoreTable::Quantities quantities{
      static_cast<kvUnit::kvQuantity>(FemMeshUtilities::getMeshQuantitybyStyle(style))};
  kvGph::EditorCoreTable::Units units{kvUnit::UnitType(1)};
  kvGph::EditorCoreTable::Deps deps{kvGph::Independent};
  for (const auto& entry : counts) {
    quantities.push_back(static_cast<kvUnit::kvQuantity>(FemMeshUtilities::getMeshQuantitybyElemType(entry.first)));
    units.push_back(kvUnit::UnitType(1));
    deps.push_back(kvGph::Dependent);
  }
  std::string name;
  try {
    name = kvMsh::MeshTools::getNameFromMeshDisplayStlye(style);
  } catch (const Viraz::ExceptionHandler&) {
  }
  const double width = (range.second - range.first) / bins;
  std::vector<std::vector<double>> rows;
  for (unsigned int i = 0; i < bins; ++i) {
    std::vector<double> row{range.first + (i + 0.5) * width};
    for (const auto& entry : counts) row.push_back(static_cast<double>(entry.second[i]));
    rows.push_back(std::move(row));
  }
  kvGph::EditorCoreTable table(kvGph::TableDataSrcType(10));
  table.tableName = name;
  table.setHeaderData(quantities, units, deps);
  table.removeRows();
  table.setData(rows);
  mTableData->setTableData(name, table, nullptr);
  kvGph::EditorCoreTable* own = mTableData->getTable();
  own->tableName = name;
  own->dataSrcType = kvGph::TableDataSrcType(10);
  own->tableValueChanged(own->rowCount(), own->columnCount(), true);
}

Gui::vtkScalarBarData FemMeshGroup::getScalarBarData() const {
  Gui::vtkScalarBarData data;
  if (mProject) data.projectName = mProject->getProjectName();
  data.objectLabel = Label.get_value();
  data.typeText = " ";
  data.unitText = "-";
  data.timeText.clear();
  data.setNumber = -1;
  data.deformationScale = 1.0;
  return data;
}

// --- settings for the mesher --------------------------------------------------------------------

void FemMeshGroup::getGlobalMeshSettings(kvMsh::MeshHypSettings& settings) const {
  settings.maxElemSize = MaximumSize.get_value();
  settings.secondOrder = Quadratic.get_value();
  settings.checkMeshQuality = CheckMeshQuality.get_value();
  settings.angleTolFacetOverlap = AngleTolFacetOverlap.get_value();
}

kvMsh::MesherType FemMeshGroup::getMesherType() const {
  switch (Mesher.get_value()) {
    case 1: return kvMsh::MesherStandard;
    case 3: return kvMsh::MesherGmsh;
    default: return kvMsh::MesherNetgen;
  }
}

int FemMeshGroup::getUseAutoInflation() const {
  const long v = UseAutoInflation.get_value();
  return v == 1 || v == 2 ? static_cast<int>(v) : 0;
}

int FemMeshGroup::getCollisionAvoidance() const {
  const long v = CollisionAvoidance.get_value();
  return v == 1 || v == 2 ? static_cast<int>(v) : 0;
}

int FemMeshGroup::getGrowthRateType() const {
  const long v = GrowthRateType.get_value();
  return v == 1 || v == 2 ? static_cast<int>(v) : 0;
}

// --- parts ------------------------------------------------------------------------------------

FemGeometryGroup* FemMeshGroup::getGeometryGroup() const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  return project ? dynamic_cast<FemGeometryGroup*>(project->getGeometryGroup()) : nullptr;
}

bool FemMeshGroup::IsAllMeshed() const {
  FemGeometryGroup* geometry = getGeometryGroup();
  return geometry && geometry->IsAllMeshed();
}

bool FemMeshGroup::IsAnyMeshed() const {
  FemGeometryGroup* geometry = getGeometryGroup();
  return geometry && geometry->IsAnyMeshed();
}

bool FemMeshGroup::meshesInAnotherLengthUnit() const {
  return mMeshLengthUnit != kvUnit::UNIT_NONE && mHelper->hasMesh() && MaximumSize.unit != mMeshLengthUnit;
}

void FemMeshGroup::setMeshedForAllParts(bool meshed) {
  if (FemGeometryGroup* geometry = getGeometryGroup()) geometry->setMeshedForAllParts(meshed);
}

void FemMeshGroup::setMeshedParts(const std::vector<unsigned int>& partIds, bool meshed) {
  if (FemGeometryGroup* geometry = getGeometryGroup()) geometry->setMeshedParts(partIds, meshed);
}

std::vector<unsigned int> FemMeshGroup::getUnsuppressedParts() const {
  FemGeometryGroup* geometry = getGeometryGroup();
  return geometry ? geometry->getUnsuppressedPartIds() : std::vector<unsigned int>();
}

void FemMeshGroup::getShapesByPartIds(const std::vector<unsigned int>& partIds, std::vector<TopoDS_Shape>& shapes) const {
  if (FemGeometryGroup* geometry = getGeometryGroup()) geometry->getShapesByPartIds(partIds, shapes);
}

// --- forwarding queries -----------------------------------------------------------------------

std::vector<unsigned int> FemMeshGroup::getMeshedPartIds() const {
  std::vector<unsigned int> ids;
  mHelper->getMeshedPartIds(ids);
  return ids;
}

void FemMeshGroup::getMeshStatistics(const std::vector<unsigned int>& partIds, std::vector<unsigned int>& nodes,
                                     std::vector<unsigned int>& volumes, std::vector<unsigned int>& faces,
                                     std::vector<unsigned int>& lines, std::vector<unsigned int>& particles) const {
  mHelper->getMeshStatistics(partIds, nodes, volumes, faces, lines, particles);
}

kvMsh::KorvanMesh* FemMeshGroup::getKorvanMesh(unsigned int partId) const { return mHelper->getKorvanMesh(partId); }
KMESHMesh* FemMeshGroup::getKMeshByPartId(unsigned int partId) const { return mHelper->getKMeshByPartId(partId); }
void FemMeshGroup::getElemIdsBySubshapeIdx(unsigned int partId, kvMsh::kvShapeType type, unsigned int index,
                                           std::vector<unsigned int>& ids) const {
  mHelper->getElemIdsBySubshapeIdx(partId, type, index, ids);
}
unsigned int FemMeshGroup::getNodeIdIncremental(unsigned int partId) const {
  return mHelper->getNodeIdIncremental(partId);
}
unsigned int FemMeshGroup::getNearestNodeId(unsigned int partId, double x, double y, double z) const {
  return mHelper->getNearestNodeId(partId, x, y, z);
}
bool FemMeshGroup::getRigidBodyNode(unsigned int partId, unsigned int& nodeId, double& x, double& y, double& z) const {
  return mHelper->getRigidBodyNode(partId, nodeId, x, y, z);
}
unsigned int FemMeshGroup::getRigidBodyNodeId(unsigned int partId, bool own) const {
  return mHelper->getRigidBodyNodeId(partId, own);
}
bool FemMeshGroup::takesPartIn(unsigned int partId, kvMsh::MeshTopoType topo, bool particles,
                               unsigned int& span) const {
  return mHelper->takesPartIn(partId, topo, particles, span);
}
bool FemMeshGroup::isPartMeshed(unsigned int partId) const { return mHelper->isPartMeshed(partId); }
bool FemMeshGroup::arePartsMeshed(const std::vector<unsigned int>& partIds) const {
  return mHelper->arePartsMeshed(partIds);
}
bool FemMeshGroup::getDisplayFEMeshes(std::vector<unsigned int>& partIds,
                                      std::vector<kvMsh::FEDisplayMesh*>& meshes) const {
  return mHelper->getDisplayFEMeshes(partIds, meshes);
}
unsigned int FemMeshGroup::getDisplayElementsCount() const { return mHelper->getDisplayElementsCount(); }
void FemMeshGroup::clearConsolidatedMesh() { mHelper->clearConsolidatedMesh(); }
bool FemMeshGroup::refusedInAnotherLengthUnit(const char* what, const QString& path) const {
  if (!meshesInAnotherLengthUnit()) return false;
  console().Error("Error: The %s not exported to %s: the mesh of \"%s\" was made in another length unit and would be "
                  "written at another size: mesh the parts again.\n",
                  what, path.toUtf8().constData(), Label.get_value());
  return true;
}
void FemMeshGroup::exportMesh(const QString& path, const QString& format) {
  // The meshes hold the numbers of the length unit they were made in, the parts' thicknesses
  // those of the session's: the file would be of no one size.
  if (!refusedInAnotherLengthUnit("mesh is", path)) mHelper->exportMesh(path, format);
}
void FemMeshGroup::exportParticles(const QString& path, const QString& format) {
  // The particles were made with the meshes, in their length unit.
  if (!refusedInAnotherLengthUnit("particles are", path)) mHelper->exportParticles(path, format);
}

// --- copies, JSON, storage -------------------------------------------------------------------------

void FemMeshGroup::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* g = dynamic_cast<const FemMeshGroup*>(&other)) {
    PhysicsPreference = g->PhysicsPreference;
    Quadratic = g->Quadratic;
    MaximumSize = g->MaximumSize;
    CheckMeshQuality = g->CheckMeshQuality;
    Mesher = g->Mesher;
    MeshDefeaturing = g->MeshDefeaturing;
    DefeaturingSize = g->DefeaturingSize;
    BoundingBoxDiagonal = g->BoundingBoxDiagonal;
    AverageSurfaceArea = g->AverageSurfaceArea;
    MinEdgeLength = g->MinEdgeLength;
    AngleTolFacetOverlap = g->AngleTolFacetOverlap;
    UseAutoInflation = g->UseAutoInflation;
    InflationOption = g->InflationOption;
    TransitionRatio = g->TransitionRatio;
    MaximumLayers = g->MaximumLayers;
    GrowthRate = g->GrowthRate;
    InflationAlgorithm = g->InflationAlgorithm;
    ViewAdvancedOptions = g->ViewAdvancedOptions;
    CollisionAvoidance = g->CollisionAvoidance;
    GapFactor = g->GapFactor;
    MaxHeightOverBase = g->MaxHeightOverBase;
    GrowthRateType = g->GrowthRateType;
    MaxAngle = g->MaxAngle;
    FilletRatio = g->FilletRatio;
    UsePostSmoothing = g->UsePostSmoothing;
    SmoothingIterations = g->SmoothingIterations;
    Nodes = g->Nodes;
    Elements = g->Elements;
    Particles = g->Particles;
    PropFemMesh = g->PropFemMesh;
    mIsQuadratic = g->mIsQuadratic;
    updatePropertyVisibility();
  }
  Obj::ProjectObject::deepCopy(other);
}

void FemMeshGroup::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = getTypeId().get_name();
  value["label"] = Label.get_value();
  value["num_nodes"] = static_cast<Json::UInt64>(std::max(0L, Nodes.get_value()));
  value["num_elements"] = static_cast<Json::UInt64>(std::max(0L, Elements.get_value()));
  value["num_particles"] = static_cast<Json::UInt64>(std::max(0L, Particles.get_value()));
}

void FemMeshGroup::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemMeshGroup");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto put = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value, std::string("Unable to write FemMeshGroup::") + name + ".");
    };
    auto flag = [](bool on) { return static_cast<char>(on ? 1 : 0); };
    put("IsMeshed", flag(mIsMeshed));
    put("IsQuadratic", flag(mIsQuadratic));
    put("Mesher", Mesher.get_value());
    put("PhysicsPreference", PhysicsPreference.get_value());
    put("Quadratic", flag(Quadratic.get_value()));
    put("MaximumSize", MaximumSize.get_value());
    put("MeshDefeaturing", flag(MeshDefeaturing.get_value()));
    put("DefeaturingSize", DefeaturingSize.get_value());
    put("BoundingBoxDiagonal", BoundingBoxDiagonal.get_value());
    put("AverageSurfaceArea", AverageSurfaceArea.get_value());
    put("MinEdgeLength", MinEdgeLength.get_value());
    put("CheckMeshQuality", flag(CheckMeshQuality.get_value()));
    put("AngleTolFacetOverlap", AngleTolFacetOverlap.get_value());
    put("UseAutoInflation", UseAutoInflation.get_value());
    put("InflationOption", InflationOption.get_value());
    put("TransitionRatio", TransitionRatio.get_value());
    put("MaximumLayers", MaximumLayers.get_value());
    put("GrowthRate", GrowthRate.get_value());
    put("InflationAlgorithm", InflationAlgorithm.get_value());
    put("ViewAdvancedOptions", flag(ViewAdvancedOptions.get_value()));
    put("CollisionAvoidance", CollisionAvoidance.get_value());
    put("GapFactor", GapFactor.get_value());
    put("MaxHeightOverBase", MaxHeightOverBase.get_value());
    put("GrowthRateType", GrowthRateType.get_value());
    put("MaxAngle", MaxAngle.get_value());
    put("FilletRatio", FilletRatio.get_value());
    put("UsePostSmoothing", flag(UsePostSmoothing.get_value()));
    put("SmoothingIterations", SmoothingIterations.get_value());
    put("NodesCount", Nodes.get_value());
    put("ElementsCount", Elements.get_value());
    put("ParticlesCount", Particles.get_value());
    std::vector<unsigned int> ids;
    for (const Obj::ProjectObject* member : Member.get_values())
      if (member) ids.push_back(member->getObjectId());
    if (!ids.empty()) put("MemberIds", ids);
    // A mesh that a change of the geometry or of the conditions has made out of date stays so
    // when the project is read again: without the mark the old mesh of an old shape came back
    // as a fresh one and the study solved on it. Written only then, so that the files of a
    // current mesh hold what they always held.
    if (mIsMeshed && getObjectState() == Interface::Obsolete) put("MeshObsolete", flag(true));
    // Meshes hold numbers of the length unit they were made in. Where that is not the unit the
    // file stores its values in (the session switched after the meshing), the file names it:
    // read back as the file's own, the old numbers would go into the next deck at another size.
    if (mIsMeshed && meshesInAnotherLengthUnit()) put("MeshLengthUnit", static_cast<long>(mMeshLengthUnit));
  }
  Obj::ProjectObject::save(writer, own);
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void FemMeshGroup::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  Importer::resumeAttribute(group, "IsMeshed", mIsMeshed);
  Importer::resumeAttribute(group, "IsQuadratic", mIsQuadratic);
  auto quantity = [&](const char* name, Obj::PropertyDecimal& property) {
    resumeNumber(group, name, property, Label.get_value());
  };
  // The value 3, which has no item of its own, is the gmsh program.
  const long mesher = Mesher.get_value();
  Importer::resumeAttribute(group, "Mesher", Mesher, false);
  if (Mesher.get_value() != 3) {
    Mesher.set_value_no_event(mesher);
    resumeChoice(group, "Mesher", Mesher, Label.get_value());
  }
  resumeChoice(group, "PhysicsPreference", PhysicsPreference, Label.get_value());
  Importer::resumeAttribute(group, "Quadratic", Quadratic, false);
  quantity("MaximumSize", MaximumSize);
  Importer::resumeAttribute(group, "MeshDefeaturing", MeshDefeaturing, false);
  resumeNumber(group, "DefeaturingSize", DefeaturingSize, Label.get_value());
  quantity("BoundingBoxDiagonal", BoundingBoxDiagonal);
  quantity("AverageSurfaceArea", AverageSurfaceArea);
  quantity("MinEdgeLength", MinEdgeLength);
  Importer::resumeAttribute(group, "CheckMeshQuality", CheckMeshQuality, false);
  resumeNumber(group, "AngleTolFacetOverlap", AngleTolFacetOverlap, Label.get_value());
  resumeChoice(group, "UseAutoInflation", UseAutoInflation, Label.get_value());
  resumeChoice(group, "InflationOption", InflationOption, Label.get_value());
  resumeNumber(group, "TransitionRatio", TransitionRatio, Label.get_value());
  resumeNumber(group, "MaximumLayers", MaximumLayers, Label.get_value());
  resumeNumber(group, "GrowthRate", GrowthRate, Label.get_value());
  resumeChoice(group, "InflationAlgorithm", InflationAlgorithm, Label.get_value());
  Importer::resumeAttribute(group, "ViewAdvancedOptions", ViewAdvancedOptions, false);
  resumeChoice(group, "CollisionAvoidance", CollisionAvoidance, Label.get_value());
  resumeNumber(group, "GapFactor", GapFactor, Label.get_value());
  resumeNumber(group, "MaxHeightOverBase", MaxHeightOverBase, Label.get_value());
  resumeChoice(group, "GrowthRateType", GrowthRateType, Label.get_value());
  quantity("MaxAngle", MaxAngle);
  resumeNumber(group, "FilletRatio", FilletRatio, Label.get_value());
  Importer::resumeAttribute(group, "UsePostSmoothing", UsePostSmoothing, false);
  Importer::resumeAttribute(group, "SmoothingIterations", SmoothingIterations, false);
  if (mIsMeshed) {
    Importer::resumeAttribute(group, "NodesCount", Nodes, false);
    Importer::resumeAttribute(group, "ElementsCount", Elements, false);
    Importer::resumeAttribute(group, "ParticlesCount", Particles, false);
  }
  Importer::resumeAttribute(group, "MemberIds", mStoredMembers);
  mStoredObsolete = false;
  Importer::resumeAttribute(group, "MeshObsolete", mStoredObsolete);
  // A length unit the file does not name, or that is none, leaves the meshes in the file's own.
  mStoredMeshLengthUnit = kvUnit::UNIT_NONE;
  long meshUnit = 0;
  if (Importer::resumeAttribute(group, "MeshLengthUnit", meshUnit) && kvUnit::UnitsHub::_pcSingleton) {
    const std::vector<kvUnit::UnitType> lengths = kvUnit::UnitsHub::_pcSingleton->getUnitTypesByQuantity(kvUnit::kvqLength);
    const auto known = std::find(lengths.begin(), lengths.end(), static_cast<kvUnit::UnitType>(meshUnit));
    if (known != lengths.end()) mStoredMeshLengthUnit = *known;
  }
  updatePropertyVisibility();
  Obj::ProjectObject::resume(reader, path);

  std::vector<Obj::ProjectObject*> created;
  Importer::parseDocumentObjects(reader, path, mProject, &created);
  std::vector<Obj::ProjectObject*> members;
  for (Obj::ProjectObject* object : created) {
    if (!Obj::member_rules::holds(*this, *object)) {
      console().Warning("Warning: The object '%s' (%s) stored in the mesh group '%s' is no mesh control and stays "
                        "outside it.\n",
                        object->Label.get_value(), object->getTypeId().get_name(), Label.get_value());
      continue;
    }
    object->setParent(this);
    members.push_back(object);
  }
  Member.set_values_no_event(members);
}

}  // namespace Fem
