#include "FrontCtrlThermal.h"

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEIC.h"
#include "CAESet.h"
#include "kvUnitSentinel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvCAE {

using namespace CcxText;

namespace {
// A static heat study takes the values of load step 1: where a later step holds others, the
// user is told that they are not used.
template <class Condition>
void warnLaterSteps(CcxDeckContext* ctx, bool transient, const Condition* bc, const char* what) {
  if (transient || !bc) return;
  const BCEntry* first = bc->getBCEntry(1);
  if (!first) return;
  const unsigned n = bc->getNumEntries();
  for (unsigned s = 2; s < n; ++s)
    if (const BCEntry* row = bc->getBCEntry(s); row && row->values != first->values) {
      ctx->warn(std::string("the ") + what + " \"" + comment(bc->name) +
                "\" changes after load step 1; FrontISTR takes the values of step 1");
      return;
    }
}
}  // namespace

bool FrontCtrlThermal::SolutionControlThermal(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& transient) {
  if (!set || !set->solvePart || !set->resultPart) return ctx->refuse("the case has no solve or result settings");
  line(out, "!SOLUTION, TYPE=HEAT");
  line(out, "!WRITE, RESULT, FREQUENCY=" + FrontCtrlStructural::outputFrequency(set->resultPart->outputFrequency));
  unsigned substeps = 0, iterations = 0;
  double tolerance = 0.0;
  set->getConvergSettings(1, substeps, tolerance, iterations);
  if (!FrontCtrlStructural::usableConvergence(*ctx, "the heat solution", tolerance, iterations)) return false;
  if (analysis == ANALYSIS_STATIC) {
    line(out, "!HEAT");
    line(out, " 0.0,,,," + std::to_string(iterations) + ", " + number(tolerance));
    return true;
  }
  if (analysis != ANALYSIS_TRANSIENT) return true;
  transient = true;
  unsigned count = 0;
  std::vector<double> ends;
  set->getLoadStepSettings(count, ends);
  if (ends.empty()) return ctx->refuse("the transient heat study has no end time");
  // Times from the case's unit (microseconds or nanoseconds in the time-scaled systems) into the
  // deck's seconds.
  auto seconds = [this](double t) { return ctx->units.value(kvUnit::kvqTime, t); };
  const double end = seconds(ends.back());
  // The card holds one stepping rule for the whole analysis, from the steps' own rules: fixed
  // increments where every step asks for them, else automatic ones within the bounds of every
  // step (no step is stepped more coarsely than it allows).
  const CAESolve& solve = *set->solvePart;
  const unsigned steps = unsigned(solve.endTimes.size());
  bool fixed = steps > 0;
  for (unsigned s = 1; s <= steps; ++s) {
    const unsigned own = solve.getSubstepSettings(s).autoTimeStepping;
    if (own > 2) return ctx->refuse("the transient heat study has an unknown time-stepping kind");
    fixed = fixed && own == 2;
  }
  line(out, "!HEAT");
  if (!fixed) {
    double initial = std::numeric_limits<double>::infinity(), minimum = initial, maximum = initial;
    for (unsigned s = 1; s <= steps; ++s) {
      double i = 0.0, lo = 0.0, hi = 0.0, stepEnd = 0.0;
      // A step of fixed increments allows its increment alone; its bounds for automatic
      // stepping are not its own rules.
      if (solve.getSubstepSettings(s).autoTimeStepping == 2) {
        if (!solve.getSubstepTimeSteps(s, i, stepEnd)) return ctx->refuse("the transient heat study has no time steps");
        lo = hi = i;
      } else if (!solve.getSubstepTimeSteps(s, i, lo, hi)) {
        return ctx->refuse("the transient heat study has no time steps");
      }
      initial = std::min(initial, i);
      minimum = std::min(minimum, lo);
      maximum = std::min(maximum, hi);
    }
    if (steps == 0) return ctx->refuse("the transient heat study has no time steps");
    line(out, " " + number(seconds(initial)) + ", " + number(end) + ", " + number(seconds(minimum)) + ", " +
                  number(seconds(maximum)) + ", " + std::to_string(iterations) + ", " + number(tolerance));
  } else {
    // Fixed increments: one for the whole analysis, from every step's own rules.
    double start = 0.0, last = 0.0, increment = 0.0;
    unsigned count = 0;
    if (!set->getSubstepTimeSteps(start, last, count, increment))
      return ctx->refuse("the transient heat study has no fixed time steps");
    line(out, " " + number(seconds(increment)) + ", " + number(end) + ", , , " + std::to_string(iterations) + ", " +
                  number(tolerance));
  }
  return true;
}

bool FrontCtrlThermal::writeICTemperature(const std::vector<CAEIC*>& ics, std::ofstream& out) {
  // A condition without a value is passed over, not the ones after it; a card without data lines
  // is no FrontISTR card.
  std::vector<std::string> data;
  for (CAEIC* ic : ics) {
    if (!ic || ic->type != BC_INITIAL_TEMPERATURE || ic->values.empty()) continue;
    if (!std::isfinite(ic->values[0]))
      return ctx->refuse("the initial temperature of condition " + std::to_string(ic->id) + " is not a number");
    // One left blank (the unset marker) has no value: from degrees Celsius it would pass for
    // 273.15 K, from kelvin for absolute zero.
    if (kvUnit::isInvalidValue(ic->values[0]))
      return ctx->refuse("the initial temperature of condition " + std::to_string(ic->id) + " is left blank");
    data.push_back((ic->allBodies ? std::string(" NGALL, ") : " " + setName(ic->id) + ", ") +
                   number(ctx->units.temperature(ic->values[0])));
  }
  if (data.empty()) return true;
  line(out, "!INITIAL_CONDITION, TYPE=TEMPERATURE");
  for (const std::string& d : data) line(out, d);
  return true;
}

bool FrontCtrlThermal::card(unsigned id, bool transient, const BCEntry* row, const char* keyword, const std::string& infix,
                            const std::vector<double>& values, std::ofstream& out, GroupMap& groups, bool twoAmplitudes,
                            const std::string& grp) {
  const std::string G = setName(id);
  if (transient) {
    std::string header = std::string(keyword) + grp;
    header += twoAmplitudes ? ", AMP1=" + amp(id, 0) + ", AMP2=" + amp(id, 1) : ", AMP=" + amp(id, 0);
    line(out, header);
    line(out, " " + G + infix + (twoAmplitudes ? ", 1.0, 1.0" : ", 1.0"));
  } else {
    if (!row) return true;
    for (double v : values)
      if (!std::isfinite(v)) return ctx->refuse("condition " + std::to_string(id) + " holds a value that is not a number");
    // The card's values are those of the row, in deck units: one left blank (the unset marker)
    // has no number to give, and after a conversion (from degrees Celsius, say) it would pass
    // for one.
    for (std::size_t i = 0; i < values.size() && i < row->values.size(); ++i)
      if (kvUnit::isInvalidValue(row->values[i]))
        return ctx->refuse("condition " + std::to_string(id) + " holds a value that is left blank");
    // A value given, whose quantity has no unit in the case's unit system (a heat generation in
    // the consistent inch system, say), converts to the unset marker: it has no deck value.
    for (double v : values)
      if (kvUnit::isInvalidValue(v))
        return ctx->refuse("condition " + std::to_string(id) +
                           " holds a value whose quantity has no unit in the case's unit system");
    std::string data = " " + G + infix;
    for (double v : values) data += ", " + number(v);
    line(out, std::string(keyword) + grp);
    line(out, data);
  }
  groups[1].push_back(id);
  return true;
}

bool FrontCtrlThermal::writeBCTemperature(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  BCEntry* row = bc->getBCEntry(1);
  // A temperature left free imposes nothing: a static study reads step 1, a transient one every
  // step through the amplitude.
  if (transient) {
    // The card holds the nodes at its amplitude through the whole analysis, the steps that leave
    // them free included (at the value the free cell keeps), where the CalculiX deck lets them go.
    unsigned imposed = 0, free = 0;
    for (unsigned s = 1; s < bc->getNumEntries(); ++s) {
      const BCEntry* r = bc->getBCEntry(s);
      if (r && r->isImposed(0) && !r->values.empty()) {
        if (!imposed) imposed = s;
      } else if (!free) {
        free = s;
      }
    }
    if (!imposed) return true;
    if (free)
      return ctx->refuse("the temperature \"" + comment(bc->name) + "\" is imposed in load step " +
                         std::to_string(imposed) + " and not in load step " + std::to_string(free) +
                         ", and the FrontISTR deck holds it through the whole transient analysis: impose it in "
                         "every step or in none");
  } else if (row && !row->isImposed(0)) {
    return true;
  }
  if (transient && blankStep(*bc, 0, 1, true) >= 0)
    return ctx->refuse("condition " + std::to_string(id) + " holds a value that is left blank");
  warnLaterSteps(ctx, transient, bc, "temperature");
  if (!transient && (!row || row->values.empty())) return true;
  std::vector<double> v;
  if (row && !row->values.empty()) v = {ctx->units.temperature(row->values[0])};
  return card(id, transient, row, "!FIXTEMP", "", v, out, groups, false);
}

bool FrontCtrlThermal::writeBCHeatConvection(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  BCEntry* row = bc->getBCEntry(1);
  warnLaterSteps(ctx, transient, bc, "convection");
  if (!row) return true;
  if (row->values.size() < 2) return ctx->refuse("the convection of condition " + std::to_string(id) + " needs two values");
  if (transient && blankStep(*bc, 0, 2, false) >= 0)
    return ctx->refuse("condition " + std::to_string(id) + " holds a value that is left blank");
  return card(id, transient, row, "!SFILM", "",
              {ctx->units.value(kvUnit::kvqHeatTransferCoefficient, row->values[0]), ctx->units.temperature(row->values[1])},
              out, groups, true);
}

bool FrontCtrlThermal::writeBCHeatRadiation(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  BCEntry* row = bc->getBCEntry(1);
  warnLaterSteps(ctx, transient, bc, "radiation");
  if (!row) return true;
  if (row->values.size() < 2) return ctx->refuse("the radiation of condition " + std::to_string(id) + " needs two values");
  if (transient && blankStep(*bc, 0, 2, false) >= 0)
    return ctx->refuse("condition " + std::to_string(id) + " holds a value that is left blank");
  // The row holds the emissivity times the Stefan-Boltzmann constant, in the case's units. A
  // transient card takes it from the amplitude, which has no value either where the case's unit
  // system has no unit of radiation coefficients.
  if (transient)
    for (const auto& [step, entry] : bc->getSteps())
      if (entry && !entry->values.empty() && !kvUnit::isInvalidValue(entry->values[0]) &&
          kvUnit::isInvalidValue(ctx->units.value(kvUnit::kvqThermalRadiationCoefficient, entry->values[0])))
        return ctx->refuse("condition " + std::to_string(id) +
                           " holds a value whose quantity has no unit in the case's unit system");
  return card(id, transient, row, "!SRADIATE", "",
              {ctx->units.value(kvUnit::kvqThermalRadiationCoefficient, row->values[0]), ctx->units.temperature(row->values[1])},
              out, groups, true);
}

bool FrontCtrlThermal::writeBCHeatFlux(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  BCEntry* row = bc->getBCEntry(1);
  warnLaterSteps(ctx, transient, bc, bc->type == BC_HEAT_FLOW ? "heat flow" : "heat flux");
  if (!row) return true;
  if (row->values.empty()) return ctx->refuse("the heat flux of condition " + std::to_string(id) + " has no value");
  if (transient && blankStep(*bc, 0, 1, false) >= 0)
    return ctx->refuse("condition " + std::to_string(id) + " holds a value that is left blank");
  return card(id, transient, row, "!SFLUX", "", {ctx->units.value(kvUnit::kvqHeatFlux, row->values[0])}, out, groups, false);
}

bool FrontCtrlThermal::writeBCPerfectlyInsulated(unsigned, bool, CAEBC*, std::ofstream&, GroupMap&) { return true; }

bool FrontCtrlThermal::writeInternalHeatGeneration(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out,
                                                   GroupMap& groups) {
  BCEntry* row = bc->getBCEntry(1);
  warnLaterSteps(ctx, transient, bc, "heat generation");
  if (!row) return true;
  if (row->values.empty()) return ctx->refuse("the heat generation of condition " + std::to_string(id) + " has no value");
  if (transient && blankStep(*bc, 0, 1, false) >= 0)
    return ctx->refuse("condition " + std::to_string(id) + " holds a value that is left blank");
  // A transient card takes the source from its amplitude, which has no value either where the
  // case's unit system has no unit of heat generation (US engineering, the consistent CGS, inch
  // and foot systems).
  if (transient)
    for (const auto& [step, entry] : bc->getSteps())
      if (entry && !entry->values.empty() &&
          kvUnit::isInvalidValue(ctx->units.value(kvUnit::kvqHeatGeneration, entry->values[0])))
        return ctx->refuse("condition " + std::to_string(id) +
                           " holds a value whose quantity has no unit in the case's unit system");
  return card(id, transient, row, "!DFLUX", ", BF", {ctx->units.value(kvUnit::kvqHeatGeneration, row->values[0])}, out,
              groups, false, ", GRPID=" + std::to_string(id));
}

bool FrontCtrlThermal::writeBCNodalHeatFlux(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  BCEntry* row = bc->getBCEntry(1);
  warnLaterSteps(ctx, transient, bc, "nodal heat flux");
  if (!transient && (!row || row->values.empty())) return true;
  if (transient && blankStep(*bc, 0, 1, false) >= 0)
    return ctx->refuse("condition " + std::to_string(id) + " holds a value that is left blank");
  std::vector<double> v;
  if (row && !row->values.empty()) v = {ctx->units.value(kvUnit::kvqPower, row->values[0])};
  return card(id, transient, row, "!CFLUX", "", v, out, groups, false);
}

bool FrontCtrlThermal::writeBCHeatFlow(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  BCEntry* row = bc->getBCEntry(1);
  if (!transient && (!row || row->values.empty())) return true;
  if (transient && blankStep(*bc, 0, 1, false) >= 0)
    return ctx->refuse("condition " + std::to_string(id) + " holds a value that is left blank");
  std::vector<double> v;
  if (row && !row->values.empty()) v = {ctx->units.value(kvUnit::kvqHeatFlux, row->values[0])};
  return card(id, transient, row, "!SFLUX", "", v, out, groups, false);
}

}  // namespace kvCAE
