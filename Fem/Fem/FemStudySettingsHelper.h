/*
 * Offers const queries over one study's settings, reached through a borrowed pointer, and static
 * defaults that need no instance. FemStudySettings::resume uses these defaults to fill its
 * per-step lists.
 */
#pragma once

#include "CAEEnums.h"
#include "CAESolve.h"

namespace Fem {

class FemStudySettings;
class ProjectFem;

/// Translates the choices of a study's settings (list indices, numbers and lists) into the
/// codes and records of the case model. Holds nothing but its settings.
class FemStudySettingsHelper {
 public:
  // With 3 steps and stored tolerances {1e-4, -1}, resume yields 1e-4 and then this default twice,
  // with a warning.
  static const double _initRelTol;
  static const double _initAbsTol;
  static const int _initIterMax;
  // Resume accepts any stored integer here, so this fills only missing rows.
  static const int _initEndMode;
  static const int _initStartMode;
  static const int _initLancosIters;
  static const double _initLancosTol;
  static const int _initNumModes;
  // Must be finite and above zero: resume checks filled rows too, so a bad default would warn even
  // for a list never stored.
  static const double _dTimeStep;
  static const int _iNumSubsteps;
  // Must be a valid index into DefinedByEnums.
  static const int _iDefinedBy;

  explicit FemStudySettingsHelper(FemStudySettings* settings) : mSettings(settings) {}

  bool getSolverType(kvCAE::eSolverType& type) const;
  int getLinearSolverType() const;
  bool getLinearSolverType(kvCAE::LinearSolverType& linear, kvCAE::eDirectMethodType& direct,
                           kvCAE::eIterativeMethodType& iterative) const;
  bool getKrylovPreConditioner(kvCAE::eKrylovPreconditioner& preconditioner) const;
  bool getSmoother(kvCAE::eSmoother& smoother) const;
  int getEigenSolver() const;
  int getExcitationType() const;
  int getSpatialGradMethod() const;
  int getDensityModel() const;
  int getCfdFluidModel() const;
  int getCfdViscosityModel() const;
  int getCfdThermalCondModel() const;
  int getObjectiveFunction() const;
  int getConvectiveMethod() const;
  int getSlopLimiterType() const;
  bool getCfdControlsInfo(kvCAE::CfdControlsData& data) const;
  bool getCfdConvergenceInfo(kvCAE::CfdConvergenceData& data) const;
  bool getCfdMultiGridInfo(kvCAE::MultiGridData& data) const;

 private:
  ProjectFem* project() const;
  // Not owned or deleted here; the settings must outlive the helper.
  FemStudySettings* mSettings;
};

}  // namespace Fem
