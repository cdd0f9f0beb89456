/*
 * Turns load-step settings and condition rows into answers the CalculiX card writers share: the
 * time line of a step, whether it goes out as nonlinear, and what a condition imposes, loads or
 * cannot apply. Results depend only on the arguments and on the deck context, whose callbacks
 * supply mesh node sets. Refusals and warnings are recorded in that context or report. Row tests
 * skip step 0, and rows may be null or shorter than six components.
 */
#include "CalculiXCtrlBase.h"

#include "CAEBC.h"
#include "CAEIC.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "DeckUnits.h"

#include <algorithm>
#include <cmath>

namespace kvCAE {

const std::string _AbaSpaces = "    ";
const std::string _AbaSpaces2 = "        ";

namespace CcxText {

std::string number(double value) { return kvMat::DeckText::number(value); }

void line(std::ofstream& out, const std::string& text) { out << text << '\n' << std::flush; }

std::string setName(unsigned id) { return "ID_" + std::to_string(id); }

std::string amp(unsigned id, unsigned c) { return "AMP_" + std::to_string(id) + "_" + std::to_string(c); }

std::string comment(const std::string& name) { return kvMat::DeckText::cleanName(name); }

}  // namespace CcxText

// Without a context or a node-set source nothing can be checked, so the condition passes. Only a
// lookup that comes back empty refuses the deck.
bool CalculiXCtrlBase::initialSetHeld(const CAEIC& ic, const std::string& kind) const {
  if (ic.allBodies || !ctx || !ctx->nodeSet || !ctx->nodeSet(ic.id).empty()) return true;
  return ctx->refuse("the " + kind + " \"" + CcxText::comment(ic.name) + "\" has no nodes in the mesh file (an " + kind +
                     " on faces, edges or vertices has none there): scope it to bodies or to all bodies");
}

StepTimeLine stepTimeLine(const CAESolve& solve, unsigned s, const DeckUnitSystem& units) {
  using CcxText::number;
  auto seconds = [&units](double t) { return units.value(kvUnit::kvqTime, t); };
  StepTimeLine out;
  double duration = seconds(solve.getStepDuration(s));
  // The negated test also catches NaN. The fallback of 1 is already in deck seconds.
  if (!(duration > 0.0)) duration = 1.0;
  double increment = 0.0, endTime = 0.0;
  // Only an increment taken from the solve part is converted. The fallback, a tenth of the
  // converted duration, must not be converted again.
  if (!solve.getSubstepTimeSteps(s, increment, endTime) || !(increment > 0.0) || !std::isfinite(increment))
    increment = 0.1 * duration;
  else
    increment = seconds(increment);
  increment = std::min(increment, duration);
  out.increment = increment;
  out.duration = duration;
  out.text = number(increment) + ", " + number(duration);
  double first = 0.0, smallest = 0.0, largest = 0.0, least = increment;
  if (solve.getSubstepTimeSteps(s, first, smallest, largest) && smallest > 0.0 && largest >= smallest &&
      std::isfinite(largest)) {
    smallest = seconds(smallest);
    largest = seconds(largest);
    // The floor of a millionth of the duration keeps the increment count bounded. With duration 1,
    // first increment 0.1, smallest 0.01 and largest 0.5, the text becomes "0.1, 1, 0.01, 0.5".
    least = std::max(std::min(smallest, increment), 1e-6 * duration);
    out.text += ", " + number(least) + ", " + number(std::min(std::max(largest, increment), duration));
  }
  // Enough increments for the whole step at the smallest increment the step may cut back to:
  // ccx stops a step that runs out of them.
  const SubstepData& substeps = solve.getSubstepSettings(s);
  // The small subtraction stops rounding noise from adding an increment: a quotient of
  // 10.0000000001 gives 10, not 11. The cap below is tested before the cast, since converting a
  // double too large for the integer type is undefined.
  const double needed = std::ceil(duration / least - 1e-9);
  out.increments = std::max<unsigned long long>({substeps.initialSubsteps, substeps.maximumSubsteps,
                                                 needed < 1e9 ? (unsigned long long)needed : 1000000000ull, 1ull});
  return out;
}

// The order of the tests matters: large deformation counts for any procedure, and an earlier
// heat-transfer step, adjacent or not, decides before the step's own perturbation option is looked
// at.
bool ccxNonlinearStep(const CAESet& set, unsigned s) {
  if (set.hasNonlinearity()) return true;
  const CAESolve* solve = set.solvePart;
  if (!solve) return false;
  if (solve->getStepOptionByStep(s) == CCX_OPTION_LARGE_DEFORMATION) return true;
  if (solve->getAnalysisTypeByStep(s) != CCX_STATIC) return false;
  for (unsigned r = 1; r < s; ++r)
    if (solve->getAnalysisTypeByStep(r) == CCX_HEAT_TRANSFER) return true;
  // ccx keeps the large deformation of a static step in the static steps after it, until a
  // perturbation step or another procedure ends the run of static steps.
  if (solve->getStepOptionByStep(s) == CCX_OPTION_PERTURBATION) return false;
  // Walks from step s - 1 down to 1, and not at all for s = 1. If step 1 has large deformation and
  // steps 2 and 3 are plain static, step 3 is nonlinear; a perturbation in step 2 makes it linear.
  for (unsigned r = s; r-- > 1;) {
    if (solve->getAnalysisTypeByStep(r) != CCX_STATIC || solve->getStepOptionByStep(r) == CCX_OPTION_PERTURBATION)
      return false;
    if (solve->getStepOptionByStep(r) == CCX_OPTION_LARGE_DEFORMATION) return true;
  }
  return false;
}

bool CcxDeckContext::rotationsAt(unsigned id, bool caseWide) const {
  if (!rotationNodes || !nodeSet) return caseWide;
  const std::vector<unsigned> nodes = nodeSet(id);
  // An empty set must leave here, because all_of is true for an empty range and would claim
  // rotations.
  if (nodes.empty()) return caseWide;
  // The binary search relies on rotationNodes being sorted. A single node outside it makes the
  // whole set count as without rotations.
  return std::all_of(nodes.begin(), nodes.end(),
                     [this](unsigned n) { return std::binary_search(rotationNodes->begin(), rotationNodes->end(), n); });
}

namespace StepRowTests {

bool imposesRotation(const CAEBC& bc) {
  for (const auto& [step, row] : bc.getSteps())
    if (step > 0 && row && (row->isImposed(3) || row->isImposed(4) || row->isImposed(5))) return true;
  return false;
}

bool loadedBefore(const CAEBC& bc, unsigned step, std::size_t c) {
  for (unsigned s = 1; s < step; ++s) {
    const BCEntry* row = bc.getBCEntry(s);
    // Compares the value alone, without the imposed flag; a NaN differs from 0 and so counts as a
    // load.
    if (row && c < row->values.size() && row->values[c] != 0.0) return true;
  }
  return false;
}

unsigned rowStep(const CAEBC& bc, unsigned s) {
  for (unsigned r = s; r >= 1; --r)
    if (bc.getBCEntry(r)) return r;
  return 0;
}

void warnRotationsOnSolids(CcxDeckContext& context, const CAEBC& bc, bool shellsOrBeams, const std::string& effect) {
  if (shellsOrBeams || !imposesRotation(bc)) return;
  const char* kind = bc.type == BC_FIXED_SUPPORT ? "fixed support" : "displacement";
  context.warn(std::string("the rotations of the ") + kind + " \"" + CcxText::comment(bc.name) + "\" " + effect +
               ": the nodes of solid elements have no rotations");
}

bool loadsRotation(const CAEBC& bc) {
  for (const auto& [step, row] : bc.getSteps())
    if (step > 0 && row)
      for (std::size_t c = 3; c < 6 && c < row->values.size(); ++c) {
        const double v = row->values[c];
        // Unlike loadedBefore, this ignores NaN, infinite and invalid-marked values, so an unset
        // moment does not refuse the deck.
        if (std::isfinite(v) && v != 0.0 && !kvUnit::isInvalidValue(v)) return true;
      }
  return false;
}

std::string momentOnSolids(const CAEBC& bc, bool shellsOrBeams, const std::string& solver) {
  if (bc.type != BC_NODAL_FORCE || shellsOrBeams || !loadsRotation(bc)) return {};
  return "the nodal force \"" + CcxText::comment(bc.name) + "\" puts a moment on nodes of solid elements, which " + solver +
         " cannot apply: those nodes have no rotations";
}

bool refuseMomentsOnSolids(DeckReport& report, const CAEBC& bc, bool shellsOrBeams, const std::string& solver) {
  const std::string why = momentOnSolids(bc, shellsOrBeams, solver);
  // The report is touched only when there is a reason, so an acceptable force returns true and
  // leaves it unchanged.
  return why.empty() || report.refuse(why);
}

bool imposes(const BCEntry& row, std::size_t c) {
  // A component beyond the end of the flags counts as imposed: with six values and three flags,
  // component 4 is imposed, while component 6 has no value and is not.
  return c < row.values.size() && (c >= row.imposed.size() || row.imposed[c]);
}

bool prescribes(const BCEntry& row, std::size_t c) { return imposes(row, c) && row.values[c] != 0.0; }

namespace {
// The test must check its own bounds, because count may exceed the length of a row.
bool anyRow(const CAEBC& bc, std::size_t count, bool (*test)(const BCEntry&, std::size_t)) {
  for (const auto& [step, row] : bc.getSteps())
    if (step > 0 && row)
      for (std::size_t c = 0; c < count; ++c)
        if (test(*row, c)) return true;
  return false;
}
}  // namespace

bool prescribesAny(const CAEBC& bc, std::size_t count) { return anyRow(bc, count, prescribes); }

bool imposesAny(const CAEBC& bc, std::size_t count) { return anyRow(bc, count, imposes); }

}  // namespace StepRowTests

}  // namespace kvCAE
