#include "FemModelHelperBase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <chrono>
#include <ctime>
#include <memory>
#include <sstream>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ApdlControl.h"
#include "Application.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "Console.h"
#include "DeckUnitSystem.h"
#include "DeckUnits.h"
#include "ExceptionHandler.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemUtilities.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "Fem/FemMeshGroupHelper.h"
#include "FrontMeshInputData.h"
#include "Geom/HostServices.h"
#include "Geom/ShapeFeature.h"
#include "KMESHDataMaterial.h"
#include "Mesh/MeshFeature.h"
#include "MeshTools.h"
#include "PreferenceManager.h"
#include "TopologyFeature.h"
#include "UnitsHub.h"

namespace Fem {

namespace {

QString& frontProgramOverride() {
  static QString path;
  return path;
}

long long& timeoutSetting() {
  static long long ms = 24LL * 3600 * 1000;
  return ms;
}

std::function<bool()>& cancelHook() {
  static std::function<bool()> hook;
  return hook;
}

/// What runs now: a solver program or a mesher run; null when nothing does.
const char*& runActive() {
  static const char* active = nullptr;
  return active;
}

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

void consoleError(const std::string& text) { Viraz::MsgConsoleSingleton::Instance().Error("%s", text.c_str()); }

/// An output line without its surrounding blanks and control characters.
std::string trimmed(const std::string& line) {
  auto blank = [](unsigned char c) { return c <= ' ' || c == 0x7f; };
  std::size_t begin = 0, end = line.size();
  while (begin < end && blank(static_cast<unsigned char>(line[begin]))) ++begin;
  while (end > begin && blank(static_cast<unsigned char>(line[end - 1]))) --end;
  return line.substr(begin, end - begin);
}

/// What tells one state of a file or folder from another: which file it is, its size and the
/// times of its last write and last change, to the nanosecond. A file that a run writes gets
/// another mark whatever the clock says, also when the clock was set back while it ran.
struct FileMark {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified = 0, changed = 0;  // nanoseconds since the epoch

  bool operator==(const FileMark&) const = default;
};

/// The mark of a file or folder; one that does not exist when there is none.
FileMark fileMark(const QString& path) {
  struct stat st;
  const QByteArray name = QFile::encodeName(path);
  FileMark mark;
  if (::stat(name.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return mark;
  auto nanoseconds = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec; };
  mark.exists = true;
  mark.device = st.st_dev;
  mark.inode = st.st_ino;
  mark.size = st.st_size;
  mark.modified = nanoseconds(st.st_mtim);
  mark.changed = nanoseconds(st.st_ctim);
  return mark;
}

/// The marks of the named files of a folder, in their order.
std::vector<FileMark> fileMarks(const QString& folder, const QStringList& names) {
  std::vector<FileMark> marks;
  for (const QString& name : names) marks.push_back(fileMark(QDir(folder).filePath(name)));
  return marks;
}

/// Whether the run wrote the file (made it, or changed it) since it had the mark `before`.
bool writtenSince(const QString& path, const FileMark& before) {
  const FileMark now = fileMark(path);
  return now.exists && !(now == before);
}

/// The first line of the file that holds one of the markers, without its surrounding blanks;
/// empty when none does. Only the file's first mebibyte is searched.
std::string firstMarkedLine(const QString& path, const std::vector<std::string>& markers, bool ignoreCase) {
  QFile file(path);
  if (markers.empty() || !file.open(QIODevice::ReadOnly)) return {};
  auto fold = [ignoreCase](std::string text) {
    if (ignoreCase)
      std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
  };
  std::istringstream in(file.read(1 << 20).toStdString());
  for (std::string line; std::getline(in, line);) {
    const std::string folded = fold(line);
    for (const std::string& marker : markers)
      if (!marker.empty() && folded.find(fold(marker)) != std::string::npos) return trimmed(line);
  }
  return {};
}

/// The error line with the lines that continue it in the output (at most four): those that
/// begin with two blanks or more and are neither empty nor a line of their own ("*..."). Where
/// the output no longer holds the line, the line alone.
std::string withContinuation(const std::string& line, const std::string& output) {
  std::string told = trimmed(line);
  const std::size_t at = line.empty() ? std::string::npos : output.find(line);
  if (at == std::string::npos) return told;
  std::istringstream rest(output.substr(at + line.size()));
  std::string next;
  std::getline(rest, next);  // the end of the error line
  for (int n = 0; n < 4 && std::getline(rest, next); ++n) {
    const std::string piece = trimmed(next);
    if (piece.empty() || piece[0] == '*' || next.compare(0, 2, "  ") != 0) break;
    told += " " + piece;
  }
  return told;
}

}  // namespace

unsigned FemModelHelperBase::getId() const { return mOwner ? mOwner->getObjectId() : 0; }

ProjectFem* FemModelHelperBase::getProject() const {
  return mOwner ? dynamic_cast<ProjectFem*>(mOwner->get_project()) : nullptr;
}

unsigned FemModelHelperBase::studyId() const {
  const ProjectFem* project = getProject();
  return project && project->getStudy() ? project->getStudy()->getObjectId() : 0;
}

unsigned FemModelHelperBase::meshGroupId() const {
  const ProjectFem* project = getProject();
  return project ? project->getMeshGrpId() : 0;
}

unsigned FemModelHelperBase::studySettingsId() const {
  const ProjectFem* project = getProject();
  const auto* study = project ? dynamic_cast<const FemStudy*>(project->getStudy()) : nullptr;
  return study && study->getSettings() ? study->getSettings()->getObjectId() : 0;
}

Obj::ProjectObject* FemModelHelperBase::getGeometryGroupObject() const {
  ProjectFem* project = getProject();
  return project ? project->getGeometryGroup() : nullptr;
}

QString FemModelHelperBase::programFolder() {
  // Without an application object Qt knows no application folder, and an empty one would be the
  // current folder: a program of that name lying there would be run.
  if (QCoreApplication::instance()) return QDir(QCoreApplication::applicationDirPath()).canonicalPath();
  const QFileInfo running(QStringLiteral("/proc/self/exe"));
  return running.exists() ? QFileInfo(running.canonicalFilePath()).absolutePath() : QString();
}

QString FemModelHelperBase::frontSolverProgram() {
  if (!frontProgramOverride().isEmpty()) return frontProgramOverride();
  return programFolder() + QStringLiteral("/KorvanFemSolver2");
}

void FemModelHelperBase::setFrontSolverProgram(const QString& path) { frontProgramOverride() = path; }

long long FemModelHelperBase::runTimeoutMs() { return timeoutSetting(); }
void FemModelHelperBase::setRunTimeoutMs(long long ms) { timeoutSetting() = ms; }
void FemModelHelperBase::setCancelRequest(std::function<bool()> cancel) { cancelHook() = std::move(cancel); }
bool FemModelHelperBase::isRunActive() { return runActive() != nullptr; }
const char* FemModelHelperBase::runningRun() { return runActive(); }

bool FemModelHelperBase::refusedWhileRunning() {
  if (!runActive()) return false;
  consoleError(std::string("Error: ") + runActive() + " is running; wait for it to end.\n");
  return true;
}

bool FemModelHelperBase::solveRefusedWhileRunning() {
  if (!runActive()) return false;
  consoleError(runActive() == std::string("a solver") ? "Error: a solve is running already; wait for it to end.\n"
                                                      : std::string("Error: ") + runActive() +
                                                            " is running; wait for it to end before solving.\n");
  return true;
}

FemModelHelperBase::MesherRunScope::MesherRunScope() {
  if (runActive()) {
    consoleError("Error: a solver or a mesher is running; wait for it to end before meshing.\n");
    return;
  }
  runActive() = "a mesher";
  mHeld = true;
}

FemModelHelperBase::MesherRunScope::~MesherRunScope() {
  if (mHeld) runActive() = nullptr;
}

std::string FemModelHelperBase::cleanSearchPath(const std::string& list) {
  std::string out;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(':', start), list.size());
    const std::string entry = list.substr(start, end - start);
    if (!entry.empty() && entry[0] == '/') {
      if (!out.empty()) out += ':';
      out += entry;
    }
    start = end + 1;
  }
  return out;
}

bool FemModelHelperBase::memberlessMeshLeavesOut(int structure) {
  return structure == kvMsh::MeshTopoBeam || structure == kvMsh::MeshTopoTruss;
}

Obj::ProjectObject* FemModelHelperBase::firstUnsuppressedPart(ProjectFem* project,
                                                              const std::function<bool(Obj::ProjectObject*)>& is) {
  if (!project) return nullptr;
  for (unsigned id : project->getUnsuppressedPartIds())
    if (Obj::ProjectObject* part = project->get_object(id); part && is(part)) return part;
  return nullptr;
}

bool FemModelHelperBase::takesNoLayeredShells(ProjectFem* project, const char* deck) {
  const Obj::ProjectObject* part = firstUnsuppressedPart(project, [](Obj::ProjectObject* object) {
    const auto* shape = dynamic_cast<Geom::ShapeFeature*>(object);
    return shape && shape->getStructureType() == kvMsh::MeshTopoMlShell;
  });
  if (!part) return true;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: cannot write %s: the layered-shell part \"%s\" has plies, for which it has no section; "
      "write an OpenRadioss deck, or make the part a shell.\n",
      deck, part->Label.get_value());
  return false;
}

bool FemModelHelperBase::shellHasThickness(Obj::ProjectObject* object, const char* solver) {
  const auto* part = dynamic_cast<Geom::ShapeFeature*>(object);
  if (!part || part->getStructureType() != kvMsh::MeshTopoShell) return true;
  // An infinite thickness is none either: the mesh writers would put "inf" on the section.
  const double thickness = part->Thickness.get_value();
  if (thickness > 0.0 && std::isfinite(thickness)) return true;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: cannot write the %s deck: the shell part \"%s\" has no thickness (%g).\n", solver, part->Label.get_value(),
      part->Thickness.get_value());
  return false;
}

bool FemModelHelperBase::surfaceShellHasThickness(Obj::ProjectObject* object, const std::string& deck) {
  const auto* surface = dynamic_cast<Mesh::MeshFeature*>(object);
  if (!surface || surface->getStructureType() != kvMsh::MeshTopoStlShell) return true;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: cannot write %s: the surface-mesh shell part \"%s\" has no thickness in its mesh.\n", deck.c_str(),
      surface->Label.get_value());
  return false;
}

void FemModelHelperBase::setShellSection(kvMsh::FrontMeshInputData& input, unsigned position,
                                         const Geom::ShapeFeature& part) {
  input.setShellInfo(position, 0, part.Thickness.get_value(),
                     static_cast<unsigned>(std::max<long>(0, part.IntegrationPoints.get_value())));
}

bool FemModelHelperBase::takesNoRigidParts(ProjectFem* project, const char* deck) {
  const Obj::ProjectObject* part = firstUnsuppressedPart(project, [](Obj::ProjectObject* object) {
    const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(object);
    return feature && feature->RigidBody.get_value();
  });
  if (!part) return true;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: cannot write %s: the part \"%s\" is rigid, and the deck has no rigid body for it; "
      "clear its Rigid Body, or write an OpenRadioss deck.\n",
      deck, part->Label.get_value());
  return false;
}

bool FemModelHelperBase::takesOnlyCartesianProject(ProjectFem* project, const char* deck) {
  const int type = project ? project->getDimensionType() : 0;
  if (type < kvCAE::DIM_POLAR_2D || type > kvCAE::DIM_AXI_SYMMETRIC) return true;
  if (type == kvCAE::DIM_AXI_SYMMETRIC)
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: cannot write %s: the project's Dimension \"%s\" has no axisymmetric element in the deck's mesh, "
        "whose faces would be solved as a flat plane domain in place of the body of revolution.\n",
        deck, project->Dimension.get_value_asString());
  else
    // Polar and cylindrical Dimensions read the mesh's coordinates as radius, angle and height:
    // the deck would take them as x, y and z and solve the drawn domain.
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: cannot write %s: the project's Dimension \"%s\" reads the model's coordinates in a system the "
        "deck does not have, which would solve the drawn domain in Cartesian coordinates; only the Elmer input "
        "takes it.\n",
        deck, project->Dimension.get_value_asString());
  return false;
}

int FemModelHelperBase::solverThreads() {
  const int machine = std::max(1u, std::thread::hardware_concurrency());
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  if (!prefs || prefs->isOn(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS)) return machine;
  const int wanted = prefs->getInt(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS);
  return std::clamp(wanted, 1, 4096);
}

std::vector<std::string> FemModelHelperBase::solverEnvironment(const std::vector<std::string>& variables, int threads) {
  std::vector<std::string> env;
  for (const QString& entry : Obj::Application::get_original_environment().toStringList()) {
    const std::string e = entry.toStdString();
    const std::string name = nameOf(e);
    // The loader's injection variables and the library path the application inherited never
    // reach a solver; a run that needs a library path sets its own.
    if (name == "LD_PRELOAD" || name == "LD_AUDIT" || name == "LD_LIBRARY_PATH") continue;
    bool replaced = threads > 0 && name == "OMP_NUM_THREADS";
    for (const std::string& v : variables) replaced = replaced || nameOf(v) == name;
    if (!replaced) env.push_back(e);
  }
  for (const std::string& v : variables)
    if (nameOf(v) != "LD_PRELOAD" && nameOf(v) != "LD_AUDIT") env.push_back(v);
  if (threads > 0) env.push_back("OMP_NUM_THREADS=" + std::to_string(threads));
  for (std::string& e : env) {
    const std::string name = nameOf(e);
    if (name == "PATH" || name == "LD_LIBRARY_PATH") e = name + "=" + cleanSearchPath(e.substr(name.size() + 1));
  }
  return env;
}

bool FemModelHelperBase::runProgram(const RunSpec& spec, const QString& folder, Geom::SolverRunResult* outcome) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  if (runActive()) {
    consoleError(std::string("Error: ") + runActive() + " is running already; wait for it to end.\n");
    return false;
  }
  Geom::SolverRunRequest request;
  request.program = spec.program.toStdString();
  request.arguments = spec.arguments;
  request.workDir = folder.toStdString();
  request.environment = solverEnvironment(spec.variables, spec.threads);
  request.dialogType = spec.type;
  request.timeoutMs = runTimeoutMs();
  request.errorMarkers = spec.errorMarkers;
  request.markersIgnoreCase = spec.markersIgnoreCase;
  request.markersAtLineStart = spec.markersAtLineStart;
  request.warningMarkers = spec.warningMarkers;
  request.noCheck = spec.noCheck;
  request.cancelRequested = cancelHook();

  // Which of the files the run is to write it wrote is told by their marks before and after it,
  // never by the clock: one set back while the run went on stamps them before its start.
  const std::vector<FileMark> messagesBefore = fileMarks(folder, spec.messageFiles);
  const std::vector<FileMark> readerFilesBefore = fileMarks(folder, spec.readerFiles);
  // A host's event loop may remove the owner (and with it this helper) while the solver runs,
  // or the study whose deck it runs, the study's settings or the mesh group of its mesh, by
  // their ids.
  const std::shared_ptr<const bool> alive = mRunLiveness ? mRunLiveness : std::shared_ptr<const bool>(mAlive);
  const unsigned study = studyId(), settings = studySettingsId(), meshGroup = meshGroupId();
  runActive() = "a solver";
  Geom::SolverRunResult result;
  try {
    result = Geom::HostServices::instance().runSolver(request);
  } catch (...) {
    runActive() = nullptr;
    throw;
  }
  runActive() = nullptr;
  if (outcome) *outcome = result;
  if (!*alive) {
    consoleError("Error: the object that ran the solver was removed while it ran; its results are not read.\n");
    return false;
  }
  // The results would be taken for those of a study the project no longer has.
  if (study != 0 && studyId() != study) {
    consoleError("Error: its study was removed while the solver ran; its results are not read.\n");
    return false;
  }
  if (settings != 0 && studySettingsId() != settings) {
    consoleError("Error: its study settings were removed while the solver ran; its results are not read.\n");
    return false;
  }
  if (meshGroup != 0 && meshGroupId() != meshGroup) {
    consoleError("Error: its mesh group was removed while the solver ran; its results are not read.\n");
    return false;
  }

  std::string reason;
  if (!result.started) reason = "the solver could not be started" + (result.error.empty() ? "" : ": " + result.error);
  else if (result.cancelled) reason = "the run was cancelled";
  else if (result.timedOut) reason = "the run took longer than its time-out and was stopped";
  else if (!result.exited && result.signal != 0) reason = "the solver was ended by signal " + std::to_string(result.signal);
  else if (!result.exited)
    reason = "how the solver ended is unknown" + (result.error.empty() ? "" : ": " + result.error);
  else if (result.exitCode != 0) {
    // A solver that stops on an error prints its reason before its status: the user gets both.
    // One that writes its reason into a file of its own is told by that file.
    std::string told = !result.errorMarker        ? std::string()
                       : spec.errorLinesContinue ? withContinuation(result.errorLine, result.outputTail)
                                                 : trimmed(result.errorLine);
    for (qsizetype k = 0; k < spec.messageFiles.size() && told.empty(); ++k) {
      const QString path = QDir(folder).filePath(spec.messageFiles[k]);
      if (writtenSince(path, messagesBefore[std::size_t(k)]))
        told = firstMarkedLine(path, spec.errorMarkers, spec.markersIgnoreCase);
    }
    reason = "the solver ended with status " + std::to_string(result.exitCode) + (told.empty() ? "" : ": " + told);
  }
  else if (result.errorMarker)
    reason = "the solver reported an error: " +
             (spec.errorLinesContinue ? withContinuation(result.errorLine, result.outputTail) : result.errorLine);
  else if (!spec.readerFiles.isEmpty()) {
    bool written = false;
    for (qsizetype k = 0; k < spec.readerFiles.size(); ++k)
      written = written || writtenSince(QDir(folder).filePath(spec.readerFiles[k]), readerFilesBefore[std::size_t(k)]);
    if (!written)
      reason = "the solver did not write " + QDir(folder).filePath(spec.readerFiles.join(" or ")).toStdString();
  }
  if (!reason.empty()) {
    consoleError("Error: " + reason + ".\n");
    console.Error("%s", FemUtilities::sErrNotSolve.toUtf8().constData());
    return false;
  }
  if (!spec.solvedAfterLog) console.Log("Solved successfully.\n");
  return true;
}

void FemModelHelperBase::reportSolvedUnlessFailed(int solvedState, const QString& folder, bool reasonGiven) {
  // Results put out of date while the solver ran: the solution has said so.
  if (solvedState == 2) return;
  if (solvedState != kvCAE::SOLVED_FAILED) {
    Viraz::MsgConsoleSingleton::Instance().Log("Solved successfully.\n");
    return;
  }
  // A run whose log does not read is no solved run. A reader that said why (the modes of a
  // CalculiX run that cannot be read) leaves nothing to add.
  if (!reasonGiven)
    consoleError("Error: the solver's log in " + folder.toStdString() + " does not read: the run is not solved.\n");
}

bool FemModelHelperBase::writeSolverMesh(const QString& path, int format, const void* input) {
  ProjectFem* project = getProject();
  auto& hooks = KeyObjectHooks::instance();
  const bool written = project && project->getMeshGroup() && hooks.writeSolverMesh &&
                       hooks.writeSolverMesh(*project->getMeshGroup(), path.toStdString(), format, input);
  if (!written)
    Viraz::MsgConsoleSingleton::Instance().Error("Error: cannot write the solver mesh %s.\n", path.toUtf8().constData());
  return written;
}

bool FemModelHelperBase::deckLengthFactor(const kvCAE::CAESet& set, const char* solver, const QString& folder,
                                          double& factor, bool metres) {
  kvCAE::DeckUnitSystem units;
  std::string error;
  if (!kvCAE::DeckUnitSystem::forCase(set, units, error)) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: cannot write the %s input in %s: %s\n", solver,
                                                 folder.toUtf8().constData(), error.c_str());
    return false;
  }
  factor = metres ? units.metresMeshScale() : units.meshScale();
  return true;
}

// --- FrontISTR -----------------------------------------------------------------------------

bool FemModelHelperBase::genFrontISTRScripts(const QString& folder) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  const bool beta = prefs ? prefs->isOn(Viraz::KV_SETTING::KV_GENERAL_BETA_OPTION) : false;
  mFolder = folder.toStdString();
  if (folder.isEmpty()) return false;
  if (!QDir().mkpath(folder)) {
    console.Error("Error: Cannot save project files to %s! Please save to another location by first.\n",
                  folder.toUtf8().constData());
    return false;
  }
  ProjectFem* project = getProject();
  if (!project || !project->getMeshGroup()) return false;
  const auto scriptType =
      ProjectFem::isOfClass(mOwner, ProjectFem::MeshGroupClass) ? kvCAE::FRONTISTR_SCRIPT_ELEMENT_CHECK
                                                                : kvCAE::FRONTISTR_SCRIPT_ANALYSIS;
  // The element check of a mesh group takes a layered shell's elements as they are; an analysis
  // would solve it as a plain shell.
  if (scriptType == kvCAE::FRONTISTR_SCRIPT_ANALYSIS && !takesNoLayeredShells(project, "the FrontISTR input"))
    return false;
  // The element check looks at the elements alone; an analysis would take a rigid part as a
  // deformable one.
  if (scriptType == kvCAE::FRONTISTR_SCRIPT_ANALYSIS && !takesNoRigidParts(project, "the FrontISTR input"))
    return false;
  if (scriptType == kvCAE::FRONTISTR_SCRIPT_ANALYSIS && !takesOnlyCartesianProject(project, "the FrontISTR input"))
    return false;
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  kvCAE::CAESet* caseSet = hub->getCAE(project->getProjectId());
  if (!caseSet) return false;
  hub->setActiveDocument(project->getProjectId(), project->getProjectName(), "FrontISTR");
  const QString meshPath = QDir(folder).filePath(QString::fromStdString(
      kvMsh::MeshTools::getMeshFileNameByType(static_cast<kvMsh::MeshFileFormat>(3))));
  hub->setCurrentMeshFileFull(meshPath.toStdString());

  // The part data of the mesh file; the generator owns the material records it hands on.
  const int physics = caseSet->getPhysicsType();
  // The records' material values go into the mesh file as they are: they are read in the
  // control file's unit system (its mJ-based thermal units in millimetres, temperatures in
  // kelvin), not in the units the model shows.
  kvCAE::DeckUnitSystem deckUnits;
  std::string deckError;
  if (!kvCAE::DeckUnitSystem::forCase(*caseSet, deckUnits, deckError)) {
    console.Error("Error: cannot write the FrontISTR input in %s: %s\n", folder.toUtf8().constData(), deckError.c_str());
    return false;
  }
  std::vector<unsigned> partIds, materialIds;
  std::vector<std::string> partNames, materialNames;
  std::vector<kvMsh::MeshTopoType> topologies;
  std::vector<std::vector<double>> boxes;
  std::vector<std::unique_ptr<kvMsh::KMESHDataMaterial>> records;
  std::vector<std::pair<unsigned, const Geom::ShapeFeature*>> shells;  // the shell parts by position
  std::string leftOut;  // the labels of the beam and truss parts left out
  for (unsigned id : project->getUnsuppressedPartIds()) {
    Obj::ProjectObject* object = project->get_object(id);
    auto* part = dynamic_cast<Geom::ShapeFeature*>(object);
    // A surface-mesh (STL) part goes in with the elements it was meshed into, without thickness,
    // section or box.
    auto* surface = part ? nullptr : dynamic_cast<Mesh::MeshFeature*>(object);
    if (!part && !surface) {
      if (object) console.Message("Invalid shape %s is not supported for solver.\n", object->Label.get_value());
      continue;
    }
    const int structure = part ? part->getStructureType() : surface->getStructureType();
    // The FrontISTR mesh has no beam or truss section: such a part is left out, and said so.
    if (memberlessMeshLeavesOut(structure)) {
      console.Warning("Warning: the %s part \"%s\" has no cross-section data for this solver and is left out.\n",
                      structure == kvMsh::MeshTopoBeam ? "beam" : "truss", object->Label.get_value());
      leftOut += (leftOut.empty() ? "\"" : ", \"") + std::string(object->Label.get_value()) + "\"";
      continue;
    }
    // The element check looks at the elements alone; an analysis solves the section. The mesh
    // gives the shells of a surface-mesh part no section at all, whichever is written.
    if (scriptType == kvCAE::FRONTISTR_SCRIPT_ANALYSIS && !shellHasThickness(part, "FrontISTR")) return false;
    if (!surfaceShellHasThickness(surface, "the FrontISTR deck")) return false;
    const unsigned materialId = part ? part->Material.get_valueId() : surface->Material.get_valueId();
    const unsigned position = static_cast<unsigned>(partIds.size());
    partIds.push_back(id);
    materialIds.push_back(materialId);
    partNames.push_back("ID_" + std::to_string(id));
    materialNames.push_back("ID_" + std::to_string(materialId));
    topologies.push_back(static_cast<kvMsh::MeshTopoType>(structure));
    // A box for each part keeps the lists in step.
    boxes.push_back(part ? part->getBoundingBox() : surface->getBoundingBox());
    if (part && (structure == 2 || structure == 11)) shells.emplace_back(position, part);
    // The mesh writer pairs the records with the parts by position: a part without one holds
    // an empty place, so that the next part does not take its neighbour's record.
    records.emplace_back();
    kvCAE::CAEDC* dc = caseSet->dcSet ? caseSet->dcSet->getDcById(id) : nullptr;
    if (!dc) continue;
    const kvMat::DeckUnitScope inDeckUnits{deckUnits.unitId()};
    // A heat analysis reads density, specific heat and conductivity from items 1 to 3; the
    // record copies the items, so the ones made here go again at once.
    std::map<int, std::unique_ptr<kvMsh::materialItem>> owned;
    std::map<int, kvMsh::materialItem*> items;
    if (physics == 2) {
      // The mesh's conductivity item is one value per temperature: an orthotropic conductivity
      // would give the part none, the wrong one (an isotropic one suppressed in its favour), or
      // leave it out without a word beside an active isotropic one.
      if (dc->hasMatPropertyValue(571)) {
        console.Error("Error: cannot write the FrontISTR input in %s: the material \"%s\" (part \"%s\") has an active "
                      "orthotropic thermal conductivity, which the FrontISTR mesh cannot carry.\n",
                      folder.toUtf8().constData(), dc->getMatObjName().toUtf8().constData(), object->Label.get_value());
        return false;
      }
      const int kinds[] = {4, 202, 570};
      static const char* const what[] = {"density", "specific heat", "thermal conductivity"};
      // The solver conducts by the conductivity item and, in a transient study, stores heat by
      // the density and specific heat items: it stops on a material whose item is empty.
      const bool transient = caseSet->getAnalysisType() == kvCAE::ANALYSIS_TRANSIENT;
      for (int key = 1; key <= 3; ++key) {
        owned[key].reset(FemMeshGroupHelper::createMaterialItem(kinds[key - 1], nullptr, dc));
        items[key] = owned[key].get();
        if (!items[key] && (key == 3 || transient)) {
          console.Error("Error: cannot write the FrontISTR input in %s: the material \"%s\" of the part \"%s\" has no %s, "
                        "which the %s.\n",
                        folder.toUtf8().constData(), dc->getMatObjName().toUtf8().constData(), object->Label.get_value(),
                        what[key - 1],
                        key == 3 ? "heat study needs: no heat would flow through the part"
                                 : "transient heat study needs for the heat the part stores");
          return false;
        }
        const std::string problem = items[key] ? FemMeshGroupHelper::materialItemProblem(*items[key]) : std::string();
        if (!problem.empty()) {
          console.Error("Error: cannot write the FrontISTR input in %s: the %s of material \"%s\" (part \"%s\"): %s.\n",
                        folder.toUtf8().constData(), what[key - 1], dc->getMatObjName().toUtf8().constData(),
                        object->Label.get_value(), problem.c_str());
          return false;
        }
      }
    }
    // The FrontISTR shell section takes one Young's modulus and one Poisson's ratio: an
    // orthotropic material would go in as an isotropic shell of its X-direction constants. The
    // element check reads no material values: its shells keep the X-direction pair.
    const bool shellSection = structure == kvMsh::MeshTopoShell || structure == kvMsh::MeshTopoMlShell;
    if (scriptType == kvCAE::FRONTISTR_SCRIPT_ANALYSIS && physics != 2 && shellSection &&
        !dc->hasMatPropertyValue(514) && dc->hasMatPropertyValue(549)) {
      console.Error("Error: cannot write the FrontISTR input in %s: the material \"%s\" of the shell part \"%s\" is "
                    "orthotropic, and the FrontISTR shell section takes an isotropic material only.\n",
                    folder.toUtf8().constData(), dc->getMatObjName().toUtf8().constData(), object->Label.get_value());
      return false;
    }
    auto record = std::make_unique<kvMsh::KMESHDataMaterial>(materialNames.back(), physics, items);
    // Elastic constants that are not single values (a table over temperature) give the record no
    // elasticity; it keeps its heat items, which a heat analysis needs and which do not depend on
    // them.
    if (dc->hasMatPropertyValue(514)) {
      double E = 0, nu = 0;
      if (dc->getMatPropertyValue(514, "Young's Modulus", E) && dc->getMatPropertyValue(514, "Poisson's Ratio", nu))
        record->setElasticity({E}, {nu});
    } else if (dc->hasMatPropertyValue(549)) {
      const char* names[] = {"Young's Modulus X direction", "Young's Modulus Y direction",
                             "Young's Modulus Z direction", "Poisson's Ratio XY", "Poisson's Ratio YZ",
                             "Poisson's Ratio XZ", "Shear Modulus XY", "Shear Modulus YZ", "Shear Modulus XZ"};
      double v[9];
      bool all = true;
      for (int i = 0; i < 9; ++i) all = all && dc->getMatPropertyValue(549, names[i], v[i]);
      if (all && shellSection) record->setElasticity({v[0]}, {v[3]});
      else if (all) record->setElasticity({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
    }
    records.back() = std::move(record);
  }
  // With every part left out the mesh has no element: the analysis would "solve" an empty model
  // and report it solved.
  if (scriptType == kvCAE::FRONTISTR_SCRIPT_ANALYSIS && partIds.empty() && !leftOut.empty()) {
    console.Error("Error: cannot write the FrontISTR input in %s: every part is a beam or truss part (%s), which the "
                  "FrontISTR mesh leaves out; there is nothing to solve.\n",
                  folder.toUtf8().constData(), leftOut.c_str());
    return false;
  }
  std::vector<kvMsh::KMESHDataMaterial*> materials;
  bool anyRecord = false;
  for (auto& r : records) {
    materials.push_back(r.get());
    anyRecord = anyRecord || r;
  }
  if (!anyRecord) materials.clear();
  kvMsh::FrontMeshInputData input(static_cast<unsigned>(project->getDimension()), partIds, materialIds, partNames,
                                  materialNames, materials, topologies, boxes, {}, {});
  // The control file gives every temperature in kelvin: the mesh file's absolute zero is 0.
  input.temperatureUnit = 31;
  for (const auto& [position, part] : shells) setShellSection(input, position, *part);
  // The control file is in SI or in millimetres: the mesh goes into the same length.
  if (!deckLengthFactor(*caseSet, "FrontISTR", folder, input.lengthFactor)) return false;

  // The mesh first, then the control files that name it.
  if (!writeSolverMesh(meshPath, 3, &input)) return false;
  try {
    const kvCAE::CaeStatus status = hub->writeFrontISTRScript(scriptType, mFolder, beta);
    if (!status) {
      console.Error("Error: cannot write the FrontISTR input in %s: %s\n", folder.toUtf8().constData(),
                    status.message.c_str());
      return false;
    }
  } catch (const std::exception& e) {
    console.Error("Error: cannot write the FrontISTR input in %s: %s\n", folder.toUtf8().constData(), e.what());
    return false;
  } catch (const Viraz::ExceptionHandler& e) {
    console.Error("Error: cannot write the FrontISTR input in %s: %s\n", folder.toUtf8().constData(), e.what());
    return false;
  }
  return true;
}

bool FemModelHelperBase::genApdlScripts(const QString& folder) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  mFolder = folder.toStdString();
  if (folder.isEmpty()) return false;
  if (!QDir().mkpath(folder)) {
    console.Error("Error: Cannot save project files to %s! Please save to another location by first.\n",
                  folder.toUtf8().constData());
    return false;
  }
  ProjectFem* project = getProject();
  if (!project || !project->getMeshGroup()) return false;
  if (!takesNoLayeredShells(project, "the APDL input")) return false;
  if (!takesNoRigidParts(project, "the APDL input")) return false;
  if (!takesOnlyCartesianProject(project, "the APDL input")) return false;
  kvCAE::CCaeHub* hub = kvCAE::GetCaeHub();
  hub->setActiveDocument(project->getProjectId(), project->getProjectName(), "APDL");
  const QString meshPath = QDir(folder).filePath(QString::fromStdString(
      kvMsh::MeshTools::getMeshFileNameByType(static_cast<kvMsh::MeshFileFormat>(24))));
  hub->setCurrentMeshFileFull(meshPath.toStdString());
  kvCAE::CAESet* caseSet = hub->getCAE(project->getProjectId());
  if (!caseSet) return false;
  const int physics = caseSet->getPhysicsType();
  std::vector<unsigned> partIds, materialIds;
  std::vector<std::string> partNames, materialNames;
  std::vector<kvMsh::MeshTopoType> topologies;
  std::vector<std::vector<double>> boxes;
  std::vector<std::unique_ptr<kvMsh::KMESHDataMaterial>> records;
  std::vector<std::pair<unsigned, Geom::ShapeFeature*>> shells;
  for (unsigned id : project->getUnsuppressedPartIds()) {
    Obj::ProjectObject* object = project->get_object(id);
    auto* part = dynamic_cast<Geom::ShapeFeature*>(object);
    // A surface-mesh (STL) part goes in with the elements it was meshed into, as in the FrontISTR
    // input, without thickness or section.
    auto* surface = part ? nullptr : dynamic_cast<Mesh::MeshFeature*>(object);
    if (!part && !surface) {
      if (object) console.Message("Invalid shape %s is not supported for solver.\n", object->Label.get_value());
      continue;
    }
    const int structure = part ? part->getStructureType() : surface->getStructureType();
    if (!surfaceShellHasThickness(surface, "the APDL input")) return false;
    // The APDL mesh has no beam or truss section: such a part is left out, and said so. The
    // conditions number their nodes as this mesh does (FemBoundaryCondition::leftOutOfSolverMesh).
    if (memberlessMeshLeavesOut(structure)) {
      console.Warning("Warning: the %s part \"%s\" has no cross-section data for this solver and is left out.\n",
                      structure == kvMsh::MeshTopoBeam ? "beam" : "truss", object->Label.get_value());
      continue;
    }
    if (!shellHasThickness(part, "APDL")) return false;
    const unsigned materialId = part ? part->Material.get_valueId() : surface->Material.get_valueId();
    if (part && (structure == 2 || structure == 11)) shells.emplace_back(static_cast<unsigned>(partIds.size()), part);
    partIds.push_back(id);
    materialIds.push_back(materialId);
    partNames.push_back("ID_" + std::to_string(id));
    materialNames.push_back("ID_" + std::to_string(materialId));
    topologies.push_back(static_cast<kvMsh::MeshTopoType>(structure));
    // A box for each part keeps the lists in step.
    boxes.push_back(part ? part->getBoundingBox() : surface->getBoundingBox());
    // Records pair with the parts by position: a part without one keeps an empty place.
    records.emplace_back();
    if (physics == 2 && (!caseSet->dcSet || !caseSet->dcSet->getDcById(id))) continue;
    records.back() = std::make_unique<kvMsh::KMESHDataMaterial>(materialNames.back(), physics,
                                                                std::map<int, kvMsh::materialItem*>());
  }
  // A study the command file is not written for writes no mesh file either.
  if (const std::string why = kvCAE::ApdlControl::unwrittenStudy(*caseSet); !why.empty()) {
    console.Error("Error: cannot write the APDL input in %s: %s\n", folder.toUtf8().constData(), why.c_str());
    return false;
  }
  std::vector<kvMsh::KMESHDataMaterial*> materials;
  bool anyRecord = false;
  for (auto& r : records) {
    materials.push_back(r.get());
    anyRecord = anyRecord || r;
  }
  if (!anyRecord) materials.clear();
  kvMsh::FrontMeshInputData input(static_cast<unsigned>(project->getDimension()), partIds, materialIds, partNames,
                                  materialNames, materials, topologies, boxes, {}, {});
  if (kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton)
    input.temperatureUnit = static_cast<int>(units->getDefaultUnitType(kvUnit::kvqTemperature));
  for (const auto& [position, part] : shells) setShellSection(input, position, *part);
  // The command file is in SI or in millimetres: the mesh goes into the same length.
  if (!deckLengthFactor(*caseSet, "APDL", folder, input.lengthFactor)) return false;
  // The mesh first: the command file selects the nodes of each condition by a component of this
  // mesh file, and is refused for a component it does not define (one left over from an earlier
  // mesh file in the folder would decide otherwise).
  if (!writeSolverMesh(meshPath, 24, &input)) return false;
  try {
    const kvCAE::CaeStatus status = hub->writeApdlScript(mFolder);
    if (!status) {
      console.Error("Error: cannot write the APDL input in %s: %s\n", folder.toUtf8().constData(),
                    status.message.c_str());
      return false;
    }
  } catch (const std::exception& e) {
    console.Error("Error: cannot write the APDL input in %s: %s\n", folder.toUtf8().constData(), e.what());
    return false;
  } catch (const Viraz::ExceptionHandler& e) {
    console.Error("Error: cannot write the APDL input in %s: %s\n", folder.toUtf8().constData(), e.what());
    return false;
  }
  return true;
}

bool FemModelHelperBase::runFrontSolver(const QString& folder) {
  const QString program = frontSolverProgram();
  Viraz::MsgConsoleSingleton::Instance().Message("Run %s to solve the scripts at directory %s\n",
                                                 program.toUtf8().constData(), folder.toUtf8().constData());
  RunSpec spec;
  spec.type = kvCAE::SOLVER_FRONTISTR;
  spec.program = program;
  spec.arguments = {folder.toStdString()};
  spec.threads = solverThreads();
  spec.errorMarkers = {"fail to", "error:"};
  spec.markersIgnoreCase = true;
  auto* solution = dynamic_cast<FemSolution*>(mOwner);
  spec.noCheck = !solution;
  spec.readerFiles = {QStringLiteral("0.log")};
  spec.solvedAfterLog = solution && getProject();
  if (!runProgram(spec, folder)) return false;
  if (ProjectFem* project = getProject(); spec.solvedAfterLog && project) {
    solution->updateAfterSolve(static_cast<kvCAE::ePhysicsType>(project->getPhysicsType()),
                               static_cast<kvCAE::eAnalysisType>(project->getAnalysisType()), false);
    reportSolvedUnlessFailed(solution->getSolvedState(), folder, !solution->unreadAfterSolve().empty());
  }
  return true;
}

}  // namespace Fem
