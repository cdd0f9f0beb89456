// The Palace configuration and the NGSolve parameters that the parts of an electromagnetic case
// add to one JSON document.

#include "CAEBC.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAESolve.h"
#include "CAESystem.h"
#include "CAETools.h"
#include "CaseMaterialAccess.h"
#include "kvUnitSentinel.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <algorithm>
#include <map>
#include <set>

namespace kvCAE {

namespace {

/// The integer part of a value that codes a choice; -1 for a value that is no such code.
long long code(double value) {
  return std::isfinite(value) && std::abs(value) < 1e9 ? static_cast<long long>(value) : -1;
}

std::string direction(double value) {
  long long c = code(value);
  return c >= 0 ? CAETools::getDirectionByValue(static_cast<unsigned>(c)) : "Unknown";
}

}  // namespace

std::string CAESystem::getPalaceType(eAnalysisType analysis) {
  switch (analysis) {
    case ANALYSIS_ELECTROSTATIC: return "Electrostatic";
    case ANALYSIS_MAGNETOSTATIC: return "Magnetostatic";
    case ANALYSIS_FULL_WAVE_TRANSIENT: return "Transient";
    case ANALYSIS_EM_EIGENMODE: return "Eigenmode";
    case ANALYSIS_EM_DRIVEN: return "Driven";
    default: return "UnknownType";
  }
}

bool CAESystem::write_palace_json(nlohmann::json& document) {
  nlohmann::json problem;
  problem["Type"] = getPalaceType(analysisType);
  problem["Verbose"] = 2;
  problem["Output"] = projectDirectory + "/postpro";
  document["Problem"] = problem;
  return true;
}

EmExcitationType CAESolve::getPalaceExcitation(std::string& word, double& frequency, double& width) const {
  static const char* const words[] = {"None", "Sinusoidal", "Gaussian", "DifferentiatedGaussian",
                                      "ModulatedGaussian", "Ramp", "SmoothStep"};
  word = excitationType >= 0 && excitationType <= 6 ? words[excitationType] : "None";
  frequency = excitationValues[0];
  width = excitationValues[1];
  return excitationType;
}

std::string CAESolve::getDirectMethod_Palace() const {
  switch (static_cast<int>(directMethod)) {
    case 1: return "AMS";
    case 3: return "BoomerAMG";
    case 5: return "MUMPS";
    case 7: return "STRUMPACK";
    case 8: return "SuperLU";
    default: return "Default";
  }
}

std::string CAESolve::getIterativeMethod_Palace() const {
  // Palace refuses a configuration whose Krylov solver it does not know: a method it has no
  // solver for (and a program-controlled one) leaves the choice to Palace.
  switch (static_cast<int>(iterativeMethod)) {
    case 1: return "BiCGSTAB";
    case 2: return "CG";
    case 4: return "FGMRES";
    case 7: return "GMRES";
    default: return "Default";
  }
}

std::string CAESolve::getPalaceTimeSolver() const {
  // Palace refuses a scheme it does not know: a program-controlled one (0), or one it has none
  // of, leaves the choice to Palace.
  switch (timeSolver) {
    case 6: return "GeneralizedAlpha";
    case 7: return "NewmarkBeta";
    case 8: return "CentralDifference";
    default: return "Default";
  }
}

std::string CAESolve::getPalaceEigenSolver() const {
  switch (eigenSolver) {
    case 1: return "SLEPc";
    case 2: return "ARPACK";
    case 3: return "FEAST";
    default: return "UnknownEigenSolver";
  }
}

bool CAESolve::write_palace_json(eAnalysisType analysis, unsigned short order, nlohmann::json& document) {
  nlohmann::json solver;
  solver["Order"] = static_cast<unsigned>(order) + 1u;
  solver["Device"] = "CPU";
  solver["Linear"]["Type"] = getDirectMethod_Palace();
  solver["Linear"]["KSPType"] = getIterativeMethod_Palace();
  solver["Linear"]["Tol"] = linearTolerance;
  solver["Linear"]["MaxIts"] = linearMaxIterations;
  switch (analysis) {
    case ANALYSIS_ELECTROSTATIC: solver["Electrostatic"]["Save"] = 2; break;
    case ANALYSIS_MAGNETOSTATIC: solver["Magnetostatic"]["Save"] = 2; break;
    case ANALYSIS_FULL_WAVE_TRANSIENT: {
      // One solve runs through every load step, to the end of the last, at one time step: the
      // smallest increment of the steps' own rules (a tenth of a step where its stepping is
      // program controlled).
      double start = 0.0, end = 0.0, increment = 0.0;
      unsigned count = 0;
      if (!getTimeLine(start, end, count, increment)) return false;
      nlohmann::json transient;
      std::string word;
      double frequency = 0, width = 0;
      EmExcitationType kind = getPalaceExcitation(word, frequency, width);
      transient["Type"] = getPalaceTimeSolver();
      transient["Excitation"] = word;
      if (kind >= 1 && kind <= 4) {
        transient["ExcitationFreq"] = frequency;
        transient["ExcitationWidth"] = width;
      }
      transient["MaxTime"] = end;
      transient["TimeStep"] = increment;
      transient["SaveStep"] = saveStep;
      solver["Transient"] = transient;
      break;
    }
    case ANALYSIS_EM_EIGENMODE: {
      if (nlAbsoluteTolerances.empty() || nlMaxIterations.empty()) return false;
      nlohmann::json eigen;
      eigen["Target"] = eigenTarget;
      eigen["Tol"] = nlAbsoluteTolerances.front();
      eigen["Save"] = modeCount;
      eigen["N"] = modeCount;
      solver["Eigenmode"] = eigen;
      break;
    }
    case ANALYSIS_EM_DRIVEN:
      solver["Driven"]["MinFreq"] = frequencyRange[0];
      solver["Driven"]["MaxFreq"] = frequencyRange[1];
      solver["Driven"]["FreqStep"] = frequencyRange[2];
      break;
    default: break;
  }
  document["Solver"] = solver;
  return true;
}

bool CAESolve::write_ngsolve_json(eAnalysisType analysis, unsigned short order, nlohmann::json& document) {
  const char* type = "unknownType";
  switch (analysis) {
    case ANALYSIS_ELECTROSTATIC: type = "electrostatic"; break;
    case ANALYSIS_MAGNETOSTATIC: type = "magnetostatic"; break;
    case ANALYSIS_FULL_WAVE_TRANSIENT: type = "fullwave"; break;
    case ANALYSIS_EM_EIGENMODE: type = "eigenmode"; break;
    case ANALYSIS_EM_DRIVEN: type = "driven"; break;
    default: break;
  }
  document["type"] = type;
  document["order"] = static_cast<unsigned>(order);
  return true;
}

bool CAEBC::write_palace_json(nlohmann::json& boundaries) {
  const BCEntry* row = getBCEntry(1);
  nlohmann::json entry;
  entry["Attributes"] = nlohmann::json::array({id});
  auto append = [&](const char* array) {
    boundaries[array].push_back(entry);
    return true;
  };
  // Terminals, surface currents and ports are told apart by their index: two entries of one
  // array with the same index would be one source or port to the solver. The condition's id is
  // unique in the case and is the index the solver's port and terminal tables then show.
  const unsigned index = id;
  const std::vector<double>* v = row ? &row->values : nullptr;
  switch (type) {
    case BC_PERIODIC: return true;
    case BC_VOLTAGE:
    case BC_EM_TERMINAL:
      if (!v) return true;
      if (v->size() != 1) return false;
      // A voltage left free imposes nothing: the value its row holds is none the user gave.
      if (!row->isImposed(0)) return true;
      // Palace holds each terminal at 1 V in turn (its capacitance matrix) and refuses a terminal
      // that names a voltage.
      entry["Index"] = index;
      return append("Terminal");
    case BC_CURRENT:
      // The one value of a current condition is its current, not a direction code: the entry
      // names the boundaries without a direction, which the configuration's writer refuses.
      entry["Index"] = index;
      if (v && v->size() != 1) return false;
      return append("SurfaceCurrent");
    case BC_SURFACE_CURRENT: {
      entry["Index"] = index;
      if (!v) return append("SurfaceCurrent");
      if (v->size() != 4) return false;
      // Value 1 is the current and values 2 to 4 the direction it flows in: a negative current
      // flows the other way. The configuration has no member for its size.
      const double sign = (*v)[0] < 0.0 ? -1.0 : 1.0;
      // A direction component left blank (the unset marker) is 0.
      auto along = [sign](double component) {
        return component == 0.0 || kvUnit::isInvalidValue(component) ? 0.0 : sign * component;
      };
      entry["Direction"] = {along((*v)[1]), along((*v)[2]), along((*v)[3])};
      return append("SurfaceCurrent");
    }
    case BC_LUMPED_PORT:
      entry["Index"] = index;
      if (!v) return append("LumpedPort");
      if (v->size() != 6) return false;
      if (code((*v)[0]) == 0) {
        entry["R"] = (*v)[1];
        entry["L"] = (*v)[2];
        entry["C"] = (*v)[3];
      } else if (code((*v)[0]) == 1) {
        entry["Rs"] = (*v)[1];
        entry["Ls"] = (*v)[2];
        entry["Cs"] = (*v)[3];
      }
      entry["Direction"] = direction((*v)[4]);
      entry["Excitation"] = (*v)[5] == 1.0;
      return append("LumpedPort");
    case BC_WAVE_PORT:
      entry["Index"] = index;
      if (!v) return append("WavePort");
      if (v->size() != 3) return false;
      entry["Mode"] = static_cast<int>(std::clamp<long long>(code((*v)[0]), std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max()));
      entry["Offset"] = (*v)[1];
      entry["Excitation"] = (*v)[2] == 1.0;
      return append("WavePort");
    case BC_EM_CONDUCTIVITY:
      if (!v) return true;
      if (v->size() != 2) return false;
      // A conductivity left free imposes nothing, as a voltage left free.
      if (!row->isImposed(0)) return true;
      entry["Conductivity"] = (*v)[0];
      entry["Permeability"] = (*v)[1];
      return append("Conductivity");
    case BC_EM_IMPEDANCE:
      if (!v) return true;
      if (v->size() != 3) return false;
      entry["Rs"] = (*v)[0];
      entry["Ls"] = (*v)[1];
      entry["Cs"] = (*v)[2];
      return append("Impedance");
    default: return false;
  }
}

bool CAEDC::write_palace_json(nlohmann::json& entry) {
  return MaterialAccess::writePalace(materials.empty() ? nullptr : materials.front(), entry);
}

bool CAEDC::write_ngsolve_json(nlohmann::json& entry) {
  return MaterialAccess::writeNgSolve(materials.empty() ? nullptr : materials.front(), entry);
}

bool CAEDCS::write_palace_json(eAnalysisType analysis, nlohmann::json& document) {
  std::vector<unsigned> all;
  std::map<unsigned, std::vector<unsigned>> groups;
  for (const auto& [id, dc] : domainConditions) {
    all.push_back(id);
    if (dc) groups[dc->getMatObjId()].push_back(id);
  }
  nlohmann::json materials;
  std::set<unsigned> written;
  for (const auto& [id, dc] : domainConditions) {
    if (!dc) continue;
    unsigned material = dc->getMatObjId();
    if (!written.insert(material).second) continue;
    nlohmann::json element;
    element["Attributes"] = groups[material];
    dc->write_palace_json(element);
    materials.push_back(element);
  }
  nlohmann::json domains;
  domains["Materials"] = materials;
  if (analysis == ANALYSIS_EM_EIGENMODE || analysis == ANALYSIS_EM_DRIVEN) {
    nlohmann::json energy;
    energy["Index"] = 1;
    energy["Attributes"] = all;
    domains["Postprocessing"]["Energy"] = nlohmann::json::array({energy});
  }
  document["Domains"] = domains;
  return true;
}

bool CAEDCS::write_ngsolve_json(nlohmann::json& document) {
  nlohmann::json domains;
  for (const auto& [id, dc] : domainConditions) {
    if (!dc) continue;
    std::string key = dc->name;
    std::replace(key.begin(), key.end(), ' ', '_');
    // Two names that differ only by blanks and underscores would share a key: the later part
    // takes its id as a suffix instead of replacing the earlier one. The suffixed key may be
    // another part's name in turn: a further count then tells them apart.
    if (domains.is_object() && domains.contains(key)) {
      const std::string base = key + "_" + std::to_string(id);
      key = base;
      for (unsigned n = 2; domains.contains(key); ++n) key = base + "_" + std::to_string(n);
    }
    nlohmann::json entry;
    entry["id"] = id;
    dc->write_ngsolve_json(entry);
    domains[key] = entry;
  }
  for (const auto& [id, b] : bodyConditions) {
    if (!b) continue;
    const std::string key = "ID_" + std::to_string(id);
    if (domains.is_object() && domains.contains(key)) b->write_ngsolve_json(domains[key]);
  }
  document["domains"] = domains;
  return true;
}

}  // namespace kvCAE
