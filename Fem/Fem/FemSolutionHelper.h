#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <QString>
#include <QStringList>

#include "CAEEnums.h"
#include "Fem/FemModelHelperBase.h"

namespace Geom {
class ShapeFeature;
}

namespace Fem {

/// The helper of a solution: the material copy of a run, the check of a configured solver
/// program, and the CalculiX and FrontISTR decks, runs and logs.
class FemSolutionHelper : public FemModelHelperBase {
 public:
  explicit FemSolutionHelper(Obj::ProjectObject* owner) : FemModelHelperBase(owner) {}
  /// Removes the owner's result object from the result hub.
  ~FemSolutionHelper();

  static std::string addQuotationMarks(const QString& text);
  static std::string myreplace(std::string& text, const std::string& from, const std::string& to);

  /// Writes the material library into the folder as "MatML.xml"; the material file beside the
  /// project file stays as the last save wrote it.
  void genCopyMaterialXML(const QString& folder);
  /// Checks a solver location: a regular executable file for the solvers run by their file
  /// (CalculiX, SU2, Palace, LAMMPS, Code_Aster, FrontISTR), an existing folder for those
  /// found below an installation folder (OpenRadioss, Elmer). Reports the failure.
  static bool checkExecutable(kvCAE::eSolverType type, const QString& location);
  /// The configured program (or installation folder) of the solver, checked; false, with the
  /// reason on the console, when the solver cannot run. Types without a program give true
  /// with an empty location.
  static bool solverLocation(kvCAE::eSolverType type, QString& location);
  /// The programs a solver found below its installation folder `home` runs: Elmer's
  /// "bin/ElmerSolver", the OpenRadioss "exec/starter_linux64_gf" and "exec/engine_linux64_gf";
  /// none for the other solvers. solverLocation checks them with the folder.
  static QStringList installedPrograms(kvCAE::eSolverType type, const QString& home);
  /// False, with the reason on the console, when one of the parts is a beam, a truss or a
  /// layered shell: the CalculiX and Abaqus mesh holds no cross-section data for beams and
  /// trusses and no section for layered shells, so a deck of them would not solve (nor would a
  /// Code_Aster command file, which has no beam section either). A surface-mesh shell part is
  /// refused too: its triangles have no thickness for a shell section. With `memberSections`
  /// (the CalculiX deck, whose mesh is handed each part's cross-section values) a beam or truss
  /// part is refused only when it has no section that ccx takes (ccxMemberSection).
  static bool partsHaveCcxSections(ProjectFem* project, const std::vector<unsigned>& partIds, const char* solver,
                                   bool memberSections = false);
  /// The cross-section values of a beam or truss part for the CalculiX mesh (a direction, A,
  /// Ixx, Iyy, J): a truss on a linear mesh takes any section, a beam a rectangle or, on a
  /// `quadratic` mesh, a round bar, the sections ccx expands its beams into. False, with the
  /// reason on the console, otherwise.
  static bool ccxMemberSection(const Geom::ShapeFeature& part, bool quadratic, const char* solver,
                               std::vector<double>& values);
  /// False, with the reason on the console, when an unsuppressed part is a surface-mesh part: the
  /// meshes of `deck` ("the CalculiX deck") take shape parts only, so it would hold a model that
  /// lacks that body and be solved as if whole. `instead` names the decks that carry such parts.
  static bool takesNoSurfaceMeshParts(ProjectFem* project, const char* deck, const char* instead);

  // --- the decks of Part data and case-hub writers (deck, then mesh; OpenFOAM the reverse) ---
  bool genSu2SolverScripts(const QString& folder);
  bool genPalaceScripts(const QString& folder);
  bool genRadiossSolverScripts(const QString& folder);
  bool genLsDynaSolverScripts(const QString& folder);
  bool genMFEMSolverScripts(const QString& folder);
  bool genNgSolveScripts(const QString& folder);
  bool genOpenFoamSolverScripts(const QString& folder);
  bool genElmerSolverScripts(const QString& folder);
  bool genCodeAsterSolverScripts(const QString& folder);

  // --- the runs and their logs -------------------------------------------------------------
  bool runSolverSu2(const QString& folder);
  bool readSu2Log(const QString& folder);
  bool runPalace(const QString& folder);
  bool readPalaceLog(const QString& folder);
  /// True when the starter ran successfully: only then does the engine start.
  bool runSolverRadioss_Starter(const QString& folder);
  bool runSolverRadioss_Engine(const QString& folder);
  bool readRadiossLog(const QString& folder);
  bool runSolverElmer(const QString& folder);
  bool readElmerLog(const QString& folder);
  bool runSolverCodeAster(const QString& folder);
  /// The in-house solver beside the application; nothing in a solve calls it.
  bool runFemSolver1(const QString& folder);
  /// NGSolve and OpenFOAM input is written, never run.
  void runNgSolve(const QString&) {}
  void runSolverOpenFoam(const QString&) {}
  bool readNgSolveInfo(unsigned id, const QString& path);
  bool readOpenFoamLog(const QString&) { return false; }
  bool readOpenFoamLog(unsigned, const QString&) { return false; }
  bool readSolver1Log(const QString& folder);
  bool readSolver1Log(unsigned id, const QString& path);
  bool readCodeAsterLog(const QString& folder);
  static bool readCodeAsterLog(unsigned number, const QString& path);

  /// Decks on request only: Abaqus and Nastran, into a file of the given plain name (no
  /// folder part, no control characters) in the folder.
  bool generateAbaqusScripts(const QString& folder, const std::string& fileName);
  bool generateNastranScripts(const QString& folder, const std::string& fileName);
  void runAbaqusScripts(const QString&) {}
  void runNastranSolver(const QString&) {}
  void generateFEBioScripts(const QString&, const QString&) {}
  void runFEBioSolver(const QString&) {}
  static bool isPlainFileName(const std::string& name);
  /// False, with the reason on the console, when `fileName` is the name of the mesh file (of
  /// `meshFormat`) that the deck of `deck` ("Abaqus") includes.
  static bool namesAnotherFileThanItsMesh(const std::string& fileName, int meshFormat, const char* deck);

  bool genCalculiXSolverScripts(const QString& folder);
  bool runSolverCalculiX(const QString& folder);
  bool readCalculiXLog(const QString& folder);
  bool readFrontISTRLog(const QString& folder);

 private:
  /// Warns that a CalculiX run left `nodes` nodes of the case's bonded contacts untied.
  void warnUntiedNodes(std::size_t nodes);
  /// The common frame of the generic decks: folder, active document, mesh path, the case-hub
  /// writes and the mesh in their order; false at the first that fails. `deck` names the deck in
  /// a refusal ("the SU2 configuration"). With `metresMesh` the mesh goes out in metres whatever
  /// the model's length unit, for a case that reads every value in SI units (OpenFOAM). Its mesh
  /// takes shape parts alone: `solver` must be one FemBoundaryCondition::meshTakesShapePartsOnly
  /// names, so that the node numbers the conditions give are those of this mesh.
  bool generate(kvCAE::eSolverType solver, const QString& folder, const char* tag, const char* deck, int meshFormat,
                bool meshFirst, const std::function<bool(const std::string& folder)>& writeDeck,
                bool metresMesh = false);
  /// The part data of the unsuppressed shape-feature parts (the labels as part names), and of
  /// the surface-mesh parts when `surfaceMeshes` is set. With `particles` (the OpenRadioss mesh)
  /// a particle part goes in as the particles its mesh holds, else as the elements of its mesh.
  void collectParts(void* input, bool surfaceMeshes = false, bool particles = false) const;
  /// Reads a log of the format into the owner's result object.
  bool readLog(int format, const QString& path);
  /// Runs the solver the run description names and, when it succeeded, lets the solution read
  /// its log.
  bool runAndUpdate(const RunSpec& spec, const QString& folder);
};

}  // namespace Fem
