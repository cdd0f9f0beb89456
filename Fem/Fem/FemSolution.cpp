#include "FemSolution.h"

#include "Fem/FemNestedMembers.h"
#include "Fem/FemConnections.h"
#include "Fem/FemBCFlow.h"
#include "Fem/FemBCRemote.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemContact.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <json/json.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CAERep.h"
#include "CCaeHub.h"
#include "CalculiXControl.h"
#include "CResultHub.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "Fem/FemMaterialChecker.h"
#include "Fem/FemSolutionHelper.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemUtilities.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "MeshHub.h"
#include "PersistenceHelpers.h"
#include "ResultObject.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(Fem::FemSolution, Obj::ProjectObject)

namespace Fem {

const char* FemSolution::VisualFileTypeEnums[] = {"Program Controlled",     "AVS",
                                                  "BMP",                    "VTK",
                                                  "Complete AVS",           "Complete Reorder AVS",
                                                  "Separate Complete AVS",  "Complete MicroAVS",
                                                  "Binary Complete AVS",    "FEMAP Neutral",
                                                  nullptr};

namespace {
bool solving = false;

void error(const char* text) { Viraz::MsgConsoleSingleton::Instance().Error("%s", text); }

/// Whether a ccx result file holds the end mark (" 9999") that ccx writes after its last step:
/// a run stopped on an error, killed or cut short leaves the file without it.
bool frdEnded(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  if (size > 64 && !file.seek(size - 64)) return false;
  const QByteArray tail = file.readAll().trimmed();
  return tail == "9999" || tail.endsWith("\n 9999") || tail.endsWith("\n9999");
}

/// Whether the state is one a solution records.
bool knownState(unsigned state) {
  switch (state) {
    case 0: case 1: case 2: case 11: case 12: case 21: case 22: case 24: case 26: case 28: case 29: case 30:
    case 31: case 32:
      return true;
    default:
      return false;
  }
}
/// The case a run is read against when the project was not solved since it was made or
/// opened: the project's analysis and physics only.
kvCAE::CAESet* plainCaseOf(const ProjectFem& project) {
  auto* caseSet = new kvCAE::CAESet(project.getProjectId(), kvCAE::DOC_FEM);
  caseSet->setAnalysisType(static_cast<kvCAE::eAnalysisType>(project.getAnalysisType()));
  caseSet->setPhysicsType(static_cast<kvCAE::ePhysicsType>(project.getPhysicsType()));
  return caseSet;
}
/// A static structural solve of a body that no support holds and no contact joins to a held
/// body has no unique answer: ccx then solves it anyway and shows displacements of millions of
/// metres as a result. Each such group of parts is named in a warning. CalculiX solves the steps
/// of a transient study as static steps too, and the static and buckling steps of a modal one
/// (which solve for the buckling factors of a body held by nothing, about 1); an explicit run (OpenRadioss, LS-DYNA) integrates the
/// motion of a free body, in a static study as well.
void warnFreeParts(const ProjectFem& project, const FemStudy& study, kvCAE::eSolverType solver) {
  if (!project.isStructuralAnalysis() || !FemUtilities::solvesStaticSteps(project, solver)) return;
  const std::vector<unsigned int> ids = project.getUnsuppressedPartIds();
  if (ids.empty()) return;
  const std::set<unsigned int> parts(ids.begin(), ids.end());
  std::set<unsigned int> held;
  bool everyPart = false;
  for (Obj::ProjectObject* member : study.Member.get_values()) {
    auto* condition = dynamic_cast<FemConditionBase*>(member);
    if (!condition || condition->isSuppressed()) continue;
    if (!dynamic_cast<FemBCDisplacement*>(condition) && !dynamic_cast<FemBCFixed*>(condition) &&
        !dynamic_cast<FemBCRemoteDisplacement*>(condition) && !dynamic_cast<FemBCSpring*>(condition) &&
        !dynamic_cast<FemBCSymmetry*>(condition) && !dynamic_cast<FemBCPeriodic*>(condition))
      continue;
    // A condition on a named selection: which parts it holds is not told here.
    if (condition->ScopingMethod.get_value() != 0) everyPart = true;
    for (unsigned int id : condition->Geometry.get_valueIds())
      if (parts.count(id)) held.insert(id);
  }
  if (everyPart) return;
  const std::map<unsigned int, unsigned int> group = FemUtilities::partGroupsJoinedByContacts(project, ids);
  std::set<unsigned int> heldGroups;
  for (unsigned int id : held) heldGroups.insert(group.at(id));
  std::map<unsigned int, std::string> free;  // group to the labels of its parts
  for (unsigned int id : ids) {
    if (heldGroups.count(group.at(id))) continue;
    Obj::ProjectObject* part = project.get_object(id);
    std::string& names = free[group.at(id)];
    names += (names.empty() ? "\"" : ", \"") + std::string(part ? part->Label.get_value() : "") + "\"";
  }
  for (const auto& [group, names] : free)
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: the part(s) %s are held by no support and joined by no contact to a held part: the static solve "
        "leaves them free to move as a rigid body, and their results have no meaning.\n",
        names.c_str());
}

}  // namespace

FemSolution::FemSolution() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &Member, &OutputTimeLog, &OutputIterationLog, &OutputFrequency, &OutputVisual, &VisualFileType,
           &PropSolutionMesh, &MonitorTransientResults, &ThicknessResults, &FLDResults, &HandleNegativeVolume})
    p->set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "Definition", Obj::Prop_ReadOnly, "All objects belonging to the Solution");
  KV_ADD_PROPERTY(OutputTimeLog, "Output Time Log", "Output Controls", Obj::Prop_None, "Output log file at each time step");
  KV_ADD_PROPERTY(OutputIterationLog, "Output Iteration Log", "Output Controls", Obj::Prop_None,
                  "Output log message at each solver iteration");
  OutputFrequency.set_value_no_event(1);
  KV_ADD_PROPERTY(OutputFrequency, "Output Frequency", "Output Controls", Obj::Prop_None,
                  "Generate result file per solving steps");
  KV_ADD_PROPERTY(OutputVisual, "Output Visual Data", "Output Controls", Obj::Prop_None,
                  "Output visual data file at each time step");
  VisualFileType.set_enums(VisualFileTypeEnums);
  KV_ADD_PROPERTY(VisualFileType, "Visual File Type", "Output Controls", Obj::Prop_None, "Output visual file type");
  KV_ADD_PROPERTY(PropSolutionMesh, "PropSolutionMesh", "Definition", Obj::Prop_None, "Result Mesh");
  KV_ADD_PROPERTY(MonitorTransientResults, "Monitor Transient Results", "Output Controls", Obj::Prop_None,
                  "Output transient status");
  KV_ADD_PROPERTY(ThicknessResults, "Thickness Results", "Output Controls", Obj::Prop_None,
                  "Output thickness data to the result files.");
  KV_ADD_PROPERTY(FLDResults, "FLD Results", "Output Controls", Obj::Prop_None,
                  "Output FLD failure data to the result files.");
  HandleNegativeVolume.set_value_no_event(true);
  KV_ADD_PROPERTY(HandleNegativeVolume, "Handle Negative Volume", "Output Controls", Obj::Prop_None,
                  "When an element's volume is negative automatically switch's to the small strain formulation "
                  "option and continues the solutions. Otherwise stop the analysis immediately.");
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Member, &PropSolutionMesh, &MonitorTransientResults,
                                                                 &Suppressed})
    p->setStatus(Obj::Property::Hidden, true);
  mHelper = new FemSolutionHelper(this);
  mChecker = new FemMaterialChecker(this);
  mVersion = 3;
  mObjectState = Interface::Valid;
  noteLiveSolution(this, true);
}

FemSolution::~FemSolution() {
  noteLiveSolution(this, false);
  // The display mesh of its results is kept under its id, which a later solution may take.
  if (kvMsh::MeshHub* meshes = kvMsh::GetMeshHub()) meshes->remove_post_mesh(getObjectId());
  delete mHelper;
  delete mChecker;
}

std::vector<Obj::ProjectObject*> FemSolution::get_nested_objects() const {
  return nestedMembers(*this);
}

// --- solved state --------------------------------------------------------------------------

bool FemSolution::isSolvedState(int state) {
  switch (state) {
    case 11: case 12: case 21: case 22: case 24: case 26: case 28: case 29: case 30: case 31: case 32: return true;
    default: return false;
  }
}

bool FemSolution::isSolved() const { return isSolvedState(getSolvedState()); }

bool FemSolution::isStructrualSolution() const {
  return mSolvedState == 11 || mSolvedState == 12 || mSolvedState == 26;
}

void FemSolution::SetSolvedState(int state) {
  if (mResuming) return;
  const unsigned before = mSolvedState;
  mSolvedState = state >= 0 && knownState(static_cast<unsigned>(state)) ? static_cast<unsigned>(state) : 0u;
  if (isSolvedState(static_cast<int>(mSolvedState))) mRunSolvedState = mSolvedState;
  keepSolvedMesh(before);
  if (mSolvedState <= 2) {
    auto& hooks = KeyObjectHooks::instance();
    for (Obj::ProjectObject* member : Member.get_values())
      if (member && hooks.markNotEvaluated) hooks.markNotEvaluated(*member);
  }
  check_input();
}

void FemSolution::resetSolvedState() {
  const unsigned before = mSolvedState;
  switch (mSolvedState) {
    case 2: case 11: case 12: case 21: case 22: case 24: case 26: case 30: case 31: case 32: mSolvedState = 2; break;
    default: mSolvedState = 0; break;
  }
  keepSolvedMesh(before);
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member) continue;
    const int state = member->getObjectState();
    if (state == 3 || state == 4) member->setObjectState(Interface::Obsolete);
  }
  check_input();
}

void FemSolution::keepSolvedMesh(unsigned before) {
  // Results solved before this session stood on the mesh the group shows while they were up to
  // date: that mesh is theirs as they go out of date, before a new mesh can take its place.
  if (mSolvedState == 2 && isSolvedState(static_cast<int>(before)) && mSolvedMesh == 0)
    mSolvedMesh = shownMeshPrint(get_project());
}

bool FemSolution::solvedOnAnotherMesh() const {
  return mSolvedMesh != 0 && shownMeshPrint(get_project()) != mSolvedMesh;
}

int FemSolution::check_input() {
  Interface::eKVObjectState state = Interface::Valid;
  if (mSolvedState == 0) state = Interface::Undefined;
  else if (mSolvedState == 2) state = Interface::Obsolete;
  else if (mSolvedState == 1) state = Interface::Error;
  setObjectState(state);
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && !member->isSuppressed()) member->check_input();
  return state;
}

Obj::ProjectObjectExecReturn* FemSolution::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemSolution::clearCachedSolutionData() {
  kvRst::GetResultHub().clear(getObjectId());
  if (kvMsh::MeshHub* meshes = kvMsh::GetMeshHub()) meshes->remove_post_mesh(getObjectId());
  if (mTableData) mTableData->resetTableData();
  // The table is gone: the next request loads the log table of the run that follows.
  mTablesLoaded = false;
  mSetsDroppedBySwitch = false;
  SetSolvedState(0);
}

void FemSolution::onUnitsChanged(const kvUnit::UnitSystemsDS&) {
  clearCachedSolutionData();
  // The run's sets are known again from its log when every one of them is exported.
  mSetsDroppedBySwitch = isSolvedState(static_cast<int>(mRunSolvedState));
}

// --- queries -------------------------------------------------------------------------------

QString FemSolution::getSolutionFolder() const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  return project ? project->getProjectFolder() : QString();
}

bool FemSolution::IsTransientAnalysis() const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  return project && project->IsTransientAnalysis();
}

int FemSolution::getAnalysisType() const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  return project ? project->getAnalysisType() : 0;
}

unsigned FemSolution::getMeshGroupId() const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  return project && project->getMeshGroup() ? project->getMeshGroup()->getObjectId() : 0;
}

// --- solve ---------------------------------------------------------------------------------

bool FemSolution::checkPrep7() { return mChecker->check() && checkSanity(); }

bool FemSolution::checkSanity() {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) {
    error("Error: Invalid FEM project. Solve abort!\n");
    return false;
  }
  Obj::ProjectObject* geometry = project->getGeometryGroup();
  if (!geometry) return false;
  if (geometry->getObjectState() != Interface::Valid) {
    error("Error: Geometry object is not fully defined. Solve abort!\n");
    return false;
  }
  Obj::ProjectObject* mesh = project->getMeshGroup();
  if (!mesh) return false;
  if (mesh->getObjectState() != Interface::Valid) {
    error("Error: Mesh object is not fully defined. Solve abort!\n");
    return false;
  }
  auto* study = dynamic_cast<FemStudy*>(project->getStudy());
  if (!study) return false;
  if (study->getObjectState() != Interface::Valid) {
    error("Error: Study object is not fully defined. Solve abort!\n");
    return false;
  }
  kvCAE::eSolverType solver;
  if (study->getSolverType(solver) && solver == kvCAE::SOLVER_SU2) {
    const int cfd = study->getCfdSolver();
    if ((cfd == 4 || cfd == 5 || cfd == 6) && !study->HasFieldFreeStream()) {
      error("Error: Compressible CFD analysis requires at least one Free Stream Field.\n");
      return false;
    }
  }
  if (Obj::ProjectObject* connections = project->getConnections();
      connections && connections->getObjectState() != Interface::Valid) {
    error("Error: Connection object is not fully defined. Solve abort!\n");
    return false;
  }
  if (project->getPhysicsType() == 1 && project->getAnalysisType() == 1 && study->getUnsuppressedBCObjects().empty() &&
      study->getUnsuppressedBodyCObjects().empty()) {
    error("Error: You need at least one boundary or body condition.\n");
    return false;
  }
  return true;
}

bool FemSolution::prepareToSolve(kvCAE::eSolverType type) {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) {
    error("Error: Invalid FEM project. Solve abort!\n");
    return false;
  }
  // A structural "Spectrum Response" study gives the case no analysis type, and no deck writes a
  // response spectrum: each would solve the study as another analysis (ccx as a static one) or
  // not at all.
  if (project->getPhysicsType() == 1 && project->getAnalysisType() == 0) {
    const char* analysis = project->AnalysisType.get_value_asString();
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: a structural \"%s\" study cannot be solved or written: no solver deck holds its analysis, and the "
        "study would be solved as another one (ccx solves it as a static study); choose a static, transient or modal "
        "analysis. Solve abort!\n",
        analysis ? analysis : "unknown");
    return false;
  }
  Obj::ProjectObject* mesh = project->getMeshGroup();
  if (!mesh) {
    error("Error: Invalid mesh object. Solve abort!\n");
    return false;
  }
  auto& hooks = KeyObjectHooks::instance();
  if (hooks.meshIfNeed) hooks.meshIfNeed(*mesh);
  if (hooks.meshOutOfUnit)
    if (const std::string why = hooks.meshOutOfUnit(*mesh); !why.empty()) {
      error(("Error: " + why + ". Solve abort!\n").c_str());
      return false;
    }
  if ((type == kvCAE::SOLVER_SU2 || type == kvCAE::SOLVER_PALACE) && hooks.isQuadraticMesh &&
      hooks.isQuadraticMesh(*mesh)) {
    error("Error: Quadratic mesh is not support for this analysis type.\n");
    return false;
  }
  // The contact groups of the connections first: the study's periodic pairs join them after.
  if (auto* connections = dynamic_cast<FemConnections*>(project->getConnections())) {
    connections->setupContactMesh(static_cast<int>(type));
    // The deck names both surfaces of every contact: one the mesh file leaves out stops ccx with
    // an error about a surface the user never named.
    if (type == kvCAE::SOLVER_CALCULIX || type == kvCAE::SOLVER_ABAQUS) {
      if (const std::string why = connections->contactWithoutFaces(); !why.empty()) {
        Viraz::MsgConsoleSingleton::Instance().Error("Error: %s. Solve abort!\n", why.c_str());
        return false;
      }
    }
    // The FrontISTR and OpenRadioss decks name the groups of both sides of a contact: a side
    // that gave the meshes nothing would have the solver stop on a group the user never named.
    if (type == kvCAE::SOLVER_FRONTISTR || type == kvCAE::SOLVER_OPENRADIOSS) {
      if (const std::string why = connections->contactWithEmptySide(static_cast<int>(type)); !why.empty()) {
        Viraz::MsgConsoleSingleton::Instance().Error("Error: %s. Solve abort!\n", why.c_str());
        return false;
      }
    }
    // A side that lost a face, edge or vertex to a change of its part's shape would go out
    // with the entities left.
    if (const std::string why = connections->contactOnLostEntity(static_cast<int>(type)); !why.empty()) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: %s. Solve abort!\n", why.c_str());
      return false;
    }
    if (const std::string why = connections->contactOnBothSides(static_cast<int>(type)); !why.empty()) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: %s. Solve abort!\n", why.c_str());
      return false;
    }
  }
  auto* study = dynamic_cast<FemStudy*>(project->getStudy());
  if (!study) {
    error("Error: Invalid FEM study object. Solve abort!\n");
    return false;
  }
  if (!study->clearGroups() || !study->setupBCMesh(type) || !study->setupBodyCMesh(type) || !study->setupICMesh()) {
    error("Error: the conditions of the study could not be put into the mesh. Solve abort!\n");
    return false;
  }
  warnFreeParts(*project, *study, type);
  return true;
}

void FemSolution::solve() {
  if (solving) {
    error("Error: a solve is running already; wait for it to end.\n");
    return;
  }
  if (FemModelHelperBase::solveRefusedWhileRunning()) return;
  struct Guard {
    Guard() { solving = true; }
    ~Guard() { solving = false; }
  } guard;

  // The tables shown stay the last run's until this run's deck is written (clearing the results
  // lets them be built again).
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  auto* study = project ? dynamic_cast<FemStudy*>(project->getStudy()) : nullptr;
  FemStudySettings* settings = study ? study->getSettings() : nullptr;
  if (!settings) {
    error(study ? "Error: the study has no study settings. Solve abort!\n" : "Error: Invalid FEM study object. Solve abort!\n");
    return;
  }
  if (!mChecker->check() || !checkSanity()) return;
  kvCAE::eSolverType type;
  if (!solverOf(*settings, type)) return;

  // Everything that can stop the run before it starts is checked before any file, result or
  // state changes.
  switch (type) {
    case kvCAE::SOLVER_FRONTISTR:
    case kvCAE::SOLVER_CALCULIX:
    case kvCAE::SOLVER_SU2:
    case kvCAE::SOLVER_OPENRADIOSS:
    case kvCAE::SOLVER_PALACE:
    case kvCAE::SOLVER_CODE_ASTER:
    case kvCAE::SOLVER_ELMER:
    case kvCAE::SOLVER_NGSOLVE:
    case kvCAE::SOLVER_OPENFOAM:
      break;
    case kvCAE::SOLVER_LSDYNA:
    case kvCAE::SOLVER_MFEM:
    case kvCAE::SOLVER_ABAQUS:
    case kvCAE::SOLVER_APDL:
      break;  // decks on request only: the solve collects, cleans and runs nothing
    default:
      Viraz::MsgConsoleSingleton::Instance().Error("Error: the solver of this study (type %d) cannot be run here.\n",
                                                   static_cast<int>(type));
      return;
  }
  // A deck that takes the mesh's coordinates as Cartesian ones refuses a polar, cylindric or
  // axisymmetric project; it is refused here, while the last results still stand.
  const char* deck = type == kvCAE::SOLVER_FRONTISTR    ? "the FrontISTR input"
                     : type == kvCAE::SOLVER_CALCULIX   ? "the CalculiX deck"
                     : type == kvCAE::SOLVER_SU2        ? "the SU2 configuration"
                     : type == kvCAE::SOLVER_OPENRADIOSS ? "the OpenRadioss starter deck"
                     : type == kvCAE::SOLVER_PALACE     ? "the Palace configuration"
                     : type == kvCAE::SOLVER_CODE_ASTER ? "the Code_Aster command file"
                     : type == kvCAE::SOLVER_NGSOLVE    ? "the NGSolve input"
                     : type == kvCAE::SOLVER_OPENFOAM   ? "the OpenFOAM case"
                                                        : nullptr;
  if (deck && !FemModelHelperBase::takesOnlyCartesianProject(project, deck)) return;
  QString location;
  if (!FemSolutionHelper::solverLocation(type, location)) return;
  if (type == kvCAE::SOLVER_CALCULIX && project->getProjectFolder().contains(QLatin1Char(' '))) {
    error("Error: Mesh file path containing spaces are not supported for solver CalculiX! Please save the project to "
          "the path containing no space.\n");
    return;
  }
  if (!prepareToSolve(type)) return;
  // The collection makes the project folder: a solve refused before its deck is written leaves
  // none behind that it made.
  FemUtilities::NewFolders made({project->getProjectFolder()});
  if (!FemUtilities::collectEveryCase()) return;
  // A CalculiX deck the writer would refuse stops the solve while the last results still stand.
  if (type == kvCAE::SOLVER_CALCULIX) {
    const kvCAE::CAESet* caseSet = kvCAE::GetCaeHub()->getCAE(project->getProjectId());
    if (const std::string why = caseSet ? kvCAE::CalculiXControl::refusedSteps(*caseSet) : std::string();
        !why.empty()) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: %s. Solve abort!\n", why.c_str());
      return;
    }
    // ccx writes the Green's functions of a Green step as modes of no eigenvalue, with no
    // increment in its status file nor a table in its data file: the run could not be read as a
    // solved one, and the results of the last run would be gone with it. Its deck can still be
    // exported and run by hand.
    for (unsigned s = 1; caseSet && caseSet->solvePart && s <= caseSet->getNumLoadSteps(); ++s)
      if (caseSet->solvePart->getAnalysisTypeByStep(s) == kvCAE::CCX_GREEN) {
        Viraz::MsgConsoleSingleton::Instance().Error(
            "Error: load step %u is a \"Green\" step, whose Green's functions the study cannot show as results: "
            "choose another study type, or export the CalculiX deck and run it by hand. Solve abort!\n",
            s);
        return;
      }
  }
  const QString folder = project->CreateProjectDirectoryIfNeed();
  if (folder.isEmpty()) {
    error("Error: the study folder cannot be made. Solve abort!\n");
    return;
  }
  // Until its results are read, no run of another process writes into the folder.
  const FemUtilities::StudyFolderHold hold(folder);
  if (!hold.held()) return;
  // The files of the last run go aside while the deck is written: a deck its writer refuses
  // leaves the folder, the results shown and the solution's state as the last run left them.
  FemUtilities::SolutionFilesStash lastRun(folder);
  if (!lastRun.stash()) return;
  mHelper->genCopyMaterialXML(folder);
  const std::string lastTag = mSolverTag;
  mSolverTag = "Undefined";
  if (!writeDeck(type, folder)) {
    lastRun.restore();
    mSolverTag = lastTag;
    error("Error: the input of the solver was not written, and nothing was solved; the study folder and the "
          "results of the last run are kept. Solve abort!\n");
    return;
  }
  lastRun.drop();
  made.keep();
  FemUtilities::markRunUnfinished(folder, true);
  clearCachedSolutionData();
  // The deck holds the mesh the group shows now: the results of the run are its nodes' values.
  mSolvedMesh = shownMeshPrint(project);
  mSolvedNodeIds = shownMeshSolverNodeIds(project);
  // The host's event loop runs while the solver does: a change of the model meanwhile is not in
  // the deck the solver reads. The solution may be removed meanwhile too.
  const std::shared_ptr<const bool> alive = mHelper->liveness();
  mRunChange.begin();
  runSolver(type, folder);
  if (!*alive) return;
  mRunChange.reset();
  // Results read, also those a change meanwhile put out of date, are the run's.
  const bool read = kvRst::GetResultHub().getResultObject(getObjectId()) != nullptr;
  if (isSolved() || (getSolvedState() == 2 && read)) FemUtilities::markRunUnfinished(folder, false);
}

bool FemSolution::writeDeck(kvCAE::eSolverType type, const QString& folder) {
  switch (type) {
    case kvCAE::SOLVER_FRONTISTR: return mHelper->genFrontISTRScripts(folder);
    case kvCAE::SOLVER_CALCULIX:
      if (!mHelper->genCalculiXSolverScripts(folder)) return false;
      if (folder.contains(QLatin1Char(' '))) {
        error("Error: Mesh file path containing spaces are not supported for solver CalculiX! Please save the "
              "project to the path containing no space.\n");
        return false;
      }
      return true;
    case kvCAE::SOLVER_SU2: return mHelper->genSu2SolverScripts(folder);
    case kvCAE::SOLVER_OPENRADIOSS: return mHelper->genRadiossSolverScripts(folder);
    case kvCAE::SOLVER_PALACE: return mHelper->genPalaceScripts(folder);
    case kvCAE::SOLVER_CODE_ASTER: return mHelper->genCodeAsterSolverScripts(folder);
    case kvCAE::SOLVER_NGSOLVE: return mHelper->genNgSolveScripts(folder);
    case kvCAE::SOLVER_OPENFOAM: return mHelper->genOpenFoamSolverScripts(folder);
    case kvCAE::SOLVER_ELMER: return mHelper->genElmerSolverScripts(folder);
    // Decks on request only: the solve writes and runs nothing.
    default: return true;
  }
}

void FemSolution::runSolver(kvCAE::eSolverType type, const QString& folder) {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  kvCAE::CAESet* caseSet = project ? kvCAE::GetCaeHub()->getCAE(project->getProjectId()) : nullptr;
  mDeckUnitSystem = caseSet ? caseSet->getUnitSystem() : 0;
  mRunSolvedState = 0;  // the new deck's solver is known once its log is read
  switch (type) {
    case kvCAE::SOLVER_FRONTISTR:
      mSolverTag = "FrontISTR";
      mHelper->runFrontSolver(folder);
      break;
    case kvCAE::SOLVER_CALCULIX:
      mSolverTag = "SolverCalculiX";
      mHelper->runSolverCalculiX(folder);
      break;
    case kvCAE::SOLVER_SU2:
      mSolverTag = "SolverSu2";
      mHelper->runSolverSu2(folder);
      break;
    case kvCAE::SOLVER_OPENRADIOSS:
      if (mHelper->runSolverRadioss_Starter(folder)) mHelper->runSolverRadioss_Engine(folder);
      break;
    case kvCAE::SOLVER_PALACE:
      mSolverTag = "Palace";
      mHelper->runPalace(folder);
      break;
    case kvCAE::SOLVER_CODE_ASTER:
      mSolverTag = "SolverCodeAster";
      mHelper->runSolverCodeAster(folder);
      break;
    case kvCAE::SOLVER_NGSOLVE:
      // Input only: nothing runs NGSolve.
      mSolverTag = "NgSolve";
      mHelper->runNgSolve(folder);
      break;
    case kvCAE::SOLVER_OPENFOAM:
      mSolverTag = "SolverOpenFOAM";
      mHelper->runSolverOpenFoam(folder);
      break;
    case kvCAE::SOLVER_ELMER:
      mSolverTag = "SolverElmer";
      mHelper->runSolverElmer(folder);
      break;
    default:
      break;
  }
}

bool FemSolution::readLogOfState(const QString& folder) { return readLogOfState(folder, mSolvedState); }

bool FemSolution::readLogOfState(const QString& folder, unsigned state) {
  switch (state) {
    case 11: case 12: case 21: case 22: return mHelper->readFrontISTRLog(folder);
    case 24: return mHelper->readSu2Log(folder);
    case 26: return mHelper->readRadiossLog(folder);
    case 28: return mHelper->readCalculiXLog(folder);
    case 29: return mHelper->readElmerLog(folder);
    case 30: case 31: case 32: return mHelper->readPalaceLog(folder);
    default: return false;
  }
}

int FemSolution::stateOfLog(const std::string& tag, const QString& folder, int physics, int analysis) {
  const int failed = kvCAE::SOLVED_FAILED, unchanged = -1;
  if (tag == "FrontISTR") {
    if (!mHelper->readFrontISTRLog(folder)) return failed;
    if (physics == 1) return analysis == 3 ? 12 : 11;
    if (physics == 2) return analysis == 1 ? 21 : analysis == 2 ? 22 : 0;
    return unchanged;
  }
  if (tag == "SolverSu2") return mHelper->readSu2Log(folder) ? 24 : failed;
  if (tag == "Palace") {
    if (!mHelper->readPalaceLog(folder)) return failed;
    return analysis == 13 ? 31 : analysis == 14 ? 32 : 30;
  }
  if (tag == "SolverCalculiX") return mHelper->readCalculiXLog(folder) ? 28 : failed;
  if (tag == "SolverElmer") return mHelper->readElmerLog(folder) ? 29 : failed;
  if (tag == "SolverRadioss_Engine") return mHelper->readRadiossLog(folder) ? 26 : failed;
  if (tag == "SolverCodeAster") return mHelper->readCodeAsterLog(folder) ? unchanged : failed;
  if (tag == "FemSolver1") return mHelper->readSolver1Log(folder) ? unchanged : failed;
  return unchanged;
}

void FemSolution::updateAfterSolve(kvCAE::ePhysicsType physics, kvCAE::eAnalysisType analysis, bool) {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return;
  mReadFolder.clear();  // a run of the project folder's
  mUnreadAfterSolve.clear();
  const QString folder = project->getProjectFolder();
  int state = stateOfLog(mSolverTag, folder, physics, analysis);
  // A run whose log reads but whose result file holds none of its results (cut short on a
  // full disk, say) is no solved run, as it would not be read from a folder either.
  if (state >= 0 && state != kvCAE::SOLVED_FAILED) {
    if (mSolverTag == "SolverCalculiX") {
      if (const unsigned set = firstSetUnread(folder, analysis))
        mUnreadAfterSolve = QDir(folder).filePath(QStringLiteral("calculix_korvan.frd")).toStdString() +
                            " holds no results of the run (none of its first set, " + std::to_string(set) +
                            ", nor of its last)";
    } else if (const QString file = resultFileUnread(folder, state, analysis); !file.isEmpty()) {
      mUnreadAfterSolve = file.toStdString() + " holds no results of the run (none of its first set nor of its last)";
    }
    if (!mUnreadAfterSolve.empty()) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: the solver's result file %s: the run is not solved.\n",
                                                   mUnreadAfterSolve.c_str());
      state = kvCAE::SOLVED_FAILED;
    }
  }
  if (state >= 0) SetSolvedState(state);
  // Results of a deck the model no longer matches are out of date, as they would be had the
  // change come after the run.
  if (mRunChange.takeChanged() && isSolved()) {
    RunModelChange::warnResultsOutOfDate();
    SetSolvedState(2);
  }
}

unsigned FemSolution::firstSetUnread(const QString& folder, kvCAE::eAnalysisType analysis) {
  // A folder without a result file is read as before, from its log alone.
  if (!QFileInfo(QDir(folder).filePath(QStringLiteral("calculix_korvan.frd"))).isFile()) return 0;
  kvRst::CResultHub& results = kvRst::GetResultHub();
  const kvRst::ResultObject* read = results.getResultObject(getObjectId());
  std::vector<unsigned> sets;
  if (read) read->getSetNumbers(sets);
  const auto first = std::find_if(sets.begin(), sets.end(), [](unsigned set) { return set > 0; });
  if (first == sets.end()) return 0;
  // The last set as well, for a run whose first step wrote no results: each read scans the file.
  const auto reads = [&](unsigned set) {
    return results.read_result_from_file(getObjectId(), set, folder, kvRst::RST_CALCULIX, analysis);
  };
  return reads(*first) || (sets.back() != *first && reads(sets.back())) ? 0 : *first;
}

QString FemSolution::resultFileUnread(const QString& folder, int state, kvCAE::eAnalysisType analysis) {
  // Palace's fields are not checked here: the log's sets need not match the entries of its
  // collections one to one.
  const auto format = static_cast<kvRst::ResultFormat>(FemUtilities::getResultFormatBySolvedState(state));
  if (format == 0 || format == kvRst::RST_PVD_BINARY || format == kvRst::RST_PVD_ASCII) return QString();
  kvRst::CResultHub& results = kvRst::GetResultHub();
  const kvRst::ResultObject* read = results.getResultObject(getObjectId());
  std::vector<unsigned> sets;
  if (read) read->getSetNumbers(sets);
  if (sets.empty()) return QString();
  // The first set, the first with results of the run's own (Elmer makes set 0, the state before
  // the first, without reading) and the last, for a run that wrote results of some steps only.
  // A set whose file is not there is skipped: a folder without result files is read from its log.
  const auto first = std::find_if(sets.begin(), sets.end(), [](unsigned set) { return set > 0; });
  std::vector<unsigned> tried;
  for (unsigned set : {sets.front(), first != sets.end() ? *first : 0u, sets.back()})
    if (std::find(tried.begin(), tried.end(), set) == tried.end() && (set > 0 || format != kvRst::RST_ELMER))
      tried.push_back(set);
  QString unread;
  for (unsigned set : tried) {
    QString file;
    try {
      file = results.buildRstFileName(folder, set, format, analysis);
    } catch (const std::exception&) {
      return QString();
    }
    if (file.isEmpty() || !QFileInfo(file).isFile()) continue;
    if (results.read_result_from_file(getObjectId(), set, folder, format, analysis)) return QString();
    if (unread.isEmpty()) unread = file;
  }
  return unread;
}

bool FemSolution::readResultFiles(const QString& folder) {
  if (refusedWhileRunning()) return false;
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.isDir()) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot read result files from %s! \n",
                                                 folder.toUtf8().constData());
    return false;
  }
  // What a run of another process writes there now is no run's results yet.
  if (FemUtilities::StudyFolderHold::heldElsewhere(folder)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: a solve, a mesher run or a deck export of another process is writing into %s; read its results once "
        "it has ended.\n",
        folder.toUtf8().constData());
    return false;
  }
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return false;
  // The files are those of the study's solver.
  auto* study = dynamic_cast<FemStudy*>(project->getStudy());
  kvCAE::eSolverType type = kvCAE::SOLVER_UNDEFINED;
  if (study) study->getSolverType(type);
  std::string tag;
  QStringList logs;  // the log the solver's reader takes, any one of them
  switch (type) {
    case kvCAE::SOLVER_FRONTISTR: tag = "FrontISTR"; logs = {QStringLiteral("0.log")}; break;
    case kvCAE::SOLVER_SU2: tag = "SolverSu2"; logs = {QStringLiteral("history.csv")}; break;
    case kvCAE::SOLVER_OPENRADIOSS: tag = "SolverRadioss_Engine"; logs = {QStringLiteral("radioss_korvanT01")}; break;
    case kvCAE::SOLVER_PALACE: tag = "Palace"; logs = {QStringLiteral("postpro")}; break;
    case kvCAE::SOLVER_CALCULIX: tag = "SolverCalculiX"; logs = {QStringLiteral("calculix_korvan.sta")}; break;
    case kvCAE::SOLVER_ELMER:
      tag = "SolverElmer";
      logs = {QStringLiteral("elmer_korvan.result"), QStringLiteral("elmer_korvan.rst"), QStringLiteral("case.result")};
      break;
    case kvCAE::SOLVER_CODE_ASTER: tag = "SolverCodeAster"; logs = {QStringLiteral("korvan.log")}; break;
    default: return false;
  }
  // A folder without the solver's log holds no run to read: the results of the solution stay
  // as they are instead of turning into a failed run.
  const QDir dir(folder);
  if (std::none_of(logs.begin(), logs.end(), [&](const QString& name) { return QFileInfo::exists(dir.filePath(name)); })) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot read result files from %s: it holds no %s.\n",
                                                 folder.toUtf8().constData(),
                                                 logs.join(QStringLiteral(" or ")).toUtf8().constData());
    return false;
  }
  // The run is read into results of its own: the run shown (its sets, its deformed mesh, its
  // tables, the results and probes evaluated on it, its state and the case of its solve) stays
  // until the other run has read, and stays altogether when it does not.
  kvRst::CResultHub& results = kvRst::GetResultHub();
  const unsigned id = getObjectId();
  kvRst::ResultObject* shown = results.takeResultObject(id);
  // The log readers take the physics and analysis of the run from the case of the project's
  // last solve; a project not solved here yet has none, and one whose physics or analysis
  // changed since holds a case of another analysis: either is read as on reopening.
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  const unsigned projectId = project->getProjectId();
  const kvCAE::CAESet* held = hub->getCAE(projectId);
  const bool plain = !held || static_cast<int>(held->getPhysicsType()) != project->getPhysicsType() ||
                     static_cast<int>(held->getAnalysisType()) != project->getAnalysisType();
  kvCAE::CAESet* solvedCase = nullptr;
  if (plain) {
    if (held && hub->getRepository()) solvedCase = hub->getRepository()->take(projectId);
    hub->setCAE(projectId, plainCaseOf(*project));
  }
  const int state = stateOfLog(tag, folder, project->getPhysicsType(), project->getAnalysisType());
  // A log that reads does not make the results read: a result file beside it that holds none of
  // the run's first set (empty, cut before its results, another program's) leaves nothing to
  // show, and must not take the place of the run shown.
  unsigned unread = 0;
  QString unreadFile;
  if (state != kvCAE::SOLVED_FAILED && tag == "SolverCalculiX")
    unread = firstSetUnread(folder, static_cast<kvCAE::eAnalysisType>(project->getAnalysisType()));
  else if (state != kvCAE::SOLVED_FAILED)
    unreadFile = resultFileUnread(folder, state, static_cast<kvCAE::eAnalysisType>(project->getAnalysisType()));
  if (state == kvCAE::SOLVED_FAILED || unread || !unreadFile.isEmpty()) {
    results.restoreResultObject(id, shown);
    if (plain && solvedCase) hub->setCAE(projectId, solvedCase);
    else if (plain && hub->getRepository()) hub->getRepository()->remove(projectId);
    // A log whose reader said why the run does not read (its modes cannot be read, say) is no
    // log of another form: the reason stands, and the line after it says only what is kept.
    if (!unread && tag == "SolverCalculiX" && !results.logReadError().empty()) {
      Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot read result files from %s; the results shown are kept.\n",
                                                   folder.toUtf8().constData());
      return false;
    }
    QStringList present;
    for (const QString& name : logs)
      if (QFileInfo::exists(dir.filePath(name))) present << name;
    if (!unreadFile.isEmpty())
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: Cannot read result files from %s: its result file %s holds no results of the run (none of its "
          "first set nor of its last); the results shown are kept.\n",
          folder.toUtf8().constData(), dir.relativeFilePath(unreadFile).toUtf8().constData());
    else if (unread)
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: Cannot read result files from %s: its calculix_korvan.frd holds no results of the run (none of its "
          "first set, %u, nor of its last); the results shown are kept.\n",
          folder.toUtf8().constData(), unread);
    else
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: Cannot read result files from %s: its %s does not read as the solver's log; the results shown are "
          "kept.\n",
          folder.toUtf8().constData(), present.join(QStringLiteral(" and ")).toUtf8().constData());
    return false;
  }
  delete solvedCase;
  delete shown;
  // Another run takes the place of the one shown: nothing of that one may pass for this one's.
  if (kvMsh::MeshHub* meshes = kvMsh::GetMeshHub()) meshes->remove_post_mesh(id);
  if (mTableData) mTableData->resetTableData();
  mTablesLoaded = false;
  mSetsDroppedBySwitch = false;
  SetSolvedState(0);
  // The mesh that run was solved on is not known: its results go onto the group's, as before.
  mSolvedMesh = 0;
  mSolvedNodeIds.clear();
  // The run's result files are read from its folder from now on, as its log was; the project
  // folder itself stays the project's, which goes with the project file where it goes.
  const QString own = QFileInfo(project->getProjectFolder()).canonicalFilePath();
  mReadFolder = !own.isEmpty() && info.canonicalFilePath() == own ? QString() : info.absoluteFilePath();
  // The project folder's run read on request is the solution's run from now on, though its solve
  // stopped or failed.
  if (mReadFolder.isEmpty() && state >= 0 && state != kvCAE::SOLVED_FAILED) FemUtilities::markRunUnfinished(folder, false);
  // A solution never solved knows no deck of its own: the run read is taken for one written in
  // the project's unit system, as the case it was read against is, so that its values go from
  // that deck's units into the project's and are not taken for numbers in the project's units
  // (the SI deck of a CGS project showed its newtons as dynes).
  if (mDeckUnitSystem <= 0)
    if (const kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton) mDeckUnitSystem = static_cast<int>(units->systems.system);
  if (state >= 0) SetSolvedState(state);
  // A run that ccx did not end is read as far as it came, and is said to be so.
  const QString frd = dir.filePath(QStringLiteral("calculix_korvan.frd"));
  if (tag == "SolverCalculiX" && QFileInfo(frd).isFile() && !frdEnded(frd))
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: the run in %s did not end: its calculix_korvan.frd lacks the end mark that CalculiX writes after its "
        "last step (the run was stopped or failed); its results stand as far as it came.\n",
        folder.toUtf8().constData());
  return true;
}

// --- changes -------------------------------------------------------------------------------

void FemSolution::on_changed(const Obj::Property* property) {
  const Obj::Property* resetting[] = {&OutputTimeLog,          &OutputIterationLog, &VisualFileType,
                                      &OutputFrequency,        &MonitorTransientResults, &ThicknessResults,
                                      &FLDResults,             &HandleNegativeVolume};
  for (const Obj::Property* p : resetting) {
    if (p != property) continue;
    SetSolvedState(0);
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    }
    break;
  }
  if (property == &OutputVisual) {
    updatePropertyVisibility();
    if (get_project()) Geom::HostServices::instance().reloadProperties(*this);
  }
  Obj::ProjectObject::on_changed(property);
}

void FemSolution::updatePropertyVisibility() {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return;
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&OutputVisual, &VisualFileType, &ThicknessResults,
                                                                 &MonitorTransientResults, &FLDResults,
                                                                 &HandleNegativeVolume})
    p->setStatus(Obj::Property::Hidden, true);
  auto* study = dynamic_cast<FemStudy*>(project->getStudy());
  kvCAE::eSolverType type;
  if (!study || !study->getSolverType(type)) return;
  if (type == kvCAE::SOLVER_FRONTISTR) {
    OutputVisual.setStatus(Obj::Property::Hidden, false);
    MonitorTransientResults.setStatus(Obj::Property::Hidden, false);
    VisualFileType.setStatus(Obj::Property::Hidden, !OutputVisual.get_value());
  } else if (type == kvCAE::SOLVER_OPENRADIOSS) {
    for (Obj::Property* p : std::initializer_list<Obj::Property*>{&ThicknessResults, &FLDResults, &HandleNegativeVolume})
      p->setStatus(Obj::Property::Hidden, false);
  }
}

void FemSolution::refreshProperties(bool notify) {
  updatePropertyVisibility();
  Obj::ProjectObject::refreshProperties(notify);
}

void FemSolution::initPropertiesAfterCreation() { updatePropertyVisibility(); }

void FemSolution::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* s = dynamic_cast<const FemSolution*>(&other)) {
    Member = s->Member;
    OutputTimeLog.set_value_no_event(s->OutputTimeLog.get_value());
    OutputIterationLog.set_value_no_event(s->OutputIterationLog.get_value());
    OutputFrequency.set_value_no_event(s->OutputFrequency.get_value());
    OutputVisual.set_value_no_event(s->OutputVisual.get_value());
    VisualFileType.set_value_no_event(s->VisualFileType.get_value());
    PropSolutionMesh = s->PropSolutionMesh;
    MonitorTransientResults.set_value_no_event(s->MonitorTransientResults.get_value());
    ThicknessResults.set_value_no_event(s->ThicknessResults.get_value());
    FLDResults.set_value_no_event(s->FLDResults.get_value());
    HandleNegativeVolume.set_value_no_event(s->HandleNegativeVolume.get_value());
  }
  Obj::ProjectObject::deepCopy(other);
}

// --- project file --------------------------------------------------------------------------

void FemSolution::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemSolution");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto write = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value, std::string("Unable to write FemSolution::") + name + ".");
    };
    auto flag = [](const Obj::PropertyBoolean& p) { return static_cast<char>(p.get_value() ? 1 : 0); };
    write("SolvedState", static_cast<unsigned int>(mSolvedState));
    write("OutputTimeLog", flag(OutputTimeLog));
    write("OutputIterationLog", flag(OutputIterationLog));
    write("OutputFrequency", OutputFrequency.get_value());
    write("OutputVisual", flag(OutputVisual));
    write("VisualFileType", VisualFileType.get_value());
    write("MonitorTransientResults", flag(MonitorTransientResults));
    write("ThicknessResults", flag(ThicknessResults));
    write("FldResults", flag(FLDResults));
    write("HandleNegVol", flag(HandleNegativeVolume));
    // The unit system of the last deck, for the result objects.
    write("DeckUnitSystem", static_cast<long>(mDeckUnitSystem));
    write("RunSolvedState", static_cast<unsigned int>(mRunSolvedState));
    // A run read from a folder of its own (readResultFiles) is read from there again on opening.
    if (!mReadFolder.isEmpty()) write("ResultFolder", mReadFolder.toStdString());
  }
  Obj::ProjectObject::save(writer, own);
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void FemSolution::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  Importer::resumeAttribute(group, "OutputTimeLog", OutputTimeLog, false);
  Importer::resumeAttribute(group, "OutputIterationLog", OutputIterationLog, false);
  Importer::resumeAttribute(group, "OutputVisual", OutputVisual, false);
  Importer::resumeAttribute(group, "MonitorTransientResults", MonitorTransientResults, false);
  Importer::resumeAttribute(group, "ThicknessResults", ThicknessResults, false);
  Importer::resumeAttribute(group, "FldResults", FLDResults, false);
  Importer::resumeAttribute(group, "HandleNegVol", HandleNegativeVolume, false);
  Importer::resumeAttribute(group, "OutputFrequency", OutputFrequency, false);
  // An index outside the list would give the FrontISTR deck no output type.
  resumeChoice(group, "VisualFileType", VisualFileType, Label.get_value());
  long unitSystem = 0;
  if (Importer::resumeAttribute(group, "DeckUnitSystem", unitSystem)) mDeckUnitSystem = static_cast<int>(unitSystem);
  std::string readFolder;
  mReadFolder = Importer::resumeAttribute(group, "ResultFolder", readFolder) ? QString::fromStdString(readFolder) : QString();

  std::vector<Obj::ProjectObject*> created;
  Importer::parseDocumentObjects(reader, path, mProject, &created);
  for (Obj::ProjectObject* member : created) {
    member->setParent(this);
    Member.add_value(member);
  }
  const unsigned stored = Importer::resumeUInt(group, "SolvedState");
  const unsigned run = Importer::resumeUInt(group, "RunSolvedState");
  mRunSolvedState = isSolvedState(static_cast<int>(run)) ? run : 0u;
  // A state this system does not record reads as not solved.
  SetSolvedState(knownState(stored) ? static_cast<int>(stored) : 0);
  mResuming = true;
}

void FemSolution::ExecuteAfterResume() {
  updatePropertyVisibility();
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (isSolved() && project && Obj::Application::_pcSingleton) {
    // The run's folder: the project's own, or the one its results were last read from.
    const QString folder =
        !mReadFolder.isEmpty()
            ? mReadFolder
            : QString::fromStdString(Obj::Application::_pcSingleton->getProjectDirectory(project->getProjectId()));
    kvCAE::GetCaeHub()->setCAE(project->getProjectId(), plainCaseOf(*project));
    // What a run of another process writes there now is no run's outcome yet (its solver's log
    // unfinished, or the last run's put aside): the state stays as it was saved.
    if (FemUtilities::StudyFolderHold::heldElsewhere(folder)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: a solve, a mesher run or a deck export of another process is writing into %s; the results "
          "there are not read: read them once it has ended.\n",
          folder.toUtf8().constData());
    } else if ((mReadFolder.isEmpty() && FemUtilities::savedRunGone(folder)) || !readLogOfState(folder)) {
      mResuming = false;
      SetSolvedState(1);
      return;
    }
  }
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
  mResuming = false;
}

void FemSolution::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemSolution";
  value["label"] = Label.get_value();
}

}  // namespace Fem
