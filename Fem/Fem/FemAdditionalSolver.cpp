/*
 * Holds the settings of one additional Elmer solver and turns them into the codes the case needs.
 * The user's choices are kept as positions in the name lists below, and the helper translates
 * those positions into solver enums when getSolverInfo asks for them. A change passes through
 * on_change_before and on_changed, which can put back a refused number, update which properties
 * are visible and mark the solutions obsolete. The helper reads the properties through its pointer
 * to the solver, so it has to exist before visibility is worked out. Several results depend on the
 * owning project and fall back or fail without one.
 */
#include "FemAdditionalSolver.h"

#include <algorithm>

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemUtilities.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Fem::FemAdditionalSolver, Obj::ProjectObject)

namespace Fem {

using H = FemAdditionalSolverHelper;

// Positions in this list are what save() writes and what getElmerEquationType receives, so
// inserting an entry in the middle would change the meaning of stored projects. Position 0 means
// that no equation is chosen; updatePropertyVisibility and check_input both test for it.
const char* FemAdditionalSolver::EquationEnums[] = {
    "", "Coil Solver", "Fluidic Force", "Free Surface Reduced", "Heat Equation", "MagnetoDynamics", "Mesh Update",
    "Navier-Stokes", "Poisson BEM", "Save Line", "Save Scalars", "Static Electrical Solver", "Static Current Solver",
    "Stress Analysis", "Stream Solver", nullptr};
// The position is handed to getMagnetoDynamicsSubType, so the order matters there as well as in
// stored files.
const char* FemAdditionalSolver::MagnetoSolverEnums[] = {"Whitney AV Solver", "Whitney AV Harmonic Solver",
                                                         "MagnetoDynamics Calculated Fields", nullptr};
// The helper adds 1 to the position to get the linear solver type: "Direct" gives 1, "Iterative" 2
// and "Multigrid" 3.
const char* FemAdditionalSolver::SolverTypeEnums[] = {"Direct", "Iterative", "Multigrid", nullptr};
// Positions 1 to 9 are cast straight to the direct method enum and must match it. Position 0 is
// resolved from the project's physics type. The iterative list below works the same way.
const char* FemAdditionalSolver::DirectMethodEnums[] = {"Program Controlled", "AMS", "Banded", "BoomerAMG", "MKL",
                                                        "MUMPS", "Pardiso", "StrumPack", "SuperLU", "UmfPack", nullptr};
const char* FemAdditionalSolver::IterativeMethodEnums[] = {"Program Controlled", "BiCGStab", "CG", "CGS", "FGMRES",
                                                           "GAMG", "GCR", "GMRES", "Idrs", "TFQMR", nullptr};
// This order differs from the preconditioner enum; getKrylovPreConditioner holds the translation
// table, which needs one code for each name here.
const char* FemAdditionalSolver::PreConditionerEnums[] = {"None",   "Diagonal", "ILU",       "ILUT",     "Jacobi",
                                                          "Linelet", "LU SGS",  "Multigrid", "ParaSails", nullptr};
// Cast to the smoother enum without a table, so the order has to match it.
const char* FemAdditionalSolver::SmootherEnums[] = {"Program Controlled", "Jacobi", "GaussSeidel", "DIC", "DIC_GS",
                                                    nullptr};
const char* FemAdditionalSolver::EigenSolverEnums[] = {"Program Controlled", "SLEPc", "ARPACK", "FEAST", nullptr};
// set_ranges is given the address of these limits, so they are static and one set serves all
// solver objects.
const Obj::PropertyIntegerRange::Constraints FemAdditionalSolver::iterationRange = {0, 1000000, 10};
const Obj::PropertyIntegerRange::Constraints FemAdditionalSolver::maxIterRange = {1, 100000, 1};
const Obj::PropertyFloatScientific::Constraints FemAdditionalSolver::residualRange = {1e-10, 1.0, 0.1};
const Obj::PropertyFloatScientific::Constraints FemAdditionalSolver::LanTolRanges = {1.1754943508222875e-38, 1.0, 0.001};
// A copy of LanTolRanges, as is the next one. Both must stay below it, because statics of one
// source file are initialised in the order of their definitions.
const Obj::PropertyFloatScientific::Constraints FemAdditionalSolver::RelTolRanges = LanTolRanges;
const Obj::PropertyFloatScientific::Constraints FemAdditionalSolver::AbsTolRanges = LanTolRanges;

// Start values that the constructor gives to the nonlinear and modal properties.
const double FemAdditionalSolverHelper::_initRelTol = 1e-4;
const double FemAdditionalSolverHelper::_initAbsTol = 1e-5;
const int FemAdditionalSolverHelper::_initIterMax = 30;
const int FemAdditionalSolverHelper::_initLancosIters = 60;
const double FemAdditionalSolverHelper::_initLancosTol = 1e-7;
const int FemAdditionalSolverHelper::_initNumModes = 6;

std::vector<Obj::Property*> FemAdditionalSolver::allProperties() {
  // The constructor takes this list to set the container, and hideAllProperties takes it to hide.
  // A property missing here would get neither. save, resume and deepCopy name their properties one
  // by one, so a new property has to be added there too.
  return {&Equation,         &MagnetoSolver,   &SolverType,        &DirectMethod,      &IterativeMethod,
          &PreConditioner,   &Smoother,        &LinearIterations,  &ResidualThreshold, &TargetFrequency,
          &NumberOfModes,    &LancosTolerance, &LancosIterations,  &EigenSolver,       &RelativeTolerance,
          &AbsoluteTolerance, &MaximumIterations};
}

FemAdditionalSolver::FemAdditionalSolver() {
  // Done for the whole list first, so that each property knows its owner before it gets names,
  // values or limits.
  for (Obj::Property* p : allProperties()) p->set_container(this);
  // Used for the choice properties from Equation to Smoother. Their effect on existing results is
  // handled in on_changed, which marks the solutions obsolete.
  constexpr Obj::PropertyType quiet = Obj::Prop_NoRecompute;
  Equation.set_enums(EquationEnums);
  KV_ADD_PROPERTY(Equation, "Equation", "Solver Controls", quiet, "Equation type.");
  MagnetoSolver.set_enums(MagnetoSolverEnums);
  KV_ADD_PROPERTY(MagnetoSolver, "Magneto Solver", "Solver Controls", quiet, "Elmer solver for MagnetoDynamics equation.");
  SolverType.set_enums(SolverTypeEnums);
  KV_ADD_PROPERTY(SolverType, "Solver Type", "Solver Controls", quiet, "Linear solver for implicit formulations.");
  DirectMethod.set_enums(DirectMethodEnums);
  KV_ADD_PROPERTY(DirectMethod, "Direct Method", "Solver Controls", quiet, "Direct method for the linear system solver.");
  IterativeMethod.set_enums(IterativeMethodEnums);
  KV_ADD_PROPERTY(IterativeMethod, "Iterative Method", "Solver Controls", quiet,
                  "Iterative method type for the linear system solver.");
  // Position 2 is "ILU". Like the other defaults it is set without an event, so on_changed does
  // not run for it while mHelper is still null.
  PreConditioner.set_value_no_event(2);
  PreConditioner.set_enums(PreConditionerEnums);
  KV_ADD_PROPERTY(PreConditioner, "Preconditioner", "Solver Controls", quiet, "Preconditioner of the Krylov linear solver.");
  Smoother.set_enums(SmootherEnums);
  KV_ADD_PROPERTY(Smoother, "Smoother", "Solver Controls", quiet, "Smoother for the linear solver.");
  LinearIterations.set_value_no_event(100);
  KV_ADD_PROPERTY(LinearIterations, "Number of Iterations", "Solver Controls", Obj::Prop_None,
                  "Max number of iterations of the linear solver for the implicit formulation.");
  LinearIterations.set_ranges(&iterationRange);
  ResidualThreshold.set_value_no_event(1e-8);
  KV_ADD_PROPERTY(ResidualThreshold, "Residual Threshold", "Solver Controls", Obj::Prop_None,
                  "Minimum error of the linear solver for implicit formulations.");
  ResidualThreshold.set_ranges(&residualRange);
  TargetFrequency.set_value_no_event(1.0);
  KV_ADD_PROPERTY(TargetFrequency, "Target Frequency", "Modal Controls", Obj::Prop_None,
                  "Frequency target above which to search for eigenvalues.");
  NumberOfModes.set_value_no_event(H::_initNumModes);
  KV_ADD_PROPERTY(NumberOfModes, "Number of Modes", "Modal Controls", Obj::Prop_None, "Number of eigen modes");
  LancosTolerance.set_value_no_event(H::_initLancosTol);
  KV_ADD_PROPERTY(LancosTolerance, "Lancos Tolerance", "Modal Controls", Obj::Prop_None, "Tolerance of Lancoz solver");
  LancosTolerance.set_ranges(&LanTolRanges);
  LancosIterations.set_value_no_event(H::_initLancosIters);
  KV_ADD_PROPERTY(LancosIterations, "Lancos Iterations", "Modal Controls", Obj::Prop_None, "Iterations of Lancoz solver");
  EigenSolver.set_enums(EigenSolverEnums);
  KV_ADD_PROPERTY(EigenSolver, "Eigen Solver", "Modal Controls", Obj::Prop_None, "Eigenmode solver.");
  RelativeTolerance.set_value_no_event(H::_initRelTol);
  KV_ADD_PROPERTY(RelativeTolerance, "Relative Tolerance", "Nonlinear Controls", Obj::Prop_None,
                  "Relative tolerance for nonlinear solver");
  RelativeTolerance.set_ranges(&RelTolRanges);
  AbsoluteTolerance.set_value_no_event(H::_initAbsTol);
  KV_ADD_PROPERTY(AbsoluteTolerance, "Absolute Tolerance", "Nonlinear Controls", Obj::Prop_None,
                  "Absolute tolerance for nonlinear solver");
  AbsoluteTolerance.set_ranges(&AbsTolRanges);
  MaximumIterations.set_value_no_event(H::_initIterMax);
  KV_ADD_PROPERTY(MaximumIterations, "Maximum Iterations", "Nonlinear Controls", Obj::Prop_None,
                  "Maximum number of iterations for nonlinear solver");
  MaximumIterations.set_ranges(&maxIterRange);
  // Must come before updatePropertyVisibility, which asks the helper for the linear solver type
  // once an equation is chosen.
  mHelper = new FemAdditionalSolverHelper(this);
  mWorksheet = new Obj::SpreadsheetData();
  mVersion = 1;
  // With no equation chosen this leaves only Equation visible.
  updatePropertyVisibility();
}

FemAdditionalSolver::~FemAdditionalSolver() {
  // The solver owns both objects. The helper keeps a plain pointer back to the solver and so must
  // not outlive it.
  delete mHelper;
  delete mWorksheet;
}

kvCAE::ElmerEquationType FemAdditionalSolver::getEquationType() const {
  return static_cast<kvCAE::ElmerEquationType>(FemUtilities::getElmerEquationType(Equation.get_value()));
}

int FemAdditionalSolver::getEquationSubType() const {
  // Returned whatever the equation is; a caller has to check the equation type before giving it a
  // meaning.
  return FemUtilities::getMagnetoDynamicsSubType(MagnetoSolver.get_value());
}

int FemAdditionalSolver::getEigenSolver() const { return mHelper->getEigenSolver(); }

bool FemAdditionalSolver::getSolverInfo(kvCAE::ElmerEquationType& equation, kvCAE::LinearSolverType& linear,
                                        kvCAE::eDirectMethodType& direct, kvCAE::eIterativeMethodType& iterative,
                                        kvCAE::eKrylovPreconditioner& preconditioner, kvCAE::eSmoother& smoother,
                                        unsigned& iterations, double& residual) const {
  // The outputs are filled step by step, so after a false return some are already written and none
  // should be used. It fails when the project is not a ProjectFem or when the preconditioner or
  // smoother position lies outside its list.
  equation = getEquationType();
  if (!mHelper->getLinearSolverType(linear, direct, iterative) || !mHelper->getKrylovPreConditioner(preconditioner))
    return false;
  if (!mHelper->getSmoother(smoother)) return false;
  // Clamped before the cast, since a negative count would wrap to a huge one: -1 would become
  // 4294967295 where unsigned has 32 bits.
  iterations = static_cast<unsigned>(std::max<long>(0, LinearIterations.get_value()));
  residual = ResidualThreshold.get_value();
  return true;
}

void FemAdditionalSolver::hideAllProperties() {
  // Equation stays visible because it is the property from which all others are brought back.
  for (Obj::Property* p : allProperties())
    if (p != &Equation) p->setStatus(Obj::Property::Hidden, true);
}

void FemAdditionalSolver::updatePropertyVisibility() {
  // Starting from all hidden means each path below only has to show what it needs, and nothing is
  // left over from the previous choice. The modal properties are not shown by any of these paths.
  hideAllProperties();
  if (Equation.get_value() == 0) return;
  const int type = getEquationType();
  // Type 33 gets its extra choice and then the linear solver controls like other equations. Types
  // 81, 91 and 104 stop here with Equation alone.
  if (type == 33) MagnetoSolver.setStatus(Obj::Property::Hidden, false);
  else if (type == 81 || type == 91 || type == 104) return;
  SolverType.setStatus(Obj::Property::Hidden, false);
  // Taken from the helper, so the values are 1 to 3 and not list positions. "Iterative" is
  // position 1 and arrives as 2, which shows the method and the preconditioner; "Multigrid"
  // arrives as 3 and shows neither method list. Without a project the helper reports program
  // control instead of the chosen type.
  const int linear = mHelper->getLinearSolverType();
  if (linear == 1) DirectMethod.setStatus(Obj::Property::Hidden, false);
  if (linear == 2) {
    IterativeMethod.setStatus(Obj::Property::Hidden, false);
    PreConditioner.setStatus(Obj::Property::Hidden, false);
  }
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&Smoother, &LinearIterations, &ResidualThreshold,
                                                                 &AbsoluteTolerance, &RelativeTolerance,
                                                                 &MaximumIterations})
    p->setStatus(Obj::Property::Hidden, false);
}

void FemAdditionalSolver::on_change_before(const Obj::Property* property) {
  // These two values are what on_changed puts back when it refuses the new one, so they have to be
  // taken while the old value is still in the property.
  if (property == &LinearIterations) mLastLinearIterations = LinearIterations.get_value();
  if (property == &ResidualThreshold) mLastResidualThreshold = ResidualThreshold.get_value();
  Obj::ProjectObject::on_change_before(property);
}

void FemAdditionalSolver::on_changed(const Obj::Property* property) {
  bool common = false;
  // The Elmer deck takes the linear iterations as an int: a larger count would arrive cut to
  // its low bits (4294967396 asked, 100 found). The count held stays, and so does the run
  // solved with it.
  const bool refused =
      property == &LinearIterations && !FemUtilities::countFitsAnInt(LinearIterations.get_value());
  // The linear solver's convergence tolerance, which goes into the Elmer input: one that is not
  // positive can never be met.
  const bool unmet = property == &ResidualThreshold && !(ResidualThreshold.get_value() > 0.0);
  if (refused) {
    Viraz::MsgConsoleSingleton::Instance().Error("%s", FemUtilities::sErrCountBeyondAnInt);
    // Put back without an event, which keeps the correction from entering on_changed again. As
    // common stays false, the solutions are not marked obsolete.
    LinearIterations.set_value_no_event(mLastLinearIterations);
  } else if (unmet) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: the residual threshold must be a positive number.\n");
    // The test asks for "not greater than zero" rather than "zero or less", so NaN is refused as
    // well.
    ResidualThreshold.set_value_no_event(mLastResidualThreshold);
  } else if (property == &Equation || property == &SolverType) {
    // These two properties decide which others are shown, so visibility is worked out again before
    // the solutions are marked.
    refreshProperties(true);
    common = true;
  } else if (property == &DirectMethod || property == &IterativeMethod || property == &PreConditioner ||
             property == &Smoother || property == &LinearIterations || property == &ResidualThreshold ||
             property == &Suppressed || property == &MagnetoSolver) {
    // The MagnetoDynamics solver goes into the case as the equation's sub-type.
    common = true;
  }
  if (common) {
    // An object outside a project has no solutions to mark and is not set dirty here.
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    }
  }
  // Reached on every path. After a refusal the base class therefore sees the restored value, not
  // the refused one.
  Obj::ProjectObject::on_changed(property);
}

void FemAdditionalSolver::refreshProperties(bool notify) {
  // The hidden flags are set first, so that the base class and the reload below work with the new
  // visibility.
  updatePropertyVisibility();
  Obj::ProjectObject::refreshProperties(notify);
  // The reload needs both a request to notify and a project; without them only the flags change.
  if (notify && get_project()) Geom::HostServices::instance().reloadProperties(*this);
}

int FemAdditionalSolver::check_input() {
  // Tested first: an object without a project is an error whatever its equation is.
  if (!get_project()) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  // Type 0 covers a list entry for which there is no equation code. It is graded as undefined,
  // like an equation not yet chosen, and not as an error.
  if (Equation.get_value() == 0 || getEquationType() == 0) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

Obj::ProjectObjectExecReturn* FemAdditionalSolver::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemAdditionalSolver::check_downstream() {
  // The project checks its input as a whole, which is how objects depending on this solver get a
  // new grade.
  if (Obj::Project* project = get_project()) project->check_input();
}

double FemAdditionalSolver::closest(const std::vector<double>& list, double value) {
  if (list.empty()) return 0.0;
  // Needs a list in ascending order. The result is the first entry not below the value, so it
  // rounds up: in {1, 2, 5} the value 2.1 gives 5. A value above the last entry gives the last
  // one, and an empty list gives 0.
  const auto it = std::lower_bound(list.begin(), list.end(), value);
  return it == list.end() ? list.back() : *it;
}

int FemAdditionalSolver::closestIndex(const std::vector<double>& list, double value) {
  if (list.empty()) return 0;
  const auto it = std::lower_bound(list.begin(), list.end(), value);
  // Counts from 1, which leaves 0 free for an empty list. In {1, 2, 5} the value 3 gives 3, 0.5
  // gives 1, and 9 stays at the last position, 3. The list must ascend, as for closest().
  return it == list.end() ? static_cast<int>(list.size()) : static_cast<int>(it - list.begin()) + 1;
}

void FemAdditionalSolver::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // An object of another class adds nothing of its own here; only the base class part is copied.
  if (const auto* o = dynamic_cast<const FemAdditionalSolver*>(&other)) {
    // The eight choices are copied as positions and without events, so a copy neither refreshes
    // the shown properties nor marks solutions obsolete.
    for (auto [to, from] : {std::pair{&Equation, &o->Equation}, std::pair{&MagnetoSolver, &o->MagnetoSolver},
                            std::pair{&SolverType, &o->SolverType}, std::pair{&DirectMethod, &o->DirectMethod},
                            std::pair{&IterativeMethod, &o->IterativeMethod},
                            std::pair{&PreConditioner, &o->PreConditioner}, std::pair{&Smoother, &o->Smoother},
                            std::pair{&EigenSolver, &o->EigenSolver}})
      to->set_value_no_event(from->get_value());
    LinearIterations.set_value_no_event(o->LinearIterations.get_value());
    ResidualThreshold.set_value_no_event(o->ResidualThreshold.get_value());
    // Assigned as a property rather than by number, because a frequency also has a unit; the bare
    // number could mean something else in the target.
    TargetFrequency = o->TargetFrequency;
    NumberOfModes.set_value_no_event(o->NumberOfModes.get_value());
    LancosTolerance.set_value_no_event(o->LancosTolerance.get_value());
    LancosIterations.set_value_no_event(o->LancosIterations.get_value());
    RelativeTolerance.set_value_no_event(o->RelativeTolerance.get_value());
    AbsoluteTolerance.set_value_no_event(o->AbsoluteTolerance.get_value());
    MaximumIterations.set_value_no_event(o->MaximumIterations.get_value());
  }
  Obj::ProjectObject::deepCopy(other);
}

void FemAdditionalSolver::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemAdditionalSolver");
  {
    // The block ends the life of this group before the base class writes to the same path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // A failed write throws and names the attribute, so the save stops instead of leaving out a
    // setting unnoticed.
    auto write = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value,
                                          std::string("Unable to write FemAdditionalSolver::") + name + ".");
    };
    write("Equation", Equation.get_value());
    write("MagnetoSolver", MagnetoSolver.get_value());
    write("SolverType", SolverType.get_value());
    write("DirectMethod", DirectMethod.get_value());
    write("IterativeMethod", IterativeMethod.get_value());
    // The stored name differs from the property's name here and for LinearSolverIterations. resume
    // reads the same names, so both sides have to change together.
    write("KrylovPreConditioner", PreConditioner.get_value());
    write("Smoother", Smoother.get_value());
    write("LinearSolverIterations", LinearIterations.get_value());
    write("ResidualThreshold", ResidualThreshold.get_value());
    write("AbsoluteTolerance", AbsoluteTolerance.get_value());
    write("RelativeTolerance", RelativeTolerance.get_value());
    write("MaximumIterations", MaximumIterations.get_value());
    // A unit change leaves the target frequency in the unit it was set in; the file holds the
    // project's units, in which a reopened project reads it.
    write("TargetFrequency", FemStudySettings::inActiveUnits(TargetFrequency));
    write("EigenSolver", EigenSolver.get_value());
    write("NumberOfModes", NumberOfModes.get_value());
    write("LancosTolerance", LancosTolerance.get_value());
    write("LancosIterations", LancosIterations.get_value());
  }
  Obj::ProjectObject::save(writer, own);
}

void FemAdditionalSolver::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Without a stored group the properties keep the values they have.
  if (!group) return;
  using Importer = Obj::ApplicationDPImporter;
  // Choices come back as list positions. The label is passed along to the resume helpers to tell
  // which object a value belongs to.
  resumeChoice(group, "Equation", Equation, Label.get_value());
  resumeChoice(group, "MagnetoSolver", MagnetoSolver, Label.get_value());
  resumeChoice(group, "SolverType", SolverType, Label.get_value());
  resumeChoice(group, "DirectMethod", DirectMethod, Label.get_value());
  resumeChoice(group, "IterativeMethod", IterativeMethod, Label.get_value());
  resumeChoice(group, "KrylovPreConditioner", PreConditioner, Label.get_value());
  resumeChoice(group, "Smoother", Smoother, Label.get_value());
  resumeCount(group, "LinearSolverIterations", LinearIterations, Label.get_value());
  // Asked to be positive, the same rule on_changed applies to a value typed by the user.
  resumeNumber(group, "ResidualThreshold", ResidualThreshold, Label.get_value(), StoredNumber::Positive);
  resumeNumber(group, "TargetFrequency", TargetFrequency, Label.get_value());
  resumeChoice(group, "EigenSolver", EigenSolver, Label.get_value());
  Importer::resumeAttribute(group, "NumberOfModes", NumberOfModes, false);
  resumeNumber(group, "LancosTolerance", LancosTolerance, Label.get_value());
  Importer::resumeAttribute(group, "LancosIterations", LancosIterations, false);
  resumeNumber(group, "AbsoluteTolerance", AbsoluteTolerance, Label.get_value());
  resumeNumber(group, "RelativeTolerance", RelativeTolerance, Label.get_value());
  Importer::resumeAttribute(group, "MaximumIterations", MaximumIterations, false);
}

void FemAdditionalSolver::save_jsonDB(Json::Value& value) {
  // Only identifies the solver; its settings are written by save().
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::FemAdditionalSolver";
  value["label"] = Label.get_value();
}

// --- helper ----------------------------------------------------------------------------------

kvCAE::LinearSolverType FemAdditionalSolverHelper::getLinearSolverType() const {
  // Positions 0 to 2 become types 1 to 3. A position outside the list, or a solver without a
  // project, gives program control.
  const long kind = mSolver->SolverType.get_value();
  return mSolver->get_project() && kind >= 0 && kind <= 2 ? static_cast<kvCAE::LinearSolverType>(kind + 1)
                                                           : kvCAE::LINEAR_PROGRAM_CONTROLLED;
}

bool FemAdditionalSolverHelper::getLinearSolverType(kvCAE::LinearSolverType& linear, kvCAE::eDirectMethodType& direct,
                                                    kvCAE::eIterativeMethodType& iterative) const {
  // The outputs are set to defaults before the project is tested, so they are defined even when
  // false is returned. Both methods are filled whichever linear solver is chosen; the caller picks
  // by the linear type.
  linear = getLinearSolverType();
  direct = kvCAE::DIRECT_PROGRAM_CONTROLLED;
  iterative = kvCAE::ITERATIVE_PROGRAM_CONTROLLED;
  // The cast also gives null for a missing project, so both cases end in false.
  auto* project = dynamic_cast<ProjectFem*>(mSolver->get_project());
  if (!project) return false;
  const int physics = project->getPhysicsType();
  // For these physics types "Program Controlled" is replaced by a definite method: MKL for direct
  // and CG for iterative solving. With physics type 2 and position 0 the direct method is
  // DIRECT_MKL; with type 4 it stays DIRECT_PROGRAM_CONTROLLED. Positions 1 to 9 are passed on
  // whatever the physics.
  const bool known = physics == 1 || physics == 2 || physics == 3 || physics == 5;
  const long d = mSolver->DirectMethod.get_value();
  if (d >= 1 && d <= 9) direct = static_cast<kvCAE::eDirectMethodType>(d);
  else if (d == 0 && known) direct = kvCAE::DIRECT_MKL;
  const long i = mSolver->IterativeMethod.get_value();
  if (i >= 1 && i <= 9) iterative = static_cast<kvCAE::eIterativeMethodType>(i);
  else if (i == 0 && known) iterative = kvCAE::ITERATIVE_CG;
  return true;
}

bool FemAdditionalSolverHelper::getKrylovPreConditioner(kvCAE::eKrylovPreconditioner& preconditioner) const {
  // Indexed by list position. "Jacobi" at 4 shares code 1 with "Diagonal", which shifts the later
  // entries: "LU SGS" at 6 gives 4, "Multigrid" at 7 gives 6 and "ParaSails" at 8 gives 7.
  static const int codes[] = {0, 1, 2, 3, 1, 5, 4, 6, 7};
  const long index = mSolver->PreConditioner.get_value();
  // Guards the table access; the output is left as it was when this fails.
  if (index < 0 || index > 8) return false;
  preconditioner = static_cast<kvCAE::eKrylovPreconditioner>(codes[index]);
  return true;
}

bool FemAdditionalSolverHelper::getSmoother(kvCAE::eSmoother& smoother) const {
  const long index = mSolver->Smoother.get_value();
  // Only the five list positions are cast, so no value outside the smoother names gets into the
  // case.
  if (index < 0 || index > 4) return false;
  smoother = static_cast<kvCAE::eSmoother>(index);
  return true;
}

int FemAdditionalSolverHelper::getEigenSolver() const {
  // "Program Controlled" and "SLEPc" share code 1, "ARPACK" gives 2 and "FEAST" 3. The result 0 is
  // kept for a position outside the list.
  static const int codes[] = {1, 1, 2, 3};
  const long index = mSolver->EigenSolver.get_value();
  return index >= 0 && index <= 3 ? codes[index] : 0;
}

}  // namespace Fem
