// The LAMMPS commands that the parts and conditions of a molecular-dynamics case write into the
// input script. Names from the user reach the script only inside comments, without control
// characters; region, group and fix ids are made of object ids.

#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAEBodyC.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAEICS.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CAETools.h"
#include "LammpsWords.h"

#include "kvUnitSentinel.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace kvCAE {

namespace {

void line(std::ofstream& deck, const std::string& text) { deck << text << "\n" << std::flush; }

/// A number as LAMMPS reads it: C notation with 15 significant digits, so that a value keeps
/// every digit the case gives it (a bound of 100000.4 stays one, not 100000) while the last bits
/// of a unit conversion (1.408 nm as 14.079999999999998 Angstrom) do not show.
std::string number(double value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(15);
  out << value;
  return out.str();
}

/// The numbers separated by single blanks.
std::string joined(const std::vector<double>& values, std::size_t from, std::size_t to, double factor = 1.0) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += (i > from ? " " : "") + number(values[i] * factor);
  return text;
}

/// A count in the digits LAMMPS reads as an integer (the default format writes a million as
/// 1e+06, which LAMMPS refuses); empty for a value that is not a whole number of at most 2^53.
std::string integerText(double value) {
  if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) > 9007199254740992.0) return {};
  return std::to_string(static_cast<long long>(value));
}

/// The run of one load step: its time step and its number of time steps.
struct StepRun {
  double timeStep;
  unsigned long long steps;
};

/// One run per load step, each to the step's end time in the substep record of that step: a
/// step given by its substeps takes its duration in that many time steps, one given by its time
/// step the whole number of them nearest its duration (at least one); a program-controlled step
/// takes its duration in the program's thousand time steps, whatever the pair style (the one
/// substep of a static analysis, which the solve's count gives without a pair style of ours,
/// ran a whole load step as a single time step).
std::vector<StepRun> stepRuns(const CAESolve& solve) {
  constexpr unsigned programSteps = 1000;
  std::vector<StepRun> runs;
  for (unsigned step = 1; step <= solve.endTimes.size(); ++step) {
    const SubstepData& s = solve.getSubstepSettings(step);
    const bool byTime = s.autoTimeStepping != 0 && s.defineBy == 1;
    const double duration = solve.getStepDuration(step);
    if (s.autoTimeStepping == 0) {
      runs.push_back({duration / programSteps, programSteps});
    } else if (byTime && s.initialTimeStep > 0.0 && std::isfinite(s.initialTimeStep)) {
      const double count = std::round(duration / s.initialTimeStep);
      const unsigned long long steps =
          std::isfinite(count) && count <= 2147483647.0 * 2147483647.0
              ? std::max(1ull, static_cast<unsigned long long>(count))
              : 0ull;
      runs.push_back({s.initialTimeStep, steps});
    } else if (s.defineBy == 0 && s.initialSubsteps > 0) {
      runs.push_back({duration / s.initialSubsteps, s.initialSubsteps});
    } else {
      runs.push_back({0.0, 0});
    }
  }
  if (runs.empty()) runs.push_back({solve.getTimeStep(), solve.getNumOfSubsteps(false)});
  return runs;
}

bool isLammpsWord(const std::string& word) { return !word.empty() && CAETools::lammpsId(word) == word; }

const BCEntry* stepRow(const std::map<int, BCEntry*>& steps, int step) {
  auto it = steps.find(step);
  return it == steps.end() ? nullptr : it->second;
}

const BCEntry* stepOne(const std::map<int, BCEntry*>& steps) { return stepRow(steps, 1); }

/// The pull of a body acceleration or gravity from its row of a load step, as LAMMPS takes it;
/// false where the row cannot be written (not three values, a magnitude that is no number, not
/// on all bodies).
bool gravityPull(const CAEBodyC& body, const BCEntry* row, bool planar, double& x, double& y, double& z) {
  if (!row || row->imposed.size() != 3 || row->values.size() != 3 || !body.allBodies) return false;
  // A component left blank carries no load. LAMMPS pulls the atoms of a 2D model in the
  // plane only, with the whole magnitude along the in-plane part of the direction: the z
  // part is left out, as of every 2D motion.
  auto load = [](double v) { return kvUnit::isInvalidValue(v) ? 0.0 : v; };
  x = load(row->values[0]), y = load(row->values[1]), z = planar ? 0.0 : load(row->values[2]);
  return std::isfinite(std::hypot(x, y, z));
}

/// The gravity fix of that row; empty where it cannot be written.
std::string gravityFix(const CAEBodyC& body, const BCEntry* row, bool planar) {
  double x = 0.0, y = 0.0, z = 0.0;
  if (!gravityPull(body, row, planar, x, y, z)) return {};
  const std::string fix = "fix          " + std::to_string(body.id);
  const double g = std::hypot(x, y, z);
  if (g != 0.0)
    return fix + " all gravity " + number(g) + " vector " + number(x / g) + " " + number(y / g) + " " + number(z / g);
  // LAMMPS divides by the direction's length: a zero one made every velocity NaN
  return fix + " all gravity 0 vector " + (planar ? "0 -1 0" : "0 0 -1");
}

}  // namespace

std::string CAEToolsMd::runFault(const CAESolve& solve) {
  if (solve.endTimes.empty())
    return "the study has no load step; LAMMPS would run its steps of time step 0 and simulate no time: give the "
           "study a load step";
  const std::vector<StepRun> runs = stepRuns(solve);
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const std::string step = "load step " + std::to_string(k + 1);
    if (!(runs[k].timeStep > 0.0) || !std::isfinite(runs[k].timeStep))
      return step + " has no time step above 0 (it is " + number(runs[k].timeStep) +
             "); LAMMPS would run it without simulating any time: give it substeps or a time step above 0";
    if (runs[k].steps == 0)
      return step + " takes more time steps of " + number(runs[k].timeStep) +
             " than LAMMPS can count, and would run none of them: give it a longer time step";
  }
  return {};
}

double CAESet::getLammpsLengthFactor() const {
  // Reduced units have no length unit: model lengths are taken as typed.
  if (systemPart && systemPart->units == 1) return 1.0;
  if (!systemPart || !meshPart || !(meshPart->lengthScale > 0.0)) return 0.0;
  double unit = CAEToolsMd::lengthUnitInMetres(systemPart->units);
  return unit > 0.0 ? meshPart->lengthScale / unit : 0.0;
}

namespace {

/// The z spacing of a plane lattice (sq, sq2, hex; lattice vector a3 = (0, 0, 1)) in LAMMPS's
/// distance unit; 0 for any other lattice.
double planeLatticeSpacing(unsigned latticeStyle, double scale, bool reducedUnits) {
  return latticeStyle >= 6 && latticeStyle <= 8 ? CAEToolsMd::latticeSpacing(latticeStyle, scale, reducedUnits, 2)
                                                : 0.0;
}

/// The row of an nph, npt or nvt ensemble that sets its temperature and pressure coupling;
/// null for another ensemble or a row of another size.
const BCEntry* couplingRow(const CAEBodyC& b) {
  const BCEntry* row = stepOne(b.getSteps());
  const bool coupled = b.ensembleKind == 1 || b.ensembleKind == 7 || b.ensembleKind == 31;
  return b.type == BC_MD_ENSEMBLE && coupled && row && row->values.size() == 8 ? row : nullptr;
}

/// The ensemble's fix with its targets at the fractions `from` and `to` of the study's time
/// (0 and 1: the whole study, the start and stop values as given); empty for a fix style that
/// LAMMPS does not have.
std::string ensembleFix(const CAEBodyC& b, double from, double to) {
  const std::string ensemble = CAEToolsMd::getEnsembleString_Lammps(static_cast<MdEnsemble>(b.ensembleKind));
  if (ensemble == "unknown") return {};
  std::string text = "fix          " + std::to_string(b.id) + " all " + ensemble;
  const BCEntry* row = couplingRow(b);
  if (!row) return text;
  const std::vector<double>& v = row->values;
  // A start, a stop and a damping time; each end of the study takes its value as given.
  auto targets = [&](std::size_t k) {
    auto at = [&](double f) { return f <= 0.0 ? v[k] : f >= 1.0 ? v[k + 1] : v[k] + f * (v[k + 1] - v[k]); };
    return number(at(from)) + " " + number(at(to)) + " " + number(v[k + 2]);
  };
  if (v[0] == 1.0) text += " temp " + targets(1);
  if (v[4] == 1.0) text += " iso " + targets(5);
  else if (v[4] == 2.0) text += " aniso " + targets(5);
  else if (v[4] == 3.0) text += " tri " + targets(5);
  return text;
}

/// Whether the ensemble's temperature or pressure target changes over the study.
bool ramps(const CAEBodyC& b) {
  const BCEntry* row = couplingRow(b);
  if (!row) return false;
  const std::vector<double>& v = row->values;
  return (v[0] == 1.0 && v[1] != v[2]) || ((v[4] == 1.0 || v[4] == 2.0 || v[4] == 3.0) && v[5] != v[6]);
}

}  // namespace

bool CAEDC::writeToLammps(unsigned partId, std::ofstream& deck, double lengthFactor, bool planar, bool reducedUnits,
                          std::string* why) {
  static const char* const lattices[] = {"",    "sc",  "bcc", "fcc", "hcp",
                                         "diamond", "sq", "sq2", "hex", "custom"};
  const std::string region = "ID_" + std::to_string(partId);
  const std::string part = "the part \"" + CAEToolsMd::commentText(name) + "\"";
  const auto refused = [why](const std::string& reason) { return CAETools::refuse(why, reason); };
  line(deck, "# Part: " + CAEToolsMd::commentText(name));
  if (latticeStyle >= 1 && latticeStyle <= 9) {
    if (!(latticeScale > 0.0) || !std::isfinite(latticeScale))
      return refused("the lattice scale of " + part + " is " + number(latticeScale) +
                     "; LAMMPS needs a lattice scale above zero");
    line(deck, std::string("lattice     ") + lattices[latticeStyle] + " " + number(latticeScale));
  }
  const std::string unitsWord = CAEToolsMd::getUnitsValue(static_cast<RegionUnitsValue>(unitsValue));
  if (unitsWord == "unknownUnits")
    return refused("the region of " + part +
                   " is given in units of no kind LAMMPS knows; give it in lattice or box units");
  // Bounds in box units are model lengths; in lattice units they count lattice spacings.
  double factor = 1.0;
  if (unitsValue == REGION_UNITS_BOX) {
    if (!(lengthFactor > 0.0))
      return refused("the region of " + part + " is given in box units, and the case has no length unit to convert "
                     "them into those of LAMMPS");
    factor = lengthFactor;
  }
  for (double v : regionValues)
    if (!std::isfinite(v))
      return refused("a bound of the region of " + part + " is " + number(v) + ", no finite number");
  std::vector<double> v = regionValues;
  for (double& value : v) value *= factor;
  std::string shape = regionStyle == 1 ? "block" : regionStyle == 4 ? "cylinder " + cylinderAxis : "sphere";
  const bool valid = (regionStyle == 1 && v.size() == 6) ||
                     (regionStyle == 4 && v.size() == 5 &&
                      (cylinderAxis == "x" || cylinderAxis == "y" || cylinderAxis == "z")) ||
                     (regionStyle == 7 && v.size() == 4);
  if (!valid)
    return refused("the region of " + part + " is no block of 6 bounds, cylinder along x, y or z of 5 values or "
                   "sphere of 4 values, the regions LAMMPS is given here");
  if (planar) {
    // A two-dimensional model is the plane z = 0, which LAMMPS fills with atoms only there when
    // the region holds one lattice plane: it fills every plane a region spans, 2D or not. The
    // part is its cut with the plane, as deep as one z spacing of its lattice (without a plane
    // lattice, the part's own depth, about z = 0).
    double half = unitsValue == REGION_UNITS_LATTICE
                      ? 0.5
                      : 0.5 * planeLatticeSpacing(latticeStyle, latticeScale, reducedUnits);
    if (!(half > 0.0)) {
      half = regionStyle == 1 ? 0.5 * (v[5] - v[4])
             : regionStyle == 4 && cylinderAxis == "z" ? 0.5 * (v[4] - v[3])
                                                       : v[regionStyle == 4 ? 2 : 3];
    }
    if (!(half > 0.0) || !std::isfinite(half))
      return refused(part + " has no depth about the plane z = 0, which holds the atoms of a 2D model");
    // In lattice units a radius counts x spacings (y spacings across an x axis); a hexagonal
    // lattice has a y spacing sqrt(3) times its x and z spacings.
    const double zPerY = unitsValue == REGION_UNITS_LATTICE && latticeStyle == 8 ? 1.0 / std::sqrt(3.0) : 1.0;
    if (regionStyle == 1) {
      v[4] = -half, v[5] = half;
    } else if (regionStyle == 4 && cylinderAxis == "z") {
      v[3] = -half, v[4] = half;
    } else {
      // A sphere cuts a disc, a cylinder along x or y a strip, as wide as the part is at z = 0.
      const double radius = regionStyle == 7 ? v[3] : v[2], depth = regionStyle == 7 ? v[2] : v[1];
      const double across = depth * (regionStyle == 4 && cylinderAxis == "x" ? zPerY : 1.0);
      const double w = std::sqrt(radius * radius - across * across);
      if (!(w > 0.0) || !std::isfinite(w))
        return refused(part + " does not reach the plane z = 0, which holds the atoms of a 2D model");
      if (regionStyle == 7) {
        v = {v[0], v[1], w, -half, half};
        shape = "cylinder z";
      } else if (cylinderAxis == "x") {
        v = {v[3], v[4], v[0] - w, v[0] + w, -half, half};
        shape = "block";
      } else {
        v = {v[0] - w, v[0] + w, v[3], v[4], -half, half};
        shape = "block";
      }
    }
  }
  line(deck, "region\t\t" + region + " " + shape + " " + joined(v, 0, v.size()) + " units " + unitsWord);
  if (simulationBox) line(deck, "create_box   1 " + region);
  if (createParticles) line(deck, "create_atoms\t1 region " + region);
  return true;
}

void CAEBodyC::writeToLammps(std::ofstream& deck, double lengthFactor, bool planar) {
  const std::string fix = "fix          " + std::to_string(id);
  const BCEntry* row = stepOne(steps);
  switch (type) {
    case BC_MD_ENSEMBLE: {
      const std::string text = ensembleFix(*this, 0.0, 1.0);
      if (text.empty()) return;  // LAMMPS has no such fix style
      // The parts' regions make an orthogonal box, whose tilt LAMMPS does not let a
      // triclinic barostat change: the box takes tilt factors (of 0) first.
      if (couplingRow(*this) && row->values[4] == 3.0) line(deck, "change_box   all triclinic");
      line(deck, text);
      break;
    }
    case BC_BODY_ACCELERATION:
    case BC_EARTH_GRAVITY: {
      if (const std::string text = gravityFix(*this, row, planar); !text.empty()) line(deck, text);
      break;
    }
    case BC_BODY_VELOCITY: {
      if (!row || row->values.size() < 4) return;
      const std::vector<double>& v = row->values;
      const std::string units = CAEToolsMd::getUnitsValue(regionUnits);
      const std::string loop = CAEToolsMd::getVelocityLoopString_Lammps(lookType);
      // Words LAMMPS does not know stop its input: such a command is left out.
      if ((velocityStyle == 2 || velocityStyle == 4) && units == "unknownUnits") return;
      if (velocityStyle == 1 && loop == "unknown") return;
      // Velocities and ramp coordinates in box units are the case's lengths (per time unit of
      // the style), converted as the region bounds are; lattice units count lattice spacings.
      // An incremental set or ramp adds to the velocities the atoms have (LAMMPS's default
      // replaces them).
      const std::string added = velocityFlag ? " sum yes" : "";
      double f = 1.0;
      if ((velocityStyle == 2 || velocityStyle == 4) && regionUnits == REGION_UNITS_BOX) {
        if (!(lengthFactor > 0.0) || !std::isfinite(lengthFactor)) return;
        f = lengthFactor;
      }
      switch (velocityStyle) {
        case 1:
          line(deck, "velocity     all create " + number(v[3]) + " " + std::to_string(CAEToolsMd::seedFromId(id, 9973)) +
                         (velocityFlag ? " sum yes" : " sum no") + " loop " + loop);
          break;
        case 2: {
          // A 2D model moves in its plane: LAMMPS refuses a z velocity there.
          std::vector<double> set(v.begin(), v.begin() + 3);
          if (planar) set[2] = 0.0;
          line(deck, "velocity     all set " + joined(set, 0, 3, f) + added + " units " + units);
          break;
        }
        case 3: line(deck, "velocity     all scale " + number(v[3]) + (velocityFlag ? " sum yes" : " sum no")); break;
        case 4: {
          if (v.size() < 10) return;
          auto axisCode = [](double a) { return std::isfinite(a) ? std::trunc(a) : -1.0; };
          double a = axisCode(v[8]), b = axisCode(v[9]);
          if (a < 0 || a > 2 || b < 0 || b > 2) return;
          std::string first = CAEToolsMd::convertDbl2Axis(v[8]), second = CAEToolsMd::convertDbl2Axis(v[9]);
          if (first == "unknown" || second == "unknown") return;  // LAMMPS reads no other axis
          if (planar && first == "z") return;  // no z velocity in a 2D model, which LAMMPS refuses
          line(deck, "velocity     all ramp v" + first + " " + joined(v, 4, 6, f) + " " + second + " " + joined(v, 6, 8, f) +
                         added + " units " + units);
          break;
        }
        case 5: line(deck, "velocity     all zero linear"); break;
        default: line(deck, "# not supported yet: this velocity style has no writer here");
      }
      break;
    }
    case BC_MD_POUR_PARTICLES: {
      if (partIds.empty() || !row || row->imposed.size() != 3 || row->values.size() != 3) return;
      const std::vector<double>& v = row->values;
      // The particle count and the attempts are integers to LAMMPS.
      const std::string particles = integerText(v[0]), attempts = integerText(v[2]);
      if (particles.empty() || attempts.empty()) return;
      line(deck, fix + " all pour " + particles + " 1 " + std::to_string(CAEToolsMd::seedFromId(id, 7919)) + " vol " +
                     number(v[1]) + " " + attempts + " region ID_" + std::to_string(partIds.front()));
      break;
    }
    default: break;
  }
}

void CAEIC::writeToLammps(std::ofstream& deck, double lengthFactor, bool planar) {
  if (type != BC_INITIAL_DISPLACEMENT || values.empty() || !std::isfinite(values[0])) return;
  if (!(lengthFactor > 0.0) || !std::isfinite(lengthFactor)) return;
  const double style = std::trunc(values[0]);
  for (double v : values)
    if (!std::isfinite(v) || kvUnit::isInvalidValue(v)) return;  // LAMMPS needs every number
  // Distances in box units, not in lattice spacings (LAMMPS's default): the case's lengths in
  // LAMMPS's unit style, as the region bounds are written.
  const std::string command = "displace_atoms   all ", box = " units box";
  const double f = lengthFactor;
  // A 2D model moves in its plane: LAMMPS would take the atoms off it by a z displacement.
  std::vector<double> values = this->values;
  if (planar && (style == 1 || style == 3) && values.size() == 4) values[3] = 0.0;
  if (planar && style == 2 && values.size() == 7 && CAEToolsMd::convertDbl2Axis(values[1]) == "z") return;
  if (style == 1 && values.size() == 4) {
    line(deck, command + "move " + joined(values, 1, 4, f) + box);
  } else if (style == 2 && values.size() == 7) {
    std::string a = CAEToolsMd::convertDbl2Axis(values[1]), b = CAEToolsMd::convertDbl2Axis(values[4]);
    if (a == "unknown" || b == "unknown") return;
    line(deck, command + "ramp " + a + " " + joined(values, 2, 4, f) + " " + b + " " + joined(values, 5, 7, f) + box);
  } else if (style == 3 && values.size() == 4) {
    // The seed comes from the condition, so every write of the case gives the same input.
    line(deck, command + "random " + joined(values, 1, 4, f) + " " + std::to_string(CAEToolsMd::seedFromId(id, 7907)) +
                   box);
  }
}

void CAEBC::writeToLammps(std::ofstream& deck, double lengthFactor) {
  const std::string fix = "fix          " + std::to_string(id);
  if (!(lengthFactor > 0.0)) return;
  if (type == BC_FORCE) {
    const BCEntry* row = getBCEntry(1);
    if (indentStyle != 1 || !row || row->values.size() != 5) return;
    for (double v : row->values)
      if (!std::isfinite(v) || kvUnit::isInvalidValue(v)) return;
    // The sphere starts at the origin and moves with its velocity (values 1 to 3, model lengths
    // per time unit of the style): its centre is an equal-style variable of the simulated time,
    // which goes on across load steps of other time steps.
    std::string centre;
    for (int k = 0; k < 3; ++k) {
      const std::string variable = "kv_indent_" + std::to_string(id) + "_" + "xyz"[k];
      line(deck, "variable     " + variable + " equal " + number(row->values[1 + k] * lengthFactor) + "*time");
      centre += " v_" + variable;
    }
    // The force constant (force per length squared) takes the indenter's lengths too: the model's,
    // so that the same sphere pushes with the same force in any model unit.
    const double constant = row->values[0] / (lengthFactor * lengthFactor);
    if (!std::isfinite(constant)) return;
    line(deck, fix + " all indent " + number(constant) + " " +
                   CAEToolsMd::getIndentStyleString_Lammps(indentStyle) + centre + " " +
                   number(row->values[4] * lengthFactor) + " units box");
  } else if (type == BC_EULER_WALL) {
    if (wallCoefficients.size() != 4 || !isLammpsWord(wallName)) return;
    if (CAEToolsMd::getBCWallString_Lammps(wallStyle) == "wall/unknown") return;
    const std::vector<double>& c = wallCoefficients;
    std::string text = fix + " all " + CAEToolsMd::getBCWallString_Lammps(wallStyle) + " " +
                       CAEToolsMd::getBCForceStyle_Lammps(wallStyle) + " " + number(c[0]) + " NULL " + number(c[1]) +
                       " NULL " + number(c[2]) + " " + number(c[3]) + " " + wallName + " ";
    for (double bound : wallValues) text += kvUnit::isInvalidValue(bound) ? "NULL " : number(bound * lengthFactor) + " ";
    if (wallValues.size() == 1) text += " NULL";
    line(deck, text);
  }
}

void CAENC::writeToLammps(std::ofstream& deck) {
  const std::string command = "neigh_modify   ";
  auto yesNo = [](int v) { return std::string(v == 1 ? "yes" : "no"); };
  const bool oneInt = intValues.size() == 1, oneText = textValues.size() == 1;
  switch (keyword) {
    case 1: if (oneInt) line(deck, command + "delay " + std::to_string(intValues[0])); break;
    case 2: if (oneInt) line(deck, command + "every " + std::to_string(intValues[0])); break;
    case 3: if (oneInt) line(deck, command + "check " + yesNo(intValues[0])); break;
    case 4: if (oneInt) line(deck, command + "once " + yesNo(intValues[0])); break;
    case 5: if (oneInt) line(deck, command + "cluster " + yesNo(intValues[0])); break;
    case 6: if (oneText && isLammpsWord(textValues[0])) line(deck, command + "include " + textValues[0]); break;
    case 7:
      if (excludeKind == 1 && intValues.size() == 2)
        line(deck, command + "exclude type " + std::to_string(intValues[0]) + " " + std::to_string(intValues[1]));
      else if (excludeKind == 2 && textValues.size() == 2 && isLammpsWord(textValues[0]) && isLammpsWord(textValues[1]))
        line(deck, command + "exclude group " + textValues[0] + " " + textValues[1]);
      else if (excludeKind == 3 && oneText && isLammpsWord(textValues[0]))
        line(deck, command + "exclude molecule/intra " + textValues[0]);
      else if (excludeKind == 4 && oneText && isLammpsWord(textValues[0]))
        line(deck, command + "exclude molecule/inter " + textValues[0]);
      else if (excludeKind == 5)
        line(deck, command + "exclude none");
      break;
    case 8: if (oneInt) line(deck, command + "page " + std::to_string(intValues[0])); break;
    case 9: if (oneInt) line(deck, command + "one " + std::to_string(intValues[0])); break;
    case 10:
      // A distance: the record carries it as a double (earlier records as an integer).
      if (doubleValues.size() == 1 && std::isfinite(doubleValues[0]) && doubleValues[0] >= 0.0)
        line(deck, command + "binsize " + number(doubleValues[0]));
      else if (doubleValues.empty() && oneInt)
        line(deck, command + "binsize " + std::to_string(intValues[0]));
      break;
    case 11: if (oneInt) line(deck, command + "collection/type " + std::to_string(intValues[0])); break;
    case 12: if (oneInt) line(deck, command + "collection/interval " + std::to_string(intValues[0])); break;
    default: break;
  }
}

bool CAEDCS::writeToLammps_CreateAtoms(std::ofstream& deck, double lengthFactor, bool perAtomMass, bool planar,
                                       bool reducedUnits, std::string* why) {
  if (domainConditions.empty()) return true;
  line(deck, "");
  line(deck, "# ------------- Create Box/Atoms ------------%");
  // LAMMPS creates atoms and takes their mass only in a box that stands: the parts that make
  // the simulation box come first, the others after them, each group in id order.
  bool complete = true, atoms = false;
  for (bool box : {true, false})
    for (const auto& [id, dc] : domainConditions)
      if (dc && dc->simulationBox == box) {
        // The first part that cannot be written gives the reason.
        if (!dc->writeToLammps(id, deck, lengthFactor, planar, reducedUnits, complete ? why : nullptr))
          complete = false;
        atoms = atoms || dc->createParticles;
      }
  // Every atom is of type 1: its mass is the one the simulation box part carries, the only part
  // that shows one; without a box part, the first part that makes atoms gives it. It goes out
  // once, after every part: a mass of its own per part left the type with the last of them.
  const CAEDC* weigher = nullptr;
  for (bool box : {true, false})
    for (const auto& [id, dc] : domainConditions)
      if (!weigher && dc && (box ? dc->simulationBox : dc->createParticles) && !kvUnit::isInvalidValue(dc->particleMass))
        weigher = dc;
  if (weigher && std::isfinite(weigher->particleMass)) {
    // LAMMPS stops at a mass of 0 or below ("Invalid mass value").
    const bool weighs = !perAtomMass || atoms;
    if (weighs && !(weigher->particleMass > 0.0)) {
      if (why && complete)
        *why = "the atom mass of the part \"" + CAEToolsMd::commentText(weigher->name) + "\" is " +
               number(weigher->particleMass) + "; LAMMPS needs an atom mass above zero";
      return false;
    }
    // Atoms that carry their own mass take it once they exist; a type's mass is set in the box.
    if (!perAtomMass) line(deck, "mass\t1 " + number(weigher->particleMass));
    else if (atoms) line(deck, "set\t\ttype 1 mass " + number(weigher->particleMass));
  }
  return complete;
}

void CAEDCS::writeToLammps_BodyCondition(std::ofstream& deck, double lengthFactor, bool planar) {
  if (bodyConditions.empty()) return;
  line(deck, "# ------------- Define Body Conditions ------------%");
  // Integrators and gravity come first: fix pour needs the gravity fix defined before it, and
  // takes the first one it finds, which must point down: the earth's gravity goes before the
  // body accelerations, whatever their ids.
  auto rank = [](const CAEBodyC* b) {
    return b->type == BC_MD_ENSEMBLE || b->type == BC_EARTH_GRAVITY ? 0 : b->type == BC_BODY_ACCELERATION ? 1 : 2;
  };
  for (int pass = 0; pass < 3; ++pass)
    for (const auto& [id, b] : bodyConditions)
      if (b && rank(b) == pass) b->writeToLammps(deck, lengthFactor, planar);
}

void CAEDCS::writeToLammps_Span(std::ofstream& deck, double from, double to) {
  for (const auto& [id, b] : bodyConditions)
    if (b && ramps(*b)) line(deck, ensembleFix(*b, from, to));
}

namespace {

/// The gravity fix that defines `body` again before the run of load step `step` (2, 3, ...): its
/// row of that step where it differs from the step before's; empty where the pull stays. A step
/// without a row of its own keeps the load of the step before.
std::string laterGravityFix(const CAEBodyC& body, unsigned step, bool planar) {
  if ((body.type != BC_BODY_ACCELERATION && body.type != BC_EARTH_GRAVITY) || step < 2) return {};
  const std::string now = gravityFix(body, stepRow(body.getSteps(), static_cast<int>(step)), planar);
  return now == gravityFix(body, stepRow(body.getSteps(), static_cast<int>(step) - 1), planar) ? std::string() : now;
}

/// The first gravity fix of the input, which a pouring takes: the earth's gravity before the
/// body accelerations, as writeToLammps_BodyCondition writes them; null without one.
const CAEBodyC* firstGravity(const std::map<unsigned, CAEBodyC*>& bodies, bool planar) {
  for (BCType kind : {BC_EARTH_GRAVITY, BC_BODY_ACCELERATION})
    for (const auto& [id, b] : bodies)
      if (b && b->type == kind && !gravityFix(*b, stepOne(b->getSteps()), planar).empty()) return b;
  return nullptr;
}

}  // namespace

void CAEDCS::writeToLammps_Step(std::ofstream& deck, unsigned step, bool planar) {
  // The fix of the same id takes the place of the one defined before.
  for (const auto& [id, b] : bodyConditions)
    if (b)
      if (const std::string text = laterGravityFix(*b, step, planar); !text.empty()) line(deck, text);
}

const CAEBodyC* CAEDCS::pouringGravityChange(unsigned steps, bool planar, unsigned& step) const {
  step = 0;
  const auto pouring = std::find_if(bodyConditions.begin(), bodyConditions.end(), [](const auto& entry) {
    return entry.second && entry.second->type == BC_MD_POUR_PARTICLES;
  });
  if (pouring == bodyConditions.end()) return nullptr;
  const CAEBodyC* first = firstGravity(bodyConditions, planar);
  // Without one LAMMPS stops at the first run ("No fix gravity defined for fix pour"); under
  // one of size 0 it divides the fall through the region by that size and pours once at most
  // ("every -2147483648 steps"), leaving the other particles out unsaid.
  double x = 0.0, y = 0.0, z = 0.0;
  if (!first || !gravityPull(*first, stepOne(first->getSteps()), planar, x, y, z) || std::hypot(x, y, z) == 0.0) {
    step = 1;
    return pouring->second;
  }
  // LAMMPS pours down the z axis (the y axis of a 2D model) and stops at the first run under a
  // gravity along another direction ("Gravity must point in -z to use with fix pour in 3d"),
  // within 0.001 on each component of the direction.
  const double g = std::hypot(x, y, z);
  if (std::abs(x / g) > 1e-3 || std::abs(y / g + (planar ? 1.0 : 0.0)) > 1e-3 ||
      std::abs(z / g + (planar ? 0.0 : 1.0)) > 1e-3) {
    step = 1;
    return first;
  }
  for (unsigned s = 2; s <= steps; ++s)
    if (!laterGravityFix(*first, s, planar).empty()) {
      step = s;
      return first;
    }
  return nullptr;
}

const CAEBodyC* CAEDCS::pouringOneBatchOnly(const CAESolve& solve, unsigned units, double lengthFactor, bool planar,
                                            double& batch, double& interval) const {
  batch = interval = 0.0;
  // The pouring is made in the time steps of the first load step.
  const double timeStep = stepRuns(solve).front().timeStep;
  const auto pouring = std::find_if(bodyConditions.begin(), bodyConditions.end(), [](const auto& entry) {
    return entry.second && entry.second->type == BC_MD_POUR_PARTICLES;
  });
  if (pouring == bodyConditions.end() || pouring->second->getPartIds().empty()) return nullptr;
  const BCEntry* row = stepOne(pouring->second->getSteps());
  if (!row || row->values.size() != 3) return nullptr;
  const auto part = domainConditions.find(pouring->second->getPartIds().front());
  const CAEDC* dc = part == domainConditions.end() ? nullptr : part->second;
  // The region as the input gives it: a block (the one shape of a 2D pouring), or a cylinder
  // along z; its bounds in box units are model lengths, in lattice units counts of the spacings
  // of the part's own lattice.
  const bool block = dc && dc->regionStyle == 1 && dc->regionValues.size() == 6;
  if (!block && !(dc && !planar && dc->regionStyle == 4 && dc->cylinderAxis == "z" && dc->regionValues.size() == 5))
    return nullptr;
  double spacing[3] = {lengthFactor, lengthFactor, lengthFactor};
  if (dc->unitsValue == REGION_UNITS_LATTICE) {
    for (int axis = 0; axis < 3; ++axis)
      spacing[axis] = CAEToolsMd::latticeSpacing(dc->latticeStyle, dc->latticeScale, units == 1, axis);
  } else if (dc->unitsValue != REGION_UNITS_BOX) {
    return nullptr;
  }
  const std::vector<double>& r = dc->regionValues;
  // The height the particles fall through (along y in a 2D model), and the region's volume
  // (its area in 2D) over that of a particle of diameter 1, as LAMMPS pours them here.
  double height = 0.0, room = 0.0;
  if (dc->regionStyle == 4) {
    height = (r[4] - r[3]) * spacing[2];
    room = M_PI * std::pow(r[2] * spacing[0], 2) * height / (M_PI / 6.0);
  } else if (planar) {
    height = (r[3] - r[2]) * spacing[1];
    room = (r[1] - r[0]) * spacing[0] * height / (M_PI / 4.0);
  } else {
    height = (r[5] - r[4]) * spacing[2];
    room = (r[1] - r[0]) * spacing[0] * (r[3] - r[2]) * spacing[1] * height / (M_PI / 6.0);
  }
  // LAMMPS pulls the particles by the gravity fix's size in its force over mass units, as a
  // length over a time squared; reduced units have the one unit.
  const CAEBodyC* gravity = firstGravity(bodyConditions, planar);
  double x = 0.0, y = 0.0, z = 0.0;
  if (!gravity || !gravityPull(*gravity, stepOne(gravity->getSteps()), planar, x, y, z)) return nullptr;
  double pull = std::hypot(x, y, z);
  if (units != 1) {
    const double length = CAEToolsMd::lengthUnitInMetres(units), time = CAEToolsMd::timeUnitInSeconds(units);
    pull *= CAEToolsMd::accelerationUnitInMetresPerSecond2(units) * time * time / length;
  }
  if (!(height > 0.0) || !(pull > 0.0) || !(timeStep > 0.0) || !std::isfinite(room)) return nullptr;
  // The batches follow each other by the time steps of the fall from rest through the region,
  // rounded to a whole count in LAMMPS's 32-bit integer; a batch holds the particles that fill
  // the region's volume fraction. Both are taken a hair in LAMMPS's favour: a pouring on the very
  // edge of either is written.
  interval = std::sqrt(2.0 * height / pull) / timeStep + 0.5;
  batch = std::floor(row->values[1] * room * (1.0 + 1e-9));
  if (!(interval >= 2147483648.0 * (1.0 + 1e-9)) || !(row->values[0] > batch)) return nullptr;
  return pouring->second;
}

const CAEBodyC* CAEDCS::pouringLeftUnpoured(const CAESolve& solve, unsigned units, double lengthFactor, bool planar,
                                            double& poured, double& asked, unsigned long long& steps) const {
  poured = asked = 0.0;
  steps = 0;
  double batch = 0.0, interval = 0.0;
  if (pouringOneBatchOnly(solve, units, lengthFactor, planar, batch, interval) || !(batch >= 1.0) ||
      !(interval >= 1.0))
    return nullptr;
  const auto pouring = std::find_if(bodyConditions.begin(), bodyConditions.end(), [](const auto& entry) {
    return entry.second && entry.second->type == BC_MD_POUR_PARTICLES;
  });
  asked = stepOne(pouring->second->getSteps())->values[0];
  for (const StepRun& r : stepRuns(solve)) steps += r.steps;
  // LAMMPS pours its first batch at the first time step and one more every `interval` (its
  // whole count of time steps) after it, up to the particles asked.
  const double batches = steps == 0 ? 0.0 : std::floor(static_cast<double>(steps - 1) / std::floor(interval)) + 1.0;
  poured = std::min(asked, batches * batch);
  return poured < asked ? pouring->second : nullptr;
}

bool CAEDCS::hasLammpsRamps() const {
  for (const auto& [id, b] : bodyConditions)
    if (b && ramps(*b)) return true;
  return false;
}

void CAEDCS::writeToLammps(std::ofstream& deck, double lengthFactor) {
  writeToLammps_CreateAtoms(deck, lengthFactor);
  line(deck, "");
  writeToLammps_BodyCondition(deck, lengthFactor);
}

void CAEBCS::writeToLammps(std::ofstream& deck, double lengthFactor) {
  if (conditions.empty()) return;
  line(deck, "# ------------- Define Boundary Conditions ------------%");
  for (const auto& [id, bc] : conditions) bc->writeToLammps(deck, lengthFactor);
}

void CAEICS::writeToLammps(std::ofstream& deck, double lengthFactor, bool planar) {
  if (initialConditions.empty()) return;
  line(deck, "");
  line(deck, "# ------------- Define Initial Conditions ------------%");
  for (const auto& [id, ic] : initialConditions)
    if (ic) ic->writeToLammps(deck, lengthFactor, planar);
}

void CAENCS::writeToLammps(std::ofstream& deck) {
  for (const auto& [id, nc] : neighbourConditions) {
    if (!nc) break;
    nc->writeToLammps(deck);
  }
}

bool CAESolve::writeToLammps(std::ofstream& deck) {
  // The parameters of the styles written here are numbers LAMMPS takes as they are: a blank one
  // went out as the blank's stand-in, about 1e-30, which made a Lennard-Jones cut-off, depth and
  // size of nothing and the atoms an ideal gas.
  const bool written = pairStyle == 29 || (pairStyle >= 93 && pairStyle <= 95) || pairStyle == 134 ||
                       (pairStyle >= 224 && pairStyle <= 227);
  if (written)
    for (const std::vector<double>* values : {&pairCoefficients, &peridynamicsValues})
      for (double v : *values)
        if (kvUnit::isInvalidValue(v) || !std::isfinite(v)) return false;
  line(deck, "");
  line(deck, "# ------------- Define Interatomic Potential  ------------%");
  const std::string word = CAEToolsMd::getPairStyleString_Lammps(pairStyle);
  const std::vector<double>& c = pairCoefficients;
  const std::string style = "pair_style      " + word;
  // The potential's commands; false when they are not complete (the user gives them).
  const bool potential = [&]() -> bool {
    if (pairStyle >= 1 && pairStyle <= 4) {
      if (hybridSubStyles.empty()) {
        line(deck, "# pair_style hybrid needs its sub-styles: fill in \"Hybrid Sub Styles\" in the study settings, "
                   "for example lj/cut 2.5 eam");
        return false;
      }
      line(deck, style + " " + CAETools::cleanName(hybridSubStyles));
      line(deck, "# each sub-style takes its own pair_coeff line, with the sub-style name before the values; those "
                 "lines go in Extra Commands");
    } else if (pairStyle == 29) {
      if (c.size() != 3) return false;  // spring constant, cutoff and damping are needed
      line(deck, style);
      line(deck, "pair_coeff\t     * * " + joined(c, 0, 3));
    } else if (pairStyle >= 93 && pairStyle <= 95) {
      // The classic contact models (gran/hertz/history, gran/hooke, gran/hooke/history). The
      // general "granular" style takes no such arguments: its contact models go on pair_coeff
      // lines, which the user gives, as for the styles below.
      if (c.size() != 4) return false;
      line(deck, style + " " + number(c[0]) + " NULL " + number(c[1]) + " NULL " + number(c[2]) + " " + number(c[3]));
      line(deck, "pair_coeff\t     * *");
      line(deck, "");
      line(deck, "compute      " + std::to_string(computeId) + " all erotate/sphere");
    } else if (pairStyle == 134) {
      if (c.size() != 3) return false;  // cutoff, epsilon and sigma are needed
      line(deck, style + " " + number(c[0]));
      line(deck, "pair_coeff\t     * * " + number(c[1]) + " " + number(c[2]) + " " + number(c[0]));
    } else if (pairStyle >= 224 && pairStyle <= 227) {
      line(deck, style);
      line(deck, "pair_coeff\t     * *" + (c.empty() ? std::string() : " " + joined(c, 0, c.size())));
      if (peridynamicsValues.size() != 2) return false;
      line(deck, "set       \tgroup all density " + number(peridynamicsValues[0]));
      line(deck, "set       \tgroup all volume " + number(peridynamicsValues[1]));
      line(deck, "");
      line(deck, "compute      " + std::to_string(computeId) + " all damage/atom");
    } else {
      line(deck, "# not supported yet: pair style \"" + word +
                     "\" has no writer here, add its pair_style/pair_coeff arguments");
      return false;
    }
    return true;
  }();
  // The study's time step, whatever the pair style: without it LAMMPS runs the first load step
  // in its own time step.
  line(deck, "timestep     " + number(stepRuns(*this).front().timeStep));
  if (!potential) return true;
  if (computeModify && computeModify->enabled) {
    const std::string compute = std::to_string(computeId);
    if (computeModify->extraDof != 3)
      line(deck, "compute_modify      " + compute + " extra/dof " + std::to_string(computeModify->extraDof));
    if (computeModify->dynamicDof) line(deck, "compute_modify      " + compute + " dynamic/dof yes");
  }
  return true;
}

void CAESolve::writeToLammps_Solve(std::ofstream& deck, const std::function<void(double, double)>& eachRun,
                                   const std::function<void(unsigned)>& eachStep) {
  if (!extraCommands.empty()) {
    line(deck, "");
    line(deck, "# ------------- Extra Commands (user input)  ------------%");
    std::string text;
    for (std::size_t i = 0; i < extraCommands.size(); ++i) {
      char ch = extraCommands[i];
      if (ch == '\\' && i + 1 < extraCommands.size() && extraCommands[i + 1] == 'n') {
        text += '\n';
        ++i;
      } else if (ch != '\r') {
        text += ch;
      }
    }
    std::istringstream lines(text);
    std::string piece;
    while (std::getline(lines, piece)) {
      auto first = piece.find_first_not_of(" \t");
      if (first == std::string::npos) continue;
      auto last = piece.find_last_not_of(" \t");
      line(deck, piece.substr(first, last - first + 1));
    }
  }
  line(deck, "");
  // The load steps one after the other, each run in its own time step. Over several runs each
  // names the whole study's span, so that a thermostat ramps its temperature once over them all.
  // LAMMPS ramps over the steps it counts, which go with the time only where every step is as
  // long: over steps of other lengths the ramping fixes are defined again before each run, with
  // their targets at its start and end times.
  const std::vector<StepRun> runs = stepRuns(*this);
  unsigned long long total = 0;
  double duration = 0.0;
  bool sameStep = true;
  for (const StepRun& r : runs) {
    total += r.steps;
    duration += r.timeStep * static_cast<double>(r.steps);
    sameStep = sameStep && number(r.timeStep) == number(runs.front().timeStep);
  }
  const bool byTime = runs.size() > 1 && !sameStep && eachRun && duration > 0.0 && std::isfinite(duration);
  // LAMMPS runs at most 2^31 - 1 steps in one run command: a longer load step runs in pieces,
  // each naming the span its fixes ramp over.
  constexpr unsigned long long longestRun = 2147483647ull;
  bool pieces = false;
  for (const StepRun& r : runs) pieces = pieces || r.steps > longestRun;
  const std::string span =
      (runs.size() > 1 || pieces) && !byTime ? " start 0 stop " + std::to_string(total) : std::string();
  double elapsed = 0.0;
  unsigned long long done = 0;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (k > 0 && number(runs[k].timeStep) != number(runs[k - 1].timeStep))
      line(deck, "timestep     " + number(runs[k].timeStep));
    const double end = k + 1 == runs.size() ? duration : elapsed + runs[k].timeStep * static_cast<double>(runs[k].steps);
    if (byTime) eachRun(elapsed / duration, end / duration);
    if (k > 0 && eachStep) eachStep(static_cast<unsigned>(k + 1));
    elapsed = end;
    const std::string stepSpan = byTime && pieces ? " start " + std::to_string(done) + " stop " +
                                                        std::to_string(done + runs[k].steps)
                                                  : span;
    // A few pieces one after the other, more of them in a loop of the input (at most 2^31 - 1
    // passes, as the step count is bounded) so that the input stays short.
    const unsigned long long full = runs[k].steps / longestRun, rest = runs[k].steps % longestRun;
    if (full > 3) {
      const std::string loop = "kv_run_" + std::to_string(k + 1);
      line(deck, "variable     " + loop + " loop " + std::to_string(full));
      line(deck, "label        " + loop);
      line(deck, "run      " + std::to_string(longestRun) + stepSpan);
      line(deck, "next         " + loop);
      line(deck, "jump         SELF " + loop);
    } else {
      for (unsigned long long n = 0; n < full; ++n) line(deck, "run      " + std::to_string(longestRun) + stepSpan);
    }
    if (rest > 0 || full == 0) line(deck, "run      " + std::to_string(rest) + stepSpan);
    done += runs[k].steps;
  }
}

}  // namespace kvCAE
