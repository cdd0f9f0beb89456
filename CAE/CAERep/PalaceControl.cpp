#include "PalaceControl.h"

#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAEBodyC.h"
#include "CAEDCS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CAESystem.h"
#include "CAETools.h"
#include "CCaeHub.h"
#include "DeckFile.h"
#include "DeckRules.h"
#include "DeckUnitSystem.h"
#include "ExceptionHandler.h"
#include "kvUnitSentinel.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <locale>
#include <sstream>

namespace kvCAE {

namespace {

using Emitter = std::function<bool(CAERep&, nlohmann::json&)>;

/// The place (a JSON pointer) of the first number of `value` that `bad` picks, or "" when there
/// is none.
std::string firstNumber(const nlohmann::json& value, const std::function<bool(double)>& bad, const std::string& where = "") {
  if (value.is_number_float()) return !bad(value.get<double>()) ? std::string() : where.empty() ? "/" : where;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      // A member name in a pointer writes "~" as "~0" and "/" as "~1".
      std::string key;
      for (char c : it.key()) key += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
      std::string found = firstNumber(it.value(), bad, where + "/" + key);
      if (!found.empty()) return found;
    }
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      std::string found = firstNumber(value[i], bad, where + "/" + std::to_string(i));
      if (!found.empty()) return found;
    }
  }
  return {};
}

bool writeDocument(const std::string& path, CAERep* repository, const Emitter& fill, const std::string& what,
                   std::string& reason, const DeckUnitSystem* units = nullptr) {
  reason.clear();
  DeckReport report;
  if (!DeckRules::activeCase(repository, what, report)) return reason = report.error, false;
  nlohmann::json document;
  if (!fill(*repository, document))
    return reason = "the case does not give a complete " + what + "; no file is written", false;
  // A value that overflowed on its way into the file's units holds the unset marker, as one left
  // blank does: it is named as what it is.
  if (units && !units->overflow().empty()) return reason = units->overflow() + "; no file is written", false;
  // JSON has no text for a number that is not finite: it would be written as null.
  const std::string nonFinite = firstNumber(document, [](double v) { return !std::isfinite(v); });
  if (!nonFinite.empty())
    return reason = "the " + what + " holds a value that is not a finite number at " + nonFinite +
                    "; no file is written",
           false;
  // A value left blank holds the unset marker, which the solver would take for a number.
  const std::string blank = firstNumber(document, [](double v) { return kvUnit::isInvalidValue(v); });
  if (!blank.empty())
    return reason = "the " + what + " holds a value left blank at " + blank + "; no file is written", false;
  // Serialised before the file is touched; a name that is not UTF-8 keeps its valid bytes and
  // gets U+FFFD for the others instead of ending the write.
  std::string text;
  try {
    text = document.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception& e) {
    return reason = "the " + what + " cannot be serialised: " + e.what(), false;
  }
  DeckFile file(path);
  if (!file.isOpen()) return reason = DeckRules::cannotOutput(path), false;
  file.out() << text;
  if (!file.commit()) return reason = "cannot write \"" + path + "\": " + file.error(), false;
  return true;
}

/// The conditions that the configuration leaves out, each named with its reason: kinds that
/// Palace has no boundary for, rows that their kind cannot be written from, and the voltage of a
/// terminal, which Palace holds at 1 V.
std::vector<std::string> leftOut(const CAESet& set, const DeckUnitSystem& units) {
  std::vector<std::string> notes;
  // Palace has no volume source: a source of the domains that loads in some step is left out.
  if (set.dcSet)
    for (const auto& [id, body] : set.dcSet->getBodyConditions())
      if (body && DeckRules::loads(body->getSteps()))
        notes.push_back("the source \"" + CAETools::cleanName(body->name) + "\" (type " +
                        std::to_string(int(body->type)) + ") is not written for Palace, which has no volume sources");
  if (!set.bcSet) return notes;
  for (const auto& [id, bc] : set.bcSet->getBCs()) {
    if (!bc) continue;
    switch (bc->type) {
      // The condition list writes these markers itself.
      case BC_PERIODIC: case BC_SYMMETRY: case BC_EM_PEC: case BC_EM_PMC: case BC_EM_ABSORBING:
      case BC_EM_GROUND: case BC_EM_ZERO_CHARGE:
        continue;
      default: break;
    }
    nlohmann::json scratch;
    if (bc->write_palace_json(scratch)) {
      // A terminal's voltage in V, where a millimetre case holds it in mV.
      const BCEntry* row = bc->getBCEntry(1);
      if (scratch.contains("Terminal") && row && !row->values.empty() && !kvUnit::isInvalidValue(row->values[0])) {
        const double volts = units.siValue(kvUnit::kvqVoltage, row->values[0]);
        if (std::abs(volts - 1.0) > 1e-9) {
          std::ostringstream text;
          text.imbue(std::locale::classic());
          text << volts;
          notes.push_back("the terminal \"" + CAETools::cleanName(bc->name) + "\" goes out without its voltage of " +
                          text.str() + " V: Palace holds each terminal at 1 V in turn for the capacitance matrix");
        }
      }
      continue;
    }
    notes.push_back("the boundary condition \"" + CAETools::cleanName(bc->name) + "\" (type " +
                    std::to_string(int(bc->type)) + ") is not written for Palace");
  }
  return notes;
}

// A material whose properties give Palace no member (no permittivity, permeability, loss
// tangent or conductivity) leaves its parts to Palace's defaults: they are solved as vacuum.
std::vector<std::string> vacuumMaterials(const CAESet& set) {
  std::vector<std::string> notes;
  if (!set.dcSet) return notes;
  std::map<unsigned, std::vector<unsigned>> parts;
  std::map<unsigned, CAEDC*> first;
  for (const auto& [id, dc] : set.dcSet->getDCs()) {
    if (!dc) continue;
    parts[dc->getMatObjId()].push_back(id);
    first.emplace(dc->getMatObjId(), dc);
  }
  for (const auto& [material, dc] : first) {
    nlohmann::json entry = nlohmann::json::object();
    dc->write_palace_json(entry);
    if (!entry.empty()) continue;
    std::string ids;
    for (unsigned id : parts[material]) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    const bool several = parts[material].size() > 1;
    const std::string name = CAETools::cleanName(dc->getMatObjName().toUtf8().toStdString());
    if (name.empty())
      notes.push_back(std::string(several ? "the parts " : "the part ") + ids + (several ? " have" : " has") +
                      " no material: Palace solves " + (several ? "them" : "it") + " as vacuum");
    else
      notes.push_back("the material \"" + name + "\" gives Palace no permittivity, permeability or conductivity: " +
                      "Palace solves its part" + (several ? "s " : " ") + ids + " as vacuum");
  }
  return notes;
}

/// Why the first surface current of the composed `document` that goes to Palace without the
/// direction it flows in (a current condition holds its size alone; a direction of three zeros,
/// or left blank, points nowhere) cannot be written, which Palace refuses; empty when there is
/// none. The entry's one attribute is the condition's id.
std::string directionlessCurrent(const CAESet& set, const nlohmann::json& document) {
  if (!set.bcSet || !document.contains("Boundaries") || !document["Boundaries"].contains("SurfaceCurrent")) return {};
  for (const nlohmann::json& entry : document["Boundaries"]["SurfaceCurrent"]) {
    const bool zero = entry.contains("Direction") && entry["Direction"] == nlohmann::json::array({0.0, 0.0, 0.0});
    if (entry.contains("Direction") && !zero) continue;
    std::string name;
    if (entry.contains("Attributes") && entry["Attributes"].size() == 1 && entry["Attributes"][0].is_number_unsigned())
      if (const auto it = set.bcSet->getBCs().find(entry["Attributes"][0].get<unsigned>());
          it != set.bcSet->getBCs().end() && it->second)
        name = it->second->name;
    const std::string named = "the current \"" + CAETools::cleanName(name) + "\" ";
    if (!zero)
      return named + "gives no direction for the current to flow in, and Palace takes a surface current only "
                     "with its direction: impose a surface current, with its direction, on those boundaries instead";
    return named + "gives no direction for the current to flow in (its direction is 0, 0, 0), and Palace takes "
                   "a surface current only with its direction: give it one";
  }
  return {};
}

bool inFolder(const std::string& dir, std::string& reason, const std::function<bool()>& write) {
  DeckReport report;
  if (!DeckRules::makeFolder(dir, report)) return reason = report.error, false;
  return write();
}

}  // namespace

bool PalaceControl::writeScripts(const std::string& dir, CAERep* repository) {
  // A write that fails on its folder reports nothing of the write before it.
  notes.clear();
  return inFolder(dir, reason, [&] { return writeControlFile(dir + "/palace_korvan.json", repository); });
}

bool PalaceControl::writeControlFile(const std::string& path, CAERep* repository) {
  // Palace reads the mesh in units of L0 metres, the case's length scale, and times in
  // nanoseconds: a case whose units are not known gives neither.
  notes.clear();
  DeckReport report;
  DeckUnitSystem units;
  CAESet* set = DeckRules::activeCase(repository, "Palace configuration", report);
  if (set && !DeckUnitSystem::forCase(*set, units, reason)) return false;
  // Palace solves electrostatic, magnetostatic, transient, eigenmode and driven problems: the
  // problem type of another study is none it reads.
  if (set && CAESystem::getPalaceType(set->getAnalysisType()) == "UnknownType")
    return reason = "Palace configurations are written for electrostatic, magnetostatic, transient, eigenmode and "
                    "driven electromagnetic studies, and this study's analysis (type " +
                    std::to_string(int(set->getAnalysisType())) + ") is none of them; no file is written",
           false;
  // An eigenmode solve of no modes has nothing to find.
  if (set && set->getAnalysisType() == ANALYSIS_EM_EIGENMODE && set->solvePart && set->solvePart->modeCount == 0)
    return reason = "the eigenmode study asks for no modes; no file is written", false;
  // The boundaries hold the conditions of load step 1 for the whole run.
  if (const std::string change = set ? DeckRules::changingCondition(*set, false, [](int) { return true; }) : std::string();
      !change.empty())
    return reason = "the condition " + change + ", and Palace solves the study as one run with the conditions of load "
                    "step 1; no file is written",
           false;
  std::string directionless;
  const bool written = writeDocument(
      path, repository,
      [&units, set, &directionless](CAERep& r, nlohmann::json& j) {
        if (!r.write_palace_json(j)) return false;
        // Checked on the boundaries as composed, before anything else is made of them.
        if (set) directionless = directionlessCurrent(*set, j);
        if (!directionless.empty()) return false;
        // The study's step times are in the case's time unit. A value left blank stays as it
        // is, so that the check below names it.
        if (j.contains("Solver") && j["Solver"].contains("Transient"))
          for (const char* key : {"MaxTime", "TimeStep"}) {
            nlohmann::json& t = j["Solver"]["Transient"];
            if (t.contains(key) && t[key].is_number() && !kvUnit::isInvalidValue(t[key].get<double>()))
              t[key] = units.value(kvUnit::kvqTime, t[key].get<double>()) * 1e9;
          }
        // Palace reads the other quantities in SI units, the conductivity of a boundary in S/m.
        if (j.contains("Boundaries") && j["Boundaries"].contains("Conductivity"))
          for (nlohmann::json& entry : j["Boundaries"]["Conductivity"])
            if (entry.contains("Conductivity") && entry["Conductivity"].is_number() &&
                !kvUnit::isInvalidValue(entry["Conductivity"].get<double>())) {
              // The entry's one attribute is the condition's id.
              std::string subject = "the conductivity of a boundary condition";
              if (set && set->bcSet && entry.contains("Attributes") && entry["Attributes"].size() == 1 &&
                  entry["Attributes"][0].is_number_unsigned())
                if (const auto it = set->bcSet->getBCs().find(entry["Attributes"][0].get<unsigned>());
                    it != set->bcSet->getBCs().end() && it->second)
                  subject = "the conductivity of the condition \"" + CAETools::cleanName(it->second->name) + "\"";
              const auto about = units.about(subject);
              entry["Conductivity"] =
                  units.siValue(kvUnit::kvqElectricalConductivity, entry["Conductivity"].get<double>());
            }
        // Palace runs in the study folder: the mesh beside the configuration, the output below it.
        if (j.contains("Model") && j["Model"].contains("Mesh") && j["Model"]["Mesh"].is_string())
          j["Model"]["Mesh"] = std::filesystem::path(j["Model"]["Mesh"].get<std::string>()).filename().string();
        if (j.contains("Problem") && j["Problem"].contains("Output")) j["Problem"]["Output"] = "postpro";
        return true;
      },
      "Palace configuration", reason, &units);
  if (!directionless.empty()) return reason = directionless + "; no file is written", false;
  if (!written || !set) return written;
  notes = leftOut(*set, units);
  for (std::string& note : vacuumMaterials(*set)) notes.push_back(std::move(note));
  if (set->solvePart) {
    const int method = static_cast<int>(set->solvePart->iterativeMethod);
    if (method != ITERATIVE_PROGRAM_CONTROLLED && set->solvePart->getIterativeMethod_Palace() == "Default")
      notes.push_back("Palace has no iterative solver of the method " + std::to_string(method) +
                      " of the study; the configuration leaves the choice of its Krylov solver to Palace");
  }
  DeckReport left;
  left.warnings = notes;
  left.showWarnings();
  return true;
}

bool NgSolveControl::writeScripts(const std::string& dir, CAERep* repository) {
  return inFolder(dir, reason, [&] { return writeControlFile(dir + "/params.json", repository); });
}

bool NgSolveControl::writeControlFile(const std::string& path, CAERep* repository) {
  return writeDocument(path, repository, [](CAERep& r, nlohmann::json& j) { return r.write_ngsolve_json(j); },
                       "NGSolve parameter file", reason);
}

void installPalaceDecks(CCaeHub& hub) {
  hub.setDeckWriter(DeckKind::Palace, [](const DeckRequest& request) {
    PalaceControl deck;
    if (deck.writeScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
  hub.setDeckWriter(DeckKind::NgSolve, [](const DeckRequest& request) {
    NgSolveControl deck;
    if (deck.writeScripts(request.folder, request.repository)) return true;
    throw Viraz::ExceptionHandler(deck.error());
  });
}

}  // namespace kvCAE
