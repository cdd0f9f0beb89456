// The solution's deck exports (decks written on request, nothing run) and its result access.

#include <QDir>

#include "CCaeHub.h"
#include "CResultHub.h"
#include "Console.h"
#include "Fem/FemSolution.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemSolutionHelper.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemUtilities.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/ProjectFem.h"
#include "MeshTools.h"

namespace Fem {

namespace {

QString meshFileOf(int format) {
  return QString::fromStdString(kvMsh::MeshTools::getMeshFileNameByType(static_cast<kvMsh::MeshFileFormat>(format)));
}

/// The Code_Aster command file and mesh, which the study folder's cleaning does not know.
QStringList codeAsterFiles() {
  return {QStringLiteral("korvan.comm"), meshFileOf(FemUtilities::GetMeshFormatFromCodeAsterSettings())};
}

}  // namespace

bool FemSolution::refusedWhileRunning() { return FemModelHelperBase::refusedWhileRunning(); }

bool FemSolution::solverOf(const FemStudySettings& settings, kvCAE::eSolverType& type) {
  if (settings.getSolverType(type)) return true;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: the study settings pick no solver for the physics of this project; choose one in \"Solver\".\n");
  return false;
}

bool FemSolution::exportDeck(const QString& folder, kvCAE::eSolverType type, const char* activeTag,
                             const char* name, const std::function<bool(const QString&)>& generate,
                             const QStringList& names) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project || refusedWhileRunning()) return false;
  // The project folder (which the collection makes) and the export folder: a refused export
  // leaves none behind that it made.
  FemUtilities::NewFolders made({project->getProjectFolder(), folder});
  const QString target = folder.isEmpty() ? project->CreateProjectDirectoryIfNeed() : folder;
  if (target.isEmpty()) return false;
  // A deck names the groups of its conditions: without them in the part meshes it would name
  // groups its mesh does not hold.
  if (!prepareToSolve(type)) return false;
  if (!project->collect_frontend_data()) return false;
  if (activeTag) kvCAE::GetCaeHub()->setActiveDocument(project->getProjectId(), project->getProjectName(), activeTag);
  // The deck and mesh of the last solve (or export) go aside while the new ones are written: a
  // refused export leaves the folder as it was, a written one replaces its own files only.
  const FemUtilities::StudyFolderHold hold(target);
  if (!hold.held()) return false;
  FemUtilities::SolutionFilesStash lastFiles(target, FemUtilities::SolutionFilesStash::SolverFiles, names);
  if (lastFiles.stash() && generate(target)) {
    lastFiles.dropReplaced();
    made.keep();
    console.Log("%s input scripts are successfully generated at %s.\n", name, target.toUtf8().constData());
    return true;
  }
  lastFiles.restore();
  console.Error("Error: Failed to generate %s scripts.", name);
  return false;
}

bool FemSolution::exportFrontISTRScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_FRONTISTR, nullptr, "FrontISTR", [&](const QString& f) { return mHelper->genFrontISTRScripts(f); });
}
bool FemSolution::exportApdlScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_APDL, nullptr, "APDL", [&](const QString& f) { return mHelper->genApdlScripts(f); });
}
bool FemSolution::exportMFEMScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_MFEM, "MFEM", "MFEM", [&](const QString& f) { return mHelper->genMFEMSolverScripts(f); });
}
bool FemSolution::exportPalaceScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_PALACE, "Palace", "Palace", [&](const QString& f) { return mHelper->genPalaceScripts(f); });
}
bool FemSolution::exportNgSolveScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_NGSOLVE, "NgSolve", "NGSolve", [&](const QString& f) { return mHelper->genNgSolveScripts(f); });
}
bool FemSolution::exportSu2SolverScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_SU2, nullptr, "SU2", [&](const QString& f) { return mHelper->genSu2SolverScripts(f); });
}
bool FemSolution::exportCodeAsterSolverScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_CODE_ASTER, nullptr, "Code-Aster", [&](const QString& f) { return mHelper->genCodeAsterSolverScripts(f); },
                    codeAsterFiles());
}
bool FemSolution::exportCalculiXSolverScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_CALCULIX, nullptr, "CalculiX", [&](const QString& f) { return mHelper->genCalculiXSolverScripts(f); });
}
bool FemSolution::exportElmerSolverScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_ELMER, nullptr, "Elmer", [&](const QString& f) { return mHelper->genElmerSolverScripts(f); });
}
bool FemSolution::exportOpenFoamSolverScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_OPENFOAM, nullptr, "OpenFOAM", [&](const QString& f) { return mHelper->genOpenFoamSolverScripts(f); });
}
bool FemSolution::exportOpenRadiossScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_OPENRADIOSS, nullptr, "OpenRadioss", [&](const QString& f) { return mHelper->genRadiossSolverScripts(f); });
}
bool FemSolution::exportLsDynaScripts(const QString& folder) {
  return exportDeck(folder, kvCAE::SOLVER_LSDYNA, nullptr, "LS-Dyna", [&](const QString& f) { return mHelper->genLsDynaSolverScripts(f); },
                    {QStringLiteral("lsdyna_control_korvan.k"), meshFileOf(25)});
}

bool FemSolution::exportNastranScripts(const char* folder, const char* fileName) {
  if (!folder || !fileName || !*folder) return false;
  const std::string name = fileName;
  return exportDeck(QString::fromUtf8(folder), kvCAE::SOLVER_UNDEFINED, "Nastran", "Nastran",
                    [&](const QString& f) { return mHelper->generateNastranScripts(f, name); },
                    {QString::fromUtf8(fileName), meshFileOf(6)});
}

bool FemSolution::exportAbaqusScripts(const char* folder, const char* fileName) {
  if (!folder || !fileName || !*folder) return false;
  const std::string name = fileName;
  return exportDeck(QString::fromUtf8(folder), kvCAE::SOLVER_ABAQUS, "Abaqus", "Abaqus",
                    [&](const QString& f) { return mHelper->generateAbaqusScripts(f, name); },
                    {QString::fromUtf8(fileName)});
}

bool FemSolution::exportInputScripts(const QString& folder) {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  auto* study = project ? dynamic_cast<FemStudy*>(project->getStudy()) : nullptr;
  if (!study || !study->getSettings() || refusedWhileRunning()) return false;
  FemUtilities::NewFolders made({project->getProjectFolder(), folder});
  const QString target = folder.isEmpty() ? project->CreateProjectDirectoryIfNeed() : folder;
  if (target.isEmpty()) return false;
  kvCAE::eSolverType type;
  if (!solverOf(*study->getSettings(), type)) return false;
  // The conditions go into the part meshes before the case is collected, as for a solve.
  if (!prepareToSolve(type) || !project->collect_frontend_data()) return false;
  const FemUtilities::StudyFolderHold hold(target);
  if (!hold.held()) return false;
  FemUtilities::SolutionFilesStash lastFiles(target, FemUtilities::SolutionFilesStash::SolverFiles,
                                             type == kvCAE::SOLVER_CODE_ASTER ? codeAsterFiles() : QStringList());
  bool done = false;
  if (lastFiles.stash()) switch (type) {
    case kvCAE::SOLVER_FRONTISTR: done = mHelper->genFrontISTRScripts(target); break;
    case kvCAE::SOLVER_SU2: done = mHelper->genSu2SolverScripts(target); break;
    case kvCAE::SOLVER_OPENRADIOSS: done = mHelper->genRadiossSolverScripts(target); break;
    case kvCAE::SOLVER_PALACE: done = mHelper->genPalaceScripts(target); break;
    case kvCAE::SOLVER_NGSOLVE: done = mHelper->genNgSolveScripts(target); break;
    case kvCAE::SOLVER_OPENFOAM: done = mHelper->genOpenFoamSolverScripts(target); break;
    case kvCAE::SOLVER_CODE_ASTER: done = mHelper->genCodeAsterSolverScripts(target); break;
    case kvCAE::SOLVER_CALCULIX: done = mHelper->genCalculiXSolverScripts(target); break;
    case kvCAE::SOLVER_ELMER: done = mHelper->genElmerSolverScripts(target); break;
    default: break;
  }
  if (done) {
    lastFiles.dropReplaced();
    made.keep();
    console.Log("Input scripts are successfully generated at %s.\n", target.toUtf8().constData());
  } else {
    lastFiles.restore();
    console.Error("Error: failed to generate input scripts.\n");
  }
  return done;
}

// --- results -------------------------------------------------------------------------------

bool FemSolution::read_result_from_file(kvRst::ResultFormat format, const QString& path, unsigned set) {
  return kvRst::GetResultHub().read_result_from_file(getObjectId(), format, path, set,
                                                     static_cast<kvCAE::eAnalysisType>(0));
}

bool FemSolution::readVisualFiles(unsigned id, kvCAE::eAnalysisType analysis, const QList<QString>& files) {
  return kvRst::GetResultHub().readVisualFiles(id, analysis, files);
}

bool FemSolution::get_result_data(unsigned set, const std::string& name, double** values, std::size_t& size,
                                  short& components) {
  return kvRst::GetResultHub().get_nodal_solution(getObjectId(), set, name, values, size, components);
}

bool FemSolution::has_result_data(unsigned set, const std::string& name) {
  return kvRst::GetResultHub().has_nodal_solution(getObjectId(), set, name);
}

void FemSolution::get_nodal_ids(unsigned** ids) { kvRst::GetResultHub().get_node_ids(getObjectId(), ids); }

int FemSolution::getResultFormatBySolvedState() const { return FemUtilities::getResultFormatBySolvedState(getSolvedState()); }

int FemSolution::getRunResultFormat() const { return FemUtilities::getResultFormatBySolvedState(getRunSolvedState()); }

int FemSolution::getVisualFileType() const {
  const long index = VisualFileType.get_value();
  if (index == 0) return 5;
  return index >= 1 && index <= 9 ? static_cast<int>(index) : 0;
}

bool FemSolution::refusedWhileAnotherProcessWrites(const char* what) const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return false;
  // The run holds the folder it works in, which holds the folders of some solvers' files.
  const QString folder = mReadFolder.isEmpty() ? project->getProjectFolder() : mReadFolder;
  if (!FemUtilities::StudyFolderHold::heldElsewhere(folder)) return false;
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: a solve, a mesher run or a deck export of another process is writing into %s; %s once it has ended.\n",
      folder.toUtf8().constData(), what);
  return true;
}

QString FemSolution::getResultFilesFolder() const {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  if (!project) return QString();
  // A run read from a folder of its own (readResultFiles) has its files there.
  const QString folder = mReadFolder.isEmpty() ? project->getProjectFolder() : mReadFolder;
  const int format = getRunResultFormat();
  if (format != 24 && format != 25) return folder;
  const char* word = "";
  switch (project->getAnalysisType()) {
    case 8: word = "electrostatic"; break;
    case 10: word = "magnetostatic"; break;
    case 11: word = "transient"; break;
    case 13: word = "eigenmode"; break;
    case 14: word = "driven"; break;
    default: break;
  }
  return folder + QStringLiteral("/postpro/paraview/") + QLatin1String(word);
}

bool FemSolution::exportEntireResults(kvRst::ResultFormat format, const QString& folder, const QString& baseName) {
  auto* project = dynamic_cast<ProjectFem*>(get_project());
  // The files are named after the base name inside the chosen folder: a name with a folder part
  // ("/", "..") or a control character would put them elsewhere.
  if (!FemSolutionHelper::isPlainFileName(baseName.toStdString())) {
    Viraz::MsgConsoleSingleton::Instance().Error(
        "Error: Failed to export results %s: the base name must be a plain file name.\n",
        baseName.toUtf8().constData());
    return false;
  }
  // The sets the hub does not hold yet are read from the run's own result files, in their
  // format and folder, whatever format they are exported in: not while another process's run
  // writes there.
  if (refusedWhileAnotherProcessWrites("export the results")) return false;
  const int run = getRunResultFormat();
  const auto readFormat = run != 0 ? static_cast<kvRst::ResultFormat>(run) : format;
  // A switch of the session's units emptied the hub, and with it the list of the run's sets, of
  // which a view since read only those it shows: the sets are those of the run's log, read again
  // (as on reopening the project) into results of the export's own, which go once it has written;
  // the results shown stay as they are.
  kvRst::CResultHub& results = kvRst::GetResultHub();
  const unsigned id = getObjectId();
  const bool ownSets = mSetsDroppedBySwitch && project;
  kvRst::ResultObject* shown = ownSets ? results.takeResultObject(id) : nullptr;
  if (ownSets) {
    const QString logFolder = mReadFolder.isEmpty() ? project->getProjectFolder() : mReadFolder;
    if (!readLogOfState(logFolder, mRunSolvedState)) {
      results.restoreResultObject(id, shown);
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: Failed to export results %s: the log of the run in %s no longer reads, so its sets are not known "
          "since the switch of the unit system.\n",
          baseName.toUtf8().constData(), logFolder.toUtf8().constData());
      return false;
    }
  }
  bool done = false, refused = false;
  std::string why;
  {
    // The files are written on the mesh the group shows, where no result view gave the hub one.
    const ResultMeshLoan mesh(this);
    refused = mesh.refused(baseName);
    if (!refused)
      done = results.exportEntireResults(id, format, readFormat,
                                         static_cast<kvCAE::eAnalysisType>(project ? project->getAnalysisType() : 0),
                                         getResultFilesFolder(), folder, baseName, &why);
  }
  if (ownSets) results.restoreResultObject(id, shown);
  if (refused) return false;
  if (done) Viraz::MsgConsoleSingleton::Instance().Log("Results are exported successfully at %s.\n", folder.toUtf8().constData());
  else if (why.empty()) Viraz::MsgConsoleSingleton::Instance().Error("Error: Failed to export results %s.\n", baseName.toUtf8().constData());
  else
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Failed to export results %s: %s%s\n", baseName.toUtf8().constData(),
                                                 why.c_str(), why.back() == '.' ? "" : ".");
  return done;
}

}  // namespace Fem
