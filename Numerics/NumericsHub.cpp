/*
 * Gives the program one entry point to curve fitting, core-loss fitting and contact constraints.
 * Calls that name a curve type fetch its fit object through GetCurveFitSolverByType, which creates
 * it at first use and keeps it in _mapFits, then forward to it. Results therefore stay with the
 * type: a solve comes first, and the reports and values are read afterwards from the same object.
 * The contact methods work on a record the caller passes in and do not touch the fits.
 */
#include "NumericsHub.h"

#include <Console.h>

#include "ContactDataTrial.h"
#include "CurveFittingFactory.h"
#include "FstrContact.h"
#include "elementInfo.h"
#include "lmfitCurveCoreLoss.h"
#include "lmfitCurveParabola.h"

namespace kvNum {

// The hub is built at the first call and destroyed at program exit, and every caller shares it
// along with its cached fits.
CNumericsHub& GetNumericsHub() {
  static CNumericsHub hub;
  return hub;
}

CNumericsHub::CNumericsHub() = default;

CNumericsHub::~CNumericsHub() {
  // The map owns the fits, so a pointer handed out by GetCurveFitSolverByType must not be deleted
  // by its receiver or used after the hub is gone. Deleting a null entry has no effect.
  for (auto& [type, fit] : _mapFits) delete fit;
}

// Returns the same object for a type at each call, which is how a report can be read after the
// solve that wrote it. A second solve of that type works on this object too, so read the results
// of the first before starting it.
CurveFittingBase* CNumericsHub::GetCurveFitSolverByType(CurveFitType type) {
  const auto it = _mapFits.find(type);
  if (it != _mapFits.end()) return it->second;
  CurveFittingBase* fit = CurveFittingFactory::Get().CreateCurveFitting(type);
  // The result is stored even when it is null, so a type the factory gave nothing for is not asked
  // for again. The methods below therefore test the pointer before each use.
  _mapFits[type] = fit;
  return fit;
}

// A type without a fit object gives SolverNotSpecified, and no solver runs.
CurveFitSolveState CNumericsHub::solveCurveFitting(CurveFitType type, CurveSolverType solver,
                                                   const std::vector<int>& counts,
                                                   const std::vector<double>& x,
                                                   const std::vector<double>& y,
                                                   const cfSolverOptions& options) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  return fit ? fit->solveCurveFitting(solver, counts, x, y, options) : SolverNotSpecified;
}

CurveFitSolveState CNumericsHub::solveCurveFitting(CurveFitType type, CurveSolverType solver,
                                                   const std::vector<int>& counts,
                                                   const std::vector<double>& x,
                                                   const std::vector<double>& y,
                                                   const std::vector<double>& z,
                                                   const cfSolverOptions& options) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  return fit ? fit->solveCurveFitting(solver, counts, x, y, z, options) : SolverNotSpecified;
}

// Differs from the first overload only in the element type of its third argument: a vector of int
// selects the one with counts, a vector of double this one.
CurveFitSolveState CNumericsHub::solveCurveFitting(CurveFitType type, CurveSolverType solver,
                                                   const std::vector<double>& a,
                                                   const std::vector<double>& b,
                                                   const std::vector<double>& c,
                                                   const cfSolverOptions& options) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  return fit ? fit->solveCurveFitting(solver, a, b, c, options) : SolverNotSpecified;
}

// A type without a fit object gives 0.0, the same number as an error of zero, so the value alone
// does not show that a fit exists.
double CNumericsHub::calculateError(CurveFitType type, const std::vector<double>& x,
                                    const std::vector<double>& y,
                                    const std::vector<double>& parameters) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  return fit ? fit->calculateError(x, y, parameters) : 0.0;
}

// The test of fit comes first in the &&, so a missing fit returns false without a call and leaves
// the group as it was.
bool CNumericsHub::calculateAndAddSeries(CurveFitType type, double level,
                                         const std::vector<double>& x,
                                         const std::vector<double>& parameters,
                                         kvGph::CoreSeriesGroup* group) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  return fit && fit->calculateAndAddSeries(level, x, parameters, group);
}

bool CNumericsHub::calculateAndAddSeries(CurveFitType type, const std::vector<double>& x,
                                         const std::vector<double>& parameters,
                                         kvGph::CoreSeriesGroup* group) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  return fit && fit->calculateAndAddSeries(x, parameters, group);
}

// When there is no fit object the result is false and all output arguments keep their former
// contents; callers should look at the result before using them.
bool CNumericsHub::getCalculatedValues(CurveFitType type, std::vector<double>& initialValues,
                                       std::vector<double>& calculatedValues, double& goodness,
                                       std::string& briefReport, std::string& fullReport) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  return fit && fit->getCalculatedValues(initialValues, calculatedValues, goodness, briefReport,
                                         fullReport);
}

bool CNumericsHub::getCalculatedValues(CurveFitType type, std::vector<double>& initialValues,
                                       std::vector<double>& calculatedValues,
                                       std::string& briefReport, std::string& fullReport) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  return fit && fit->getCalculatedValues(initialValues, calculatedValues, briefReport, fullReport);
}

// The pointer leads into the cached fit object and is no copy: its text changes when that fit
// writes a new report, and it ends with the hub. Copy the string to keep it across another solve.
// Null means the type has no fit object.
const std::string* CNumericsHub::getBriefReport(CurveFitType type) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  return fit ? &fit->_strBriefReport : nullptr;
}

const std::string* CNumericsHub::getFullReport(CurveFitType type) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  return fit ? &fit->_strFullReport : nullptr;
}

// Copies the values, so later changes to the fit do not reach the caller's vector. On false,
// values is left untouched.
bool CNumericsHub::getInitialValues(CurveFitType type, std::vector<double>& values) {
  CurveFittingBase* fit = GetCurveFitSolverByType(type);
  if (!fit) return false;
  values = fit->_vecInitialValues;
  return true;
}

bool CNumericsHub::isCurveFittedBySolveState(CurveFitSolveState state) {
  return CurveFittingBase::isCurveFittedBySolveState(state);
}

QString CNumericsHub::getCurveFitName(CurveFitType type) const {
  return CurveFitDefinition::getCurveFitName(type);
}

CurveFitGroupType CNumericsHub::getCurveFitGroupType(CurveFitType type) const {
  return CurveFitDefinition::getCurveFitGroupType(type);
}

// Replaces all three vectors together, so data of an earlier call never mixes with the new.
void CNumericsHub::setTestData(const std::vector<double>& x, const std::vector<double>& y,
                               const std::vector<double>& z) {
  _vecDataX = x;
  _vecDataY = y;
  _vecDataZ = z;
}

// Bypasses the cached fits and calls the core-loss solver directly. The data are first copied into
// the hub as X = frequency, Y = flux density and Z = loss, and they remain there after the call.
CurveFitSolveState CNumericsHub::solveCurveElectricalSteel(const std::vector<double>& frequency,
                                                           const std::vector<double>& fluxDensity,
                                                           const std::vector<double>& loss,
                                                           std::string& report, double& norm,
                                                           std::vector<double>& parameters) {
  setTestData(frequency, fluxDensity, loss);
  return lmfitCurveCoreLoss::solveCurveElectricalSteel(_vecDataX, _vecDataY, _vecDataZ, report,
                                                       norm, parameters);
}

// Runs one of the built-in solves by its code; any other code does nothing. No result is handed
// back to the caller.
void CNumericsHub::solveCurveFitting(int code) {
  switch (code) {
    case 101:
      lmfitCurveParabola::solveCurve1();
      break;
    case 102:
      lmfitCurveParabola::solveCurve2();
      break;
    case 103:
      lmfitCurveParabola::solveCurve3();
      break;
    case 104:
      lmfitCurveParabola::solveCurve4();
      break;
    case 111:
      lmfitCurveParabola::solveCurveNeohookean();
      break;
    default:
      break;
  }
}

// The scanner lives for this call only, and its changed flag is not passed on. A null record is
// ignored.
void CNumericsHub::scan_contact_state(FstrContactData* data) {
  if (!data) return;
  FstrContact scanner;
  bool changed = false;
  scanner.scan_contact_state(*data, changed);
}

void CNumericsHub::load_contact_data(int trial, FstrContactData* data) {
  ContactDataTrial::load_data(trial, data);
}

// Fills three parallel lists, one entry per slave node in state 1 whose master element passes the
// checks: entry k holds the slave's id, the nodes of its master element and their weights. With
// states 1, 0, 1 and good masters the lists have two entries, for slave positions 0 and 2, so k is
// not a slave position.
void CNumericsHub::calculate_ce_parameters(FstrContactData* data, FstrContactElemType elementType,
                                           std::vector<unsigned int>& slaveIds,
                                           std::vector<std::vector<unsigned int>>& masterNodes,
                                           std::vector<std::vector<double>>& weights) {
  // Cleared before the null test, so a null record yields empty lists and not those of an earlier
  // call.
  slaveIds.clear();
  masterNodes.clear();
  weights.clear();
  if (!data) return;
  const tContact& contact = *data->get_contact_def();
  auto warn = [&](const char* what, int value) {
    Viraz::MsgConsoleSingleton::Instance().Warning(
        "Warning: contact constraints of pair '%s': %s %d; skipped\n", contact.pair_name.c_str(),
        what, value);
  };
  const std::size_t slaves = static_cast<std::size_t>(contact.slave_nodes.size());
  // Stops at the shorter of the two arrays, as states[i] and slave_nodes[i] describe the same
  // slave.
  for (std::size_t i = 0; i < contact.states.size() && i < slaves; ++i) {
    const tContactState* st = contact.states[i];
    if (!st || st->state != 1) continue;
    const int e = st->ce_surface_index;
    // The test for a negative index must precede the access; the last test catches an empty slot
    // in surfaces.
    if (e < 0 || e >= static_cast<int>(contact.surfaces.size()) || !contact.surfaces[e]) {
      warn("no master element at surface position", e);
      continue;
    }
    const tSurfElement& el = *contact.surfaces[e];
    const int n = static_cast<int>(el.nodes.size());
    // One element kind serves the whole pair, so a master with another number of nodes is skipped:
    // a three-node master under a four-node kind would get weights that do not match its nodes.
    if (elementInfo::nodeCount(elementType) != n) {
      warn("the element kind does not match the nodes of master element", el.id);
      continue;
    }
    Eigen::VectorXd N;
    elementInfo::getShapeFunction(st->local_coords, elementType, n, N);
    // The three lists grow only here, after every check has passed, which keeps their entries
    // aligned when a slave is skipped.
    slaveIds.push_back(
        static_cast<unsigned int>(contact.slave_nodes[static_cast<Eigen::Index>(i)]));
    masterNodes.emplace_back(el.nodes.data(), el.nodes.data() + n);
    // N is rebuilt for each slave, so its values are copied out.
    weights.emplace_back(N.data(), N.data() + N.size());
  }
}

}  // namespace kvNum
