#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "CAEEnums.h"
#include "Geom/SolverRun.h"

namespace Obj {
class ProjectObject;
}

namespace kvCAE {
class CAESet;
}

namespace kvMsh {
class FrontMeshInputData;
}

namespace Geom {
class ShapeFeature;
}

namespace Fem {

class ProjectFem;

/// The base of the helpers that write solver decks and run solvers for a project object (the
/// solution's helper, the mesh group's): the FrontISTR deck and run, and the one way every
/// solver program is run.
///
/// A run goes through the host's run service (Geom::HostServices::runSolver): the program by
/// its full path, in the study folder, in the application's original environment without the
/// loader's injection variables and inherited library path, with the run's own variables and
/// OMP_NUM_THREADS, empty or relative PATH and LD_LIBRARY_PATH entries dropped. It succeeded
/// only when the program started, ended by itself with status 0, printed no error line of its
/// solver and wrote the file the log reader reads.
class FemModelHelperBase {
 public:
  /// What a run operation puts into the common run.
  struct RunSpec {
    kvCAE::eSolverType type = kvCAE::SOLVER_UNDEFINED;
    QString program;
    std::vector<std::string> arguments;
    /// Variables set over the environment, "NAME=value".
    std::vector<std::string> variables;
    /// OMP_NUM_THREADS; 0 leaves it as the environment has it.
    int threads = 0;
    std::vector<std::string> errorMarkers;
    bool markersIgnoreCase = false;
    bool markersAtLineStart = false;
    /// The solver breaks a message over lines indented deeper than its first: the lines that
    /// follow the error line so belong to the reason of the failure.
    bool errorLinesContinue = false;
    /// Output lines of the solver's warnings, counted in the run's outcome.
    std::vector<std::string> warningMarkers;
    /// The files or folders (in the study folder) that the log reader reads: the run must
    /// write one of them.
    QStringList readerFiles;
    /// Files (in the study folder) into which the solver writes messages of its own beside its
    /// output: a run that ends with a non-zero status and printed no error line is told by the
    /// first line holding an error marker of one of them that this run wrote.
    QStringList messageFiles;
    bool noCheck = false;
    /// The run is solved only once its log has read: the caller says so then
    /// (reportSolvedUnlessFailed), not the run.
    bool solvedAfterLog = false;
  };

  explicit FemModelHelperBase(Obj::ProjectObject* owner) : mOwner(owner) {}
  ~FemModelHelperBase() { *mAlive = false; }
  FemModelHelperBase(const FemModelHelperBase&) = delete;
  FemModelHelperBase& operator=(const FemModelHelperBase&) = delete;

  Obj::ProjectObject* getOwner() const { return mOwner; }
  /// Whether the helper, and with it its owner (which deletes it), still lives: a host's event
  /// loop may remove the owner while one of its programs runs, and the run asks this before it
  /// touches either again.
  std::shared_ptr<const bool> liveness() const { return mAlive; }
  /// For a helper made to run a program for another helper's owner: the run asks whether that
  /// owner still lives (`liveness` of the other helper), not whether this helper does.
  void runFor(std::shared_ptr<const bool> ownerLiveness) { mRunLiveness = std::move(ownerLiveness); }
  unsigned getId() const;
  Obj::ProjectObject* getGeometryGroupObject() const;
  ProjectFem* getProject() const;
  /// The object id of the owner's project's study; 0 without one.
  unsigned studyId() const;
  /// The object id of the owner's project's mesh group; 0 without one.
  unsigned meshGroupId() const;
  /// The object id of the settings of the owner's project's study; 0 without them.
  unsigned studySettingsId() const;
  const std::string& getFolder() const { return mFolder; }

  /// Writes the FrontISTR control files and mesh of the owner's project into the folder.
  bool genFrontISTRScripts(const QString& folder);
  /// Writes the APDL command file and mesh of the owner's project into the folder.
  bool genApdlScripts(const QString& folder);
  /// Runs the solver program on the folder; after a successful run of a solution's helper the
  /// solution reads its log. True when the run succeeded.
  bool runFrontSolver(const QString& folder);

  /// The solver program KorvanFemSolver2: beside the application unless a host named another.
  static QString frontSolverProgram();
  /// The folder of the application's programs: the application object's, or without one the
  /// folder of the running program (never the current folder).
  static QString programFolder();
  static void setFrontSolverProgram(const QString& path);

  /// Writes the mesh of the owner's project for a solver (`format` a kvMsh::MeshFileFormat)
  /// through the mesh group; false, with the reason on the console, when nothing was written.
  bool writeSolverMesh(const QString& path, int format, const void* input);

  /// Runs the program as described above; reports the run and its failure on the console.
  bool runProgram(const RunSpec& spec, const QString& folder, Geom::SolverRunResult* outcome = nullptr);
  /// "Solved successfully." for a run of `solvedAfterLog` whose log read (any state but failed);
  /// for one whose log did not, the error that says so unless its reader gave the reason.
  static void reportSolvedUnlessFailed(int solvedState, const QString& folder, bool reasonGiven);
  /// The environment of a solver run.
  static std::vector<std::string> solverEnvironment(const std::vector<std::string>& variables, int threads);
  /// A search-path list without empty or relative entries (an empty entry is the current
  /// folder).
  static std::string cleanSearchPath(const std::string& list);
  /// The thread count of the solver preferences: the machine's when "maxThreads" is on (or
  /// without preferences), else "numThreads", at least 1.
  static int solverThreads();
  /// The time-out of solver runs in milliseconds (0: none); 24 hours unless a host set one.
  static long long runTimeoutMs();
  static void setRunTimeoutMs(long long ms);
  /// Hosts without a dialog may cancel a running solver through this (polled while it runs).
  static void setCancelRequest(std::function<bool()> cancel);
  /// Whether a solver program or a mesher run is running now.
  static bool isRunActive();
  /// What runs now, as "a solver" or "a mesher"; null when nothing runs.
  static const char* runningRun();
  /// While a solver or a mesher runs, the files of a study folder are not touched (deck
  /// exports, reads of a run): true, with what runs named on the console.
  static bool refusedWhileRunning();
  /// The same for a solve: a solve asked for while a solver runs is one running already.
  static bool solveRefusedWhileRunning();
  /// Marks a mesher run as running while it lives, as a solver run is marked: solves, deck
  /// exports and other runs are refused meanwhile, and the run does not start (`held` false,
  /// with the reason on the console) while a solver or another mesher runs. Both put the files
  /// of their last run aside in the study folder, and each would take the other's for leftovers.
  class MesherRunScope {
   public:
    MesherRunScope();
    ~MesherRunScope();
    MesherRunScope(const MesherRunScope&) = delete;
    MesherRunScope& operator=(const MesherRunScope&) = delete;
    bool held() const { return mHeld; }

   private:
    bool mHeld = false;
  };
  /// True for a part of this structure type (a beam or a truss) that the FrontISTR and APDL
  /// meshes leave out: they have no cross-section data for it.
  static bool memberlessMeshLeavesOut(int structure);
  /// False, with the reason on the console, when an unsuppressed part is a layered shell: the
  /// input of `deck` ("the APDL input") has no layered section, so the part would go in as a
  /// plain shell of its "Thickness" and one material, whatever its plies hold.
  static bool takesNoLayeredShells(ProjectFem* project, const char* deck);
  /// False, naming the part and its thickness on the console, when `object` is a shell part whose
  /// "Thickness" is not above 0 or not finite: the mesh writers would give its section a thickness
  /// of their own (1, or the 0 a solver divides by), and the `solver` deck would be solved as a
  /// plate the model never had.
  static bool shellHasThickness(Obj::ProjectObject* object, const char* solver);
  /// False, with the error naming it, when `object` is a surface-mesh part of the shell kind:
  /// its triangles carry no thickness, and the mesh of `deck` ("the APDL input", ...) would give
  /// them a section thickness the model never had, or none.
  static bool surfaceShellHasThickness(Obj::ProjectObject* object, const std::string& deck);
  /// Gives the part at `position` of `input` the shell section of `part`: its "Thickness" (in
  /// the model's length, as its mesh) and its "IntegrationPoints" (0 for a stored count below 0).
  static void setShellSection(kvMsh::FrontMeshInputData& input, unsigned position, const Geom::ShapeFeature& part);
  /// False, naming the first unsuppressed part marked rigid on the console, for a deck (`deck`,
  /// as "the CalculiX deck") that has no rigid body to make of such a part: it would go in as a
  /// deformable part, and the conditions on it act on a reference node no element holds.
  static bool takesNoRigidParts(ProjectFem* project, const char* deck);
  /// False, with the reason on the console, when the project's "Dimension" is not a Cartesian one,
  /// for a deck (`deck`, as "the CalculiX deck") that takes the mesh's coordinates as x, y and z:
  /// for "Axisymmetric" its mesh writes the faces of a section as shells of the plane and it would
  /// solve a flat plate in place of the body of revolution; for "Polar 2D", "Polar 3D",
  /// "Cylindric" and "Cylindric Symmetric" it would solve the drawn domain, not the one those
  /// coordinates describe.
  static bool takesOnlyCartesianProject(ProjectFem* project, const char* deck);
  /// The first unsuppressed part of the project for which `is` holds; null when there is none
  /// (or no project).
  static Obj::ProjectObject* firstUnsuppressedPart(ProjectFem* project,
                                                   const std::function<bool(Obj::ProjectObject*)>& is);

 protected:
  /// Deck lengths per model length for the case's deck (SI or millimetres, whatever the model's
  /// length unit; with `metres`, metres always), for the mesh file the deck includes; false,
  /// with the reason on the console, for a case whose units are not known.
  static bool deckLengthFactor(const kvCAE::CAESet& set, const char* solver, const QString& folder, double& factor,
                               bool metres = false);

  Obj::ProjectObject* mOwner;
  std::string mFolder;

 private:
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
  std::shared_ptr<const bool> mRunLiveness;  // of the owner a run is for; null: this helper's own
};

}  // namespace Fem
