/*
 * Keeps the run settings of a LAMMPS molecular-dynamics study as editable properties, checks them,
 * and turns them into the codes and numbers a solver run takes. Data per step lives in the
 * end-time list mEndTimes and in the table mSheet, where step n has row n - 1; the step properties
 * show the row of the current step. An edit goes through on_change_before and then on_changed,
 * which puts a bad value back or stores it, updates what is visible and marks the solution
 * obsolete. check_input later judges the settings as a whole, together with the atom style,
 * dimension and atom map of the owning project.
 */
#include "MdStudySettings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>

#include "CAESystem.h"
#include "Console.h"
#include "Fem/FemUtilities.h"
#include "Fem/MdStudy.h"
#include "Fem/ProjectMd.h"
#include "Geom/HostServices.h"
#include "PropertyUnits.h"
#include "kvUnitSentinel.h"

KV_PROPERTY_SOURCE(Md::MdStudySettings, Obj::ProjectObject)

namespace Md {

using H = MdStudySettingsHelper;

// These defaults serve twice: the constructor gives them to the properties and also to the
// matching table columns, so a fresh property and a fresh row agree. The mode and Lancos values
// have no property here and go to the table alone.
const int H::_iDefinedBy = 0;
const int H::_iNumSubsteps = 10;
const double H::_dTimeStep = 0.1;
const double H::_initRelTol = 1e-4;
const double H::_initAbsTol = 1e-5;
const int H::_initIterMax = 30;
const int H::_initNumModes = 6;
const double H::_initLancosTol = 1e-7;
const int H::_initLancosIters = 60;
const int H::_initStartMode = 1;
const int H::_initEndMode = 6;

// Both choices of the Solver list, 0 and 1, lead to LAMMPS. Any other stored index returns false
// and leaves type as the caller had it.
bool MdStudySettingsHelper::getSolverType(kvCAE::eSolverType& type) const {
  const long solver = mSettings->Solver.get_value();
  if (solver != 0 && solver != 1) return false;
  type = kvCAE::SOLVER_LAMMPS;
  return true;
}

// Succeeds without writing to its arguments, so whatever the caller put in them before the call is
// what it finds afterwards.
bool MdStudySettingsHelper::getLinearSolverType(kvCAE::LinearSolverType&, kvCAE::eDirectMethodType&,
                                                kvCAE::eIterativeMethodType&) const {
  return true;
}

// A style outside 1 to 8 gives 0.0, which stands for "no default known"; getSubstepSettings tests
// for that and falls back to the lj value.
double MdStudySettingsHelper::defaultTimeStep(int unitsStyle) {
  // What LAMMPS itself takes when the input sets no time step (printed by lmp as "dt").
  switch (unitsStyle) {
    case 1: return 0.005;    // lj, tau
    case 2: return 1.0;      // real, fs
    case 3: return 0.001;    // metal, ps
    case 4: return 1.0e-8;   // si, s
    case 5: return 1.0e-8;   // cgs, s
    case 6: return 0.001;    // electron, fs
    case 7: return 2.0;      // micro, us
    case 8: return 0.00045;  // nano, ns
    default: return 0.0;
  }
}

// Styles whose time unit has no type here come back dimensionless, so a time in fs or ps is shown
// without a unit rather than with a wrong one.
kvUnit::UnitType MdStudySettingsHelper::timeUnitType(int unitsStyle) {
  switch (unitsStyle) {
    case 4: case 5: return kvUnit::UnitType(241);  // si, cgs: s
    case 7: return kvUnit::UnitType(250);          // micro: us
    case 8: return kvUnit::UnitType(251);          // nano: ns
    default: return kvUnit::UNIT_DIMENSIONLESS;    // lj tau, real and electron fs, metal ps
  }
}

// The position of a name in these lists is the index the property stores, and a null pointer ends
// each list. Code further down compares against these indices, so inserting or reordering a name
// changes the meaning of stored values and of the constants, such as PairGranular, that point into
// the lists.
const char* MdStudySettings::SolverEnums[] = {"Program Controlled", "LAMMPS", nullptr};
const char* MdStudySettings::CommunicationModeEnums[] = {"Single", "Multiple", nullptr};
const char* MdStudySettings::NeighborStyleEnums[] = {"Bin", "Nsq", "Multi", "Multi/Old", nullptr};
// There are 18 names, at indices 0 to 17. getPairGroup and the name lookup in check_input rely on
// 17 being the last one.
const char* MdStudySettings::PairStyleEnums[] = {"None",
                                                 "Hybrid",
                                                 "Zero",
                                                 "Body",
                                                 "Born-Mayer-Huggins",
                                                 "Buckingham",
                                                 "Coulomb",
                                                 "Dissipative Particle Dynamics",
                                                 "Embedded Atom Method",
                                                 "Gaussian",
                                                 "Granular",
                                                 "Hydrogen bonding",
                                                 "Lennard-Jones",
                                                 "Hydrodynamic lubrication forces",
                                                 "MEAM",
                                                 "N-M potential",
                                                 "Peridynamics",
                                                 "Spring",
                                                 nullptr};
// The order matters to getPairStyle, which adds the index to 92: "Generalized" gives 92, "Hertzian
// interactions" 93, and the two Hooke entries 94 and 95.
const char* MdStudySettings::GranularTypeEnums[] = {"Generalized", "Hertzian interactions", "Hooke interactions",
                                                    "Hooke interactions with history", nullptr};
// Added to 224 by getPairStyle, so the four names stand for codes 224 to 227 in this order.
const char* MdStudySettings::PeriDynPotentialEnums[] = {"Elastic-plastic solid", "Linear peridynamic solid",
                                                        "Prototype microelastic brittle", "Viscoelastic solid",
                                                        nullptr};
const char* MdStudySettings::HybirdTypeEnums[] = {"None", "Molecular", "Overlay", "Scaled", nullptr};
const char* MdStudySettings::AutoTimeSteppingEnums[] = {"Program Controlled", "On", "Off", nullptr};
const char* MdStudySettings::DefinedByEnums[] = {"Substeps", "Time", nullptr};

const Obj::PropertyIntegerRange::Constraints MdStudySettings::loadStepsRange = {1, 100000, 1};
const Obj::PropertyIntegerRange::Constraints MdStudySettings::currentStepRange = {1, 100000, 1};
// on_changed tests the four substep counts against this same range, so what the editor offers and
// what an edit may store stay equal.
const Obj::PropertyIntegerRange::Constraints MdStudySettings::substepsRange = {1, 100000, 1};
const Obj::PropertyIntegerRange::Constraints MdStudySettings::maxIterRange = {1, 100000, 1};
// The lower bound lies just above zero, which keeps a tolerance of exactly 0 out of the range.
const Obj::PropertyFloatScientific::Constraints MdStudySettings::RelTolRanges = {1.1754943508222875e-38, 1.0, 0.001};
const Obj::PropertyFloatScientific::Constraints MdStudySettings::AbsTolRanges = {1.1754943508222875e-38, 1.0, 0.001};

namespace {

// Indices into PairStyleEnums for the styles that have their own properties here; they must move
// together with that list.
constexpr long PairHybrid = 1, PairGranular = 10, PairLennardJones = 12, PairPeridynamics = 16, PairSpring = 17;

// The text goes in as an argument of "%s" and not as the format itself, because it can hold the
// user's own label, and a percent sign there would otherwise be read as a format directive.
void error(const std::string& text) { Viraz::MsgConsoleSingleton::Instance().Error("%s", text.c_str()); }

// Both bounds belong to the range: with substepsRange, 1 and 100000 pass while 0 and 100001 do
// not.
bool inRange(long value, const Obj::PropertyIntegerRange::Constraints& range) {
  return value >= range.LowerBound && value <= range.UpperBound;
}

/// Whether the extra commands (lines, or pieces joined by a typed \n) hold a pair_style command.
bool givesPairStyle(const std::string& commands) {
  std::string text;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // A typed backslash followed by n is two characters in the property's text. They are replaced
    // by one real line break so that getline below can split the commands: mass 1 1.0\npair_style
    // lj/cut 2.5 becomes two lines, and the second one matches. A lone backslash at the very end
    // is copied as it is.
    if (commands[i] == '\\' && i + 1 < commands.size() && commands[i + 1] == 'n') {
      text += '\n';
      ++i;
    } else {
      text += commands[i];
    }
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first;
    // Reading with >> skips leading blanks and takes the whole first word, so an indented
    // pair_style counts, while a commented one such as "# pair_style" or "#pair_style" does not.
    if ((words >> first) && first == "pair_style") return true;
  }
  return false;
}

// Clears the Hidden flag and touches no other property, so callers must run hideAllProperties
// first or the properties of an earlier choice would stay on screen.
void show(std::initializer_list<Obj::Property*> list) {
  for (Obj::Property* p : list) p->setStatus(Obj::Property::Hidden, false);
}

}  // namespace

// Values are set with the no-event setter because the object is still half built: on_changed
// writes to mSheet, which is created near the end. Lists and ranges are attached before the values
// that depend on them.
MdStudySettings::MdStudySettings() {
  mHelper = new MdStudySettingsHelper(this);
  // Ties the properties to this object. It works from allProperties, so a property missing from
  // that list gets no container.
  for (Obj::Property* p : allProperties()) p->set_container(this);
  // The marker for a blank entry. It is an ordinary double, so it has to be recognised with
  // kvUnit::isInvalidValue, as check_input does, and not by comparing with zero.
  const double tiny = kvUnit::invalidValue();
  const char* lammps = "LAMMPS Controls";
  const char* steps = "Step Controls";
  const char* nonlinear = "Nonlinear Controls";

  Solver.set_enums(SolverEnums);
  KV_ADD_PROPERTY(Solver, "Solver", "Solver Controls", Obj::Prop_None, "Choose a numerical solver");
  CommunicationMode.set_enums(CommunicationModeEnums);
  KV_ADD_PROPERTY(CommunicationMode, "Communication Mode", lammps, Obj::Prop_None, "Communication mode");
  CommunicationCutOff.set_value_no_event(0.0);
  KV_ADD_PROPERTY(CommunicationCutOff, "Communication Cut Off", lammps, Obj::Prop_None,
                  "Cut off distance for atoms communication.");
  CommunicateVelocity.set_value_no_event(false);
  KV_ADD_PROPERTY(CommunicateVelocity, "Communicate Velocity", lammps, Obj::Prop_None,
                  "communicate velocity info with ghost atoms");
  NeighborSkinDistance.set_value_no_event(0.1);
  KV_ADD_PROPERTY(NeighborSkinDistance, "Neighbor Skin Distance", lammps, Obj::Prop_None,
                  "All atom pairs within a neighbor cutoff distance equal to the their force cutoff plus the skin "
                  "distance are stored in the list");
  NeighborStyle.set_enums(NeighborStyleEnums);
  KV_ADD_PROPERTY(NeighborStyle, "Neighbor Style", lammps, Obj::Prop_None, "What algorithm is used to build the list");
  PairStyle.set_enums(PairStyleEnums);
  KV_ADD_PROPERTY(PairStyle, "Pair Style", lammps, Obj::Prop_None, "Define pairwise interactions.");
  // These six start blank on purpose of the check in check_input: a pair style that uses one of
  // them is refused until the user has typed a number, so no made-up potential reaches LAMMPS.
  for (Obj::PropertyFloatScientific* p : {&CutOff, &PotentialDepth, &ZeroCrossingDistance, &ElasticConstant,
                                          &DampCoefficient, &StaticYieldCriterion})
    p->set_value_no_event(tiny);
  KV_ADD_PROPERTY(CutOff, "Cut Off", lammps, Obj::Prop_None, "Global cutoff for interactions (distance units)");
  KV_ADD_PROPERTY(PotentialDepth, "Potential Depth", lammps, Obj::Prop_None, "Depth of potential well");
  KV_ADD_PROPERTY(ZeroCrossingDistance, "Zero-Crossing Distance", lammps, Obj::Prop_None, "Zero-crossing distance");
  GranularType.set_enums(GranularTypeEnums);
  KV_ADD_PROPERTY(GranularType, "Granular Type", lammps, Obj::Prop_None, "Define Granular potential details.");
  KV_ADD_PROPERTY(ElasticConstant, "Elastic Constant", lammps, Obj::Prop_None,
                  "elastic constant for normal particle repulsion (force/distance units or pressure units");
  KV_ADD_PROPERTY(DampCoefficient, "Damp Coefficient", lammps, Obj::Prop_None,
                  "damping coefficient for collisions in normal direction");
  KV_ADD_PROPERTY(StaticYieldCriterion, "Static Yield Criterion", lammps, Obj::Prop_None, "static yield criterion");
  DampEnabled.set_value_no_event(false);
  KV_ADD_PROPERTY(DampEnabled, "Damp Enabled", lammps, Obj::Prop_None, "tangential damping force is excluded or included");
  Potential.set_enums(PeriDynPotentialEnums);
  KV_ADD_PROPERTY(Potential, "Potential", lammps, Obj::Prop_None, "Define paridynamics potential.");
  // Unlike the six blank parameters above, these start at 1.0, which passes the blank test in
  // check_input as it stands.
  for (Obj::PropertyFloatScientific* p : {&SpringConstant, &BulkModulus, &ShearModulus, &Horizon, &S00, &Alpha,
                                          &Lambdai, &Taubi, &YieldStress, &ParticleDensity, &ParticleVolume})
    p->set_value_no_event(1.0);
  KV_ADD_PROPERTY(SpringConstant, "Spring Constant", lammps, Obj::Prop_None,
                  "the effectively a spring constant for Peridynamic bonds");
  KV_ADD_PROPERTY(BulkModulus, "Bulk Modulus", lammps, Obj::Prop_None, "bulk modulus");
  KV_ADD_PROPERTY(ShearModulus, "Shear Modulus", lammps, Obj::Prop_None, "shear modulus");
  KV_ADD_PROPERTY(Horizon, "Horizon", lammps, Obj::Prop_None, "a cutoff distance for truncating interactions");
  KV_ADD_PROPERTY(S00, "s00", lammps, Obj::Prop_None, "a bond breaking criteria");
  KV_ADD_PROPERTY(Alpha, "alpha", lammps, Obj::Prop_None, "a bond breaking criteria");
  KV_ADD_PROPERTY(Lambdai, "Lambdai", lammps, Obj::Prop_None, "viscoelastic relaxation parameter");
  KV_ADD_PROPERTY(Taubi, "Taubi", lammps, Obj::Prop_None, "time constant");
  KV_ADD_PROPERTY(YieldStress, "Yield Stress", lammps, Obj::Prop_None, "yield stress of the material");
  KV_ADD_PROPERTY(ParticleDensity, "Particle Density", lammps, Obj::Prop_None,
                  "particle density for a sphere or ellipsoid (mass/distance^3 units), or for a triangle "
                  "(mass/distance^2 units) or line (mass/distance units) particle");
  KV_ADD_PROPERTY(ParticleVolume, "Particle Volume", lammps, Obj::Prop_None,
                  "particle volume for Peridynamic particle (distance^3 units)");
  HybirdType.set_enums(HybirdTypeEnums);
  KV_ADD_PROPERTY(HybirdType, "Hybird Type", lammps, Obj::Prop_None, "Define hybird type.");
  KV_ADD_PROPERTY(HybridSubStyles, "Hybrid Sub Styles", lammps, Obj::Prop_None,
                  "Sub-styles and their arguments, written after pair_style hybrid, for example lj/cut 2.5 eam. Each "
                  "sub-style still needs its own pair_coeff line, which goes in Extra Commands.");
  KV_ADD_PROPERTY(ExtraCommands, "Extra Commands", lammps, Obj::Prop_None,
                  "LAMMPS commands written into the script as they are, just before the run command. Put several "
                  "commands in one line separated by \\n");

  NumberOfSteps.set_ranges(&loadStepsRange);
  NumberOfSteps.set_value_no_event(1);
  KV_ADD_PROPERTY(NumberOfSteps, "Number of Steps", steps, Obj::Prop_None, "Number of time steps");
  CurrentStep.set_ranges(&currentStepRange);
  CurrentStep.set_value_no_event(1);
  KV_ADD_PROPERTY(CurrentStep, "Current Step", steps, Obj::Prop_None, "Current time step");
  CurrentEndTime.set_value_no_event(1.0);
  KV_ADD_PROPERTY(CurrentEndTime, "Current End Time", steps, Obj::Prop_None,
                  "Time sequence of the study, must be incremental regarding to steps");
  AutoTimeStepping.set_enums(AutoTimeSteppingEnums);
  KV_ADD_PROPERTY(AutoTimeStepping, "Auto Time Stepping", steps, Obj::Prop_None,
                  "Automatic time step for current load step");
  DefinedBy.set_enums(DefinedByEnums);
  DefinedBy.set_value_no_event(H::_iDefinedBy);
  KV_ADD_PROPERTY(DefinedBy, "Defined By", steps, Obj::Prop_None, "Define substeps by time or number");
  // All four counts start at 1 within the shared range; Number of Substeps is then raised to its
  // own default of 10 just below.
  for (Obj::PropertyIntegerRange* p : {&NumberOfSubsteps, &InitialSubsteps, &MinimumSubsteps, &MaximumSubsteps}) {
    p->set_ranges(&substepsRange);
    p->set_value_no_event(1);
  }
  NumberOfSubsteps.set_value_no_event(H::_iNumSubsteps);
  KV_ADD_PROPERTY(NumberOfSubsteps, "Number of Substeps", steps, Obj::Prop_None, "Define number of substeps");
  KV_ADD_PROPERTY(InitialSubsteps, "Initial Substeps", steps, Obj::Prop_None, "Initial number of substeps");
  KV_ADD_PROPERTY(MinimumSubsteps, "Minimum Substeps", steps, Obj::Prop_None, "Minimum number of substeps");
  KV_ADD_PROPERTY(MaximumSubsteps, "Maximum Substeps", steps, Obj::Prop_None, "Maximum number of substeps");
  TimeStep.set_value_no_event(H::_dTimeStep);
  KV_ADD_PROPERTY(TimeStep, "Time Step", steps, Obj::Prop_None, "Time step for each load step");
  InitialTimeStep.set_value_no_event(1.0);
  KV_ADD_PROPERTY(InitialTimeStep, "Initial Time Step", steps, Obj::Prop_None, "Initial time step for each load step");
  MinimumTimeStep.set_value_no_event(0.1);
  KV_ADD_PROPERTY(MinimumTimeStep, "Minimum Time Step", steps, Obj::Prop_None, "Minimum time step for each load step");
  MaximumTimeStep.set_value_no_event(1.0);
  KV_ADD_PROPERTY(MaximumTimeStep, "Maximum Time Step", steps, Obj::Prop_None, "Maximum time step for each load step");
  RelativeTolerance.set_ranges(&RelTolRanges);
  RelativeTolerance.set_value_no_event(H::_initRelTol);
  KV_ADD_PROPERTY(RelativeTolerance, "Relative Tolerance", nonlinear, Obj::Prop_None,
                  "Relative tolerance for nonlinear solver");
  AbsoluteTolerance.set_ranges(&AbsTolRanges);
  AbsoluteTolerance.set_value_no_event(H::_initAbsTol);
  KV_ADD_PROPERTY(AbsoluteTolerance, "Absolute Tolerance", nonlinear, Obj::Prop_None,
                  "Absolute tolerance for nonlinear solver");
  MaximumIterations.set_ranges(&maxIterRange);
  MaximumIterations.set_value_no_event(H::_initIterMax);
  KV_ADD_PROPERTY(MaximumIterations, "Maximum Iterations", nonlinear, Obj::Prop_None,
                  "Maximum number of iterations for nonlinear solver");

  // Suppressed is not part of allProperties, which is why it is hidden here by itself and why
  // on_changed names it separately.
  Suppressed.setStatus(Obj::Property::Hidden, true);

  // Owned by this object and deleted in the destructor. The columns are found by their SS type and
  // not by position, so the types used here must match those that the getters and on_changed ask
  // for.
  mSheet = new Obj::SpreadsheetData();
  using namespace Obj;
  mSheet->add(SSCurrentStep, "Current Step", false, true, SSIncrementPrevious, 1);
  mSheet->add(SSEndTime, "End Time", false, true, SSIncrementPrevious, 1.0);
  mSheet->add(SSAutoTimeStepping, "Auto Time Stepping", false, true, SSCopyPrevious, false);
  // Columns that mirror a property take the same default constant as that property, so row 0 and
  // the properties describe the same first step.
  mSheet->add(SSDefinedBy, "Defined By", false, false, SSCopyPrevious, H::_iDefinedBy);
  mSheet->add(SSSubsteps, "Substeps", false, true, SSCopyPrevious, H::_iNumSubsteps);
  mSheet->add(SSTimeStep, "Time Step", false, true, SSCopyPrevious, H::_dTimeStep);
  mSheet->add(SSStepOption, "Step Option", false, true, SSCopyPrevious, 0);
  mSheet->add(SSStudyType, "Study Type", false, true, SSCopyPrevious, 0);
  mSheet->add(SSNumberOfModes, "Number of Modes", false, false, SSCopyPrevious, H::_initNumModes);
  mSheet->add(SSLancosTolerance, "Lancos Tolerance", false, false, SSCopyPrevious, H::_initLancosTol);
  mSheet->add(SSLancosIterations, "Lancos Iterations", false, false, SSCopyPrevious, H::_initLancosIters);
  mSheet->add(SSStartMode, "Start Mode", false, false, SSCopyPrevious, H::_initStartMode);
  mSheet->add(SSEndMode, "End Mode", false, false, SSCopyPrevious, H::_initEndMode);
  mSheet->add(SSRelativeTolerance, "Relative Tolerance", false, true, SSCopyPrevious, H::_initRelTol);
  mSheet->add(SSAbsoluteTolerance, "Absolute Tolerance", false, true, SSCopyPrevious, H::_initAbsTol);
  mSheet->add(SSMaximumIterations, "Maximum Iterations", false, true, SSCopyPrevious, H::_initIterMax);
  mSheet->mode = 1;
  mVersion = 1;
  // Has to come last: it reads the chosen lists and, through hideAllProperties, calls into mSheet,
  // which must exist by then.
  updatePropertyVisibility();
}

// The table and the helper were both created with new in the constructor, and this is where that
// ownership ends.
MdStudySettings::~MdStudySettings() {
  delete mSheet;
  delete mHelper;
}

// The constructor uses this list to set the container and on_changed uses it to decide whether an
// edit makes the solution obsolete. A new property left out would therefore be editable without
// its change ever reaching markSolutionObsolete.
std::vector<Obj::Property*> MdStudySettings::allProperties() {
  return {&Solver,           &CommunicationMode,
          &CommunicationCutOff, &CommunicateVelocity,
          &NeighborSkinDistance, &NeighborStyle,
          &PairStyle,        &CutOff,
          &PotentialDepth,   &ZeroCrossingDistance,
          &GranularType,     &ElasticConstant,
          &DampCoefficient,  &StaticYieldCriterion,
          &DampEnabled,      &Potential,
          &SpringConstant,   &BulkModulus,
          &ShearModulus,     &Horizon,
          &S00,              &Alpha,
          &Lambdai,          &Taubi,
          &YieldStress,      &ParticleDensity,
          &ParticleVolume,   &HybirdType,
          &HybridSubStyles,  &ExtraCommands,
          &NumberOfSteps,    &CurrentStep,
          &CurrentEndTime,   &AutoTimeStepping,
          &DefinedBy,        &NumberOfSubsteps,
          &InitialSubsteps,  &MinimumSubsteps,
          &MaximumSubsteps,  &TimeStep,
          &InitialTimeStep,  &MinimumTimeStep,
          &MaximumTimeStep,  &RelativeTolerance,
          &AbsoluteTolerance, &MaximumIterations};
}

// hideAllProperties hides what is listed here before the chosen pair style shows its own part. A
// parameter left out of this list would stay visible after the user moved on to another pair
// style.
std::vector<Obj::Property*> MdStudySettings::pairParameterProperties() {
  return {&CutOff,      &PotentialDepth, &ZeroCrossingDistance, &GranularType, &ElasticConstant, &DampCoefficient,
          &StaticYieldCriterion, &DampEnabled, &Potential, &SpringConstant, &Horizon, &S00, &Alpha, &BulkModulus,
          &ShearModulus, &Lambdai, &Taubi, &YieldStress, &ParticleDensity, &ParticleVolume, &HybirdType,
          &HybridSubStyles};
}

// Null when the object has no project or the project is not a molecular-dynamics one. Callers cope
// in their own way: check_input reports an error state, updateTimeUnits does nothing, and
// getSubstepSettings takes the lj units.
ProjectMd* MdStudySettings::project() const { return dynamic_cast<ProjectMd*>(get_project()); }

// --- LAMMPS getters ----------------------------------------------------------------------------

bool MdStudySettings::getSolverType(kvCAE::eSolverType& type) const { return mHelper->getSolverType(type); }

bool MdStudySettings::getSolverInfo(kvCAE::eSolverType& solver, kvCAE::LinearSolverType& linear,
                                    kvCAE::eDirectMethodType& direct, kvCAE::eIterativeMethodType& iterative,
                                    kvCAE::eKrylovPreconditioner&, kvCAE::eSmoother&, unsigned int& iterations,
                                    double& residual) const {
  // On failure the other outputs are left untouched, so the caller may read them only after a true
  // result.
  if (!getSolverType(solver)) return false;
  // The return value needs no test because the helper has no failing path. The preconditioner and
  // smoother arguments are unnamed and stay as passed.
  mHelper->getLinearSolverType(linear, direct, iterative);
  iterations = 0;
  residual = 0.0;
  return true;
}

kvCAE::CommunicationModeType MdStudySettings::getCommunicationMode() const {
  switch (CommunicationMode.get_value()) {
    case 0: return kvCAE::COMM_MODE_SINGLE;
    case 1: return kvCAE::COMM_MODE_MULTI;
    default: return kvCAE::COMM_MODE_NONE;
  }
}

// The stored index counts from 0 while the codes start at 1, so "Bin" (0) becomes 1 and
// "Multi/Old" (3) becomes 4. An index outside the list gives the code for none.
kvCAE::MdNeighborStyle MdStudySettings::getNeighborStyle() const {
  const long index = NeighborStyle.get_value();
  return index >= 0 && index <= 3 ? static_cast<kvCAE::MdNeighborStyle>(index + 1) : kvCAE::MD_NEIGHBOR_NONE;
}

// Gives the plain list index of the chosen family, without its variant; "None" and any index
// outside the list give 0. getPairStyle is the method that resolves the variant.
int MdStudySettings::getPairGroup() const {
  const long index = PairStyle.get_value();
  return index >= 1 && index <= 17 ? static_cast<int>(index) : 0;
}

// Joins the family from PairStyle with the variant from a second list. With "Peridynamics" and the
// potential "Prototype microelastic brittle" (index 2) the result is 224 + 2 = 226. Families
// without properties here give MD_PAIR_NONE, which check_input treats as a style that must come
// from the extra commands.
kvCAE::MdPairStyle MdStudySettings::getPairStyle() const {
  auto variant = [](const Obj::PropertyEnumType& p, int base) {
    const long v = p.get_value();
    // The bounds test stops a bad index from sliding into the codes of a neighbouring family.
    return v >= 0 && v <= 3 ? static_cast<kvCAE::MdPairStyle>(base + v) : kvCAE::MD_PAIR_NONE;
  };
  switch (PairStyle.get_value()) {
    case PairHybrid: return variant(HybirdType, 1);
    case PairGranular: return variant(GranularType, 92);
    case PairLennardJones: return static_cast<kvCAE::MdPairStyle>(134);
    case PairPeridynamics: return variant(Potential, 224);
    case PairSpring: return static_cast<kvCAE::MdPairStyle>(29);
    default: return kvCAE::MD_PAIR_NONE;
  }
}

// The receiver gets bare numbers without names, so the order within each branch is part of the
// contract. check_input keeps a parallel list of the same parameters, which has to change along
// with this one. For hybrid, none and the families without parameters the vector comes back empty.
void MdStudySettings::getPairParameters(std::vector<double>& values) const {
  values.clear();
  const int code = getPairStyle();
  if (code == 29) {
    values = {ElasticConstant.get_value(), CutOff.get_value(), DampCoefficient.get_value()};
  } else if (code >= 92 && code <= 95) {
    // DampEnabled is a switch, passed as 1.0 or 0.0 because the vector holds doubles.
    values = {ElasticConstant.get_value(), DampCoefficient.get_value(), StaticYieldCriterion.get_value(),
              DampEnabled.get_value() ? 1.0 : 0.0};
  } else if (code >= 134 && code <= 155) {
    values = {CutOff.get_value(), PotentialDepth.get_value(), ZeroCrossingDistance.get_value()};
  } else if (code == 224) {
    values = {BulkModulus.get_value(), ShearModulus.get_value(), Horizon.get_value(),
              S00.get_value(),         Alpha.get_value(),        YieldStress.get_value()};
  } else if (code == 225) {
    values = {BulkModulus.get_value(), ShearModulus.get_value(), Horizon.get_value(), S00.get_value(),
              Alpha.get_value()};
  } else if (code == 226) {
    values = {SpringConstant.get_value(), Horizon.get_value(), S00.get_value(), Alpha.get_value()};
  } else if (code == 227) {
    values = {BulkModulus.get_value(), ShearModulus.get_value(), Horizon.get_value(), S00.get_value(),
              Alpha.get_value(),       Lambdai.get_value(),      Taubi.get_value()};
  }
}

// Density and volume travel apart from getPairParameters, so a peridynamic run needs both calls.
void MdStudySettings::getPeriConstants(std::vector<double>& values) const {
  values = {ParticleDensity.get_value(), ParticleVolume.get_value()};
}

// Asks the whole project to check itself, not just these settings; without a project there is
// nothing to ask.
void MdStudySettings::check_downstream() {
  if (Obj::Project* owner = get_project()) owner->check_input();
}

// --- steps and times ---------------------------------------------------------------------------

double MdStudySettings::getEndTime(unsigned int step) const {
  // Steps count from 1. With end times {1.0, 2.5}, step 2 gives 2.5, while step 0 and step 3 give
  // 0.0, a value no accepted end time can have.
  return step >= 1 && step <= mEndTimes.size() ? mEndTimes[step - 1] : 0.0;
}

double MdStudySettings::getCurrentEndTime() const {
  const long step = CurrentStep.get_value();
  // The last step ends at the study's end, as every other step at its own end time.
  if (step < 1 || step > NumberOfSteps.get_value() || static_cast<std::size_t>(step) > mEndTimes.size()) return 0.0;
  return mEndTimes[static_cast<std::size_t>(step - 1)];
}

int MdStudySettings::getCurrentTimeStepping() const {
  const long kind = AutoTimeStepping.get_value();
  // Only 0 and 2 are singled out, so any other stored value counts as 1, automatic stepping
  // switched on.
  return kind == 0 ? 0 : kind == 2 ? 2 : 1;
}

// The pointer leads into the table's own entry, so it must not be deleted and must not outlive the
// table. Null means that the table has no such column.
const std::vector<int>* MdStudySettings::getStepIntByType(Obj::eSpreadsheetDataType kind) const {
  const Obj::SpreadsheetDataEntry* entry = mSheet->getEntry(kind);
  return entry ? &entry->integers : nullptr;
}

const std::vector<double>* MdStudySettings::getStepDoubleByType(Obj::eSpreadsheetDataType kind) const {
  const Obj::SpreadsheetDataEntry* entry = mSheet->getEntry(kind);
  return entry ? &entry->doubles : nullptr;
}

namespace {
// Unlike getStepIntByType, this hands back a copy that stays valid when the table changes later.
std::vector<int> ints(const Obj::SpreadsheetData* sheet, Obj::eSpreadsheetDataType kind) {
  std::vector<int> values;
  sheet->getDataByColumn(kind, values);
  return values;
}
std::vector<double> doubles(const Obj::SpreadsheetData* sheet, Obj::eSpreadsheetDataType kind) {
  std::vector<double> values;
  sheet->getDataByColumn(kind, values);
  return values;
}
}  // namespace

std::vector<int> MdStudySettings::getNumberModes() const { return ints(mSheet, Obj::SSNumberOfModes); }
std::vector<double> MdStudySettings::getLancosTols() const { return doubles(mSheet, Obj::SSLancosTolerance); }
std::vector<int> MdStudySettings::getLancosIters() const { return ints(mSheet, Obj::SSLancosIterations); }
std::vector<int> MdStudySettings::getStartModes() const { return ints(mSheet, Obj::SSStartMode); }
std::vector<int> MdStudySettings::getEndModes() const { return ints(mSheet, Obj::SSEndMode); }
std::vector<double> MdStudySettings::getRelativeTolerances() const { return doubles(mSheet, Obj::SSRelativeTolerance); }
std::vector<double> MdStudySettings::getAbsoluteTolerances() const { return doubles(mSheet, Obj::SSAbsoluteTolerance); }
std::vector<int> MdStudySettings::getMaximumIterations() const { return ints(mSheet, Obj::SSMaximumIterations); }

// Fills only the fields that belong to the chosen mode and leaves the others as they were, so the
// caller should pass a structure with known contents and read it according to autoTimeStepping and
// defineBy.
void MdStudySettings::getSubstepSettings(kvCAE::SubstepData& s) const {
  const long kind = AutoTimeStepping.get_value();
  if (kind == 0) {
    // LAMMPS's own time step of the units style: a fixed 0.1 is far too long in most styles
    // (an LJ liquid loses its atoms) and far too short in others.
    ProjectMd* owner = project();
    const double step = MdStudySettingsHelper::defaultTimeStep(owner ? owner->getUnits() : 1);
    s.autoTimeStepping = 0;
    s.defineBy = 1;
    // A style without a known default gives 0.0, and the lj value 0.005 steps in, so the time step
    // handed on is positive in this mode. Minimum and maximum are set equal to it, which leaves no
    // room for the step to vary.
    s.initialTimeStep = step > 0.0 ? step : MdStudySettingsHelper::defaultTimeStep(1);
    s.minimumTimeStep = s.initialTimeStep;
    s.maximumTimeStep = s.initialTimeStep;
    return;
  }
  if (kind == 2) {
    // The current step's duration: its end time less the previous step's.
    const long step = CurrentStep.get_value();
    // The property is the starting value and the list overrides it when it has the step. With end
    // times {1.0, 3.0} and current step 2, start is 1.0 and end 3.0, a duration of 2.0; ten
    // substeps then last 0.2 each.
    double end = CurrentEndTime.get_value();
    double start = 0.0;
    if (step >= 2 && static_cast<std::size_t>(step - 1) <= mEndTimes.size())
      start = mEndTimes[static_cast<std::size_t>(step - 2)];
    if (step >= 1 && static_cast<std::size_t>(step) <= mEndTimes.size()) end = mEndTimes[static_cast<std::size_t>(step - 1)];
    fixedSubsteps(DefinedBy.get_value(), NumberOfSubsteps.get_value(), TimeStep.get_value(), end - start, s);
    return;
  }
  // A negative number cast to unsigned would wrap round to a huge one, so it is raised to 0 first.
  // The counts below are treated the same way.
  const unsigned definedBy = static_cast<unsigned>(std::max(0L, DefinedBy.get_value()));
  s.autoTimeStepping = 1;
  s.defineBy = definedBy;
  // Counts and times exclude each other: 0 fills the three substep counts, anything else the three
  // time steps.
  if (definedBy == 0) {
    s.initialSubsteps = static_cast<unsigned>(std::max(0L, InitialSubsteps.get_value()));
    s.minimumSubsteps = static_cast<unsigned>(std::max(0L, MinimumSubsteps.get_value()));
    s.maximumSubsteps = static_cast<unsigned>(std::max(0L, MaximumSubsteps.get_value()));
  } else {
    s.initialTimeStep = InitialTimeStep.get_value();
    s.minimumTimeStep = MinimumTimeStep.get_value();
    s.maximumTimeStep = MaximumTimeStep.get_value();
  }
}

// Shared by both getSubstepSettings overloads, so the current step and a step asked for by number
// are worked out alike. Minimum and maximum fields are not written, since a fixed step has no
// range.
void MdStudySettings::fixedSubsteps(long definedBy, long count, double timeStep, double duration,
                                     kvCAE::SubstepData& s) {
  s.autoTimeStepping = 2;
  s.defineBy = static_cast<unsigned>(std::max(0L, definedBy));
  if (s.defineBy == 0) {
    s.initialSubsteps = static_cast<unsigned>(std::max(0L, count));
    // The test keeps the division away from a count of 0; the time step then stays as the caller
    // passed it, and check_input refuses the count. A duration of 1.0 with 10 substeps gives 0.1.
    if (count > 0) s.initialTimeStep = duration / static_cast<double>(count);
  } else {
    s.initialTimeStep = timeStep;
  }
}

// Returns false, with s untouched, for a step that has no end time.
bool MdStudySettings::getSubstepSettings(unsigned int step, kvCAE::SubstepData& s) const {
  if (step < 1 || step > mEndTimes.size()) return false;
  // Outside the fixed mode the settings do not vary from step to step, so the general overload
  // answers for any valid step.
  if (AutoTimeStepping.get_value() != 2) {
    getSubstepSettings(s);
    return true;
  }
  // The step's own row; a column without that row gives what the properties show.
  const int row = static_cast<int>(step) - 1;
  int definedBy = static_cast<int>(DefinedBy.get_value()), count = static_cast<int>(NumberOfSubsteps.get_value());
  double timeStep = TimeStep.get_value();
  if (mSheet) {
    mSheet->getEntryValue(Obj::SSDefinedBy, row, definedBy);
    mSheet->getEntryValue(Obj::SSSubsteps, row, count);
    mSheet->getEntryValue(Obj::SSTimeStep, row, timeStep);
  }
  // The first step is measured from time 0: end times {1.0, 2.5} give durations of 1.0 and 1.5.
  const double duration = mEndTimes[step - 1] - (step > 1 ? mEndTimes[step - 2] : 0.0);
  fixedSubsteps(definedBy, count, timeStep, duration, s);
  return true;
}

// Carries mEndTimes to the two places that hold copies, the table and the boundary conditions.
// Code that changes the list has to call this afterwards, or these copies go on showing the old
// times.
void MdStudySettings::endTimesChanged() {
  if (mSheet) {
    mSheet->setEntryValues(Obj::SSEndTime, mEndTimes);
    mSheet->synchronize(Obj::SSEndTime);
  }
  updateBCEndTimes();
}

// Existing end times survive a change of the number of steps, and new ones continue from the last.
// From {1.0, 2.5}, a count of 4 and an increment of 1.0 give {1.0, 2.5, 3.5, 4.5}; a count of 1
// leaves {1.0}.
void MdStudySettings::updateTimeSteps(unsigned int count, double increment) {
  std::vector<double> times(count);
  const std::size_t kept = std::min<std::size_t>(count, mEndTimes.size());
  for (std::size_t i = 0; i < count; ++i)
    times[i] = i < kept ? mEndTimes[i] : (i == 0 ? 0.0 : times[i - 1]) + increment;
  mEndTimes = times;
  endTimesChanged();
}

// Tells whether time may replace the entry at row without breaking the strictly rising order. With
// {1.0, 2.0, 3.0}, row 1 takes 1.5 but neither 1.0 nor 3.0. Row 0 has no predecessor and must lie
// above 0 instead; the last row has no upper limit other than being finite.
bool MdStudySettings::fitsBetweenNeighbours(std::size_t row, double time) const {
  if (!std::isfinite(time) || row >= mEndTimes.size()) return false;
  if (row > 0 && !(time > mEndTimes[row - 1])) return false;
  if (row + 1 < mEndTimes.size() && !(time < mEndTimes[row + 1])) return false;
  return row > 0 || time > 0.0;
}

// Checks the list as a whole, which the single-entry test in fitsBetweenNeighbours cannot do. An
// empty list passes, so check_input has to test for that case on its own.
bool MdStudySettings::endTimesIncrease() const {
  for (std::size_t i = 0; i < mEndTimes.size(); ++i) {
    if (!std::isfinite(mEndTimes[i])) return false;
    // Written as "not greater" so that equal neighbours fail, which would make a step of zero
    // duration.
    if (!(mEndTimes[i] > (i == 0 ? 0.0 : mEndTimes[i - 1]))) return false;
  }
  return true;
}

// Validates before it stores, so a false result means that nothing has changed. on_changed depends
// on this when it restores the property from mEndTimes.
bool MdStudySettings::setEndTime(int step, double time) {
  if (step < 1 || static_cast<std::size_t>(step) > mEndTimes.size()) return false;
  if (!fitsBetweenNeighbours(static_cast<std::size_t>(step - 1), time)) return false;
  mEndTimes[static_cast<std::size_t>(step - 1)] = time;
  // The current step's property shows its end time.
  if (step == getCurrentStep()) CurrentEndTime.set_value_no_event(time);
  endTimesChanged();
  return true;
}

bool MdStudySettings::setCurrentEndTime(double time) { return setEndTime(getCurrentStep(), time); }

void MdStudySettings::resetSteps() {
  NumberOfSteps.set_value_no_event(1);
  // mLastSteps is the value on_changed goes back to when a number of steps is refused, so it has
  // to follow each direct change of NumberOfSteps.
  mLastSteps = 1;
  mEndTimes = {1.0};
  CurrentEndTime.set_value_no_event(1.0);
  // Comes before the current step is dealt with, because updatePropertiesByCurrentStep reads rows
  // of the table that this call brings up to date.
  endTimesChanged();
  // A current step beyond the only one would take the edits of the per-step controls into rows
  // that no longer exist.
  if (CurrentStep.get_value() != 1) {
    CurrentStep.set_value_no_event(1);
    updatePropertiesByCurrentStep(0);
  }
}

void MdStudySettings::updateBCEndTimes() {
  // Boundary conditions are reached through the parent study; with another kind of parent, or
  // none, there is nobody to tell.
  if (auto* study = dynamic_cast<MdStudy*>(getParent())) study->updateEndTimesForBCs(mEndTimes);
}

// Writes the given times to the table alone. mEndTimes and the boundary conditions keep their
// values, unlike in endTimesChanged.
void MdStudySettings::updateSpreadsheetTimeSteps(const std::vector<double>& times) {
  if (!mSheet) return;
  mSheet->setEntryValues(Obj::SSEndTime, times);
  mSheet->synchronize(Obj::SSEndTime);
}

// Loads one table row into the properties. The argument is the row, counted from 0, not the step
// number. Nothing happens while the number of steps and the end-time list disagree, since the row
// could then belong to no step.
void MdStudySettings::updatePropertiesByCurrentStep(long row) {
  if (row < 0 || row >= NumberOfSteps.get_value() || NumberOfSteps.get_value() != static_cast<long>(mEndTimes.size()))
    return;
  const int r = static_cast<int>(row);
  CurrentEndTime.set_value_no_event(mEndTimes[static_cast<std::size_t>(r)]);
  int i = 0;
  double d = 0.0;
  // Each value is taken over only if the table had it. The variables i and d are shared between
  // columns, so without the test a missing entry would pick up the number of the column read
  // before it. The no-event setters keep this loading from being treated as an edit by the user.
  if (mSheet->getEntryValue(Obj::SSDefinedBy, r, i)) DefinedBy.set_value_no_event(i);
  if (mSheet->getEntryValue(Obj::SSSubsteps, r, i)) NumberOfSubsteps.set_value_no_event(i);
  if (mSheet->getEntryValue(Obj::SSTimeStep, r, d)) TimeStep.set_value_no_event(d);
  if (mSheet->getEntryValue(Obj::SSRelativeTolerance, r, d)) RelativeTolerance.set_value_no_event(d);
  if (mSheet->getEntryValue(Obj::SSAbsoluteTolerance, r, d)) AbsoluteTolerance.set_value_no_event(d);
  if (mSheet->getEntryValue(Obj::SSMaximumIterations, r, i)) MaximumIterations.set_value_no_event(i);
}

void MdStudySettings::updateCurrentStep(int step) {
  CurrentStep.set_value(step);
  // The row of step n is n - 1, as everywhere else in the table.
  double d = 0.0;
  int i = 0;
  // Stops at the first column without this row; the properties not yet reached keep what they
  // show.
  if (!mSheet->getEntryValue(Obj::SSAbsoluteTolerance, step - 1, d)) return;
  AbsoluteTolerance.set_value_no_event(d);
  if (!mSheet->getEntryValue(Obj::SSRelativeTolerance, step - 1, d)) return;
  RelativeTolerance.set_value_no_event(d);
  if (!mSheet->getEntryValue(Obj::SSMaximumIterations, step - 1, i)) return;
  MaximumIterations.set_value_no_event(i);
}

// Returns the first value that is not below time, so it rounds up and does not pick the nearest.
// For {1, 2, 4}, a time of 2.1 gives 4, and so does 5, which lies past the end. The values must be
// sorted in rising order for the binary search; an empty list gives 0.0.
double MdStudySettings::closest(const std::vector<double>& values, double time) {
  if (values.empty()) return 0.0;
  const auto it = std::lower_bound(values.begin(), values.end(), time);
  return it == values.end() ? values.back() : *it;
}

// Counterpart of closest that returns the position counted from 1, like the step numbers. For {1,
// 2, 4}, 2.0 gives 2, 2.1 gives 3 and 5 gives 3. An index of 0 means the list was empty.
unsigned int MdStudySettings::closestIndex(const std::vector<double>& values, double time) {
  if (values.empty()) return 0;
  const auto it = std::lower_bound(values.begin(), values.end(), time);
  return it == values.end() ? static_cast<unsigned>(values.size()) : static_cast<unsigned>(it - values.begin()) + 1;
}

// --- changes -----------------------------------------------------------------------------------

void MdStudySettings::markSolutionObsolete() {
  // Without a project there is no solution to outdate, for instance while the object is not yet
  // part of one.
  if (Obj::Project* owner = get_project()) {
    setDirty(true);
    owner->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
  }
}

void MdStudySettings::on_change_before(const Obj::Property* property) {
  // By the time on_changed runs the property already holds the new number, so the old one has to
  // be caught here for a refused count to be put back.
  if (auto* count = dynamic_cast<const Obj::PropertyInteger*>(property)) mCountBeforeEdit = count->get_value();
  Obj::ProjectObject::on_change_before(property);
}

void MdStudySettings::on_changed(const Obj::Property* property) {
  // Putting an old value back must not start a second round of checks, so calls that arrive during
  // a revert end here.
  if (mReverting) return;
  const int row = getCurrentStep() - 1;
  // A refused value goes back without a change reaction; the base still hears of it.
  auto revert = [&](auto& prop, auto old, const char* text) {
    error(text);
    mReverting = true;
    prop.set_value_no_event(old);
    mReverting = false;
  };
  // The step table and the LAMMPS input take each count as an int: a larger one would arrive cut
  // to its low bits (4294967297 substeps asked, a run of 1). The substep counts keep to the range
  // the editor gives them, the only one a reopened project takes them in: 200000 substeps ran
  // and came back from the saved project as 10.
  for (Obj::PropertyIntegerRange* count :
       {&NumberOfSubsteps, &InitialSubsteps, &MinimumSubsteps, &MaximumSubsteps, &MaximumIterations}) {
    // Only the count that was edited is tested. A refused one leaves the method early, before the
    // table is written and before the solution is marked obsolete.
    if (property != count) continue;
    const bool substeps = count != &MaximumIterations;
    const long value = count->get_value();
    if (substeps ? !inRange(value, substepsRange) : !Fem::FemUtilities::countFitsAnInt(value)) {
      revert(*count, mCountBeforeEdit,
             substeps ? "Error: the substep counts are whole numbers between 1 and 100000.\n"
                      : Fem::FemUtilities::sErrCountBeyondAnInt);
      Obj::ProjectObject::on_changed(property);
      return;
    }
  }
  if (property == &NumberOfSteps) {
    const long count = NumberOfSteps.get_value();
    if (!inRange(count, loadStepsRange)) {
      revert(NumberOfSteps, mLastSteps, "Error: the number of steps must lie between 1 and 100000.\n");
    } else {
      // Added steps last 1.0 each. The list and the table are resized first, because the lines
      // below read the row of a possibly new current step.
      updateTimeSteps(static_cast<unsigned>(count), 1.0);
      mLastSteps = count;
      // The current step stays one of the steps: the edits of a step that is gone reached no row.
      if (CurrentStep.get_value() > count) {
        CurrentStep.set_value_no_event(count);
        updatePropertiesByCurrentStep(count - 1);
      }
    }
  } else if (property == &CurrentStep) {
    const long step = CurrentStep.get_value();
    const long steps = NumberOfSteps.get_value();
    if (step < 1 || step > steps) {
      // The nearest valid step takes the place of a bad one: with 3 steps, 7 becomes 3 and 0
      // becomes 1. The inner max keeps the upper limit of std::clamp from falling below its lower
      // limit, which the function does not allow.
      revert(CurrentStep, std::clamp<long>(step, 1, std::max<long>(1, steps)),
             "Error: the current step must be one of the study's steps.\n");
      // The row is taken from the property again, since the revert may have moved it to a step
      // other than the one typed.
      updatePropertiesByCurrentStep(CurrentStep.get_value() - 1);
    } else {
      updatePropertiesByCurrentStep(step - 1);
    }
  } else if (property == &CurrentEndTime) {
    const long step = CurrentStep.get_value();
    // The range test comes first and guards the index used for the revert. setEndTime stores
    // nothing when it refuses, so mEndTimes still holds the old end time to go back to.
    if (step >= 1 && static_cast<std::size_t>(step) <= mEndTimes.size() &&
        !setEndTime(static_cast<int>(step), CurrentEndTime.get_value()))
      revert(CurrentEndTime, mEndTimes[static_cast<std::size_t>(step - 1)],
             "Error: end times must be positive and increase from step to step.\n");
  } else if (property == &DefinedBy) {
    mSheet->setStepDataByType(Obj::SSDefinedBy, row, static_cast<int>(DefinedBy.get_value()));
    // This choice decides whether counts or time steps are shown, so the visible set has to be
    // worked out again after the new value is stored.
    refreshProperties(true);
  } else if (property == &NumberOfSubsteps) {
    mSheet->setEntryValue(Obj::SSSubsteps, row, static_cast<int>(NumberOfSubsteps.get_value()));
  } else if (property == &TimeStep) {
    mSheet->setEntryValue(Obj::SSTimeStep, row, TimeStep.get_value());
  } else if (property == &AbsoluteTolerance) {
    mSheet->setEntryValue(Obj::SSAbsoluteTolerance, row, AbsoluteTolerance.get_value());
  } else if (property == &RelativeTolerance) {
    mSheet->setEntryValue(Obj::SSRelativeTolerance, row, RelativeTolerance.get_value());
  } else if (property == &MaximumIterations) {
    mSheet->setEntryValue(Obj::SSMaximumIterations, row, static_cast<int>(MaximumIterations.get_value()));
  } else if (property == &AutoTimeStepping || property == &Solver || property == &PairStyle ||
             property == &Potential || property == &GranularType) {
    refreshProperties(true);
  }
  // Every value of these settings reaches the LAMMPS input: a solved solution is out of date.
  const std::vector<Obj::Property*> all = allProperties();
  // Suppressed is asked for by name because it is not in the list. A property that is in neither
  // place can change without affecting the solution's state.
  if (property == &Suppressed || std::find(all.begin(), all.end(), property) != all.end()) markSolutionObsolete();
  Obj::ProjectObject::on_changed(property);
}

// Visibility is settled first, so that the base class and the host see the final set of
// properties. The host is asked to reload only for an object that belongs to a project.
void MdStudySettings::refreshProperties(bool notify) {
  updatePropertyVisibility();
  Obj::ProjectObject::refreshProperties(notify);
  if (notify && get_project()) Geom::HostServices::instance().reloadProperties(*this);
}

void MdStudySettings::initPropertiesAfterCreation() { updatePropertyVisibility(); }

// Hidden flags depend on the chosen values, so they are worked out afresh once the restored values
// are in place.
void MdStudySettings::ExecuteAfterResume() { refreshProperties(true); }

// The outcome of the check shows in the object's state and in the console message, not in the
// return value.
Obj::ProjectObjectExecReturn* MdStudySettings::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

// Ends at the first problem found, so the user sees one message at a time. The state becomes Valid
// on a single path, the last lines of the method; a new check has to stand before them.
int MdStudySettings::check_input() {
  ProjectMd* owner = project();
  if (!owner) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  // Does the three things a refusal needs, message, state and result, so that no return below can
  // report an error code while the object still looks valid.
  auto refuse = [&](const std::string& text) {
    error("Error: \"" + std::string(Label.get_value()) + "\": " + text + "\n");
    setObjectState(Interface::Error);
    return Interface::Error;
  };
  if (mEndTimes.empty() || !endTimesIncrease())
    return refuse("the end times of the steps must be positive and increase from step to step.");
  if (static_cast<long>(mEndTimes.size()) != NumberOfSteps.get_value())
    return refuse("the number of steps does not match the end times.");
  // The time stepping of every step must make a run: positive counts and time steps.
  const long automatic = AutoTimeStepping.get_value();
  // Used for automatic stepping alone. In the fixed mode each row has its own choice, read through
  // getSubstepSettings. The program-controlled mode needs no test, since its time step comes from
  // the built-in defaults and is positive.
  const bool bySubsteps = DefinedBy.get_value() == 0;
  auto positive = [](double t) { return std::isfinite(t) && t > 0.0; };
  if (automatic == 2) {
    // Each step by its own row: its substeps or its time step.
    for (unsigned int step = 1; step <= mEndTimes.size(); ++step) {
      kvCAE::SubstepData s{};
      // The loop stays within the end-time list, so this call cannot return false here.
      getSubstepSettings(step, s);
      if (s.defineBy == 0 && s.initialSubsteps < 1)
        return refuse("every step needs at least one substep (\"Number of Substeps\").");
      if (s.defineBy != 0 && !positive(s.initialTimeStep))
        return refuse("every step needs a positive \"Time Step\".");
    }
  } else if (automatic == 1 && bySubsteps) {
    if (InitialSubsteps.get_value() < 1 || MinimumSubsteps.get_value() < 1 || MaximumSubsteps.get_value() < 1)
      return refuse("the substep counts must be at least 1.");
  } else if (automatic == 1) {
    if (!positive(InitialTimeStep.get_value()) || !positive(MinimumTimeStep.get_value()) ||
        !positive(MaximumTimeStep.get_value()))
      return refuse("the time steps must be positive.");
  }
  if (getCommunicationMode() == kvCAE::COMM_MODE_MULTI && getNeighborStyle() != kvCAE::MD_NEIGHBOR_MULTI)
    return refuse("\"Multiple\" communication needs the \"Multi\" neighbor style (LAMMPS cannot use comm mode "
                  "'multi' without 'multi' style neighbor lists).");
  if (getCommunicationMode() == kvCAE::COMM_MODE_MULTI && CommunicationCutOff.get_value() > 0.0)
    return refuse("\"Multiple\" communication takes no single \"Communication Cut Off\" (LAMMPS: use cutoff/multi "
                  "to set cutoff in multi mode); set it to 0.");
  // LAMMPS stops on a cut-off below 0 or one that is no number ("inf"); the input left out one
  // below 0 or NaN without a word, which the run then did without.
  const double communication = CommunicationCutOff.get_value();
  // The finite test comes first because a comparison with NaN is false, and "below 0" alone would
  // let NaN through.
  if (!std::isfinite(communication) || communication < 0.0)
    return refuse("\"Communication Cut Off\" must be a finite number, 0 or above.");
  const double skin = NeighborSkinDistance.get_value();
  if (!std::isfinite(skin) || skin < 0.0) return refuse("\"Neighbor Skin Distance\" must not be negative.");
  // Atom styles that the input cannot give LAMMPS as it needs them: the body style takes a body
  // kind and its sizes, the hybrid style its sub-styles (bare, it has no mass to set), and line
  // segments lie in the plane of a 2D model.
  switch (owner->getAtomStyle()) {
    case 4:
      return refuse("the atom style \"Body\" cannot be written: LAMMPS's body atoms need a body kind and its "
                    "sizes, which the project does not hold; choose another atom style.");
    case 28:
      return refuse("the atom style \"Hybrid\" cannot be written: LAMMPS's hybrid atoms need their sub-styles, "
                    "which the project does not hold; choose one of them as the atom style.");
    case 14:
      if (owner->getDimensionType() != 2)
        return refuse("the atom style \"Line\" needs a 2D project: LAMMPS's line segments lie in the xy plane.");
      break;
    default: break;
  }
  // LAMMPS's generalized granular style takes its contact models for each pair of atom types
  // (pair_coeff * * hooke ... tangential ...), which these settings do not hold: the pair and
  // wall commands written from the elastic and damping constants stop LAMMPS.
  if (getPairStyle() == static_cast<kvCAE::MdPairStyle>(92))
    return refuse("the granular type \"Generalized\" cannot be written: LAMMPS needs a contact model for each pair "
                  "of atom types; choose Hertzian or Hooke interactions.");
  // LAMMPS's peridynamic pair styles work on peridynamic atoms that it finds through an atom map.
  const int pair = static_cast<int>(getPairStyle());
  // Codes 224 to 227 are the four peridynamic potentials of getPairStyle.
  if (pair >= 224 && pair <= 227) {
    if (owner->getAtomStyle() != 18)
      return refuse("the peridynamic pair style needs the atom style \"Peridynamics\" of the project.");
    kvCAE::MdAtomModify modify;
    owner->getAtomModifyData(&modify);
    if (modify.mode != 2 || modify.mapKind < 1 || modify.mapKind > 3 || !modify.flag)
      return refuse("the peridynamic pair style needs an atom map: set \"Atom Modify\" of the project to \"Map\".");
    // The bonds of peridynamic atoms are taken from a lattice of one spacing in x, y and z.
    if (owner->getDimensionType() == 2)
      return refuse("the peridynamic pair style needs a 3D project: LAMMPS takes the bonds of peridynamic atoms from "
                    "a lattice of one spacing in x, y and z, which the hexagonal lattice of a 2D project does not "
                    "have.");
  }
  // LAMMPS's granular pair styles work on finite-size spheres whose ghost atoms carry velocities.
  if (pair >= 93 && pair <= 95) {
    const int atoms = owner->getAtomStyle();
    if (atoms != 21 && atoms != 28)
      return refuse("the granular pair style needs the atom style \"Sphere\" of the project: LAMMPS's granular "
                    "contacts need the atoms' radii and masses.");
    if (!CommunicateVelocity.get_value())
      return refuse("the granular pair style needs \"Communicate Velocity\": LAMMPS's granular contacts need the "
                    "velocities of ghost atoms.");
  }
  // The parameters of the pair style go to LAMMPS as they are: a blank one would reach it as its
  // stand-in of about 1e-30 (a Lennard-Jones potential of no size, atoms that do not interact).
  {
    // Names the same parameters per code as getPairParameters, without the on/off switch, which
    // cannot be blank. For other pair styles the list stays empty and both loops below pass.
    std::vector<const Obj::PropertyFloatScientific*> inputs;
    if (pair == 29) inputs = {&ElasticConstant, &CutOff, &DampCoefficient};
    else if (pair >= 93 && pair <= 95) inputs = {&ElasticConstant, &DampCoefficient, &StaticYieldCriterion};
    else if (pair == 134) inputs = {&CutOff, &PotentialDepth, &ZeroCrossingDistance};
    else if (pair == 224) inputs = {&BulkModulus, &ShearModulus, &Horizon, &S00, &Alpha, &YieldStress};
    else if (pair == 225) inputs = {&BulkModulus, &ShearModulus, &Horizon, &S00, &Alpha};
    else if (pair == 226) inputs = {&SpringConstant, &Horizon, &S00, &Alpha};
    else if (pair == 227) inputs = {&BulkModulus, &ShearModulus, &Horizon, &S00, &Alpha, &Lambdai, &Taubi};
    // Peridynamic runs also send the particle density and volume, through getPeriConstants, so
    // these two must hold numbers as well.
    if (pair >= 224 && pair <= 227) {
      inputs.push_back(&ParticleDensity);
      inputs.push_back(&ParticleVolume);
    }
    std::string blank;
    for (const Obj::PropertyFloatScientific* p : inputs) {
      const double v = p->get_value();
      // Collects the names of all failing parameters instead of stopping at the first. The comma
      // placed between two names also tells the message below whether to say "is" or "are".
      if (kvUnit::isInvalidValue(v) || !std::isfinite(v))
        blank += std::string(blank.empty() ? "" : ", ") + "\"" + get_property_name(p) + "\"";
    }
    if (!blank.empty())
      return refuse("the pair style needs every one of its parameters, and " + blank +
                    (blank.find(',') == std::string::npos ? " is" : " are") + " left blank or no finite number.");
    // LAMMPS takes a cut-off or a zero-crossing distance of 0 or below and runs the atoms without
    // any pair force between them.
    for (const Obj::PropertyFloatScientific* p : inputs)
      if ((p == &CutOff || p == &ZeroCrossingDistance) && !(p->get_value() > 0.0))
        return refuse("\"" + std::string(get_property_name(p)) + "\" of the pair style must be above 0, or the atoms "
                      "feel no pair force.");
  }
  // A pair style chosen whose commands these settings do not write (hybrid without its
  // sub-styles, the styles without parameters here) must come from the extra commands: without
  // them LAMMPS runs the atoms without any potential, as an ideal gas. "Zero" asks for that.
  {
    const long chosen = PairStyle.get_value();
    const std::string sub = HybridSubStyles.get_value();
    // Spaces and tabs alone count as no sub-styles, since they would leave the pair_style hybrid
    // command without arguments.
    const bool bareHybrid = chosen == PairHybrid && sub.find_first_not_of(" \t") == std::string::npos;
    // True for a style that has no code of its own here, such as "Embedded Atom Method" at index
    // 8. It is refused with empty extra commands and accepted once they hold a pair_style line.
    // "None" (0) and "Zero" (2) are exempt, and hybrid is judged by its sub-styles.
    const bool unwritten = chosen != 0 && chosen != 2 && chosen != PairHybrid && pair == 0;
    if ((bareHybrid || unwritten) && !givesPairStyle(ExtraCommands.get_value())) {
      // The index is tested before it is used, so a value outside the 18 names prints "?" and does
      // not read past the list.
      const char* name = chosen > 0 && chosen < 18 ? PairStyleEnums[chosen] : "?";
      return refuse(std::string("the pair style \"") + name + "\" " +
                    (bareHybrid ? "needs its \"Hybrid Sub Styles\"" : "has no commands written from these settings") +
                    ", or its pair_style and pair_coeff commands in \"Extra Commands\": without them LAMMPS runs the "
                    "atoms without any potential.");
    }
  }
  const std::string subStyles = HybridSubStyles.get_value();
  // The sub-styles become part of one pair_style command, and a line break inside them would cut
  // it in two. This applies whichever pair style is chosen, and tabs are refused too.
  if (std::any_of(subStyles.begin(), subStyles.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up, as in UTF-8 text, are negative and would look
        // like control characters without this conversion.
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
      }))
    return refuse("\"Hybrid Sub Styles\" holds a line break or another control character; give the sub-styles on "
                  "one line.");
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

void MdStudySettings::onUnitsChanged(const kvUnit::UnitSystemsDS&) {
  // The times of a molecular-dynamics study are in the time unit of the project's LAMMPS units
  // style, not of the display unit system: converting the properties (and not the end-time list
  // and the step table) would hand LAMMPS other numbers than those typed.
}

// --- visibility --------------------------------------------------------------------------------

void MdStudySettings::hideAllProperties() {
  // Gives the show calls a blank slate to work on. The two tolerances and the maximum iterations
  // are hidden here as well, and neither updatePropertyVisibility nor its helper shows them again.
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{
           &DefinedBy, &InitialSubsteps, &MinimumSubsteps, &MaximumSubsteps, &InitialTimeStep, &MinimumTimeStep,
           &MaximumTimeStep, &NumberOfSubsteps, &TimeStep, &AbsoluteTolerance, &RelativeTolerance,
           &MaximumIterations})
    p->setStatus(Obj::Property::Hidden, true);
  for (Obj::Property* p : pairParameterProperties()) p->setStatus(Obj::Property::Hidden, true);
  mSheet->setVisibility(false);
}

// Program-controlled stepping matches neither branch, so the step size controls stay hidden in
// that mode.
void MdStudySettings::showSubstepPropertyVisibility() {
  const long kind = AutoTimeStepping.get_value();
  const bool bySubsteps = DefinedBy.get_value() == 0;
  if (kind == 1) {
    show({&DefinedBy});
    if (bySubsteps) show({&InitialSubsteps, &MinimumSubsteps, &MaximumSubsteps});
    else show({&InitialTimeStep, &MinimumTimeStep, &MaximumTimeStep});
  } else if (kind == 2) {
    show({&DefinedBy});
    if (bySubsteps) show({&NumberOfSubsteps});
    else show({&TimeStep});
  }
}

// Assigns the unit field and leaves the numbers alone. With the micro style (7) the five time
// properties are marked as us; with metal (3) they carry no unit, as timeUnitType has none for ps.
void MdStudySettings::updateTimeUnits() {
  // The times go to LAMMPS as they stand, in the time unit of the project's units style: they
  // carry that unit (none where no unit type stands for it), not the display system's.
  ProjectMd* owner = project();
  if (!owner) return;
  const kvUnit::UnitType unit = MdStudySettingsHelper::timeUnitType(owner->getUnits());
  for (Obj::PropertyTime* p : {&CurrentEndTime, &TimeStep, &InitialTimeStep, &MinimumTimeStep, &MaximumTimeStep})
    p->unit = unit;
}

void MdStudySettings::updatePropertyVisibility() {
  updateTimeUnits();
  // Must run before the show calls, which can only reveal. Together they make the result depend on
  // the current choices and not on what was visible before.
  hideAllProperties();
  switch (PairStyle.get_value()) {
    case PairHybrid: show({&HybirdType, &HybridSubStyles}); break;
    case PairGranular:
      show({&GranularType, &ElasticConstant, &DampCoefficient, &StaticYieldCriterion, &DampEnabled});
      break;
    case PairLennardJones: show({&CutOff, &PotentialDepth, &ZeroCrossingDistance}); break;
    case PairSpring: show({&ElasticConstant, &DampCoefficient, &CutOff}); break;
    case PairPeridynamics:
      // Horizon, s00, alpha, density and volume are used by the four peridynamic potentials alike;
      // the inner switch adds what the chosen one needs beyond them. These sets should match the
      // parameters check_input demands, or the user is asked for a value that cannot be seen.
      show({&Potential, &Horizon, &S00, &Alpha, &ParticleDensity, &ParticleVolume});
      switch (static_cast<int>(getPairStyle())) {
        case 224: show({&BulkModulus, &ShearModulus, &YieldStress}); break;
        case 225: show({&BulkModulus, &ShearModulus}); break;
        case 226: show({&SpringConstant}); break;
        case 227: show({&BulkModulus, &ShearModulus, &Lambdai, &Taubi}); break;
        default: break;
      }
      break;
    default: break;
  }
  showSubstepPropertyVisibility();
}

}  // namespace Md
