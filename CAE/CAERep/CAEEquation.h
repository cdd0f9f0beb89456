#pragma once

// An additional equation of an Elmer case, with its own linear-solver settings; the solve part
// owns the equations and writes their solver sections after its own.

#include "CAEBase.h"
#include "CAETypes.h"

#include <fstream>
#include <string>
#include <vector>

namespace kvCAE {

/// The Elmer equation of a solver section; 1 lets the physics choose, 33 is the magneto-dynamics
/// family whose member (34 to 36) is kept as the sub-type.
enum ElmerEquationType : std::int32_t { ELMER_EQUATION_NONE = 0, ELMER_EQUATION_BY_PHYSICS = 1, ELMER_MAGNETO_DYNAMICS = 33 };

class CAEEquation : public CAEBase {
 public:
  CAEEquation() = default;
  CAEEquation(unsigned id, const std::string& name, ElmerEquationType type, LinearSolverType linear,
              eDirectMethodType direct, eIterativeMethodType iterative, eKrylovPreconditioner precond,
              eSmoother smooth, unsigned linearIterations, double linearTolerance);

  const char* getName() const override { return "CAEEquation"; }
  void write(Json::Value& value) override;
  void read(Json::Value& value) override;

  void setSolverSettings(eSolverType, LinearSolverType linear, eDirectMethodType direct,
                         eIterativeMethodType iterative, eKrylovPreconditioner precond, eSmoother smooth,
                         unsigned linearIterations, double linearTolerance);
  void setNonlinearSettings(const std::vector<double>& absTol, const std::vector<double>& relTol,
                            const std::vector<int>& iterations);
  void AddDefaultStepValues();
  double getNLAbsoluteTolAtStep(unsigned step) const;
  double getNLRelativeTolAtStep(unsigned step) const;
  unsigned getNLMaxIterationsAtStep(unsigned step) const;

  /// The equation lines of a solver section, for a mesh of `coordinates` coordinates (the stress
  /// solver's displacement has a component for each). False, with nothing written, for a type
  /// without equation lines or a directory that cannot stand in a quoted Elmer string.
  static bool writeEquationByType(ElmerEquationType type, const std::string& directory, std::ofstream& out,
                                  unsigned coordinates = 3);
  /// The types whose sections carry no linear-system lines (force computation, saved data).
  static bool isOutputOnly(ElmerEquationType type) { return type == 81 || type == 91 || type == 104; }
  /// The linear-system lines of a section; `main` adds the abort and residual lines.
  static void writeLinearSystem(std::ofstream& out, LinearSolverType linear, eDirectMethodType direct,
                                eIterativeMethodType iterative, eKrylovPreconditioner precond,
                                unsigned iterations, double tolerance, double nlTolerance, unsigned nlIterations,
                                bool main);
  bool writeToElmer(int number, const std::string& directory, std::ofstream& out, unsigned coordinates = 3);

  unsigned id = 0;
  std::string name = "NoName";
  ElmerEquationType equationType = ELMER_EQUATION_NONE;
  ElmerEquationType subType = ELMER_EQUATION_NONE;
  LinearSolverType linearPackage = LINEAR_PROGRAM_CONTROLLED;
  eDirectMethodType directMethod = DIRECT_PROGRAM_CONTROLLED;
  eIterativeMethodType iterativeMethod = ITERATIVE_PROGRAM_CONTROLLED;
  eKrylovPreconditioner preconditioner = PRECOND_NONE;
  eSmoother smoother = SMOOTHER_PROGRAM_CONTROLLED;
  unsigned linearIterations = 10000;
  double linearTolerance = 1e-8;
  std::vector<double> nlAbsoluteTolerances{1e-8};
  std::vector<double> nlRelativeTolerances{1e-6};
  std::vector<int> nlIterations{25};
  unsigned modeCount = 5;
  double lanczosTolerance = 1e-8;
  unsigned lanczosIterations = 60;
  unsigned startMode = 1;
  unsigned endMode = 5;
};

}  // namespace kvCAE
