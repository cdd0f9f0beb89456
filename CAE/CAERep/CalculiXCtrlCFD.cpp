/*
 * Turns fluid conditions into CalculiX cards on the given stream. The step writers look up the row
 * of the step, check its shape, then write a keyword line followed by data lines; the initial
 * pressure has no step and reads its values directly. A condition with no usable row returns true
 * with nothing written, so true does not mean a card went out. Refusals come before the keyword
 * line, leaving no half-written card.
 */
#include "CalculiXCtrlCFD.h"

#include "CAEBC.h"
#include "CAEIC.h"
#include "kvUnitSentinel.h"

#include <cmath>

namespace kvCAE {

using namespace CcxText;

bool CalculiXCtrlCFD::writeBCInlet(unsigned id, unsigned step, bool, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc->getBCEntry(step);
  // The velocity sits in values[3] to values[5], so a shorter row has none to read.
  if (!row || row->values.size() <= 5) return true;
  for (unsigned i = 3; i < 6; ++i)
    if (!std::isfinite(row->values[i])) return ctx->refuse("the inlet velocity of condition " + std::to_string(id) + " is not a number");
  line(out, "*Boundary");
  for (unsigned dof = 1; dof <= 3; ++dof) {
    // Degree of freedom 1 reads values[3] and 3 reads values[5].
    const double v = row->values[dof + 2];
    // A component left blank (the unset marker) or left free prescribes nothing: a free one
    // holds the value it had before it was freed.
    const bool imposed = dof + 2 >= row->imposed.size() || row->imposed[dof + 2];
    if (v == 0.0 || kvUnit::isInvalidValue(v) || !imposed) continue;
    line(out, setName(id) + ", " + std::to_string(dof) + ", " + std::to_string(dof) + ", " +
                  number(ctx->units.value(kvUnit::kvqVelocity, v)));
  }
  return true;
}

bool CalculiXCtrlCFD::writeBCEulerWall(unsigned id, unsigned step, bool, CAEBC* bc, std::ofstream& out) {
  // The row only tells whether the wall acts in this step; its values are not read.
  if (!bc->getBCEntry(step)) return true;
  line(out, "** no-slip wall");
  line(out, "*Boundary");
  line(out, setName(id) + ", 1, 3, 0.");
  return true;
}

bool CalculiXCtrlCFD::writeBCMassFlow(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out) {
  // Transient steps get no mass flow card, whatever the row holds.
  if (transient) return true;
  BCEntry* row = bc->getBCEntry(step);
  if (!row || row->values.size() != 3) return true;
  line(out, "*Boundary, MASS FLOW");
  for (double v : row->values)
    if (v != 0.0 && std::isfinite(v)) line(out, setName(id) + ", 1, 1," + number(v));
  return true;
}

bool CalculiXCtrlCFD::writeICPressure(ePhysicsType, CAEIC* ic, std::ofstream& out) {
  if (!ic || ic->type != BC_INITIAL_PRESSURE || ic->values.empty()) return true;
  // One left blank holds the unset marker, which would start the fluid at a pressure of nearly 0.
  if (!std::isfinite(ic->values[0]) || kvUnit::isInvalidValue(ic->values[0]))
    return ctx->refuse("the initial pressure of initial condition " + std::to_string(ic->id) + " is blank or not a number");
  // Must pass before the keyword line, as a false here ends the card.
  if (!initialSetHeld(*ic, "initial pressure")) return false;
  line(out, "*INITIAL CONDITIONS, TYPE=PRESSURE");
  line(out, (ic->allBodies ? std::string("Nall") : setName(ic->id)) + ", " +
                number(ctx->units.value(kvUnit::kvqPressure, ic->values[0])));
  return true;
}

bool CalculiXCtrlEigen::SolutionControlEigen(CAESet*, eAnalysisType, std::ofstream&, bool&) { return true; }

bool CalculiXCtrlMaterial::MaterialControlStructrual(unsigned, CAEDC*, std::ofstream&) { return false; }
bool CalculiXCtrlMaterial::MaterialControlThermal(unsigned, CAEDC*, std::ofstream&) { return false; }
bool CalculiXCtrlMaterial::writeCreepCommands(int, CAEDC*, std::ofstream&) { return false; }

void CalculiXCtrlMaterial::writeParameterLine(const std::vector<double>& values, std::ofstream& out) {
  out << ' ';
  if (values.empty()) return;
  // The separator precedes every value but the first, so none trails the line.
  for (std::size_t i = 0; i < values.size(); ++i) out << (i ? ", " : "") << number(values[i]);
  out << '\n' << std::flush;
}

}  // namespace kvCAE
