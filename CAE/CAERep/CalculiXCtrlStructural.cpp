#include "CalculiXCtrlStructural.h"

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEIC.h"
#include "CAESet.h"
#include "kvUnitSentinel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kvCAE {

using namespace CcxText;

namespace {

bool finite(const std::vector<double>& values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

std::string named(const char* what, unsigned id) { return std::string(what) + " " + std::to_string(id); }

/// A component as it loads: one left blank (the unset marker) carries none.
double given(double v) { return kvUnit::isInvalidValue(v) ? 0.0 : v; }

/// True when component `c` of a body condition carried a load in a load step before `step`:
/// ccx keeps a body load into the following steps until a step sets it anew.
bool bodyLoadedBefore(const CAEBodyC& bc, unsigned step, std::size_t c) {
  for (unsigned s = 1; s < step; ++s) {
    const BCEntry* row = bc.getBCEntry(s);
    if (row && c < row->values.size() && std::isfinite(row->values[c]) && given(row->values[c]) != 0.0) return true;
  }
  return false;
}

/// The keyword line of a load card, naming the amplitude that scales the load where the deck
/// writer gives one.
std::string loadKeyword(const CcxDeckContext& ctx, const char* keyword) {
  return _AbaSpaces + keyword + (ctx.loadAmplitude.empty() ? std::string() : ", AMPLITUDE=" + ctx.loadAmplitude);
}

}  // namespace

bool CalculiXCtrlStructural::writeBCFixed(unsigned id, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc ? bc->getBCEntry(1) : nullptr;
  if (!row) return true;
  for (std::size_t i = 0; i < row->imposed.size(); ++i) {
    if (!row->imposed[i]) continue;
    line(out, "*Boundary");
    line(out, _AbaSpaces + setName(id) + ", " + std::to_string(i + 1));
  }
  return true;
}

bool CalculiXCtrlStructural::writeBCFixedRotation(unsigned id, CAEBC* bc, bool rotationalDofs, std::ofstream& out) {
  BCEntry* row = bc ? bc->getBCEntry(1) : nullptr;
  if (!row) return true;
  if (!rotationalDofs) {
    ctx->warn("the fixed rotation \"" + comment(bc->name) +
              "\" is not written: only the nodes of shells and beams have rotations");
    return true;
  }
  bool any = false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!row->isImposed(i)) continue;
    any = true;
    line(out, "*Boundary");
    line(out, _AbaSpaces + setName(id) + ", " + std::to_string(i + 4));
  }
  if (!any) {
    line(out, "*Boundary");
    line(out, _AbaSpaces + setName(id) + ", 4, 6");
  }
  return true;
}

bool CalculiXCtrlStructural::writeBCDisplacement(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc ? bc->getBCEntry(step) : nullptr;
  if (!row || row->imposed.size() != 6 || row->values.size() != 6) return true;
  if (!finite(row->values)) return ctx->refuse("the displacement " + named("of condition", id) + " is not a number");
  // Translations are lengths, rotations radians.
  auto deckValue = [this](unsigned i, double v) { return i < 3 ? ctx->units.value(kvUnit::kvqLength, v) : v; };
  for (unsigned i = 0; i < 6; ++i) {
    if (!row->imposed[i]) continue;
    if (kvUnit::isInvalidValue(row->values[i]))
      return ctx->refuse("the displacement " + named("of condition", id) + " has a fixed component left blank");
    double v = deckValue(i, row->values[i]);
    std::string keyword = _AbaSpaces + "*Boundary";
    // In a modal dynamic step the component runs from its value at the step's start, the row of
    // the step before (0 where that row leaves it free or blank), to its own, each component
    // under an amplitude of its own: one that goes back to 0 is written at its start value.
    if (const BCEntry* start = ctx->rampStart) {
      double from = 0.0;
      if (start->isImposed(i) && i < start->values.size() && std::isfinite(start->values[i]))
        from = deckValue(i, given(start->values[i]));
      if (from != v) {
        const std::string amplitude = "DISP_" + std::to_string(id) + "_STEP_" + std::to_string(step) + "_" + std::to_string(i + 1);
        // Adding 0 writes a factor of none as 0, not as -0.
        const double a = v == 0.0 ? 1.0 : from / v + 0.0, b = v == 0.0 ? 0.0 : 1.0;
        if (v == 0.0) v = from;
        line(out, _AbaSpaces + "*AMPLITUDE, NAME=" + amplitude);
        line(out, _AbaSpaces + "0, " + number(a) + ", " + number(ctx->stepDuration) + ", " + number(b));
        keyword += ", AMPLITUDE=" + amplitude;
      }
    }
    line(out, keyword);
    line(out, _AbaSpaces + setName(id) + ", " + std::to_string(i + 1) + ", " + std::to_string(i + 1) + ", " + number(v));
  }
  return true;
}

bool CalculiXCtrlStructural::writeBCForce(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out) {
  std::map<unsigned, double> weights;
  double total = 0.0;
  bc->getNodalValues(weights, total);
  BCEntry* row = bc->getBCEntry(step);
  if (!row || row->values.size() != 3) return true;
  if (!finite(row->values)) return ctx->refuse("the force " + named("of condition", id) + " is not a number");
  // A component left blank (the unset marker) carries no load.
  double F[3];
  for (unsigned c = 0; c < 3; ++c) F[c] = kvUnit::isInvalidValue(row->values[c]) ? 0.0 : row->values[c];
  if (total == 0.0 || !std::isfinite(total)) {
    if (F[0] != 0.0 || F[1] != 0.0 || F[2] != 0.0)
      ctx->warn("the force \"" + comment(bc->name) + "\" is not written in step " + std::to_string(step) +
                ": its load surface has no node weights");
    return true;
  }
  line(out, loadKeyword(*ctx, "*Cload"));
  for (const auto& [node, w] : weights) {
    for (unsigned c = 0; c < 3; ++c) {
      if (F[c] == 0.0 && !StepRowTests::loadedBefore(*bc, step, c)) continue;
      const double f = ctx->units.value(kvUnit::kvqForce, w * (F[c] / total));
      line(out, _AbaSpaces + std::to_string(node) + ", " + std::to_string(c + 1) + ", " + number(f));
    }
  }
  return true;
}

bool CalculiXCtrlStructural::writeBCPressure(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc->getBCEntry(step);
  if (!row || row->values.empty()) return true;
  if (!std::isfinite(row->values[0]) || kvUnit::isInvalidValue(row->values[0]))
    return ctx->refuse("the pressure " + named("of condition", id) + " is blank or not a number");
  const std::vector<int> faces = ctx->faceSets ? ctx->faceSets(id) : std::vector<int>{};
  if (faces.empty())
    return ctx->refuse("the pressure \"" + comment(bc->name) + "\" has no faces in the mesh file");
  const std::string p = number(ctx->units.value(kvUnit::kvqPressure, row->values[0]));
  line(out, loadKeyword(*ctx, "*Dsload"));
  for (int k : faces)
    line(out, _AbaSpaces + setName(id) + (k == 0 ? std::string() : "_S" + std::to_string(k)) + ", P, " + p);
  return true;
}

bool CalculiXCtrlStructural::writeBCNodalForce(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc ? bc->getBCEntry(step) : nullptr;
  if (!row) return true;
  if (!finite(row->values)) return ctx->refuse("the nodal force " + named("of condition", id) + " is not a number");
  for (std::size_t k = 0; k < row->values.size() && k < 6; ++k) {
    // A component left free or blank (the unset marker) carries no load.
    const double value = given(row->values[k]);
    if (value == 0.0 && !StepRowTests::loadedBefore(*bc, step, k)) continue;
    // Forces on degrees of freedom 1 to 3, moments on 4 to 6.
    const double v = ctx->units.value(k < 3 ? kvUnit::kvqForce : kvUnit::kvqMoment, value);
    line(out, loadKeyword(*ctx, "*CLOAD"));
    line(out, _AbaSpaces + setName(id) + ", " + std::to_string(k + 1) + ", " + number(v));
  }
  return true;
}

// ccx takes no prescribed velocity or acceleration on a boundary: the deck holds the comment
// line alone, and the user hears of it once, in the first step. A velocity imposed at 0, which
// would hold its component at rest, is left out as well; an acceleration of 0 drives nothing.
bool CalculiXCtrlStructural::writeBCVelocity(unsigned, unsigned step, CAEBC* bc, std::ofstream&) {
  if (step == 1 && bc && StepRowTests::imposesAny(*bc, 6))
    ctx->warn("the velocity \"" + comment(bc->name) + "\" is not written: CalculiX takes no prescribed boundary velocities");
  return true;
}

bool CalculiXCtrlStructural::writeBCAcceleration(unsigned, unsigned step, CAEBC* bc, std::ofstream&) {
  if (step == 1 && bc && StepRowTests::prescribesAny(*bc, 3))
    ctx->warn("the acceleration \"" + comment(bc->name) +
              "\" is not written: CalculiX takes no prescribed boundary accelerations");
  return true;
}

bool CalculiXCtrlStructural::writeBCSpring(unsigned, unsigned, CAEBC*, std::ofstream&) {
  // A spring is part of the model: the deck writer writes it before the steps, as spring
  // elements on its nodes, and a step holds nothing of it.
  return true;
}

bool CalculiXCtrlStructural::writeBodyForce(unsigned id, unsigned step, CAEBodyC* bc, std::ofstream& out) {
  BCEntry* row = bc->getBCEntry(step);
  if (!row) return true;
  if (row->values.size() < 3) return true;
  if (!finite(row->values)) return ctx->refuse("the body force " + named("of body condition", id) + " is not a number");
  // The force per volume is the total spread over the volume of the solid elements in scope: with
  // shells, beams or trusses in the case it goes on the solid parts' sets only, as ccx would also
  // load the volume of the expanded shells and beams.
  std::vector<std::string> targets;
  if (!ctx->lowerDimensionalParts) {
    targets.push_back(bc->allBodies ? "Eall" : setName(id));
  } else if (bc->allBodies || !bc->getPartIds().empty()) {
    const std::vector<unsigned>& scope = bc->allBodies ? ctx->solidParts : bc->getPartIds();
    for (unsigned part : scope)
      if (std::find(ctx->solidParts.begin(), ctx->solidParts.end(), part) != ctx->solidParts.end())
        targets.push_back(setName(part));
    if (targets.empty())
      return ctx->refuse("the body force " + named("of body condition", id) + " acts on no solid part");
  } else {
    targets.push_back(setName(id));
  }
  static const char* labels[3] = {"BX", "BY", "BZ"};
  bool keyword = false;
  for (unsigned i = 0; i < 3; ++i) {
    // A component taken off goes out as zero, or the load of an earlier step stays on; one left
    // blank carries none.
    if (given(row->values[i]) == 0.0 && !bodyLoadedBefore(*bc, step, i)) continue;
    if (!keyword) line(out, loadKeyword(*ctx, "*Dload"));
    keyword = true;
    const double v = ctx->units.forcePerVolume(given(row->values[i]));
    for (const std::string& target : targets) line(out, _AbaSpaces + target + ", " + labels[i] + ", " + number(v));
  }
  return true;
}

bool CalculiXCtrlStructural::writeBodyAcceleration(unsigned id, unsigned step, CAEBodyC* bc, std::ofstream& out) {
  if (!bc) return true;
  const std::string target = bc->allBodies ? "Eall" : setName(id);
  BCEntry* row = bc->getBCEntry(step);
  if (!row || row->values.size() < 3) return true;
  if (!finite(row->values)) return ctx->refuse("the acceleration " + named("of body condition", id) + " is not a number");
  const double ax = given(row->values[0]), ay = given(row->values[1]), az = given(row->values[2]);
  const double g = std::hypot(ax, ay, az);
  // Components each within the doubles can make a size beyond them, which would go out as "inf"
  // along no direction.
  if (!std::isfinite(g))
    return ctx->refuse("the acceleration \"" + comment(bc->name) +
                       "\" has a size beyond the range of a double: give it a finite size");
  const auto direction = [](double x, double y, double z, double magnitude) {
    return number(x / magnitude) + ", " + number(y / magnitude) + ", " + number(z / magnitude);
  };
  const std::string now = g == 0.0 ? std::string() : direction(ax, ay, az, g);
  // ccx keeps the acceleration of an earlier step until a step gives it anew along the same
  // direction: one along another direction comes on beside it. Every direction that an earlier
  // step loaded along, other than this step's, goes out as zero, so that a load taken off or
  // turned leaves nothing of the steps before.
  std::vector<std::string> before;
  for (unsigned s = 1; s < step; ++s) {
    const BCEntry* earlier = bc->getBCEntry(s);
    if (!earlier || earlier->values.size() < 3 || !finite(earlier->values)) continue;
    const double bx = given(earlier->values[0]), by = given(earlier->values[1]), bz = given(earlier->values[2]);
    const double b = std::hypot(bx, by, bz);
    if (b == 0.0) continue;
    const std::string text = direction(bx, by, bz, b);
    if (text != now && std::find(before.begin(), before.end(), text) == before.end()) before.push_back(text);
  }
  if (now.empty() && before.empty()) return true;
  line(out, loadKeyword(*ctx, "*Dload"));
  for (const std::string& text : before) line(out, _AbaSpaces + target + ", Grav, 0, " + text);
  if (!now.empty())
    line(out, _AbaSpaces + target + ", Grav, " + number(ctx->units.value(kvUnit::kvqAcceleration, g)) + ", " + now);
  return true;
}

bool CalculiXCtrlStructural::writeRotationalVelocity(unsigned id, unsigned step, bool, CAEBodyC* bc, std::ofstream& out) {
  if (!bc) return true;
  const std::string target = bc->allBodies ? "Eall" : setName(id);
  BCEntry* row = bc->getBCEntry(step);
  if (!row || row->values.size() != 7) return true;
  if (!finite(row->values))
    return ctx->refuse("the rotational velocity " + named("of body condition", id) + " is not a number");
  // CalculiX takes the square of the angular velocity, a point of the axis and its direction. A
  // value left blank is 0; ccx solves a turn about an axis of no direction to NaN.
  const double omega = given(row->values[0]);
  const double ax = given(row->values[4]), ay = given(row->values[5]), az = given(row->values[6]);
  // The axis's length without squaring its components, which leave the doubles at sizes near
  // 1e-162 and 1e154; the card names the axis as its unit vector, which ccx's own squares keep.
  const double length = std::hypot(ax, ay, az);
  const bool direction = length > 0.0 && std::isfinite(length);
  if (omega != 0.0 && !direction)
    return ctx->refuse("the rotational velocity " + named("of body condition", id) + " has an axis of no direction");
  // The square of a speed past about 1.3e154 rad/s leaves the doubles: "CENTRIF, inf".
  if (!std::isfinite(omega * omega))
    return ctx->refuse("the rotational velocity " + named("of body condition", id) +
                       " has an angular velocity whose square, which CalculiX takes, is beyond the range of a double");
  std::string text = _AbaSpaces + target + ", CENTRIF, " + number(omega * omega);
  for (unsigned i = 1; i < 4; ++i) text += ", " + number(ctx->units.value(kvUnit::kvqLength, given(row->values[i])));
  for (unsigned i = 4; i < 7; ++i) text += ", " + number(direction ? given(row->values[i]) / length : given(row->values[i]));
  line(out, loadKeyword(*ctx, "*Dload"));
  line(out, text);
  return true;
}

bool CalculiXCtrlStructural::writeICVelocity(ePhysicsType physics, CAEIC* ic, std::ofstream& out) {
  if (!ic || ic->type != BC_INITIAL_VELOCITY) return true;
  if (ic->values.size() != 3 && ic->values.size() != 6) return true;
  if (!finite(ic->values)) return ctx->refuse("the initial velocity " + named("of initial condition", ic->id) + " is not a number");
  if (!initialSetHeld(*ic, "initial velocity")) return false;
  line(out, _AbaSpaces + (physics == PHYSICS_FLUID ? "*INITIAL CONDITIONS, TYPE=FLUID VELOCITY"
                                                    : "*INITIAL CONDITIONS, TYPE=VELOCITY"));
  const std::string target = ic->allBodies ? "Nall" : setName(ic->id);
  // The nodes of solid elements have no rotations, and ccx aborts on an initial velocity of
  // degrees of freedom 4 to 6 in a model of solids alone: there the translations are written.
  std::size_t count = ic->values.size();
  if (!ctx->lowerDimensionalParts && count > 3) {
    count = 3;
    for (std::size_t i = 3; i < ic->values.size(); ++i)
      if (given(ic->values[i]) != 0.0) {
        ctx->warn("the rotations of the initial velocity \"" + comment(ic->name) +
                  "\" are left out: the nodes of solid elements have no rotations");
        break;
      }
  }
  // A component left blank starts at rest.
  for (std::size_t i = 0; i < count; ++i) {
    const double v = i < 3 ? ctx->units.value(kvUnit::kvqVelocity, given(ic->values[i])) : given(ic->values[i]);
    line(out, _AbaSpaces2 + target + ", " + std::to_string(i + 1) + ", " + number(v));
  }
  return true;
}

bool CalculiXCtrlStructural::writeICAcceleration(ePhysicsType, CAEIC* ic, std::ofstream&) {
  if (!ic || ic->type != BC_INITIAL_ACCELERATION) return true;
  if (ic->values.size() != 3 && ic->values.size() != 6) return true;
  return ctx->refuse("the initial acceleration \"" + comment(ic->name) +
                     "\" cannot be given to CalculiX, which takes initial displacements and velocities only");
}

bool CalculiXCtrlStructural::SolnCtrlStructuralTransient(CAESet* set, std::ofstream& out) {
  line(out, set->hasNonlinearity() ? "!DYNAMIC, TYPE=NONLINEAR" : "!DYNAMIC, TYPE=LINEAR");
  double start = 0.0, end = 0.0, increment = 0.0;
  unsigned count = 0;
  if (!set->getSubstepTimeSteps(start, end, count, increment)) return false;
  line(out, " " + std::to_string(set->getTimeIntegration()) + ", 1");
  line(out, " " + number(start) + ", " + number(end) + ", " + std::to_string(count) + ", " + number(increment));
  line(out, " 0.5, 0.25");
  line(out, " 1, 1, 0.0, 0.0");
  line(out, " 100000, 3121, 500");
  line(out, " 0, 0, 0, 0, 0, 0");
  return true;
}

void CalculiXCtrlStructural::writeReferenceTemperature(double temperature, std::ofstream& out) {
  line(out, "!REFTEMP");
  line(out, " " + number(temperature));
}

}  // namespace kvCAE
