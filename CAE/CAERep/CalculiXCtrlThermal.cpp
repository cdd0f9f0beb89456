#include "CalculiXCtrlThermal.h"

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEIC.h"
#include "kvUnitSentinel.h"

#include <cmath>
#include <set>
#include <utility>

namespace kvCAE {

using namespace CcxText;

namespace {

/// True when the row holds its first `count` values as numbers: none of them infinite, NaN or
/// left blank (the unset marker), which no card may carry.
bool finiteValues(const BCEntry* row, std::size_t count) {
  if (row->values.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!std::isfinite(row->values[i]) || kvUnit::isInvalidValue(row->values[i])) return false;
  return true;
}

std::string faceSet(unsigned id, int label) {
  return setName(id) + (label == 0 ? std::string() : "_S" + std::to_string(label));
}

}  // namespace

std::string CalculiXCtrlThermal::amplitudeName(unsigned id, unsigned step) {
  return std::to_string(id) + "_STEP_" + std::to_string(step);
}

bool CalculiXCtrlThermal::faces(unsigned id, const std::string& what, std::vector<int>& labels) {
  labels = ctx->faceSets ? ctx->faceSets(id) : std::vector<int>{};
  if (labels.empty()) return ctx->refuse("the " + what + " has no faces in the mesh file");
  for (int k : labels)
    if (k < 1 || k > 6)
      return ctx->refuse("the " + what + " lies on a surface without face labels, which CalculiX cannot load");
  return true;
}

bool CalculiXCtrlThermal::writeBCTemperature(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc ? bc->getBCEntry(step) : nullptr;
  // A temperature left free imposes nothing: the value its row holds is none the user gave.
  if (!row || !row->isImposed(0) || row->values.empty()) return true;
  if (!finiteValues(row, 1)) return ctx->refuse("the temperature of condition " + std::to_string(id) + " is blank or not a number");
  const double T = ctx->units.temperature(row->values[0]);
  BCEntry* previous = transient && step > 0 ? bc->getBCEntry(step - 1) : nullptr;
  if (previous && previous->isImposed(0) && finiteValues(previous, 1)) {
    // The temperature runs from the previous step's value to this one over the step.
    const double P = ctx->units.temperature(previous->values[0]);
    const std::string name = amplitudeName(id, step);
    line(out, _AbaSpaces + "*AMPLITUDE, NAME=" + name);
    line(out, _AbaSpaces + "0, " + number(P) + ", " + number(ctx->stepDuration) + ", " + number(T));
    line(out, _AbaSpaces + "*Boundary, AMPLITUDE=" + name);
    line(out, _AbaSpaces + setName(id) + ", 11, 11, 1");
    return true;
  }
  line(out, _AbaSpaces + "*Boundary");
  line(out, _AbaSpaces + setName(id) + ", 11, 11, " + number(T));
  return true;
}

bool CalculiXCtrlThermal::writeTemperatureLoad(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc ? bc->getBCEntry(step) : nullptr;
  if (!row || !row->isImposed(0) || row->values.empty()) return true;
  if (!finiteValues(row, 1)) return ctx->refuse("the temperature of condition " + std::to_string(id) + " is blank or not a number");
  line(out, _AbaSpaces + "*Temperature");
  line(out, _AbaSpaces + setName(id) + ", " + number(ctx->units.temperature(row->values[0])));
  return true;
}

bool CalculiXCtrlThermal::writeBCHeatConvection(unsigned id, unsigned step, bool, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc->getBCEntry(step);
  if (!row) return true;
  if (!finiteValues(row, 2)) return ctx->refuse("the convection of condition " + std::to_string(id) + " needs a film coefficient and an ambient temperature");
  std::vector<int> labels;
  if (!faces(id, "convection \"" + comment(bc->name) + "\"", labels)) return false;
  const std::string h = number(ctx->units.value(kvUnit::kvqHeatTransferCoefficient, row->values[0]));
  const std::string A = number(ctx->units.temperature(row->values[1]));
  line(out, _AbaSpaces + "*Film");
  for (int k : labels)
    line(out, _AbaSpaces + faceSet(id, k) + ", F" + std::to_string(k) + ", " + A + ", " + h);
  return true;
}

bool CalculiXCtrlThermal::writeBCHeatRadiation(unsigned id, unsigned step, bool, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc->getBCEntry(step);
  if (!row) return true;
  if (!finiteValues(row, 2)) return ctx->refuse("the radiation of condition " + std::to_string(id) + " needs an emissivity and an ambient temperature");
  std::vector<int> labels;
  if (!faces(id, "radiation \"" + comment(bc->name) + "\"", labels)) return false;
  const std::string e = number(row->values[0]);
  const std::string A = number(ctx->units.temperature(row->values[1]));
  line(out, _AbaSpaces + "*Radiate");
  for (int k : labels) {
    const std::string rest = ", R" + std::to_string(k) + ", " + A + ", " + e;
    // ccx takes elements here, not surfaces: name them one by one where the mesh file says.
    const std::vector<unsigned> elements = ctx->faceElements ? ctx->faceElements(id, k) : std::vector<unsigned>{};
    if (elements.empty()) line(out, _AbaSpaces + faceSet(id, k) + rest);
    for (unsigned element : elements) line(out, _AbaSpaces + std::to_string(element) + rest);
  }
  return true;
}

bool CalculiXCtrlThermal::writeBCHeatFlux(unsigned id, unsigned step, bool, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc->getBCEntry(step);
  if (!row) return true;
  if (!finiteValues(row, 1)) return ctx->refuse("the heat flux of condition " + std::to_string(id) + " is blank or not a number");
  std::vector<int> labels;
  if (!faces(id, "heat flux \"" + comment(bc->name) + "\"", labels)) return false;
  // The flux holds for the whole step, in steady and transient steps alike.
  const std::string q = number(ctx->units.value(kvUnit::kvqHeatFlux, row->values[0]));
  line(out, _AbaSpaces + "*Dflux");
  for (int k : labels) line(out, _AbaSpaces + faceSet(id, k) + ", S" + std::to_string(k) + ", " + q);
  return true;
}

bool CalculiXCtrlThermal::writeBCPerfectlyInsulated(unsigned, unsigned, CAEBC*, std::ofstream&) {
  // An insulated face is CalculiX's natural condition: the comment line says it all.
  return true;
}

bool CalculiXCtrlThermal::writeInternalHeatGeneration(unsigned id, unsigned step, bool, CAEBodyC* bc, std::ofstream& out) {
  BCEntry* row = bc->getBCEntry(step);
  if (!row || row->values.empty()) return true;
  if (!finiteValues(row, 1)) return ctx->refuse("the heat generation of body condition " + std::to_string(id) + " is blank or not a number");
  // A unit system without a unit of heat generation gives the value no meaning: it converts
  // to the unset marker, which no card may carry.
  const double g = ctx->units.value(kvUnit::kvqHeatGeneration, row->values[0]);
  if (kvUnit::isInvalidValue(g) || !std::isfinite(g))
    return ctx->refuse("the heat generation of body condition " + std::to_string(id) +
                       " has no unit in the case's unit system; choose a unit system with one");
  const std::string target = bc->allBodies ? "Eall" : setName(id);
  line(out, _AbaSpaces + "*Dflux");
  line(out, _AbaSpaces + target + ", BF, " + number(g));
  return true;
}

void CalculiXCtrlThermal::writeSharedFaceFilms(unsigned step, const std::map<unsigned, CAEBC*>& bcs, std::ofstream& out) {
  if (!ctx->faceSets || !ctx->faceElements) return;
  for (const BCType kind : {BC_CONVECTION, BC_RADIATION}) {
    const bool film = kind == BC_CONVECTION;
    // Over each element face: the conditions on it, their coefficients (film coefficients or
    // emissivities) and those times the ambient temperature (to the fourth for radiation), in
    // kelvin. h1 (A1 - T) + h2 (A2 - T) is (h1 + h2) (A - T) for the A that this weighting gives;
    // e1 (A1^4 - T^4) + e2 (A2^4 - T^4) likewise.
    struct Sum {
      int count = 0;
      double coefficient = 0.0, weighted = 0.0, ambient = 0.0;
    };
    std::map<std::pair<unsigned, int>, Sum> sums;
    for (const auto& [id, bc] : bcs) {
      if (!bc || bc->type != kind) continue;
      const BCEntry* row = bc->getBCEntry(step);
      if (!row || !finiteValues(row, 2)) continue;
      const double c = film ? ctx->units.value(kvUnit::kvqHeatTransferCoefficient, row->values[0]) : row->values[0];
      const double A = ctx->units.temperature(row->values[1]);
      std::set<std::pair<unsigned, int>> own;
      for (int k : ctx->faceSets(id))
        for (unsigned element : ctx->faceElements(id, k)) own.insert({element, k});
      for (const auto& face : own) {
        Sum& s = sums[face];
        ++s.count;
        s.coefficient += c;
        s.weighted += c * (film ? A : A * A * A * A);
        s.ambient += A;
      }
    }
    bool first = true;
    for (const auto& [face, s] : sums) {
      if (s.count < 2) continue;
      if (first) {
        line(out, std::string(film ? "** Films" : "** Radiations") + " sharing element faces: one of their sum on each");
        line(out, _AbaSpaces + (film ? "*Film" : "*Radiate"));
        first = false;
      }
      double A = s.ambient / s.count;  // of no weight where the coefficients add up to nothing
      if (s.coefficient != 0.0) A = film ? s.weighted / s.coefficient : std::pow(s.weighted / s.coefficient, 0.25);
      line(out, _AbaSpaces + std::to_string(face.first) + (film ? ", F" : ", R") + std::to_string(face.second) + ", " +
                    number(A) + ", " + number(s.coefficient));
    }
  }
}

bool CalculiXCtrlThermal::writeICTemperature(ePhysicsType, CAEIC* ic, std::ofstream& out) {
  if (!ic || ic->type != BC_INITIAL_TEMPERATURE || ic->values.empty()) return true;
  // One left blank holds the unset marker, which would start the nodes near absolute zero.
  if (!std::isfinite(ic->values[0]) || kvUnit::isInvalidValue(ic->values[0]))
    return ctx->refuse("the initial temperature of initial condition " + std::to_string(ic->id) + " is blank or not a number");
  if (!initialSetHeld(*ic, "initial temperature")) return false;
  line(out, "*INITIAL CONDITIONS, TYPE=TEMPERATURE");
  line(out, (ic->allBodies ? std::string("Nall") : setName(ic->id)) + ", " + number(ctx->units.temperature(ic->values[0])));
  return true;
}

bool CalculiXCtrlThermal::writeBCNodalHeatFlux(unsigned id, unsigned step, bool, CAEBC* bc, std::ofstream& out) {
  BCEntry* row = bc->getBCEntry(step);
  if (!row || row->values.empty()) return true;
  if (!finiteValues(row, 1))
    return ctx->refuse("the nodal heat flux of condition " + std::to_string(id) + " is blank or not a number");
  // The heat into each node of the set, for the whole step, in steady and transient steps alike;
  // a later step's card on the same nodes replaces it.
  line(out, _AbaSpaces + "*Cflux");
  line(out, _AbaSpaces + setName(id) + ", 11, " + number(ctx->units.value(kvUnit::kvqPower, row->values[0])));
  return true;
}

bool CalculiXCtrlThermal::writeBCHeatFlow(unsigned id, unsigned step, bool transient, CAEBC* bc, std::ofstream& out) {
  // The model hands a heat flow already divided by its area: a surface flux.
  return writeBCHeatFlux(id, step, transient, bc, out);
}

}  // namespace kvCAE
