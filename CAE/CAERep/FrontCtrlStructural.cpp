#include "FrontCtrlStructural.h"

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEIC.h"
#include "CAESet.h"
#include "kvUnitSentinel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

namespace kvCAE {

using namespace CcxText;

namespace {

bool finite(const std::vector<double>& values, std::size_t count) {
  if (values.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

/// A component as it loads: one left blank (the unset marker) carries none.
double given(double v) { return kvUnit::isInvalidValue(v) ? 0.0 : v; }

/// Why a dynamic study's card of component `c` of `bc`, which acts through the whole run at its
/// amplitude, cannot hold the condition, empty when it can: one load step holds the component (by
/// `holds`) and another leaves it free, where the card would hold it too, at the value of its
/// free cell. `dof` is the component's number on the card.
template <class Holds>
std::string heldAndFree(const CAEBC& bc, const char* what, unsigned c, unsigned dof, Holds holds) {
  unsigned held = 0, free = 0;
  for (unsigned s = 1; s < bc.getNumEntries(); ++s) {
    const BCEntry* row = bc.getBCEntry(s);
    if (!row || c >= row->values.size()) continue;
    if (holds(*row)) {
      if (!held) held = s;
    } else if (!row->isImposed(c) && !free) {
      free = s;
    }
  }
  if (!held || !free) return {};
  return std::string("the ") + what + " \"" + comment(bc.name) + "\" holds component " + std::to_string(dof) +
         " in load step " + std::to_string(held) + " and leaves it free in load step " + std::to_string(free) +
         ", and its FrontISTR card holds it through the whole dynamic analysis: hold it in every load step or in none";
}

}  // namespace

bool FrontCtrlStructural::groupId(unsigned id, unsigned step, unsigned& group) {
  if (step == 0 || step >= 1000) return false;
  const std::uint64_t g = std::uint64_t(id) * 1000u + step;
  if (g > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return false;
  group = unsigned(g);
  return true;
}

bool FrontCtrlStructural::usableConvergence(CcxDeckContext& ctx, const std::string& what, double tolerance,
                                            unsigned iterations) {
  if (!std::isfinite(tolerance)) return ctx.refuse("the convergence tolerance of " + what + " is not a number");
  if (iterations > unsigned(std::numeric_limits<std::int32_t>::max()))
    return ctx.refuse("the iteration limit of " + what + " is negative or beyond the counts FrontISTR takes");
  return true;
}

std::string FrontCtrlStructural::outputFrequency(unsigned frequency) {
  return std::to_string(std::min<unsigned>(frequency, unsigned(std::numeric_limits<std::int32_t>::max())));
}

bool FrontCtrlStructural::group(unsigned id, unsigned step, unsigned& g) {
  if (groupId(id, step, g)) return true;
  return ctx->refuse("the group number of condition " + std::to_string(id) + " in load step " + std::to_string(step) +
                     " does not fit FrontISTR's group numbers");
}

bool FrontCtrlStructural::SolutionControlStructural(CAESet* set, eAnalysisType analysis, std::ofstream& out,
                                                    bool& transient, bool) {
  if (!set || !set->resultPart) return ctx->refuse("the case has no result settings");
  const std::string N = outputFrequency(set->resultPart->outputFrequency);
  const bool rotations = set->hasShell() || set->hasBeam();
  if (analysis == ANALYSIS_MODAL) {
    unsigned modes = 0, iterations = 60;
    double tolerance = 1e-8;
    set->getEigenSettings(modes, tolerance, iterations);
    if (modes == 0) return ctx->refuse("the modal study asks for no eigenvalues");
    if (!usableConvergence(*ctx, "the eigenvalue solution", tolerance, iterations)) return false;
    line(out, "!WRITE, RESULT, FREQUENCY=" + N);
    line(out, "!SOLUTION, TYPE=EIGEN");
    line(out, "!EIGEN");
    line(out, std::to_string(modes) + ", " + number(tolerance) + ", " + std::to_string(iterations));
    return true;
  }
  line(out, "!WRITE, LOG, FREQUENCY=" + N);
  line(out, "!WRITE, RESULT, FREQUENCY=" + N);
  line(out, "!OUTPUT_RES");
  line(out, "DISP, ON");
  if (rotations) {
    line(out, "ROT, ON");
  } else {
    line(out, "PRINC_NSTRESS, ON");
    line(out, "PRINC_NSTRAIN, ON");
  }
  for (const char* item : {"REACTION, ON", "NSTRAIN, ON", "NSTRESS, ON", "NMISES, ON", "ESTRAIN, OFF", "ESTRESS, OFF",
                           "EMISES, OFF"})
    line(out, item);
  switch (analysis) {
    case ANALYSIS_TRANSIENT:
      line(out, "VEL, ON");
      line(out, "ACC, ON");
      line(out, "!SOLUTION, TYPE=DYNAMIC");
      transient = true;
      return SolnCtrlStructuralTransient(set, out);
    case ANALYSIS_STATIC:
      // A nonlinear static study is a solution type of its own.
      line(out, set->hasNonlinearity() ? "!SOLUTION, TYPE=NLSTATIC" : "!SOLUTION, TYPE=STATIC");
      return true;
    case ANALYSIS_RESPONSE_SPECTRUM: {
      line(out, "!SOLUTION, TYPE=DYNAMIC");
      transient = true;
      unsigned count = 0;
      std::vector<double> ends;
      set->getLoadStepSettings(count, ends);
      if (ends.size() < 2) return ctx->refuse("a response-spectrum study needs two step end times");
      unsigned first = 1, last = 5;
      set->getSpectrumResponseSettings(first, last);
      line(out, "!DYNAMIC");
      line(out, set->hasNonlinearity() ? "!DYNAMIC, TYPE=NONLINEAR" : "!DYNAMIC, TYPE=LINEAR");
      line(out, " " + std::to_string(set->getTimeIntegration()) + ", 2");
      // The range's ends from the case's time unit into the deck's seconds, as the transient
      // block's times.
      line(out, number(ctx->units.value(kvUnit::kvqTime, ends[0])) + ", " +
                    number(ctx->units.value(kvUnit::kvqTime, ends[1])) + ", " + std::to_string(count) + ", 0");
      line(out, "0.5, 0.25");
      line(out, "1, 1, 0, 0");
      line(out, "100000, 3121, 500");
      const std::string m = set->getMinitorTrans() ? "1" : "0";
      line(out, m + ", " + m + ", " + m + ", " + m + ", " + m + ", " + m);
      line(out, "!EIGENREAD");
      line(out, "eigen_0.log");
      line(out, std::to_string(first) + ", " + std::to_string(last));
      return true;
    }
    default: return true;
  }
}

bool FrontCtrlStructural::SolnCtrlStructuralTransient(CAESet* set, std::ofstream& out) {
  line(out, set->hasNonlinearity() ? "!DYNAMIC, TYPE=NONLINEAR" : "!DYNAMIC, TYPE=LINEAR");
  double start = 0.0, end = 0.0, increment = 0.0;
  unsigned count = 1;
  // Without fixed time steps the analysis still needs its time line, at one increment: the
  // smallest first increment of the steps, in a whole number of increments up to the end.
  CAESolve* solve = set->solvePart;
  if (!solve || solve->endTimes.empty()) return ctx->refuse("the transient study has no time steps");
  unsigned without = 0;
  if (!solve->getTimeLine(start, end, count, increment, &without))
    return ctx->refuse(without ? "load step " + std::to_string(without) + " of the transient study has no time steps"
                               : std::string("the transient study has no valid number of time steps"));
  // FrontISTR reads the number of increments as a 32-bit integer, which one increment stepping
  // the whole analysis can pass (a time step of 4e-10 over an end time of 1).
  if (count > 2147483647u)
    return ctx->refuse("the transient study takes " + std::to_string(count) +
                       " increments, more than the FrontISTR control file can count: give its load steps longer "
                       "time steps");
  line(out, " " + std::to_string(set->getTimeIntegration()) + ", 1");
  // Times from the case's unit (microseconds or nanoseconds in the time-scaled systems) into the
  // deck's seconds.
  auto seconds = [this](double t) { return ctx->units.value(kvUnit::kvqTime, t); };
  line(out, " " + number(seconds(start)) + ", " + number(seconds(end)) + ", " + std::to_string(count) + ", " +
                number(seconds(increment)));
  line(out, " 0.5, 0.25");
  line(out, " 1, 1, 0.0, 0.0");
  line(out, " 100000, 3121, 500");
  line(out, " 0, 0, 0, 0, 0, 0");
  return true;
}

bool FrontCtrlStructural::initial(const std::vector<CAEIC*>& ics, std::ofstream& out, BCType type, const char* header,
                                  kvUnit::kvQuantity quantity, const char* allNodes) {
  // A condition the card cannot take is passed over, not the ones after it; a card without data
  // lines is no FrontISTR card, so one whose components are all 0 or left blank (the state the
  // solver starts from) is not written.
  std::vector<std::string> data;
  for (CAEIC* ic : ics) {
    if (!ic || ic->type != type || (ic->values.size() != 3 && ic->values.size() != 6)) continue;
    if (!finite(ic->values, ic->values.size()))
      return ctx->refuse("initial condition " + std::to_string(ic->id) + " holds a value that is not a number");
    // The nodes of solid elements have three degrees of freedom: in a model of solids alone the
    // rotations (degrees of freedom 4 to 6) would name freedoms no node has, and are left out.
    bool rotationsLeftOut = false;
    for (std::size_t k = 0; k < ic->values.size(); ++k) {
      if (given(ic->values[k]) == 0.0) continue;
      if (k >= 3 && !ctx->lowerDimensionalParts) {
        if (!rotationsLeftOut)
          ctx->warn(std::string("the rotations of the ") +
                    (type == BC_INITIAL_VELOCITY ? "initial velocity" : "initial acceleration") + " \"" +
                    comment(ic->name) + "\" are left out: the nodes of solid elements have no rotations");
        rotationsLeftOut = true;
        continue;
      }
      const double v = k < 3 ? ctx->units.value(quantity, ic->values[k]) : ic->values[k];
      data.push_back((ic->allBodies ? std::string(allNodes) : " " + setName(ic->id) + ", ") + std::to_string(k + 1) +
                     ", " + number(v));
    }
  }
  if (data.empty()) return true;
  line(out, header);
  for (const std::string& d : data) line(out, d);
  return true;
}

bool FrontCtrlStructural::writeICVelocity(const std::vector<CAEIC*>& ics, std::ofstream& out) {
  return initial(ics, out, BC_INITIAL_VELOCITY, "!INITIAL_CONDITION, TYPE=VELOCITY", kvUnit::kvqVelocity);
}

bool FrontCtrlStructural::writeICAcceleration(const std::vector<CAEIC*>& ics, std::ofstream& out) {
  return initial(ics, out, BC_INITIAL_ACCELERATION, "!INITIAL_CONDITION, TYPE=ACCELERATION", kvUnit::kvqAcceleration);
}

void FrontCtrlStructural::writeReferenceTemperature(double temperature, std::ofstream& out) {
  line(out, "!REFTEMP");
  line(out, " " + number(temperature));
}

bool FrontCtrlStructural::writeBCTemperature(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap&) {
  // FrontISTR takes one temperature field for the whole analysis: a step that changes the
  // temperature cannot be held, nor one that leaves it free (back at the initial temperature, as
  // the CalculiX deck has it) beside one that imposes it: every step would be solved at the one
  // temperature of the file.
  const unsigned n = bc->getNumEntries();
  BCEntry* row = nullptr;
  unsigned used = 0, free = 0;
  for (unsigned s = 1; s < n; ++s) {
    BCEntry* r = bc->getBCEntry(s);
    if (!r || r->values.empty() || !r->isImposed(0)) {
      if (!free) free = s;
      continue;
    }
    if (row && r->values[0] != row->values[0])
      return ctx->refuse("the temperature \"" + comment(bc->name) + "\" changes between load steps " +
                         std::to_string(used) + " and " + std::to_string(s) +
                         ", and the FrontISTR deck holds one temperature for the whole analysis");
    row = r;
    used = s;
  }
  if (!row) return true;
  if (free)
    return ctx->refuse("the temperature \"" + comment(bc->name) + "\" is imposed in load step " + std::to_string(used) +
                       " and not in load step " + std::to_string(free) +
                       ", and the FrontISTR deck holds one temperature for the whole analysis: impose it in every "
                       "step or in none");
  if (!std::isfinite(row->values[0]) || kvUnit::isInvalidValue(row->values[0]))
    return ctx->refuse("the temperature of condition " + std::to_string(id) + " is blank or not a number");
  (void)transient;
  (void)used;
  line(out, "!TEMPERATURE");
  line(out, " " + setName(id) + ", " + number(ctx->units.temperature(row->values[0])));
  return true;
}

bool FrontCtrlStructural::writeBCForce(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  std::map<unsigned, double> weights;
  double T = 0.0;
  bc->getNodalValues(weights, T);
  if (T == 0.0 || !std::isfinite(T)) {
    // The rows read are those the card reads: a dynamic study's start at time 0.
    for (const auto& [s, row] : bc->getSteps())
      if ((s > 0 || transient) && row && row->values.size() == 3 && (row->values[0] != 0 || row->values[1] != 0 || row->values[2] != 0)) {
        ctx->warn("the force \"" + comment(bc->name) + "\" is not written: its load surface has no node weights");
        break;
      }
    return true;
  }
  const unsigned n = bc->getNumEntries();
  if (transient) {
    // The amplitude carries the total force; each node takes its share of it. Its table starts
    // at the time-0 row: a load the user sets there alone runs down from it over the first step.
    for (unsigned c = 1; c <= 3; ++c) {
      for (unsigned s = 0; s < n; ++s) {
        BCEntry* row = bc->getBCEntry(s);
        if (!row || row->values.size() != 3 || !carriesLoad(*row, c - 1)) continue;
        line(out, "!CLOAD, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, c - 1));
        for (const auto& [node, w] : weights)
          line(out, " " + std::to_string(node) + ", " + std::to_string(c) + ", " + number(w / T));
        break;
      }
    }
    return true;
  }
  for (unsigned s = 1; s < n; ++s) {
    BCEntry* row = bc->getBCEntry(s);
    if (!row || row->values.size() != 3) continue;
    if (!finite(row->values, 3)) return ctx->refuse("the force of condition " + std::to_string(id) + " is not a number");
    unsigned g = 0;
    if (!group(id, s, g)) return false;
    // A card without data lines is no FrontISTR card: a step without force gets none.
    std::vector<std::string> data;
    for (const auto& [node, w] : weights)
      for (unsigned c = 1; c <= 3; ++c) {
        // A component left blank (the unset marker) carries no load.
        const double F = kvUnit::isInvalidValue(row->values[c - 1]) ? 0.0 : row->values[c - 1];
        if (F == 0.0) continue;
        data.push_back(" " + std::to_string(node) + ", " + std::to_string(c) + ", " +
                       number(ctx->units.value(kvUnit::kvqForce, (F / T) * w)));
      }
    if (data.empty()) continue;
    line(out, "!CLOAD, GRPID=" + std::to_string(g));
    for (const std::string& d : data) line(out, d);
    groups[s].push_back(g);
  }
  return true;
}

bool FrontCtrlStructural::writeBCNodalForce(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  // A nodal force acts on every node of its node group, component by component.
  const unsigned n = bc->getNumEntries();
  if (transient) {
    // From the time-0 row, where the amplitude starts.
    for (unsigned c = 0; c < 3; ++c)
      for (unsigned s = 0; s < n; ++s) {
        BCEntry* row = bc->getBCEntry(s);
        if (!row || !carriesLoad(*row, c)) continue;
        line(out, "!CLOAD, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, c));
        line(out, " " + setName(id) + ", " + std::to_string(c + 1) + ", 1.0");
        break;
      }
    return true;
  }
  for (unsigned s = 1; s < n; ++s) {
    BCEntry* row = bc->getBCEntry(s);
    if (!row || row->values.size() < 3) continue;
    if (!finite(row->values, 3)) return ctx->refuse("the nodal force of condition " + std::to_string(id) + " is not a number");
    unsigned g = 0;
    if (!group(id, s, g)) return false;
    // A component left free or blank (the unset marker) carries no load.
    if (!carriesLoad(*row, 0) && !carriesLoad(*row, 1) && !carriesLoad(*row, 2)) continue;
    line(out, "!CLOAD, GRPID=" + std::to_string(g));
    for (unsigned c = 0; c < 3; ++c)
      if (carriesLoad(*row, c))
        line(out, " " + setName(id) + ", " + std::to_string(c + 1) + ", " + number(ctx->units.value(kvUnit::kvqForce, row->values[c])));
    groups[s].push_back(g);
  }
  return true;
}

bool FrontCtrlStructural::writeBCPressure(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  const unsigned n = bc->getNumEntries();
  if (transient) {
    if (blankStep(*bc, 0, 1, false) >= 0)
      return ctx->refuse("the pressure of condition " + std::to_string(id) + " is blank or not a number");
    // From the time-0 row, where the amplitude starts.
    for (unsigned s = 0; s < n; ++s) {
      BCEntry* row = bc->getBCEntry(s);
      if (!row || row->values.empty() || row->values[0] == 0.0) continue;
      line(out, "!DLOAD, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, 0));
      // On a shell body the group holds the shell elements, as for the static card.
      line(out, " " + setName(id) + (bc->onShellBody ? ", P0, 1.0" : ", S, 1.0"));
      break;
    }
    return true;
  }
  for (unsigned s = 1; s < n; ++s) {
    BCEntry* row = bc->getBCEntry(s);
    if (!row || row->values.empty()) continue;
    if (!std::isfinite(row->values[0]) || kvUnit::isInvalidValue(row->values[0]))
      return ctx->refuse("the pressure of condition " + std::to_string(id) + " is blank or not a number");
    unsigned g = 0;
    if (!group(id, s, g)) return false;
    line(out, "!DLOAD, GRPID=" + std::to_string(g));
    line(out, " " + setName(id) + (bc->onShellBody ? ", P0, " : ", S, ") +
                  number(ctx->units.value(kvUnit::kvqPressure, row->values[0])));
    groups[s].push_back(g);
  }
  return true;
}

bool FrontCtrlStructural::writeBCSpring(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  if (transient) {
    ctx->warn("the spring \"" + comment(bc->name) + "\" is not written in a dynamic study");
    return true;
  }
  const unsigned n = bc->getNumEntries();
  for (unsigned s = 1; s < n; ++s) {
    BCEntry* row = bc->getBCEntry(s);
    if (!row || row->values.empty()) continue;
    if (!std::isfinite(row->values[0]) || kvUnit::isInvalidValue(row->values[0]))
      return ctx->refuse("the spring of condition " + std::to_string(id) + " is blank or not a number");
    unsigned g = 0;
    if (!group(id, s, g)) return false;
    line(out, "!SPRING, GRPID=" + std::to_string(g));
    // A spring's constant is a force per length (the units' "stiffness" is a pressure per
    // length, a foundation's modulus); one that overflows over the length refuses the file.
    const double k = ctx->units.checked(
        ctx->units.value(kvUnit::kvqForce, row->values[0]) / ctx->units.value(kvUnit::kvqLength, 1.0),
        "the spring \"" + comment(bc->name) + "\" has a spring constant (" + number(row->values[0]) +
            " in the case's units) that overflows in the deck's units");
    line(out, " " + setName(id) + ", 1, " + number(k));
    groups[s].push_back(g);
  }
  return true;
}

bool FrontCtrlStructural::writeBodyForce(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out, GroupMap& groups) {
  static const char* labels[3] = {"BX", "BY", "BZ"};
  // The force per volume is the total spread over the volume of the solid elements in scope: with
  // shells in the mesh, a body force on every body goes on the solid parts' element groups, as
  // ALL would load the shells' volume too.
  std::vector<std::string> targets;
  if (!bc->allBodies) {
    targets.push_back(setName(id));
  } else if (!ctx->lowerDimensionalParts) {
    targets.push_back("ALL");
  } else {
    for (unsigned part : ctx->solidParts) targets.push_back(setName(part));
    if (targets.empty()) return ctx->refuse("the body force of condition " + std::to_string(id) + " acts on no solid part");
  }
  const unsigned n = bc->getNumEntries();
  if (transient) {
    // The amplitudes carry the rows' forces per volume, which overflow where a large force
    // meets a small volume: "inf" went into the mesh file's tables. They start at the time-0 row.
    for (unsigned s = 0; s < n; ++s)
      if (const BCEntry* row = bc->getBCEntry(s); row && row->values.size() >= 3 && !finite(row->values, 3))
        return ctx->refuse("the body force of condition " + std::to_string(id) + " is not a number");
    for (unsigned k = 0; k < 3; ++k)
      for (unsigned s = 0; s < n; ++s) {
        BCEntry* row = bc->getBCEntry(s);
        if (!row || row->values.size() < 3 || !carriesLoad(*row, k)) continue;
        line(out, "!DLOAD, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, k));
        for (const std::string& target : targets) line(out, " " + target + ", " + labels[k] + ", 1.0");
        break;
      }
    return true;
  }
  for (unsigned s = 1; s < n; ++s) {
    BCEntry* row = bc->getBCEntry(s);
    if (!row || row->values.size() < 3) continue;
    if (!finite(row->values, 3)) return ctx->refuse("the body force of condition " + std::to_string(id) + " is not a number");
    unsigned g = 0;
    if (!group(id, s, g)) return false;
    // A component left blank carries no load.
    if (!carriesLoad(*row, 0) && !carriesLoad(*row, 1) && !carriesLoad(*row, 2)) continue;
    line(out, "!DLOAD, GRPID=" + std::to_string(g));
    for (unsigned k = 0; k < 3; ++k)
      if (carriesLoad(*row, k))
        for (const std::string& target : targets)
          line(out, " " + target + ", " + labels[k] + ", " + number(ctx->units.forcePerVolume(row->values[k])));
    groups[s].push_back(g);
  }
  return true;
}

bool FrontCtrlStructural::writeBodyAcceleration(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out,
                                                GroupMap& groups) {
  const std::string target = bc->allBodies ? std::string("ALL") : setName(id);
  const unsigned n = bc->getNumEntries();
  // A dynamic card takes the first step that accelerates; where none does, the time-0 row, where
  // its amplitude starts: a load the user sets there alone runs down from it over the first step.
  for (unsigned i = 1; i <= n; ++i) {
    const unsigned s = i < n ? i : 0;
    if (s == 0 && !transient) break;
    BCEntry* row = bc->getBCEntry(s);
    if (!row || row->values.size() < 3) continue;
    if (!finite(row->values, 3)) return ctx->refuse("the acceleration of condition " + std::to_string(id) + " is not a number");
    const double x = given(row->values[0]), y = given(row->values[1]), z = given(row->values[2]);
    const double m = std::hypot(x, y, z);
    if (!std::isfinite(m))
      return ctx->refuse("the acceleration \"" + comment(bc->name) +
                         "\" has a size beyond the range of a double: give it a finite size");
    if (!(m > 0.0)) continue;
    const std::string data = " " + target + ", GRAV, " + number(ctx->units.value(kvUnit::kvqAcceleration, m)) + ", " +
                             number(x / m) + ", " + number(y / m) + ", " + number(z / m);
    if (transient) {
      line(out, "!DLOAD, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, 0));
      line(out, data);
      // The card keeps this step's direction; the amplitude scales it, and cannot turn it. The
      // two directions are compared as unit vectors, whose cross product stays within the doubles
      // at any size.
      const double ux = x / m, uy = y / m, uz = z / m;
      bool turned = false;
      for (unsigned later = s + 1; later < n; ++later) {
        const BCEntry* next = bc->getBCEntry(later);
        if (!next || next->values.size() < 3) continue;
        if (!finite(next->values, 3))
          return ctx->refuse("the acceleration of condition " + std::to_string(id) + " is not a number");
        const double size = std::hypot(given(next->values[0]), given(next->values[1]), given(next->values[2]));
        // The amplitude is this size over the card's: beyond the doubles it went out as "inf".
        if (!std::isfinite(size) || !std::isfinite(size / m))
          return ctx->refuse("the acceleration \"" + comment(bc->name) + "\" has a size in load step " +
                             std::to_string(later) + " beyond the range of a double, or over its size in load step " +
                             std::to_string(s) + ", which FrontISTR's dynamic card carries: give it a finite size");
        if (!(size > 0.0) || turned) continue;
        const double a = given(next->values[0]) / size, b = given(next->values[1]) / size,
                     c = given(next->values[2]) / size;
        if (std::hypot(b * uz - c * uy, c * ux - a * uz, a * uy - b * ux) > 1e-9) {
          ctx->warn("the acceleration \"" + comment(bc->name) + "\" turns in load step " + std::to_string(later) +
                    "; FrontISTR's dynamic card keeps the direction of load step " + std::to_string(s));
          turned = true;
        }
      }
      return true;
    }
    unsigned g = 0;
    if (!group(id, s, g)) return false;
    line(out, "!DLOAD, GRPID=" + std::to_string(g));
    line(out, data);
    groups[s].push_back(g);
  }
  return true;
}

bool FrontCtrlStructural::writeRotationalVelocity(unsigned id, bool transient, CAEBodyC* bc, std::ofstream& out,
                                                  GroupMap& groups) {
  const std::string target = bc->allBodies ? std::string("ALL") : setName(id);
  const unsigned n = bc->getNumEntries();
  // A dynamic card takes the first step that turns; where none does, the time-0 row, where its
  // amplitude starts.
  for (unsigned i = 1; i <= n; ++i) {
    const unsigned s = i < n ? i : 0;
    if (s == 0 && !transient) break;
    BCEntry* row = bc->getBCEntry(s);
    // A speed left blank (the unset marker) turns nothing, as one of 0.
    if (!row || row->values.size() != 7 || given(row->values[0]) == 0.0) continue;
    if (!finite(row->values, 7)) return ctx->refuse("the rotational velocity of condition " + std::to_string(id) + " is not a number");
    // The card names the axis as a unit vector, as GRAV names its direction, so that the load
    // does not hang on whether the solver scales it. A component left blank is 0.
    const double ax = given(row->values[4]), ay = given(row->values[5]), az = given(row->values[6]);
    // Its length without squaring the components, which leave the doubles near 1e-162 and 1e154.
    const double length = std::hypot(ax, ay, az);
    if (!(length > 0.0) || !std::isfinite(length))
      return ctx->refuse("the rotational velocity of condition " + std::to_string(id) + " has an axis of no direction");
    std::string axis;
    for (unsigned i = 1; i < 4; ++i) axis += ", " + number(ctx->units.value(kvUnit::kvqLength, given(row->values[i])));
    for (unsigned i = 4; i < 7; ++i) axis += ", " + number(given(row->values[i]) / length);
    if (transient) {
      line(out, "!DLOAD, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, 0));
      line(out, " " + target + ", CENT, 1.0" + axis);
      return true;
    }
    unsigned g = 0;
    if (!group(id, s, g)) return false;
    line(out, "!DLOAD, GRPID=" + std::to_string(g));
    line(out, " " + target + ", CENT, " + number(row->values[0]) + axis);
    groups[s].push_back(g);
  }
  return true;
}

bool FrontCtrlStructural::constraint(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups,
                                     unsigned first, unsigned last, unsigned amplitudeLast, unsigned dofOffset,
                                     bool values) {
  const unsigned n = bc->getNumEntries();
  if (n <= 1) return true;
  const std::string G = setName(id);
  if (transient) {
    // The amplitudes carry the prescribed values of every step. A component that no load step
    // imposes has no card, whatever its row of time zero holds.
    for (unsigned c = first; values && c < amplitudeLast; ++c)
      if (!bc->freeInEveryLoadStep(c) && blankStep(*bc, c, c + 1, true) >= 0)
        return ctx->refuse("the displacement of condition " + std::to_string(id) + " has no value for a fixed component");
    // Every card below holds its component through the whole run, the steps that leave it free
    // included.
    const char* what = bc->type == BC_FIXED_SUPPORT    ? "fixed support"
                       : bc->type == BC_FIXED_ROTATION ? "fixed rotation"
                                                       : "displacement";
    for (unsigned c = first, end = last == 0 ? 6u : last; c < end; ++c)
      if (const std::string why = heldAndFree(*bc, what, c, c - first + dofOffset,
                                              [c](const BCEntry& row) { return row.isImposed(c); });
          !why.empty())
        return ctx->refuse(why);
    for (unsigned c = first; c < amplitudeLast; ++c)
      for (unsigned s = 1; s < n; ++s) {
        BCEntry* row = bc->getBCEntry(s);
        if (!row || !row->isImposed(c)) continue;
        const std::string d = std::to_string(c - first + dofOffset);
        line(out, "!BOUNDARY, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, c - first));
        line(out, " " + G + ", " + d + ", " + d + (values ? ", 1.0" : ", 0.0"));
        break;
      }
    // The components held at zero past those with amplitudes (a fixed support's rotations, which
    // hold a shell's edge clamped) are held over the whole run: zero needs no amplitude.
    if (!values) {
      std::set<unsigned> held;
      for (unsigned s = 1; s < n; ++s)
        if (const BCEntry* row = bc->getBCEntry(s)) {
          const unsigned end = last == 0 ? unsigned(row->imposed.size()) : last;
          for (unsigned c = amplitudeLast; c < end; ++c)
            if (row->isImposed(c)) held.insert(c);
        }
      for (unsigned c : held) {
        const std::string d = std::to_string(c - first + dofOffset);
        line(out, "!BOUNDARY, GRPID=" + std::to_string(id));
        line(out, " " + G + ", " + d + ", " + d + ", 0.0");
      }
    }
    return true;
  }
  for (unsigned s = 1; s < n; ++s) {
    BCEntry* row = bc->getBCEntry(s);
    if (!row) continue;
    unsigned g = 0;
    if (!group(id, s, g)) return false;
    const unsigned end = last == 0 ? unsigned(row->imposed.size()) : last;
    for (unsigned k = first; k < end; ++k) {
      if (!row->isImposed(k)) continue;
      const std::string d = std::to_string(k - first + dofOffset);
      std::string v = "0.0";
      if (values) {
        if (k >= row->values.size() || !std::isfinite(row->values[k]) || kvUnit::isInvalidValue(row->values[k]))
          return ctx->refuse("the displacement of condition " + std::to_string(id) + " has no value for a fixed component");
        v = number(k < 3 ? ctx->units.value(kvUnit::kvqLength, row->values[k]) : row->values[k]);
      }
      line(out, "!BOUNDARY, GRPID=" + std::to_string(g));
      line(out, " " + G + ", " + d + ", " + d + ", " + v);
    }
    groups[s].push_back(g);
  }
  return true;
}

bool FrontCtrlStructural::writeBCFixed(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  return constraint(id, transient, bc, out, groups, 0, 0, 3, 1, false);
}

bool FrontCtrlStructural::writeBCDisplacement(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  return constraint(id, transient, bc, out, groups, 0, 6, 6, 1, true);
}

bool FrontCtrlStructural::writeBCFixedRotation(unsigned id, bool transient, CAEBC* bc, std::ofstream& out, GroupMap& groups) {
  return constraint(id, transient, bc, out, groups, 0, 3, 3, 4, false);
}

namespace {
// A prescribed velocity or acceleration is a card of a dynamic study, one for each translation
// some step prescribes; the amplitude carries its history. A velocity, like a displacement, holds
// a component it imposes at 0 (at rest); an acceleration, a load on the motion, of 0 drives none.
bool transitCard(CcxDeckContext* ctx, const char* keyword, const char* what, unsigned id, bool transient, CAEBC* bc,
                 std::ofstream& out, bool heldAtZero) {
  const auto prescribed = [heldAtZero](const BCEntry& row, unsigned c) {
    return heldAtZero ? StepRowTests::imposes(row, c) : StepRowTests::prescribes(row, c);
  };
  if (!transient) {
    if (heldAtZero ? StepRowTests::imposesAny(*bc, 3) : StepRowTests::prescribesAny(*bc, 3))
      ctx->warn(std::string("the ") + what + " \"" + comment(bc->name) +
                "\" is not written: FrontISTR takes prescribed boundary motions in dynamic studies only");
    return true;
  }
  const unsigned n = bc->getNumEntries();
  // The card of a component acts through the whole run: a step that leaves it free would have it
  // driven at the amplitude's value there (at rest, for a value of 0).
  for (unsigned c = 0; c < 3; ++c)
    if (const std::string why = heldAndFree(*bc, what, c, c + 1,
                                            [&prescribed, c](const BCEntry& row) { return prescribed(row, c); });
        !why.empty())
      return ctx->refuse(why);
  for (unsigned c = 0; c < 3; ++c)
    for (unsigned s = 1; s < n; ++s) {
      BCEntry* row = bc->getBCEntry(s);
      if (!row || !prescribed(*row, c)) continue;
      const std::string d = std::to_string(c + 1);
      line(out, std::string(keyword) + ", TYPE=TRANSIT, GRPID=" + std::to_string(id) + ", AMP=" + amp(id, c));
      line(out, " " + setName(id) + ", " + d + ", " + d + ", 1.0");
      break;
    }
  // The rows of a velocity carry angular velocities too, which no FrontISTR card takes.
  for (unsigned s = 1; s < n; ++s) {
    BCEntry* row = bc->getBCEntry(s);
    if (row && (prescribed(*row, 3) || prescribed(*row, 4) || prescribed(*row, 5))) {
      ctx->warn(std::string("the rotations of the ") + what + " \"" + comment(bc->name) + "\" are not written for FrontISTR");
      break;
    }
  }
  return true;
}
}  // namespace

bool FrontCtrlStructural::writeBCVelocity(unsigned id, bool transient, CAEBC* bc, std::ofstream& out) {
  return transitCard(ctx, "!VELOCITY", "velocity", id, transient, bc, out, true);
}

bool FrontCtrlStructural::writeBCAcceleration(unsigned id, bool transient, CAEBC* bc, std::ofstream& out) {
  return transitCard(ctx, "!ACCELERATION", "acceleration", id, transient, bc, out, false);
}

}  // namespace kvCAE
