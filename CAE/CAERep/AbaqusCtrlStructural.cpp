#include "AbaqusCtrlStructural.h"

#include "BCEntry.h"
#include "CAEBC.h"
#include "CAESet.h"

#include <cmath>
#include <map>

namespace kvCAE {

using namespace CcxText;

namespace {

void head(std::ofstream& out, unsigned id, const char* type, const char* keyword) {
  line(out, "** Name: " + setName(id) + type);
  line(out, keyword);
}

}  // namespace

bool AbaqusCtrlEigen::SolutionControlEigen(CAESet*, eAnalysisType, std::ofstream&, bool&) { return true; }

bool AbaqusCtrlStructural::write_constraints_fixed(unsigned id, unsigned, BCEntry* row, std::ofstream& out) {
  if (!row) return true;
  head(out, id, " Type: Fixed Supported", "*BOUNDARY");
  for (std::size_t i = 0; i < row->imposed.size(); ++i)
    if (row->imposed[i]) line(out, setName(id) + ", " + std::to_string(i + 1) + ", " + std::to_string(i + 1) + ", 0.0");
  return true;
}

bool AbaqusCtrlStructural::write_constraints_displacement(unsigned id, unsigned, BCEntry* row, std::ofstream& out) {
  if (!row) return true;
  head(out, id, " Type: Displacement", "*BOUNDARY");
  for (std::size_t i = 0; i < row->imposed.size(); ++i) {
    if (!row->imposed[i]) continue;
    if (i >= row->values.size() || !std::isfinite(row->values[i]))
      return ctx->refuse("the displacement of condition " + std::to_string(id) + " has no value for a fixed component");
    const double v = i < 3 ? ctx->units.value(kvUnit::kvqLength, row->values[i]) : row->values[i];
    line(out, setName(id) + ", " + std::to_string(i + 1) + ", " + std::to_string(i + 1) + ", " + number(v));
  }
  return true;
}

bool AbaqusCtrlStructural::write_constraints_fixedrotation(unsigned id, unsigned, BCEntry* row, std::ofstream& out) {
  if (!row) return true;
  head(out, id, " Type: Rotation", "*BOUNDARY");
  for (std::size_t i = 0; i < row->imposed.size(); ++i)
    if (row->imposed[i]) line(out, setName(id) + ", " + std::to_string(i + 4) + ", " + std::to_string(i + 4) + ", 0.");
  return true;
}

bool AbaqusCtrlStructural::write_constraints_rotation(unsigned id, unsigned, BCEntry* row, std::ofstream& out) {
  if (!row) return true;
  head(out, id, " Type: Rotation", "*BOUNDARY");
  for (std::size_t i = 0; i < 3; ++i) {
    if (!row->isImposed(i)) continue;
    if (i >= row->values.size() || !std::isfinite(row->values[i]))
      return ctx->refuse("the rotation of condition " + std::to_string(id) + " has no value for a fixed component");
    line(out, setName(id) + ", " + std::to_string(i + 4) + ", " + std::to_string(i + 4) + ", " + number(row->values[i]));
  }
  return true;
}

bool AbaqusCtrlStructural::write_bc_pressure(unsigned id, unsigned, BCEntry* row, std::ofstream& out) {
  if (!row || !row->isImposed(0) || row->values.empty()) return true;
  if (!std::isfinite(row->values[0])) return ctx->refuse("the pressure of condition " + std::to_string(id) + " is not a number");
  const std::vector<int> faces = ctx->faceSets ? ctx->faceSets(id) : std::vector<int>{};
  if (faces.empty()) return ctx->refuse("the pressure of condition " + std::to_string(id) + " has no faces in the mesh file");
  head(out, id, " Type: Pressure", "*DSLOAD");
  const std::string p = number(ctx->units.value(kvUnit::kvqPressure, row->values[0]));
  for (int k : faces) line(out, setName(id) + (k == 0 ? std::string() : "_S" + std::to_string(k)) + ", P, " + p);
  return true;
}

bool AbaqusCtrlStructural::write_bc_force(unsigned id, unsigned step, CAEBC* bc, std::ofstream& out) {
  std::map<unsigned, double> weights;
  double total = 0.0;
  bc->getNodalValues(weights, total);
  BCEntry* row = bc->getBCEntry(step);
  if (!row || row->values.size() != 3) return true;
  for (double v : row->values)
    if (!std::isfinite(v)) return ctx->refuse("the force of condition " + std::to_string(id) + " is not a number");
  if (total == 0.0 || !std::isfinite(total)) {
    if (row->values[0] != 0.0 || row->values[1] != 0.0 || row->values[2] != 0.0)
      ctx->warn("the force of condition " + std::to_string(id) + " is not written: its load surface has no node weights");
    return true;
  }
  head(out, id, " Type: Force", "*CLOAD");
  for (const auto& [node, w] : weights)
    for (unsigned c = 0; c < 3; ++c)
      if (row->values[c] != 0.0)
        line(out, std::to_string(node) + ", " + std::to_string(c + 1) + ", " +
                      number(ctx->units.value(kvUnit::kvqForce, w * (row->values[c] / total))));
  return true;
}

void AbaqusCtrlThermal::writeSubcaseTemperature(unsigned id, unsigned step, BCEntry*, std::ofstream& out) {
  line(out, "SUBCASE " + std::to_string(step));
  line(out, "$ Subcase name : Default");
  line(out, "   SUBTITLE=lc" + std::to_string(step));
  line(out, "   METHOD = 1");
  line(out, "   SPC = " + std::to_string(id));
  line(out, "   LOAD = " + std::to_string(id));
  line(out, "   THERMAL(SORT1,PRINT)=ALL");
  line(out, "   FLUX(SORT1,PRINT)=ALL");
}

bool AbaqusCtrlThermal::SolutionControlThermal(CAESet* set, eAnalysisType analysis, std::ofstream& out, bool& transient) {
  if (!set || !set->resultPart) return false;
  line(out, "!SOLUTION, TYPE=HEAT");
  line(out, "!WRITE, RESULT, FREQUENCY=" + std::to_string(set->resultPart->outputFrequency));
  unsigned substeps = 0, iterations = 0;
  double tolerance = 0.0;
  set->getConvergSettings(1, substeps, tolerance, iterations);
  if (analysis == ANALYSIS_STATIC) {
    line(out, "!HEAT");
    line(out, " 0.0,,,," + std::to_string(iterations) + ", " + number(tolerance));
  } else if (analysis == ANALYSIS_TRANSIENT) {
    transient = true;
  }
  return true;
}

}  // namespace kvCAE
