/*
 * Translates the property values of a study's settings into the codes and records of the kvCAE
 * solver interface. Each query reads the properties afresh and caches nothing, so an answer
 * reflects the settings at the time of the call. Where a choice depends on the physics, the query
 * goes through the owning project as well. Small index-to-code functions do the mapping, and the
 * CFD record fillers are built on top of them. Apart from the project lookup, the queries
 * dereference the settings pointer directly, so it must be set before they are called.
 */
#include "FemStudySettingsHelper.h"

#include <algorithm>

#include "Fem/FemStudySettings.h"
#include "Fem/ProjectFem.h"

namespace Fem {

// Literal initialisers make these constants ready before any dynamic initialisation runs, so
// static objects in other source files can already read them.
const double FemStudySettingsHelper::_initRelTol = 1e-4;
const double FemStudySettingsHelper::_initAbsTol = 1e-5;
const int FemStudySettingsHelper::_initIterMax = 100;
const int FemStudySettingsHelper::_initEndMode = 6;
const int FemStudySettingsHelper::_initStartMode = 1;
const int FemStudySettingsHelper::_initLancosIters = 60;
const double FemStudySettingsHelper::_initLancosTol = 1e-7;
const int FemStudySettingsHelper::_initNumModes = 6;
const double FemStudySettingsHelper::_dTimeStep = 0.1;
const int FemStudySettingsHelper::_iNumSubsteps = 10;
const int FemStudySettingsHelper::_iDefinedBy = 0;

// Null when there are no settings or when the owning project is not a ProjectFem; callers take
// null as "the physics is unknown".
ProjectFem* FemStudySettingsHelper::project() const {
  return mSettings ? dynamic_cast<ProjectFem*>(mSettings->get_project()) : nullptr;
}

// Indices 1 to 6 name a solver directly, while 0 derives it from the project's physics. The result
// goes through `code`, so `type` is written only when the answer is true.
bool FemStudySettingsHelper::getSolverType(kvCAE::eSolverType& type) const {
  int code = 0;
  switch (mSettings->Solver.get_value()) {
    case 1: code = kvCAE::SOLVER_CALCULIX; break;
    case 2: code = kvCAE::SOLVER_ELMER; break;
    case 3: code = kvCAE::SOLVER_FRONTISTR; break;
    case 4: code = kvCAE::SOLVER_OPENRADIOSS; break;
    case 5: code = kvCAE::SOLVER_PALACE; break;
    case 6: code = kvCAE::SOLVER_SU2; break;
    case 0: {
      ProjectFem* fem = project();
      if (!fem) return false;
      switch (fem->getPhysicsType()) {
        case 1:
          // Both conditions must hold for OpenRadioss: physics 1 with analysis type 2 but without
          // the explicit solver still gives FrontISTR.
          code = fem->getAnalysisType() == 2 && fem->useExplicitSolver() ? kvCAE::SOLVER_OPENRADIOSS
                                                                         : kvCAE::SOLVER_FRONTISTR;
          break;
        case 2: code = kvCAE::SOLVER_FRONTISTR; break;
        case 3: code = kvCAE::SOLVER_PALACE; break;
        case 5: code = kvCAE::SOLVER_SU2; break;
        // A physics type without a default solver, such as 4, gives false and leaves `type` as it
        // was.
        default: return false;
      }
      break;
    }
    default: return false;
  }
  type = static_cast<kvCAE::eSolverType>(code);
  return true;
}

// Gives 0 for an index outside 1 to 4, and also for a valid index when there is no project.
int FemStudySettingsHelper::getLinearSolverType() const {
  const long kind = mSettings->SolverType.get_value();
  return kind >= 1 && kind <= 4 && project() ? static_cast<int>(kind) : 0;
}

bool FemStudySettingsHelper::getLinearSolverType(kvCAE::LinearSolverType& linear, kvCAE::eDirectMethodType& direct,
                                                 kvCAE::eIterativeMethodType& iterative) const {
  // All three outputs get a value before the project is looked up, so they are defined even when
  // the answer is false.
  linear = static_cast<kvCAE::LinearSolverType>(getLinearSolverType());
  direct = kvCAE::DIRECT_PROGRAM_CONTROLLED;
  iterative = kvCAE::ITERATIVE_PROGRAM_CONTROLLED;
  ProjectFem* fem = project();
  if (!fem) return false;
  const int physics = fem->getPhysicsType();
  // These are the physics types for which getSolverType can derive a solver. Only for them does
  // method index 0 become a concrete method: with physics 1 it gives MKL and CG, with physics 4
  // both stay program controlled.
  const bool known = physics == 1 || physics == 2 || physics == 3 || physics == 5;
  const long d = mSettings->DirectMethod.get_value();
  if (d >= 1 && d <= 9) direct = static_cast<kvCAE::eDirectMethodType>(d);
  else if (d == 0 && known) direct = kvCAE::DIRECT_MKL;
  const long i = mSettings->IterativeMethod.get_value();
  if (i >= 1 && i <= 9) iterative = static_cast<kvCAE::eIterativeMethodType>(i);
  else if (i == 0 && known) iterative = kvCAE::ITERATIVE_CG;
  return true;
}

bool FemStudySettingsHelper::getKrylovPreConditioner(kvCAE::eKrylovPreconditioner& preconditioner) const {
  // The list order differs from the code order at two places: index 4 gives code 5 and index 5
  // gives code 4. Casting the index directly would swap these two.
  static const int codes[] = {0, 1, 2, 3, 5, 4, 6, 7};
  const long index = mSettings->PreConditioner.get_value();
  if (index < 0 || index > 7) return false;
  preconditioner = static_cast<kvCAE::eKrylovPreconditioner>(codes[index]);
  return true;
}

bool FemStudySettingsHelper::getSmoother(kvCAE::eSmoother& smoother) const {
  const long index = mSettings->Smoother.get_value();
  if (index < 0 || index > 4) return false;
  smoother = static_cast<kvCAE::eSmoother>(index);
  return true;
}

int FemStudySettingsHelper::getEigenSolver() const {
  // Indices 0 and 1 share code 1, so the first entry acts as the same choice as the second; 0 is
  // left for an index outside the list.
  static const int codes[] = {1, 1, 2, 3};
  const long index = mSettings->EigenSolver.get_value();
  return index >= 0 && index <= 3 ? codes[index] : 0;
}

namespace {
// Shifts a zero-based index to a code from 1, which keeps 0 free for "no valid choice". With
// `last` 5, index 5 gives 6 and index 6 gives 0.
int plusOne(long index, long last) { return index >= 0 && index <= last ? static_cast<int>(index) + 1 : 0; }
}  // namespace

int FemStudySettingsHelper::getExcitationType() const { return plusOne(mSettings->Excitation.get_value(), 5); }

int FemStudySettingsHelper::getSpatialGradMethod() const { return plusOne(mSettings->GradientMethod.get_value(), 1); }

int FemStudySettingsHelper::getDensityModel() const { return plusOne(mSettings->DensityModel.get_value(), 2); }

// The index is already the code here, without a shift, so index 0 and an index out of range both
// give 0.
int FemStudySettingsHelper::getCfdFluidModel() const {
  const long index = mSettings->FluidModel.get_value();
  return index >= 1 && index <= 6 ? static_cast<int>(index) : 0;
}

int FemStudySettingsHelper::getCfdViscosityModel() const {
  // The two codes run opposite to the list: index 0 gives 2 and index 1 gives 1.
  switch (mSettings->ViscosityModel.get_value()) {
    case 0: return 2;
    case 1: return 1;
    default: return 0;
  }
}

int FemStudySettingsHelper::getCfdThermalCondModel() const {
  const long index = mSettings->ThermalConductivityModel.get_value();
  return index == 1 || index == 2 ? static_cast<int>(index) : 0;
}

int FemStudySettingsHelper::getObjectiveFunction() const {
  const long index = mSettings->ObjectiveFunction.get_value();
  return index >= 1 && index <= 17 ? static_cast<int>(index) : 0;
}

int FemStudySettingsHelper::getConvectiveMethod() const { return plusOne(mSettings->ConvectiveMethod.get_value(), 8); }

int FemStudySettingsHelper::getSlopLimiterType() const { return plusOne(mSettings->SlopeLimiter.get_value(), 4); }

// Answers true in every case; a choice out of range shows only as a 0 in its field of the record.
bool FemStudySettingsHelper::getCfdControlsInfo(kvCAE::CfdControlsData& data) const {
  const FemStudySettings& s = *mSettings;
  data.spatialGradient = static_cast<unsigned>(getSpatialGradMethod());
  data.objectiveFunction = static_cast<unsigned>(getObjectiveFunction());
  data.cflNumber = s.CFLNumber.get_value();
  data.cflAdapt = s.CFLAdaptive.get_value();
  data.cflAdaptParameters = s.AdaptiveCFLParameters.get_values();
  data.rungeKuttaAlpha = s.RKAlphaCoefficients.get_values();
  // Clamped before the cast, because a negative count would wrap to a huge unsigned number.
  data.iterationCount = static_cast<unsigned>(std::max<long>(0, s.TotalIterations.get_value()));
  data.densityModel = static_cast<unsigned>(getDensityModel());
  data.incompressibleEnergy = s.EnergyEquation.get_value();
  data.fluidModel = static_cast<unsigned>(getCfdFluidModel());
  data.viscosityModel = static_cast<unsigned>(getCfdViscosityModel());
  data.conductivityModel = static_cast<unsigned>(getCfdThermalCondModel());
  data.convectiveMethod = static_cast<unsigned>(getConvectiveMethod());
  // The first two coefficients, as far as both lists hold them.
  const std::vector<double>& jst = s.JSTSensorCoefficient.get_values();
  // Grows a short list but does not cut a longer one. An empty list with one coefficient 0.5 in
  // the settings ends as 0.5, 0.0.
  if (data.jstCoefficients.size() < 2) data.jstCoefficients.resize(2, 0.0);
  for (std::size_t i = 0; i < 2 && i < jst.size(); ++i) data.jstCoefficients[i] = jst[i];
  data.musclOn = s.MUSCLScheme.get_value();
  data.slopeLimiter = static_cast<unsigned>(getSlopLimiterType());
  data.venkatCoefficient = s.LimiterCoefficient.get_value();
  return true;
}

bool FemStudySettingsHelper::getCfdConvergenceInfo(kvCAE::CfdConvergenceData& data) const {
  const long criterion = mSettings->ConvergenceCriteria.get_value();
  // Checked before the first write, so a refused criterion leaves the whole record unchanged.
  if (criterion < 0 || criterion > 3) return false;
  data.convergenceField = static_cast<unsigned>(criterion + 1);
  // Stays signed and unclamped, unlike the counts below, so a negative value passes through.
  data.residualMinimum = static_cast<int>(mSettings->MinimumResidual.get_value());
  data.startIteration = static_cast<unsigned>(std::max<long>(0, mSettings->StartIteration.get_value()));
  data.cauchyElements = static_cast<unsigned>(std::max<long>(0, mSettings->CauchyElements.get_value()));
  data.cauchyEpsilon = mSettings->CauchyEpsilon.get_value();
  return true;
}

bool FemStudySettingsHelper::getCfdMultiGridInfo(kvCAE::MultiGridData& data) const {
  data.levelCount = static_cast<unsigned>(std::max<long>(0, mSettings->MGLevel.get_value()));
  const long cycle = mSettings->MGCycle.get_value();
  if (cycle < 0 || cycle > 2) return false;
  // Indices 0 to 2 become codes 1 to 3. With any other index the smoothing lists and damping
  // values keep what they held.
  data.cycleKind = static_cast<unsigned>(cycle + 1);
  // Replaces the target list and keeps the length and order of the source, so each entry stays at
  // its position; negative entries become 0 instead of wrapping: 1, -2, 3 gives 1, 0, 3.
  auto copy = [](const std::vector<int>& from, std::vector<unsigned>& to) {
    to.clear();
    for (int v : from) to.push_back(static_cast<unsigned>(std::max(0, v)));
  };
  copy(mSettings->MGPreSmoothing.get_values(), data.preSmooth);
  copy(mSettings->MGPostSmoothing.get_values(), data.postSmooth);
  copy(mSettings->MGCorrectionSmoothing.get_values(), data.correctionSmooth);
  data.dampRestriction = mSettings->DampRestriction.get_value();
  data.dampProlongation = mSettings->DampProlongation.get_value();
  return true;
}

}  // namespace Fem
