#include "MdSolution.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <json/json.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "CAESet.h"
#include "CAERep.h"
#include "CCaeHub.h"
#include "CResultHub.h"
#include "Console.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "FEDisplayMesh.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemResultObject.h"
#include "Fem/FemUtilities.h"
#include "Fem/MdMeshGroup.h"
#include "Fem/MdSolutionHelper.h"
#include "Fem/MdStudy.h"
#include "Fem/ProjectMd.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "LammpsReaders.h"
#include "LammpsWords.h"
#include "MeshHub.h"
#include "PathKind.h"
#include "PersistenceHelpers.h"
#include "PreferenceManager.h"
#include "ReaderTools.h"
#include "ResultObject.h"
#include "UnitsHub.h"
#include "Fem/FemNestedMembers.h"

KV_PROPERTY_SOURCE(Md::MdSolution, Obj::ProjectObject)

namespace Md {

const char* MdSolution::VisualFileTypeEnums[] = {"Program Controlled",    "AVS",
                                                 "BMP",                   "VTK",
                                                 "Complete AVS",          "Complete Reorder AVS",
                                                 "Separate Complete AVS", "Complete MicroAVS",
                                                 "Binary Complete AVS",   "FEMAP Neutral",
                                                 nullptr};

namespace {

void error(const char* text) { Viraz::MsgConsoleSingleton::Instance().Error("%s", text); }

/// The states an MD solution records; any other reads as not solved.
bool knownState(int state) { return state == 0 || state == 1 || state == 2 || state == kvCAE::SOLVED_LAMMPS; }

/// Why the dump of a run in the folder, whose log has read, shows none of the run's atoms: the
/// last frame that the log's rows (without a step column, the file's blocks) give does not read,
/// or there is no such frame. Empty when it reads, and for a folder without a dump, which is read
/// from its log alone. The hub's results are not touched: the frame is read into a copy of the
/// run of its own.
std::string unreadDump(const QString& folder) {
  const QDir dir(folder);
  const QString dump = dir.filePath(QStringLiteral("korvan_dump.lmps"));
  if (!QFileInfo(dump).isFile()) return {};
  kvRst::ResultObject run;
  kvRst::LammpsLogIO().read(dir.filePath(QStringLiteral("log.lammps")), &run);
  std::vector<long long> offsets, steps;
  kvRst::LammpsDumpReader::blocks(dump, offsets, steps);
  bool any = false;
  std::size_t last = 0;
  unsigned set = 0;
  if (kvRst::LammpsDumpReader::hasLogSteps(run)) {
    for (const auto& [row, frame] : kvRst::LammpsDumpReader::framesOfLogRows(steps, run))
      if (!any || frame > last) {
        any = true;
        last = frame;
        set = row;
      }
  } else if (!offsets.empty()) {
    any = true;
    set = static_cast<unsigned>(offsets.size() - 1);
  }
  if (!any) return "holds no frame of a step of its log";
  if (!kvRst::LammpsDumpReader().read(dump, set, &run))
    return "does not read in its last frame, of log row " + std::to_string(set);
  return {};
}

}  // namespace

MdSolution::MdSolution() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Member, &OutputTimeLog, &OutputIterationLog,
                                                                 &OutputFrequency, &OutputVisual, &VisualFileType})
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
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Member, &Suppressed, &OutputVisual, &VisualFileType})
    p->setStatus(Obj::Property::Hidden, true);
  mHelper = new MdSolutionHelper(this);
  mVersion = 3;
}

MdSolution::~MdSolution() {
  // The display mesh of its results is kept under its id, which a later solution may take.
  if (kvMsh::MeshHub* meshes = kvMsh::GetMeshHub()) meshes->remove_post_mesh(getObjectId());
  delete mHelper;
}

std::vector<Obj::ProjectObject*> MdSolution::get_nested_objects() const { return Fem::nestedMembers(*this); }

// --- solved state --------------------------------------------------------------------------

void MdSolution::SetSolvedState(int state) {
  if (mResuming) return;
  mSolvedState = knownState(state) ? state : 0;
  if (mSolvedState <= 2) {
    for (Obj::ProjectObject* member : Member.get_values())
      if (auto* result = dynamic_cast<Fem::FemResultObject*>(member)) result->SetIsEvaluated(false);
  }
  check_input();
}

void MdSolution::resetSolvedState() {
  switch (mSolvedState) {
    case 2: case 11: case 12: case 21: case 22: case 24: case 26: case 30: case 31: case 32: mSolvedState = 2; break;
    default: mSolvedState = 0; break;
  }
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member) continue;
    const int state = member->getObjectState();
    if (state == 3 || state == 4) member->setObjectState(Interface::Obsolete);
  }
  check_input();
}

int MdSolution::check_input() {
  Interface::eKVObjectState state = Interface::Valid;
  switch (mSolvedState) {
    case 0: state = Interface::Undefined; break;
    case 1: state = Interface::Error; break;
    case 2: state = Interface::Obsolete; break;
    default: break;
  }
  setObjectState(state);
  for (Obj::ProjectObject* member : Member.get_values())
    if (member && !member->isSuppressed()) member->check_input();
  return state;
}

Obj::ProjectObjectExecReturn* MdSolution::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

int MdSolution::getResultFormatBySolvedState() const { return Fem::FemUtilities::getResultFormatBySolvedState(mSolvedState); }

void MdSolution::clearCachedSolutionData() {
  kvRst::GetResultHub().clear(getObjectId());
  if (kvMsh::MeshHub* meshes = kvMsh::GetMeshHub()) meshes->remove_post_mesh(getObjectId());
  resetGphEditorData();
  SetSolvedState(0);
}

void MdSolution::onUnitsChanged(const kvUnit::UnitSystemsDS&) { clearCachedSolutionData(); }

void MdSolution::setResultTableDirty() {
  for (Obj::ProjectObject* member : Member.get_values())
    if (auto* result = dynamic_cast<Fem::FemResultObject*>(member)) result->setResultTableDirty();
}

// --- queries -------------------------------------------------------------------------------

QString MdSolution::getSolutionFolder() const {
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  return project ? project->getProjectFolder() : QString();
}

QString MdSolution::getResultFilesFolder() const {
  if (!get_project()) return {};
  return mReadFolder.isEmpty() ? getSolutionFolder() : mReadFolder;
}

double MdSolution::getEndTime() const {
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  MdStudy* study = project ? project->getMdStudy() : nullptr;
  if (!study) return 0.0;
  const std::vector<double> times = study->getEndTimes();
  return times.empty() ? 0.0 : times.back();
}

unsigned MdSolution::getMeshGroupId() const {
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  return project && project->getMeshGroup() ? project->getMeshGroup()->getObjectId() : 0;
}

// --- solve ---------------------------------------------------------------------------------

bool MdSolution::checkSanity() {
  auto* project = dynamic_cast<ProjectMd*>(get_project());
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
  Obj::ProjectObject* study = project->getStudy();
  if (!study) return false;
  if (study->getObjectState() != Interface::Valid) {
    error("Error: Study object is not fully defined. Solve abort!\n");
    return false;
  }
  return true;
}

void MdSolution::prepareToSolve(kvCAE::eSolverType solver) {
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  if (!project) {
    error("Error: Invalid FEM project. Solve abort!\n");
    return;
  }
  MdStudy* study = project->getMdStudy();
  if (!study) {
    error("Error: Invalid FEM study object. Solve abort!\n");
    return;
  }
  study->setupBCMesh(solver);
  study->setupBodyCMesh();
  study->setupICMesh();
}

void MdSolution::solve() {
  // A solve asked for while a solver or a mesher runs would clear the results and delete the running run's
  // log and dump before its own run was refused.
  if (Fem::FemModelHelperBase::solveRefusedWhileRunning()) return;
  // The log table shown stays the last run's until this run's input is written (clearing the
  // results lets the table be built again).
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  MdStudy* study = project ? project->getMdStudy() : nullptr;
  if (!study) return;
  if (!checkSanity()) return;
  kvCAE::eSolverType solver = kvCAE::eSolverType(0);
  if (!study->getSolverType(solver)) return;
  if (solver != kvCAE::SOLVER_LAMMPS) {
    mSolverTag = "Undefined";
    return;
  }
  // A LAMMPS that cannot be started ends the solve before anything in the folder changes.
  if (MdSolutionHelper::lammpsProgram().isEmpty()) {
    Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
    const QString stored = prefs ? prefs->getString(Viraz::KV_SETTING::KV_SOLVER_LAMMPS_FILE) : QString();
    Viraz::MsgConsoleSingleton::Instance().Error("Error: invalid executable (%s) or script (%s)\n",
                                                 stored.toUtf8().constData(), "lammps_korvan.in");
    return;
  }
  prepareToSolve(solver);
  // The collection makes the project folder: a solve refused before its input is written leaves
  // none behind that it made.
  Fem::FemUtilities::NewFolders made({project->getProjectFolder()});
  if (!Fem::FemUtilities::collectEveryCase()) return;
  const QString folder = project->CreateProjectDirectoryIfNeed();
  if (folder.isEmpty()) return;
  // The files of the last run (its input, log and dump) go aside while the input is written: an
  // input the writer refuses leaves the folder, the results shown and the solution's state as the
  // last run left them. Until LAMMPS's results are read, no run of another process writes into
  // the folder.
  const Fem::FemUtilities::StudyFolderHold hold(folder);
  if (!hold.held()) return;
  Fem::FemUtilities::SolutionFilesStash lastRun(folder);
  if (!lastRun.stash()) return;
  const std::string lastTag = mSolverTag;
  mSolverTag = "Undefined";
  if (!mHelper->genLammpsScripts(folder)) {
    lastRun.restore();
    mSolverTag = lastTag;
    error("Error: the LAMMPS input was not written, and nothing was solved; the project folder and the results "
          "of the last run are kept. Solve abort!\n");
    return;
  }
  lastRun.drop();
  made.keep();
  Fem::FemUtilities::markRunUnfinished(folder, true);
  clearCachedSolutionData();
  mReadFolder.clear();
  mSolverTag = "SolverLammps";
  // The host's event loop runs while LAMMPS does: a change of the model meanwhile is not in the
  // input LAMMPS reads. The solution may be removed meanwhile too.
  const std::shared_ptr<const bool> alive = mHelper->liveness();
  mRunChange.begin();
  mHelper->runLammpsSolver(folder);
  if (*alive) mRunChange.reset();
}

void MdSolution::exportLammpsScripts(const QString& folder) {
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  // While LAMMPS runs, the input it reads is not written anew (nor any other while a mesher runs).
  if (!project || Fem::FemModelHelperBase::refusedWhileRunning()) return;
  // An input is written only for a model that a solve would run: a study in error (a second
  // ensemble) or not fully defined (a condition that selects no body) gave LAMMPS an input that
  // integrates the atoms twice or displaces all of them. The folder stays as it was.
  project->check_input();
  if (!checkSanity()) return;
  Fem::FemUtilities::NewFolders made({project->getProjectFolder(), folder});
  const QString target = folder.isEmpty() ? project->CreateProjectDirectoryIfNeed() : folder;
  if (target.isEmpty()) return;
  if (!project->collect_frontend_data()) return;
  // The input of the last export or solve goes aside while the new one is written (the writer
  // removes it first): a refused export leaves the folder as it was, a written one replaces its
  // own files only.
  const Fem::FemUtilities::StudyFolderHold hold(target);
  if (!hold.held()) return;
  Fem::FemUtilities::SolutionFilesStash lastFiles(target);
  if (lastFiles.stash() && mHelper->genLammpsScripts(target)) {
    lastFiles.dropReplaced();
    made.keep();
    Viraz::MsgConsoleSingleton::Instance().Log("LAMMPS input scripts are successfully generated at %s.\n",
                                               target.toUtf8().constData());
  } else {
    lastFiles.restore();
    error("Error: Failed to generate LAMMPS scripts.");
  }
}

void MdSolution::updateAfterSolve() {
  const bool changedWhileRunning = mRunChange.takeChanged();
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  if (!project || mSolverTag != "SolverLammps") return;
  const QString folder = getResultFilesFolder();
  if (!mHelper->readLammpsLog(folder)) {
    SetSolvedState(kvCAE::SOLVED_FAILED);
    return;
  }
  if (mResuming) return;
  // A run whose log reads but whose dump does not (cut short on a full disk, say) is no solved
  // run, as it would not be read from a folder either.
  if (const std::string dumpFault = unreadDump(folder); !dumpFault.empty()) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: the LAMMPS run of %s: its korvan_dump.lmps %s; the run is not "
                                                 "solved.\n",
                                                 folder.toUtf8().constData(), dumpFault.c_str());
    SetSolvedState(kvCAE::SOLVED_FAILED);
    return;
  }
  // The folder holds this run's files, read: a file saved solved with it opens them as its own.
  Fem::FemUtilities::markRunUnfinished(folder, false);
  mSolvedState = kvCAE::SOLVED_LAMMPS;
  check_input();
  refreshResultsForRun();
  // Results of an input the model no longer matches are out of date, as they would be had the
  // change come after the run.
  if (changedWhileRunning) {
    Fem::RunModelChange::warnResultsOutOfDate();
    SetSolvedState(2);
  }
}

void MdSolution::refreshResultsForRun() {
  for (Obj::ProjectObject* member : Member.get_values())
    if (auto* result = dynamic_cast<Fem::FemResultObject*>(member)) result->refreshProperties(true);
}

bool MdSolution::readResultFiles(const QString& folder) {
  // While a solver runs, the run's outcome is read from the folder this would name.
  if (Fem::FemModelHelperBase::refusedWhileRunning()) return false;
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.isDir()) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Cannot read result files from %s! \n",
                                                 folder.toUtf8().constData());
    return false;
  }
  // What a run of another process writes there now is no run's results yet.
  if (Fem::FemUtilities::StudyFolderHold::heldElsewhere(folder)) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: a solve, a mesher run or a deck export of another process is writing into %s; read its results once "
        "it has ended.\n",
        folder.toUtf8().constData());
    return false;
  }
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  if (!project) return false;
  // The log and the dump are those of a LAMMPS run in that folder, whatever this solution
  // solved last. The log is read into results of its own: the run shown (its log rows, its
  // table, the results evaluated on it, its state, tag and folder, and the case of its solve)
  // stays until the other run's log has read, and stays altogether when it does not.
  kvRst::CResultHub& results = kvRst::GetResultHub();
  const unsigned id = getObjectId();
  kvRst::ResultObject* shown = results.takeResultObject(id);
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  const unsigned projectId = project->getProjectId();
  const bool plain = !hub->getCAE(projectId);
  if (plain) hub->setCAE(projectId, new kvCAE::CAESet(projectId, kvCAE::DOC_MD));
  const bool logRead = mHelper->readLammpsLog(info.absoluteFilePath());
  // A log that reads does not make the atoms read: a dump beside it that is cut or none shows
  // nothing of the run, and must not take the place of the run shown.
  const std::string dumpFault = logRead ? unreadDump(info.absoluteFilePath()) : std::string();
  if (!logRead || !dumpFault.empty()) {
    results.restoreResultObject(id, shown);
    if (plain && hub->getRepository()) hub->getRepository()->remove(projectId);
    if (!logRead)
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: Cannot read result files from %s: it holds no log of a finished LAMMPS run; the results shown are "
          "kept.\n",
          folder.toUtf8().constData());
    else
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: Cannot read result files from %s: its korvan_dump.lmps %s; the results shown are kept.\n",
          folder.toUtf8().constData(), dumpFault.c_str());
    return false;
  }
  delete shown;
  // Another run takes the place of the one shown: nothing of that one may pass for this one's.
  if (kvMsh::MeshHub* meshes = kvMsh::GetMeshHub()) meshes->remove_post_mesh(id);
  resetGphEditorData();
  SetSolvedState(0);
  // Its results are read from there from now on; the project folder itself stays the
  // project's, which goes with the project file where it goes.
  const QString own = QFileInfo(project->getProjectFolder()).canonicalFilePath();
  mReadFolder = !own.isEmpty() && info.canonicalFilePath() == own ? QString() : info.absoluteFilePath();
  // The project folder's run read on request is the solution's run from now on, though its solve
  // stopped or failed.
  if (mReadFolder.isEmpty()) Fem::FemUtilities::markRunUnfinished(folder, false);
  mSolverTag = "SolverLammps";
  SetSolvedState(kvCAE::SOLVED_LAMMPS);
  refreshResultsForRun();
  return true;
}

// --- the log table -------------------------------------------------------------------------

namespace {

/// The first argument of the first `command` that LAMMPS echoes into the log at `path`; empty
/// when the log holds none (or cannot be read), and when no regular file is there (a named pipe
/// would hold the reading until some program writes into it, a device would never end).
std::string echoedArgument(const QString& path, const std::string& command) {
  const std::string file = path.toUtf8().toStdString();
  if (Viraz::path_kind(file) != Viraz::PathKind::Regular) return {};
  std::ifstream in(file);
  std::string line;
  while (kvRst::ReaderTools::logLine(in, line)) {
    std::istringstream words(line);
    std::string word, argument;
    if ((words >> word) && word == command && (words >> argument)) return argument;
  }
  return {};
}

}  // namespace

int MdSolution::unitsStyleOfLog(const QString& path) {
  static const char* const styles[] = {"lj", "real", "metal", "si", "cgs", "electron", "micro", "nano"};
  const std::string style = echoedArgument(path, "units");
  for (int i = 0; i < 8; ++i)
    if (style == styles[i]) return i + 1;
  return 0;
}

QString MdSolution::runLogPath() const {
  const QString folder = getResultFilesFolder();
  // A project without a folder (a session never saved) has had no run: no log, and none of that
  // name elsewhere read as its own.
  if (folder.isEmpty()) return QString();
  // While a run of another process works in the folder, the log there is that run's, unfinished:
  // the log of the run shown is the one that run put aside, or none.
  const QString aside = Fem::FemUtilities::SolutionFilesStash::asideByAnotherProcess(folder, QStringLiteral("log.lammps"));
  if (!aside.isEmpty()) return aside + "/log.lammps";
  if (Fem::FemUtilities::StudyFolderHold::heldElsewhere(folder)) return QString();
  return folder + "/log.lammps";
}

int MdSolution::runDimension() const {
  // As the units style: the run's own "dimension" command; an input echoed without one ran in
  // LAMMPS's three dimensions; a log that echoes nothing ran as the project is.
  const QString log = runLogPath();
  const std::string given = echoedArgument(log, "dimension");
  if (given == "2" || given == "3") return given == "2" ? 2 : 3;
  const auto* project = dynamic_cast<const ProjectMd*>(get_project());
  return unitsStyleOfLog(log) == 0 && project && project->getDimensionType() == 2 ? 2 : 3;
}

int MdSolution::runUnitsStyle() const {
  // The style the log itself names is that of the run (a folder read back may hold a run of
  // another units choice); without one, the project's choice, which the scripts were written in.
  const int style = unitsStyleOfLog(runLogPath());
  const auto* project = dynamic_cast<const ProjectMd*>(get_project());
  return style == 0 && project ? project->getUnits() : style;
}

void MdSolution::logColumns(const std::vector<std::string>& headers, int unitsStyle,
                            Fem::FemTableDataHelper::Quantities& quantities, Fem::FemTableDataHelper::Units& units,
                            Fem::FemTableDataHelper::Deps& deps, std::vector<LogColumnScale>& scales,
                            int dimension) {
  quantities.clear();
  units.clear();
  deps.clear();
  scales.clear();
  const unsigned style = unitsStyle > 0 ? static_cast<unsigned>(unitsStyle) : 0u;
  const double length = kvCAE::CAEToolsMd::lengthUnitInMetres(style);
  const bool reduced = style == 1 || length <= 0.0;
  auto scaleOf = [&](int quantity) {
    LogColumnScale s;
    auto set = [&](double factor, int kind, int si) {
      s.scale = factor;
      s.kind = static_cast<kvUnit::kvQuantity>(kind);
      s.siUnit = static_cast<kvUnit::UnitType>(si);
    };
    switch (quantity) {
      case 8: set(1.0, 8, 31); break;  // every style but lj: Kelvin
      case 13: set(kvCAE::CAEToolsMd::pressureUnitInPascals(style), 13, 51); break;
      case 54: set(kvCAE::CAEToolsMd::pressureUnitInPascals(style) * length, 54, 121); break;  // N/m
      case 3004: case 3005: case 3006: case 3007: set(kvCAE::CAEToolsMd::energyUnitInJoules(style), 11, 331); break;
      case 138: set(length * length * length, 138, 401); break;
      case 19: set(length * length, 19, 282); break;
      case 9: set(kvCAE::CAEToolsMd::timeUnitInSeconds(style), 9, 241); break;
      default: break;
    }
    return s;
  };
  for (const std::string& header : headers) {
    // LAMMPS's own names for the energies of the known columns.
    std::string name = header;
    if (name == "PotEng") name = "E_pair";
    Fem::FemTableDataHelper::Quantities q;
    Fem::FemTableDataHelper::Units u;
    Fem::FemTableDataHelper::Deps d;
    Fem::FemTableDataHelper::translateLogHeader_Lammps({name}, q, u, d);
    if (q.size() == 1 && u.size() == 1 && d.size() == 1) {
      // LAMMPS's volume of a two-dimensional box is its area, Lx Ly, and its pressure a force
      // per length (the virial over that area), shown in J/m^2: the unit system converts no
      // other unit of the kind.
      const bool area = dimension == 2 && q[0] == kvUnit::kvqVolume;
      const bool perLength = dimension == 2 && q[0] == kvUnit::kvqPressure;
      quantities.push_back(area ? kvUnit::kvqArea : perLength ? kvUnit::kvqForceIntensity : q[0]);
      units.push_back(area        ? Fem::FemTableDataHelper::unitOf(kvUnit::kvqArea)
                      : perLength ? static_cast<kvUnit::UnitType>(121)
                                  : u[0]);
      deps.push_back(d[0]);
    } else if (name == "Time") {
      quantities.push_back(static_cast<kvUnit::kvQuantity>(9));
      units.push_back(Fem::FemTableDataHelper::unitOf(9));
      deps.push_back(kvGph::Dependent);
    } else {
      // A column the table knows no quantity of still keeps its place.
      quantities.push_back(static_cast<kvUnit::kvQuantity>(0));
      units.push_back(static_cast<kvUnit::UnitType>(1));
      deps.push_back(kvGph::Dependent);
    }
    LogColumnScale scale = scaleOf(int(quantities.back()));
    if (scale.scale > 0.0 && reduced) scale.scale = 0.0;
    // A dimensional value of the reduced style, or of a style without a known unit, stands
    // without a unit rather than under one it is not in.
    if (scale.kind != static_cast<kvUnit::kvQuantity>(0) && scale.scale <= 0.0)
      units.back() = static_cast<kvUnit::UnitType>(1);
    scales.push_back(scale);
  }
}

void MdSolution::loadGphEditorData(unsigned id) {
  std::vector<std::string> headers;
  std::vector<std::vector<double>> rows;
  if (!kvRst::GetResultHub().getStepLogValues(id, "LogLammps", headers, rows)) return;
  if (headers.empty() || rows.empty()) return;
  const auto step = std::find(headers.begin(), headers.end(), "Step");
  if (step == headers.end()) return;
  const std::size_t column = static_cast<std::size_t>(step - headers.begin());
  std::swap(headers[0], headers[column]);
  for (std::vector<double>& row : rows)
    if (row.size() > column) std::swap(row[0], row[column]);
  Fem::FemTableDataHelper::Quantities q;
  Fem::FemTableDataHelper::Units u;
  Fem::FemTableDataHelper::Deps d;
  std::vector<LogColumnScale> scales;
  logColumns(headers, runUnitsStyle(), q, u, d, scales, runDimension());
  kvUnit::UnitsHub* unitsHub = kvUnit::UnitsHub::_pcSingleton;
  kvGph::EditorCoreTable table("MdSolution", kvGph::ComputedData, q, u, d, {});
  for (std::vector<double>& row : rows) {
    // A row never holds more or fewer cells than the table has columns.
    row.resize(headers.size(), 0.0);
    // LAMMPS's values are in the units of the run's style; the table shows each column in
    // its own unit.
    for (std::size_t j = 0; j < row.size() && j < scales.size(); ++j) {
      if (scales[j].scale <= 0.0 || !unitsHub) continue;
      row[j] *= scales[j].scale;
      // A column shown in SI takes no conversion (the unit class of a force per length has none).
      if (scales[j].siUnit != u[j]) row[j] = unitsHub->convertByUnit(scales[j].kind, row[j], scales[j].siUnit, u[j]);
    }
    table.append(row);
  }
  if (!mTableData) return;
  mTableData->setTableData(table);
  mTableLoaded = true;
}

void MdSolution::loadGphEditorDataIfNeed() {
  if (mTableLoaded) return;
  if (isSolved()) loadGphEditorData(getObjectId());
  else resetGphEditorData();
}

void MdSolution::resetGphEditorData() {
  if (mTableData) mTableData->resetTableData();
  // An emptied table is built again on the next request.
  mTableLoaded = false;
}

// --- results -------------------------------------------------------------------------------

kvMsh::FEDisplayMesh* MdSolution::fetchResultInitialMesh() {
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  if (!project || !project->getMeshGroup()) return nullptr;
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  if (kvMsh::FEDisplayMesh* mesh = hub.getResultInitialMesh(getObjectId())) return mesh;
  auto* group = dynamic_cast<MdMeshGroup*>(project->getMeshGroup());
  kvMsh::FEDisplayMesh* mesh = group ? group->getConsolidatedDisplayMesh() : nullptr;
  if (mesh) hub.setResultInitialMesh(getObjectId(), mesh);
  return mesh;
}

bool MdSolution::get_result_data(unsigned set, const std::string& name, double** values, std::size_t& size,
                                 short& components, std::pair<double, double>& range) {
  return kvRst::GetResultHub().get_nodal_solution(getObjectId(), set, name, values, size, components, range);
}

bool MdSolution::get_result_data(unsigned set, const std::string& name, double** values, std::size_t& size,
                                 short& components) {
  return kvRst::GetResultHub().get_nodal_solution(getObjectId(), set, name, values, size, components);
}

bool MdSolution::has_result_data(unsigned set, const std::string& name) {
  return kvRst::GetResultHub().has_nodal_solution(getObjectId(), set, name);
}

void MdSolution::get_nodal_ids(unsigned** ids) { kvRst::GetResultHub().get_node_ids(getObjectId(), ids); }

bool MdSolution::read_result_from_file(kvRst::ResultFormat format, const QString& path, unsigned set) {
  if (!kvRst::GetResultHub().read_result_from_file(getObjectId(), format, path, set, kvCAE::eAnalysisType(0)))
    return false;
  if (format == kvRst::RST_LAMMPS_DUMP) dumpFrameToModelLengths(path, set);
  return true;
}

void MdSolution::dumpFrameToModelLengths(const QString& path, unsigned set) {
  // The style the run's log beside its dump names, else that of the run shown.
  int style = unitsStyleOfLog(QFileInfo(path).dir().filePath(QStringLiteral("log.lammps")));
  if (style == 0) style = runUnitsStyle();
  const double distance = kvCAE::CAEToolsMd::lengthUnitInMetres(style > 0 ? unsigned(style) : 0u);
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  const double model = units ? units->getScaleFactorToLengthM() : 0.0;
  // Reduced lengths went to LAMMPS as typed, and come back so.
  if (!(distance > 0.0) || !(model > 0.0) || distance == model) return;
  const double scale = distance / model;
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  const unsigned id = getObjectId();
  kvMsh::FEDisplayMesh* mesh = nullptr;
  if (hub.get_result_mesh(id, set, &mesh) && mesh)
    for (kvMsh::FEDisplayNode* node : mesh->getNodes())
      if (node) node->setXYZ(node->x() * scale, node->y() * scale, node->z() * scale);
  for (const char* name : {"vx", "vy", "vz"}) {
    double* values = nullptr;
    std::size_t count = 0;
    short components = 0;
    if (!hub.get_nodal_solution(id, set, name, &values, count, components) || !values) continue;
    std::vector<double> scaled(values, values + count);
    for (double& v : scaled) v *= scale;
    hub.set_nodal_solution(id, set, name, scaled, components);
  }
}

bool MdSolution::readVisualFiles(unsigned id, kvCAE::eAnalysisType analysis, const QList<QString>& files) {
  return kvRst::GetResultHub().readVisualFiles(id, analysis, files);
}

// --- changes -------------------------------------------------------------------------------

void MdSolution::hideVisualProperties() {
  OutputVisual.setStatus(Obj::Property::Hidden, true);
  VisualFileType.setStatus(Obj::Property::Hidden, true);
}

void MdSolution::announceProperties() {
  if (get_project()) Geom::HostServices::instance().reloadProperties(*this);
}

void MdSolution::initPropertiesAfterCreation() { hideVisualProperties(); }

void MdSolution::refreshProperties(bool notify) {
  hideVisualProperties();
  Obj::ProjectObject::refreshProperties(notify);
}

void MdSolution::on_changed(const Obj::Property* property) {
  if (property == &OutputTimeLog || property == &OutputIterationLog || property == &OutputFrequency ||
      property == &VisualFileType) {
    SetSolvedState(0);
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    }
  } else if (property == &OutputVisual) {
    hideVisualProperties();
    announceProperties();
  }
  Obj::ProjectObject::on_changed(property);
}

// --- storage -------------------------------------------------------------------------------

void MdSolution::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "MdSolution");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto write = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value, std::string("Unable to write MdSolution::") + name + ".");
    };
    auto flag = [](const Obj::PropertyBoolean& p) { return static_cast<char>(p.get_value() ? 1 : 0); };
    write("SolvedState", static_cast<unsigned int>(mSolvedState));
    write("OutputTimeLog", flag(OutputTimeLog));
    write("OutputIterationLog", flag(OutputIterationLog));
    write("OutputFrequency", OutputFrequency.get_value());
    write("OutputVisual", flag(OutputVisual));
    write("VisualFileType", VisualFileType.get_value());
    // A run read from a folder of its own (readResultFiles) is read from there again on opening.
    if (!mReadFolder.isEmpty()) write("ResultFolder", mReadFolder.toStdString());
  }
  Obj::ProjectObject::save(writer, own);
  for (Obj::ProjectObject* member : get_nested_objects()) member->save(writer, own);
}

void MdSolution::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  Importer::resumeAttribute(group, "OutputTimeLog", OutputTimeLog, false);
  Importer::resumeAttribute(group, "OutputIterationLog", OutputIterationLog, false);
  Importer::resumeAttribute(group, "OutputFrequency", OutputFrequency, false);
  Importer::resumeAttribute(group, "OutputVisual", OutputVisual, false);
  Importer::resumeAttribute(group, "VisualFileType", VisualFileType, false);
  std::string readFolder;
  mReadFolder = Importer::resumeAttribute(group, "ResultFolder", readFolder) ? QString::fromStdString(readFolder) : QString();
  std::vector<Obj::ProjectObject*> created;
  Importer::parseDocumentObjects(reader, path, mProject, &created);
  for (Obj::ProjectObject* member : created) {
    member->setParent(this);
    Member.add_value(member);
  }
  const unsigned stored = Importer::resumeUInt(group, "SolvedState");
  SetSolvedState(knownState(static_cast<int>(stored)) ? static_cast<int>(stored) : 0);
  mResuming = true;
}

void MdSolution::ExecuteAfterResume() {
  hideVisualProperties();
  auto* project = dynamic_cast<ProjectMd*>(get_project());
  if (isSolved()) {
    if (!project) {
      mResuming = false;
      return;
    }
    kvCAE::GetCaeHub()->setCAE(project->getProjectId(), new kvCAE::CAESet(project->getProjectId(), kvCAE::DOC_MD));
    // A reopened run whose log no longer reads, or whose files a later run there (stopped or
    // failed) took the place of, is a failed run, not a solved one; what a run of
    // another process writes there now is no run's outcome yet (its log unfinished, or the last
    // run's put aside), and the state stays as it was saved.
    // The run's folder: the project's own, or the one its results were last read from.
    const QString folder = getResultFilesFolder();
    if (Fem::FemUtilities::StudyFolderHold::heldElsewhere(folder)) {
      Viraz::MsgConsoleSingleton::Instance().Warning(
          "Warning: a solve, a mesher run or a deck export of another process is writing into %s; the results "
          "there are not read: read them once it has ended.\n",
          folder.toUtf8().constData());
    } else if ((mReadFolder.isEmpty() && Fem::FemUtilities::savedRunGone(folder)) || !mHelper->readLammpsLog(folder)) {
      mResuming = false;
      SetSolvedState(kvCAE::SOLVED_FAILED);
      return;
    }
  }
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) member->ExecuteAfterResume();
  mResuming = false;
}

void MdSolution::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* source = dynamic_cast<const MdSolution*>(&other)) {
    Member.set_values(source->Member.get_values());
    OutputTimeLog.set_value_no_event(source->OutputTimeLog.get_value());
    OutputIterationLog.set_value_no_event(source->OutputIterationLog.get_value());
    OutputFrequency.set_value_no_event(source->OutputFrequency.get_value());
    OutputVisual.set_value_no_event(source->OutputVisual.get_value());
    VisualFileType.set_value_no_event(source->VisualFileType.get_value());
  }
  Obj::ProjectObject::deepCopy(other);
}

void MdSolution::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Md::MdSolution";
  value["label"] = Label.get_value();
}

}  // namespace Md
