#pragma once

#include <string>

#include <QString>

#include "CAEEnums.h"
#include "Fem/FemModelHelperBase.h"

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

  /// Copies the material library into the folder as "MatML.xml".
  void genCopyMaterialXML(const QString& folder);
  /// Checks a solver location: a regular executable file for the solvers run by their file
  /// (CalculiX, SU2, Palace, LAMMPS, Code_Aster, FrontISTR), an existing folder for those
  /// found below an installation folder (OpenRadioss, Elmer). Reports the failure.
  static bool checkExecutable(kvCAE::eSolverType type, const QString& location);
  /// The configured program (or installation folder) of the solver, checked; false, with the
  /// reason on the console, when the solver cannot run. Types without a program give true
  /// with an empty location.
  static bool solverLocation(kvCAE::eSolverType type, QString& location);

  bool genCalculiXSolverScripts(const QString& folder);
  bool runSolverCalculiX(const QString& folder);
  bool readCalculiXLog(const QString& folder);
  bool readFrontISTRLog(const QString& folder);
};

}  // namespace Fem
