/*
 * Holds the load steps of a case with their substep rules, tolerances and solver choices, and
 * works out the time increments and substep counts that the deck writers need. Steps are numbered
 * from 1 in the calls, while the lists behind them start at 0; a step without an entry falls back
 * to common rules or fixed defaults. Most results start from a step's duration, the gap between
 * its end time and the previous one, so the end times must increase. The checked setters and the
 * case file reader test all their input before storing it, which lets later divisions rely on
 * nonzero counts and positive times.
 */
#include "CAESolve.h"

#include "CAEEquation.h"
#include "CaseJson.h"

#include <json/value.h>

#include <algorithm>
#include <set>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kvCAE {

namespace {

// A double holds this 32-bit maximum exactly, so comparisons against it are not blurred by
// rounding.
constexpr double maxCount = static_cast<double>(std::numeric_limits<unsigned>::max());

// NaN fails the comparison and infinity the second test, so neither passes.
bool positiveFinite(double v) { return v > 0.0 && std::isfinite(v); }

/// The integer part of `value` as a count; 0 when it is not finite or too large for 32 bits. A
/// quotient within a rounding below a whole number counts as that number: a step of 0.3 in time
/// steps of 0.1 is 2.9999999999999996 of them, and three.
unsigned countOf(double value) {
  // Converting a double outside the range of unsigned is undefined, so such values leave here as
  // 0. Callers that must tell this from a true 0 look at the quotient again.
  if (!std::isfinite(value) || value < 0.0 || value >= maxCount + 1.0) return 0;
  const double whole = std::ceil(value);
  // 2.9999999999999996 lies within the tolerance of 3 and gives 3, while 3.4 is too far from 4 and
  // is cut to 3. The test against the maximum stops 4294967295.5 from being considered as
  // 4294967296, which does not fit.
  if (whole > value && whole <= maxCount && whole - value <= 1e-9 * whole) return static_cast<unsigned>(whole);
  return static_cast<unsigned>(value);
}

}  // namespace

CAESolve::CAESolve() : computeModify(new ComputeModifyData) {}

// The solve part owns the equations. setEquations stores each under a single id, so this loop
// deletes none of them twice.
CAESolve::~CAESolve() {
  delete computeModify;
  for (auto& [id, equation] : equations) delete equation;
}

// Replaces the steps only when the whole list is sound; on false the old steps stay. A count of 0
// with an empty list is accepted and removes all steps.
bool CAESolve::setStepEndTimes(unsigned count, const std::vector<double>& times) {
  if (count != times.size()) return false;
  double previous = startTime;
  // The first step is measured from startTime. With a start of 0, the times 1 and 3 pass, while 1
  // and 1 fail because the second step would have no length.
  for (double t : times) {
    // A step shorter than the smallest normal number has no increment a solver can take (its
    // tenth is 0, and ccx stops on it as on a negative one).
    if (!std::isfinite(t) || !(t > previous) || !std::isnormal(t - previous)) return false;
    previous = t;
  }
  loadStepCount = count;
  endTimes = times;
  return true;
}

// Counts and time steps must both be valid, whichever of them defineBy selects, because the values
// are later used as divisors or increments.
bool CAESolve::validSubsteps(const SubstepData& s) {
  if (s.autoTimeStepping > 2 || s.defineBy > 1) return false;
  if (s.initialSubsteps == 0 || s.minimumSubsteps == 0 || s.maximumSubsteps == 0) return false;
  return positiveFinite(s.initialTimeStep) && positiveFinite(s.minimumTimeStep) &&
         positiveFinite(s.maximumTimeStep);
}

bool CAESolve::setSubstepSettings(const SubstepData& data) {
  if (!validSubsteps(data)) return false;
  substeps = data;
  return true;
}

// One bad entry refuses the whole list. The list may be shorter than the number of steps;
// getSubstepSettings then gives the common rules for the rest.
bool CAESolve::setStepSubsteps(const std::vector<SubstepData>& perStep) {
  if (!std::all_of(perStep.begin(), perStep.end(), validSubsteps)) return false;
  stepSubsteps = perStep;
  return true;
}

const SubstepData& CAESolve::getSubstepSettings(unsigned step) const {
  return step >= 1 && step <= stepSubsteps.size() ? stepSubsteps[step - 1] : substeps;
}

// The lists are stored as given, entry 0 being for step 1. They may differ in length, since each
// getter falls back to its own default past the end of its list.
void CAESolve::setNonlinearSettings(const std::vector<double>& absTol, const std::vector<double>& relTol,
                                    const std::vector<int>& maxIts) {
  nlAbsoluteTolerances = absTol;
  nlRelativeTolerances = relTol;
  nlMaxIterations = maxIts;
}

void CAESolve::setSolverSettings(eSolverType solver, LinearSolverType linear, eDirectMethodType direct,
                                 eIterativeMethodType iterative, eKrylovPreconditioner precond,
                                 eSmoother smooth, unsigned maxIterations, double tolerance) {
  solverType = solver;
  linearSolver = linear;
  directMethod = direct;
  iterativeMethod = iterative;
  preconditioner = precond;
  smoother = smooth;
  linearMaxIterations = maxIterations;
  linearTolerance = tolerance;
}

// Appends one entry to each list so that the three grow together. The values are the same as the
// fallbacks in the three getters below; a change to one belongs in the other as well.
void CAESolve::AddDefaultStepValues() {
  nlAbsoluteTolerances.push_back(1e-8);
  nlRelativeTolerances.push_back(1e-6);
  nlMaxIterations.push_back(25);
}

double CAESolve::getNLAbsoluteTolAtStep(unsigned step) const {
  return step >= 1 && step <= nlAbsoluteTolerances.size() ? nlAbsoluteTolerances[step - 1] : 1e-8;
}

double CAESolve::getNLRelativeTolAtStep(unsigned step) const {
  return step >= 1 && step <= nlRelativeTolerances.size() ? nlRelativeTolerances[step - 1] : 1e-6;
}

unsigned CAESolve::getNLMaxIterationsAtStep(unsigned step) const {
  // The limit is held as an int, so it must not be negative: -1 would come out as 4294967295.
  return step >= 1 && step <= nlMaxIterations.size() ? static_cast<unsigned>(nlMaxIterations[step - 1]) : 25u;
}

double CAESolve::getEndTime(unsigned index) const { return index < endTimes.size() ? endTimes[index] : 0.0; }

double CAESolve::getStepDuration(unsigned step) const {
  if (step == 0 || step > endTimes.size()) return 0.0;
  // Step 1 starts at startTime and each later step where the one before ended: end times 1 and 3
  // give step 2 a duration of 2.
  return endTimes[step - 1] - (step > 1 ? endTimes[step - 2] : startTime);
}

double CAESolve::getTimeStep() const {
  if (endTimes.empty()) return 0.0;
  return getTimeStepAt(0);
}

// The index counts from 0, unlike the step numbers elsewhere, so index 0 asks for the rules of
// step 1. autoTimeStepping is not considered here: a step lasting 2 with 4 initial substeps gives
// 0.5 whatever its mode.
double CAESolve::getTimeStepAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= endTimes.size()) return 0.0;
  // The step's own rules, where it has them.
  const unsigned step = static_cast<unsigned>(index) + 1;
  const SubstepData& own = getSubstepSettings(step);
  if (own.defineBy == 0) return own.initialSubsteps ? getStepDuration(step) / own.initialSubsteps : 0.0;
  if (own.defineBy == 1) return own.initialTimeStep;
  return 0.0;
}

bool CAESolve::getSubstepTimeSteps(unsigned step, double& timeStep, double& endTime) const {
  if (step == 0 || step > endTimes.size()) return false;
  endTime = endTimes[step - 1];
  const double duration = getStepDuration(step);
  const SubstepData& own = getSubstepSettings(step);
  // Mode 0 ignores the typed rules and takes a tenth of the step, so a step lasting 2 is stepped
  // by 0.2.
  if (own.autoTimeStepping == 0) {
    timeStep = duration * 0.1;
    return true;
  }
  if (own.defineBy == 0) {
    if (own.initialSubsteps == 0) return false;
    timeStep = duration / own.initialSubsteps;
    return true;
  }
  if (own.defineBy == 1) {
    timeStep = own.initialTimeStep;
    return true;
  }
  return false;
}

bool CAESolve::getSubstepTimeSteps(unsigned step, double& initial, double& minimum, double& maximum) const {
  if (step == 0 || step > endTimes.size()) return false;
  const double duration = getStepDuration(step);
  const SubstepData& s = getSubstepSettings(step);
  // For a step lasting 2 this gives 0.2 initially, 0.02 at least and 2 at most, so the largest
  // increment is the step itself.
  if (s.autoTimeStepping == 0) {
    initial = duration * 0.1;
    minimum = initial * 0.1;
    maximum = 10 * initial;
    return true;
  }
  if (s.defineBy == 0) {
    if (s.initialSubsteps == 0 || s.minimumSubsteps == 0 || s.maximumSubsteps == 0) return false;
    initial = duration / s.initialSubsteps;
    // Minimum and maximum change places, as more substeps mean shorter ones. A step lasting 2 with
    // counts 10, 5 and 100 (initial, minimum, maximum) gives 0.2 initially, 0.02 at least and 0.4
    // at most.
    minimum = duration / s.maximumSubsteps;
    maximum = duration / s.minimumSubsteps;
    return true;
  }
  if (s.defineBy == 1) {
    initial = s.initialTimeStep;
    minimum = s.minimumTimeStep;
    maximum = s.maximumTimeStep;
    return true;
  }
  return false;
}

bool CAESolve::getSubstepTimeSteps(double& initial, double& minimum, double& maximum) const {
  return getSubstepTimeSteps(1u, initial, minimum, maximum);
}

// Finds one fixed increment for the whole analysis. It succeeds only if every load step is in mode
// 2 and has a usable increment. The start, and possibly the end time, are already written when it
// returns false, so the outputs count only after true.
bool CAESolve::getSubstepTimeSteps(double& start, double& endTime, unsigned& substepCount,
                                   double& timeStep) const {
  start = startTime;
  if (endTimes.empty()) return false;
  endTime = endTimes.back();
  // One increment steps the whole analysis: the smallest that the steps' own rules give, so that
  // no step is stepped more coarsely than it asks.
  double smallest = std::numeric_limits<double>::infinity();
  for (unsigned step = 1; step <= endTimes.size(); ++step) {
    const SubstepData& own = getSubstepSettings(step);
    if (own.autoTimeStepping != 2) return false;
    double increment = 0.0;
    if (own.defineBy == 0) {
      if (own.initialSubsteps == 0) return false;
      increment = getStepDuration(step) / own.initialSubsteps;
    } else if (own.defineBy == 1) {
      increment = own.initialTimeStep;
    } else {
      return false;
    }
    if (!positiveFinite(increment)) return false;
    smallest = std::min(smallest, increment);
  }
  const double span = endTime - startTime;
  if (!positiveFinite(span)) return false;
  // A whole number of increments up to the end time: where the increment does not divide the
  // span, one more of them, each a little shorter.
  const double quotient = span / smallest;
  unsigned count = countOf(quotient);
  // A count of 0 has two causes. A quotient below 1 is an increment longer than the analysis and
  // goes on to become one increment; a larger quotient means that the count did not fit.
  if (count == 0 && quotient >= 1.0) return false;  // beyond 32 bits
  // A quotient a rounding above or below a whole number also counts as whole, so no extra
  // increment is added for the error of the division.
  const bool whole = count > 0 && std::fabs(double(count) - quotient) <= 1e-9 * quotient;
  if (!whole) {
    // Adding one to the largest unsigned would wrap to 0, and the division below would then have
    // no count.
    if (count == std::numeric_limits<unsigned>::max()) return false;
    ++count;
  }
  substepCount = count;
  timeStep = whole ? smallest : span / double(count);
  return true;
}

// Tries the common increment of the function above first. If that fails, it accepts any mode and
// takes the smallest increment among the steps. On failure, without holds the first step that
// gives no increment, or 0 when the reason lies elsewhere, such as a case with no steps.
bool CAESolve::getTimeLine(double& start, double& endTime, unsigned& count, double& increment,
                           unsigned* without) const {
  if (without) *without = 0;
  if (getSubstepTimeSteps(start, endTime, count, increment)) return true;
  if (endTimes.empty()) return false;
  double first = std::numeric_limits<double>::infinity();
  for (unsigned s = 1; s <= endTimes.size(); ++s) {
    double own = 0.0, stepEnd = 0.0;
    if (!getSubstepTimeSteps(s, own, stepEnd) || !positiveFinite(own)) {
      if (without) *without = s;
      return false;
    }
    first = std::min(first, own);
  }
  const double span = endTimes.back() - startTime;
  // The small amount taken off keeps a quotient such as 30.0000000001 from being rounded up to 31.
  const double n = std::ceil(span / first - 1e-9);
  // The negated comparison also refuses NaN. The upper limit keeps the conversion to unsigned
  // below within range.
  if (!(n >= 1.0) || n > 1e9) return false;
  start = startTime;
  endTime = endTimes.back();
  count = unsigned(n);
  // The increment is kept if it divides the span; otherwise it is shortened to fit. A span of 1
  // with 0.3 needs 4 increments, each of 0.25.
  increment = std::fabs(n * first - span) <= 1e-9 * span ? first : span / n;
  return true;
}

unsigned CAESolve::getNumOfSubsteps(bool nonlinear) const {
  // One count for every step: a time step divides the longest of them.
  double longest = 0.0;
  // Using the longest step means that no shorter one gets too few substeps: for steps lasting 1
  // and 3 and a time step of 0.5 in a timed mode, the answer is 6 for both.
  for (unsigned step = 1; step <= endTimes.size(); ++step) longest = std::max(longest, getStepDuration(step));
  return substepCount(substeps, longest, nonlinear);
}

unsigned CAESolve::getNumOfSubsteps(unsigned step, bool nonlinear) const {
  // A step without its own rules gets the common count, which is worked out from the longest step
  // and not from its own length.
  if (step < 1 || step > stepSubsteps.size()) return getNumOfSubsteps(nonlinear);
  return substepCount(stepSubsteps[step - 1], getStepDuration(step), nonlinear);
}

// Turns one set of rules into a count. The argument nonlinear matters only in mode 0; a result of
// 0 means that no count could be found, and callers test for it before they divide.
unsigned CAESolve::substepCount(const SubstepData& s, double length, bool nonlinear) const {
  if (s.autoTimeStepping == 1 || s.autoTimeStepping == 2) {
    if (s.defineBy == 0) return s.initialSubsteps;
    if (s.defineBy == 1) {
      if (endTimes.empty() || !positiveFinite(s.initialTimeStep)) return 0;
      // A step no longer than one time step is done in one substep, as the study counts it.
      const double quotient = length / s.initialTimeStep;
      // A quotient of 0.25 becomes one substep instead of being cut to 0, which would read as no
      // count. 3.4 becomes 3.
      return quotient > 0.0 && quotient < 1.0 ? 1u : countOf(quotient);
    }
    return 1;
  }
  // With no rules to go by, the count depends on the kind of case: 1000 when a pair style is set,
  // otherwise 10 for a nonlinear case and 1 for a linear one.
  if (s.autoTimeStepping == 0) return pairStyle != 0 ? 1000 : (nonlinear ? 10 : 1);
  return 1;
}

// Replaces the whole list, with entry 0 for step 1. The numbers are cast without a check, so the
// caller must pass valid ones. The same holds for setAnalysisType.
void CAESolve::setStepOption(const std::vector<int>& options) {
  stepOptions.clear();
  for (int o : options) stepOptions.push_back(static_cast<eCalculixStepOption>(o));
}

void CAESolve::setAnalysisType(const std::vector<int>& types) {
  stepProcedures.clear();
  for (int t : types) stepProcedures.push_back(static_cast<eCalculixAnalysisType>(t));
}

eCalculixStepOption CAESolve::getStepOptionByStep(unsigned step) const {
  return step >= 1 && step <= stepOptions.size() ? stepOptions[step - 1] : CCX_OPTION_NONE;
}

eCalculixAnalysisType CAESolve::getAnalysisTypeByStep(unsigned step) const {
  return step >= 1 && step <= stepProcedures.size() ? stepProcedures[step - 1] : CCX_STATIC;
}

// One such step is enough; a case without given procedures answers false, although
// getAnalysisTypeByStep then reports a static step.
bool CAESolve::hasThermalFluidCalculation() const {
  return std::any_of(stepProcedures.begin(), stepProcedures.end(),
                     [](eCalculixAnalysisType t) { return t == CCX_HEAT_TRANSFER || t == CCX_CFD; });
}

// Ownership of the given equations passes to the solve part, and held equations that are not among
// them are deleted.
void CAESolve::setEquations(const std::map<unsigned, CAEEquation*>& given) {
  // The map may hold the equations held now and one equation under several ids: each equation
  // is deleted once, one that is kept is not deleted, and one given under several ids is held
  // under the first of them.
  std::map<unsigned, CAEEquation*> kept;
  std::set<CAEEquation*> stored;
  // The set accepts a pointer only once and the map runs in order of id, so the lowest id wins.
  // Null entries skip that test and are all kept under their ids.
  for (const auto& [id, equation] : given)
    if (!equation || stored.insert(equation).second) kept[id] = equation;
  // A set of pointers again, so an equation held under two ids would still be deleted only once.
  std::set<CAEEquation*> doomed;
  for (const auto& [id, equation] : equations)
    if (!stored.count(equation)) doomed.insert(equation);
  // Replaced before anything is deleted, so the held map never points to a freed equation. The
  // given map is not read after this, so it may even be the held map itself.
  equations = std::move(kept);
  for (CAEEquation* equation : doomed) delete equation;
}

std::string CAESolve::getLinearSolver_FrontISTR() const {
  // The direct method counts only for solver 1 and the iterative method only for solver 2. Methods
  // without a word of their own use the general "Direct" or "CG".
  switch (linearSolver) {
    case 0: return "DirectMKL";
    case 1:
      if (directMethod == 4) return "DirectMKL";
      if (directMethod == 5) return "MUMPS";
      return "Direct";
    case 2:
      if (iterativeMethod == 1) return "BiCGSTAB";
      if (iterativeMethod == 7) return "GMRES";
      return "CG";
    default: return "UnknownSolver";
  }
}

void CAESolve::setFreqRange(double minimum, double maximum, double step) { frequencyRange = {minimum, maximum, step}; }

void CAESolve::setPalaceExication(EmExcitationType type, double frequency, double width) {
  excitationType = type;
  // The order is fixed as frequency first, then width; whoever reads the values relies on these
  // positions.
  excitationValues = {frequency, width};
}

void CAESolve::write(Json::Value& object) {
  using CaseJson::number;
  Json::Value s(Json::objectValue);
  s["solver"] = static_cast<int>(solverType);
  s["n_load_steps"] = loadStepCount;
  if (loadStepCount != 0) {
    // Every step needs its end time, or the file would not read back. Of the per-step
    // tolerances only what is held is written: a shorter list gives the defaults of the
    // missing steps when it is read back.
    if (endTimes.size() < loadStepCount)
      throw CaseFileError("the case names more load steps than it gives end times");
    // Lists longer than the step count are cut to it, so the file does not hold values for steps
    // that do not exist.
    auto first = [this](std::size_t size) { return std::min<std::size_t>(size, loadStepCount); };
    Json::Value times(Json::arrayValue), abs(Json::arrayValue), rel(Json::arrayValue), its(Json::arrayValue);
    for (std::size_t i = 0; i < first(endTimes.size()); ++i) times.append(number(endTimes[i], "times"));
    for (std::size_t i = 0; i < first(nlAbsoluteTolerances.size()); ++i)
      abs.append(number(nlAbsoluteTolerances[i], "nl_abs_tol"));
    for (std::size_t i = 0; i < first(nlRelativeTolerances.size()); ++i)
      rel.append(number(nlRelativeTolerances[i], "nl_rel_tol"));
    for (std::size_t i = 0; i < first(nlMaxIterations.size()); ++i) its.append(nlMaxIterations[i]);
    s["times"] = times;
    s["nl_abs_tol"] = abs;
    s["nl_rel_tol"] = rel;
    s["nl_max_its"] = its;
  }
  s["linear_solver"] = static_cast<int>(linearSolver);
  s["direct_method"] = static_cast<int>(directMethod);
  s["iterative_method"] = static_cast<int>(iterativeMethod);
  s["preconditioner"] = static_cast<int>(preconditioner);
  s["n_iterations"] = linearMaxIterations;
  s["residual_thold"] = number(linearTolerance, "residual_thold");
  s["smooth_solver"] = static_cast<int>(smoother);
  s["large_deflection"] = largeDeflection;
  s["n_eigens"] = modeCount;
  // The member comes into being with the first append, so an empty list leaves no trace in the
  // file. The lists of step substeps, options and procedures work the same way.
  for (unsigned n : stepModeCounts) s["step_eigens"].append(n);
  s["lcz_tol"] = number(lanczosTolerance, "lcz_tol");
  s["lcz_max"] = lanczosMaxIterations;
  s["start_mode"] = startMode;
  s["end_mode"] = endMode;
  // The substep rules travel with the steps they divide; the rules of each step only where the
  // steps have their own, so a case without them is written as before.
  auto rules = [](const SubstepData& data) {
    Json::Value sub(Json::objectValue);
    sub["auto_time_stepping"] = data.autoTimeStepping;
    sub["define_by"] = data.defineBy;
    // The order initial, minimum, maximum is part of the file format: read takes the three entries
    // by position, here and for the time steps.
    sub["n_substeps"].append(data.initialSubsteps);
    sub["n_substeps"].append(data.minimumSubsteps);
    sub["n_substeps"].append(data.maximumSubsteps);
    sub["time_steps"].append(number(data.initialTimeStep, "time_steps"));
    sub["time_steps"].append(number(data.minimumTimeStep, "time_steps"));
    sub["time_steps"].append(number(data.maximumTimeStep, "time_steps"));
    return sub;
  };
  s["substeps"] = rules(substeps);
  for (const SubstepData& data : stepSubsteps) s["step_substeps"].append(rules(data));
  // The CalculiX option and procedure of each step (a heat-transfer step, a perturbation);
  // only when given, so a case without them is written as before.
  for (eCalculixStepOption o : stepOptions) s["step_options"].append(static_cast<int>(o));
  for (eCalculixAnalysisType t : stepProcedures) s["step_procedures"].append(static_cast<int>(t));
  object["solve"] = s;
}

// Works in two halves. First every member is read and checked into locals, and any fault throws;
// only then are the fields assigned, so a refused file leaves the solve part as it was.
void CAESolve::read(Json::Value& object) {
  using namespace CaseJson;
  const Json::Value& s = objectMember(object, "solve");
  // Checks a number before it is cast to an enum. The gaps are numbers below the maximum that are
  // not valid kinds: for "solver", 7 is refused although it lies in range.
  auto bounded = [&s](const char* key, std::uint32_t maximum, std::initializer_list<std::uint32_t> gaps = {}) {
    std::uint32_t v = getUInt(s, key);
    if (v > maximum || std::find(gaps.begin(), gaps.end(), v) != gaps.end())
      throw CaseFileError(std::string("case file member \"") + key + "\" holds an unknown kind");
    return v;
  };
  const std::uint32_t solver = bounded("solver", SOLVER_GMSH, {1, 7, 11});
  const std::uint32_t linear = bounded("linear_solver", LINEAR_MIXED);
  const std::uint32_t direct = bounded("direct_method", DIRECT_UMFPACK);
  const std::uint32_t iterative = bounded("iterative_method", ITERATIVE_TFQMR);
  const std::uint32_t precond = bounded("preconditioner", PRECOND_PARASAILS);
  const std::uint32_t smooth = bounded("smooth_solver", SMOOTHER_DIC_GS);
  const std::uint32_t count = getUInt(s, "n_load_steps");

  // The lists are bounded by what the file holds, never by the count it claims.
  auto firstOf = [count](std::vector<double> values) {
    // Shortens but never extends: with a count of 2, three values are cut to two, while a single
    // value stays single and for "times" is refused below.
    if (values.size() > count) values.resize(count);
    return values;
  };
  std::vector<double> times = firstOf(getDoubles(s, "times"));
  // Every step the file names must end somewhere: the deck writers write one step per count.
  if (times.size() < count) throw CaseFileError("the case names more load steps than it gives end times");
  // The first step is measured from the startTime held now, as no start time is read here. The
  // rules are those of setStepEndTimes, and the negated comparison also refuses NaN.
  double previous = startTime;
  for (double t : times) {
    if (!(t > previous)) throw CaseFileError("the end times of the case's load steps do not increase");
    if (!std::isnormal(t - previous))
      throw CaseFileError("a load step of the case is shorter than any time increment a solver can take");
    previous = t;
  }
  std::vector<double> abs = firstOf(getDoubles(s, "nl_abs_tol"));
  std::vector<double> rel = firstOf(getDoubles(s, "nl_rel_tol"));
  std::vector<int> its;
  for (const Json::Value& v : arrayMember(s, "nl_max_its")) {
    // Stops at the step count, so surplus entries are neither stored nor checked.
    if (its.size() == count) break;
    const int limit = toInt(v, "nl_max_its");
    // The deck writers take the limit as an unsigned count: a negative one would be billions.
    if (limit < 0) throw CaseFileError("case file member \"nl_max_its\" holds a negative iteration limit");
    its.push_back(limit);
  }

  auto readRules = [](const Json::Value& subJson, SubstepData& sub) {
    sub.autoTimeStepping = getUInt(subJson, "auto_time_stepping");
    sub.defineBy = getUInt(subJson, "define_by");
    std::vector<std::uint32_t> n = getUInts(subJson, "n_substeps");
    std::vector<double> dt = getDoubles(subJson, "time_steps");
    if (n.size() != 3 || dt.size() != 3) throw CaseFileError("the case's substep rules are incomplete");
    sub.initialSubsteps = n[0];
    sub.minimumSubsteps = n[1];
    sub.maximumSubsteps = n[2];
    sub.initialTimeStep = dt[0];
    sub.minimumTimeStep = dt[1];
    sub.maximumTimeStep = dt[2];
    if (!validSubsteps(sub)) throw CaseFileError("the case's substep rules are not valid");
  };
  // Begins with the rules held now, so a file without "substeps" keeps them.
  SubstepData sub = substeps;
  const Json::Value& subJson = objectMember(s, "substeps");
  if (!subJson.isNull()) readRules(subJson, sub);
  std::vector<SubstepData> perStep;
  // Steps beyond the end of this list have no rules of their own and use the common ones.
  for (const Json::Value& v : arrayMember(s, "step_substeps")) {
    if (perStep.size() == count) break;
    if (!v.isObject()) throw CaseFileError("case file member \"step_substeps\" holds no substep rules");
    SubstepData own = sub;
    readRules(v, own);
    perStep.push_back(own);
  }

  // Like bounded, but for a list: one number above the maximum refuses the file, so the casts at
  // the end see only numbers in range.
  auto kinds = [&s](const char* key, std::uint32_t maximum) {
    std::vector<std::uint32_t> values = getUInts(s, key);
    for (std::uint32_t v : values)
      if (v > maximum) throw CaseFileError(std::string("case file member \"") + key + "\" holds an unknown kind");
    return values;
  };
  const std::vector<std::uint32_t> options = kinds("step_options", CCX_OPTION_SHOCK_SMOOTHING);
  const std::vector<std::uint32_t> procedures = kinds("step_procedures", CCX_CFD);

  const unsigned iterations = getUInt(s, "n_iterations");
  const double tolerance = getDouble(s, "residual_thold");
  const bool large = getBool(s, "large_deflection");
  const unsigned modes = getUInt(s, "n_eigens");
  std::vector<unsigned> stepModes;
  for (const Json::Value& v : arrayMember(s, "step_eigens")) {
    if (stepModes.size() == count) break;
    stepModes.push_back(toUInt(v, "step_eigens"));
  }
  const double lanczos = getDouble(s, "lcz_tol");
  const unsigned lanczosMax = getUInt(s, "lcz_max");
  const unsigned first = getUInt(s, "start_mode"), last = getUInt(s, "end_mode");

  // From here on nothing is checked any more. New members that can be refused should be read above
  // this point, or a failure would leave old and new settings mixed.
  solverType = static_cast<eSolverType>(solver);
  linearSolver = static_cast<LinearSolverType>(linear);
  directMethod = static_cast<eDirectMethodType>(direct);
  iterativeMethod = static_cast<eIterativeMethodType>(iterative);
  preconditioner = static_cast<eKrylovPreconditioner>(precond);
  smoother = static_cast<eSmoother>(smooth);
  linearMaxIterations = iterations;
  linearTolerance = tolerance;
  largeDeflection = large;
  loadStepCount = count;
  endTimes = std::move(times);
  nlAbsoluteTolerances = std::move(abs);
  nlRelativeTolerances = std::move(rel);
  nlMaxIterations = std::move(its);
  substeps = sub;
  stepSubsteps = std::move(perStep);
  modeCount = modes;
  stepModeCounts = std::move(stepModes);
  lanczosTolerance = lanczos;
  lanczosMaxIterations = lanczosMax;
  startMode = first;
  endMode = last;
  // Cleared first, so options and procedures from an earlier case do not stay in front of those
  // from the file.
  stepOptions.clear();
  for (std::uint32_t o : options) stepOptions.push_back(static_cast<eCalculixStepOption>(o));
  stepProcedures.clear();
  for (std::uint32_t t : procedures) stepProcedures.push_back(static_cast<eCalculixAnalysisType>(t));
}

}  // namespace kvCAE
