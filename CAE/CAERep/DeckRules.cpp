/*
 * Checks a study before its deck is written and puts into words what the deck would lose or the
 * solver would lack. The refusing checks return a finished reason, and an empty result lets the
 * writer go on. Nothing is kept between calls: each check reads the CAESet afresh, and where the
 * answer depends on the solver, the caller passes a predicate that tells which kinds its deck has
 * cards for. The load checks take from loadKind how many leading values count and ask loads()
 * whether one of them is non-zero, so a condition without effect stops no deck. Rows of step 0
 * hold the state at time 0 and are treated apart from the load steps in most checks.
 */
#include "DeckRules.h"

#include "CAERep.h"
#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEBCS.h"
#include "CAEDCS.h"
#include "CAEICS.h"
#include "CAESet.h"
#include "CAESystem.h"
#include "CAETools.h"
#include "CaseMaterialAccess.h"
#include "DeckUnitSystem.h"
#include "Console.h"
#include "kvUnitSentinel.h"
#include "KorvanConfig.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <system_error>

namespace kvCAE {

void DeckReport::showWarnings() const {
  // The text goes in as an argument of "%s", so a percent sign in a part or file name is printed
  // and not read as a format.
  for (const std::string& w : warnings) Viraz::MsgConsoleSingleton::Instance().Warning("Warning: %s\n", w.c_str());
}

namespace DeckRules {

bool makeFolder(const std::string& folder, DeckReport& report) {
  namespace fs = std::filesystem;
  if (folder.empty()) return report.refuse("no folder was given for the deck");
  // With an error code the filesystem calls report a failure here instead of throwing, so it ends
  // as a refusal in the report.
  std::error_code ec;
  const fs::path path(folder);  // the bytes as they are: the deck is opened under the same ones
  if (!fs::is_directory(path, ec)) fs::create_directories(path, ec);
  // This second look decides, not the result of create_directories, which is false as well when
  // the folder already exists, for example because another process made it in between.
  if (!fs::is_directory(path, ec))
    return report.refuse("cannot create the deck folder \"" + folder + "\"" + (ec ? ": " + ec.message() : std::string()));
  return true;
}

std::string cannotOutput(const std::string& path) {
  return "Error: cannot output file \"" + path + "\". Korvan only supports ASCII file path and name.";
}

// A null result means the reason is already in the report, so the caller only has to stop. A null
// repository counts as one without an active case.
CAESet* activeCase(CAERep* repository, const std::string& deck, DeckReport& report) {
  CAESet* set = repository ? repository->getActiveCAE() : nullptr;
  if (!set) report.refuse("there is no active case to write " + deck + " for");
  return set;
}

// Reports the first load step of a type the deck cannot hold. In a static study with the steps
// Static and Frequency, step 1 passes through the default branch and step 2 gives "load step 2 is
// a "Frequency" step".
std::string unwrittenStep(const CAESet& set, const std::string& deck) {
  if (!set.solvePart) return {};
  // Indexed by the value of the step's type, so the order here must follow eCalculixAnalysisType;
  // a type added there needs its name at the same place.
  static const char* const names[] = {"Static", "Frequency", "Buckle", "Green", "Modal Dynamic",
                                      "Steady State Dynamics", "Complex Frequency", "Heat Transfer", "CFD"};
  const bool modal = set.getAnalysisType() == ANALYSIS_MODAL;
  for (unsigned s = 1; s <= set.getNumLoadSteps(); ++s) {
    const eCalculixAnalysisType t = set.solvePart->getAnalysisTypeByStep(s);
    switch (t) {
      case CCX_FREQUENCY:
        // Here `continue` goes on to the next load step, while `break` only leaves the switch and
        // reaches the refusal below it. A frequency step is therefore accepted in a modal study
        // alone.
        if (modal) continue;
        break;
      case CCX_BUCKLE:
      case CCX_GREEN:
      case CCX_MODAL_DYNAMIC:
      case CCX_STEADY_STATE_DYNAMICS:
      case CCX_COMPLEX_FREQUENCY:
        break;
      default:
        continue;
    }
    return "load step " + std::to_string(s) + " is a \"" + names[int(t)] + "\" step, which " + deck +
           " cannot hold (it would be solved as a " + (modal ? "modal" : "static or transient") +
           " step): solve the study with CalculiX";
  }
  return {};
}

// Has three outcomes: nullopt when no gap is found, noneAtAll when no usable initial temperature
// exists, or else the name of the first part without one. With parts 1, 2 and 3 and a condition on
// 1 and 3, part 2 is named.
std::optional<InitialTemperatureGap> initialTemperatureGap(const CAESet& set) {
  bool any = false;
  std::set<unsigned> covered;
  if (set.icSet)
    for (const auto& [id, ic] : set.icSet->getICs()) {
      if (!ic || ic->type != BC_INITIAL_TEMPERATURE || ic->values.empty()) continue;
      // A condition that lists no parts counts as one on all bodies, and a single such condition
      // closes every gap, whatever the others cover.
      if (ic->allBodies || ic->partIds.empty()) return std::nullopt;
      any = true;
      covered.insert(ic->partIds.begin(), ic->partIds.end());
    }
  if (!any) return InitialTemperatureGap{true, {}};
  if (set.dcSet)
    for (const auto& [partId, dc] : set.dcSet->getDCs())
      if (dc && !covered.count(partId)) return InitialTemperatureGap{false, dc->name};
  return std::nullopt;
}

// Returns the tail of a sentence that the caller completes, or nothing where the analysis itself
// needs no density. A static study gets nothing here; its need comes from body loads, which
// weightlessPart looks at.
std::string densityNeed(ePhysicsType physics, eAnalysisType analysis) {
  if (physics != PHYSICS_STRUCTURAL) return {};
  if (analysis == ANALYSIS_MODAL) return "modal study needs for its mass";
  if (analysis == ANALYSIS_TRANSIENT) return "transient study needs for its inertia";
  return {};
}

std::string weightlessPart(const CAESet& set, bool restingRotationCard) {
  if (set.getPhysicsType() != PHYSICS_STRUCTURAL || !set.dcSet) return {};
  // Finds the first body load with an effect on the part. The pointer belongs to the study and is
  // used only for the load's name in the reason.
  const auto massLoadOn = [&](unsigned partId) -> const CAEBodyC* {
    for (const auto& [bodyId, body] : set.dcSet->getBodyConditions()) {
      if (!body || (body->type != BC_EARTH_GRAVITY && body->type != BC_BODY_ACCELERATION &&
                    body->type != BC_ROTATIONAL_VELOCITY))
        continue;
      // A load of 0 in every step goes out as no card and weighs nothing, unless the deck writes
      // a rotation's card at 0 too. A rotation loads by its angular velocity alone.
      const bool rotation = body->type == BC_ROTATIONAL_VELOCITY;
      // For a rotation with the values 0, 0, 0, 1 only the first is looked at, so it is passed
      // over; counting three or more would take in numbers that are no speed. With
      // restingRotationCard the same rotation counts, because its card is written even at 0.
      if (!(rotation && restingRotationCard) && !loads(body->getSteps(), rotation ? 1 : 3)) continue;
      const std::vector<unsigned>& parts = body->getPartIds();
      if (body->allBodies || std::find(parts.begin(), parts.end(), partId) != parts.end()) return body;
    }
    return nullptr;
  };
  for (const auto& [id, dc] : set.dcSet->getDCs()) {
    const CAEBodyC* load = dc ? massLoadOn(id) : nullptr;
    if (!load) continue;
    // One material without density is enough to refuse the part, even when its other materials
    // have one.
    for (kvMat::MyMaterialBase* m : dc->materials)
      if (m && MaterialAccess::lacksProperty(m, 4))
        return "the material \"" + CAETools::cleanName(MaterialAccess::name(m).toStdString()) + "\" of the part \"" +
               CAETools::cleanName(dc->name) + "\" has no active density, which the body load \"" +
               CAETools::cleanName(load->name) + "\" needs: the part would take no load from it";
  }
  return {};
}

// Looks for conductivity first, then in a transient study for density and specific heat, and
// reports only the first lack found. A steady study stores no heat, so only conductivity matters
// there.
std::string heatlessPart(const CAESet& set, bool transient, bool orthotropic, const std::string& need) {
  if (!set.dcSet) return {};
  namespace MA = MaterialAccess;
  for (const auto& [id, dc] : set.dcSet->getDCs()) {
    if (!dc) continue;
    for (kvMat::MyMaterialBase* m : dc->materials) {
      if (!m) continue;
      const char* lacking = nullptr;
      const char* consequence = "the part would store no heat";
      // A deck that can write orthotropic conductivity is content with either property. Otherwise
      // only 570 serves, and the reason then says "isotropic", since the material may still have
      // the other kind.
      if (MA::lacksProperty(m, 570) && (!orthotropic || MA::lacksProperty(m, 571))) {
        lacking = orthotropic ? "thermal conductivity" : "isotropic thermal conductivity";
        consequence = "no heat would flow through the part";
      } else if (transient && MA::lacksProperty(m, 4)) {
        lacking = "density";
      } else if (transient && MA::lacksProperty(m, 202) && MA::lacksProperty(m, 203) && MA::lacksProperty(m, 205)) {
        // Any one of the three properties would do; this is reached only when the material lacks
        // all of them.
        lacking = "specific heat";
      }
      if (lacking)
        return "the material \"" + CAETools::cleanName(MA::name(m).toStdString()) + "\" of the part \"" +
               CAETools::cleanName(dc->name) + "\" has no active " + lacking + ", which " + need + " needs: " +
               consequence;
    }
  }
  return {};
}

std::string missingInitialTemperature(const CAESet& set, const std::string& deck) {
  if (set.getPhysicsType() != PHYSICS_THERMAL || set.getAnalysisType() != ANALYSIS_TRANSIENT) return {};
  const std::optional<InitialTemperatureGap> gap = initialTemperatureGap(set);
  // No gap means that each part has a temperature to start from, or that there is no part to name.
  if (!gap) return {};
  if (gap->noneAtAll)
    return "a transient heat study needs an initial temperature to start from, and " + deck +
           " would start it at 0 K: add an initial temperature condition to the study";
  return "a transient heat study needs an initial temperature on every part, and the part \"" +
         CAETools::cleanName(gap->part) + "\" has none (" + deck +
         " would start it at 0 K): add it to an initial temperature condition or scope one to all bodies";
}

// Gathers the lowest and highest temperature the study mentions, time 0 rows included. Ambient
// 293, a convection at 350 and an imposed 400 give 293 and 400, which are then converted to the
// deck's units.
std::pair<double, double> temperatureSpan(const CAESet& set, const DeckUnitSystem& units) {
  // The limits start crossed, so the first accepted value sets both, and limits still crossed at
  // the end show that none was found.
  double low = std::numeric_limits<double>::infinity(), high = -low;
  auto take = [&](double T) {
    // Unset and non-finite values must stay out, or one of them would become an end of the span.
    if (!std::isfinite(T) || kvUnit::isInvalidValue(T)) return;
    low = std::min(low, T);
    high = std::max(high, T);
  };
  if (set.systemPart) take(set.systemPart->ambientTemperature);
  if (set.icSet)
    for (const auto& [id, ic] : set.icSet->getICs())
      if (ic && ic->type == BC_INITIAL_TEMPERATURE && !ic->values.empty()) take(ic->values[0]);
  if (set.bcSet)
    for (const auto& [id, bc] : set.bcSet->getBCs()) {
      if (!bc) continue;
      for (const auto& [step, row] : bc->getSteps()) {
        if (!row) continue;
        // The value of a row that is left free is no temperature of the study, so only an imposed
        // one is taken. Convection and radiation keep theirs in the second value, hence the size
        // test below.
        if (bc->type == BC_TEMPERATURE && row->isImposed(0) && !row->values.empty()) take(row->values[0]);
        if ((bc->type == BC_CONVECTION || bc->type == BC_RADIATION) && row->values.size() > 1) take(row->values[1]);
      }
    }
  // Both ends are NaN when the study gives no temperature. Comparisons with NaN are false, so a
  // caller has to test for it explicitly.
  if (low > high) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  return {units.temperature(low), units.temperature(high)};
}

// True as soon as one of the listed values of one material is given as a table instead of a single
// number.
bool readsTemperatureTables(const CAESet& set) {
  if (!set.dcSet) return false;
  static const std::pair<int, const char*> values[] = {
      {514, "Young's Modulus"}, {514, "Poisson's Ratio"}, {549, "Young's Modulus X direction"}, {4, nullptr}};
  for (const auto& [id, dc] : set.dcSet->getDCs()) {
    if (!dc) continue;
    for (const kvMat::MyMaterialBase* m : dc->materials)
      for (const auto& [kind, parameter] : values) {
        // Declared inside the loop so that no value or table of the property read before remains
        // when the next is read.
        int valueKind = 0;
        double value = 0.0;
        std::vector<double> xs, ys;
        if (m && MaterialAccess::hasProperty(m, kind) &&
            MaterialAccess::getPropertyValue(m, kind, parameter, valueKind, value, xs, ys) &&
            valueKind == MaterialAccess::tableValue)
          return true;
      }
  }
  return false;
}

// A temperature that is left free in each load step, or set at time 0 alone, is not reported.
std::string unwrittenTemperatureLoad(const CAESet& set, const std::string& deck) {
  if (set.getPhysicsType() != PHYSICS_STRUCTURAL || !set.bcSet) return {};
  for (const auto& [id, bc] : set.bcSet->getBCs()) {
    if (!bc || bc->type != BC_TEMPERATURE) continue;
    for (const auto& [step, row] : bc->getSteps())
      if (row && step >= 1 && row->isImposed(0) && !row->values.empty())  // row 0 is the state at time 0
        return "the temperature load \"" + CAETools::cleanName(bc->name) + "\" has no card in " + deck +
               ", and the study solved without it would take no thermal expansion or thermal stress: "
               "remove the load or write the study for a solver that takes it";
  }
  return {};
}

bool loads(const std::vector<double>& values, std::size_t count) {
  // Stops at the shorter of `count` and the row, so short rows are allowed. The values 0, 0, -5
  // are a load with a count of 3 and none with a count of 1. An unset marker would pass as
  // non-zero and needs its own test.
  for (std::size_t k = 0; k < count && k < values.size(); ++k)
    if (values[k] != 0.0 && !kvUnit::isInvalidValue(values[k])) return true;
  return false;
}

// Looks at all rows, that of time 0 included; null rows are skipped.
bool loads(const std::map<int, BCEntry*>& steps, std::size_t count) {
  for (const auto& [step, row] : steps)
    if (row && loads(row->values, count)) return true;
  return false;
}

namespace {

/// The name of a load kind in a reason and the number of leading values that carry its load
/// (a rotation loads by its angular velocity alone, not by the point or axis that follow); null
/// for a kind that is no load.
const char* loadKind(int kind, std::size_t& count) {
  // The default of three components; the cases below replace it through the comma operator before
  // the name is returned. It is set for kinds that are no load too, so callers use it only after a
  // non-null name.
  count = 3;
  switch (kind) {
    case BC_FORCE: return "force";
    case BC_NODAL_FORCE: return count = 6, "nodal force";
    case 12: return "moment";
    case BC_REMOTE_FORCE: return count = 6, "remote force";
    case BC_PRESSURE: return count = 1, "pressure";
    case BC_BODY_FORCE: return "body force";
    case BC_BODY_ACCELERATION: return "body acceleration";
    case BC_EARTH_GRAVITY: return "gravity";
    case BC_ROTATIONAL_VELOCITY: return count = 1, "rotational velocity";
    default: return nullptr;
  }
}

std::string noCard(const char* kind, const std::string& name, const std::string& deck) {
  return std::string("the ") + kind + " \"" + CAETools::cleanName(name) + "\" has no card in " + deck +
         ", and the study solved without it would take none of its load: remove the load or write the study "
         "for a solver that takes it";
}

}  // namespace

// `written` receives the condition itself for boundary conditions, so that it can decide by its
// details, but null for body loads, and must accept both.
std::string unwrittenLoad(const CAESet& set, const std::string& deck,
                          const std::function<bool(int kind, const CAEBC* condition)>& written) {
  if (set.getPhysicsType() != PHYSICS_STRUCTURAL || set.getAnalysisType() == ANALYSIS_MODAL) return {};
  std::size_t count = 0;
  if (set.bcSet)
    for (const auto& [id, bc] : set.bcSet->getBCs()) {
      if (!bc) continue;
      const char* kind = loadKind(int(bc->type), count);
      // loadKind has to run before this test, since it sets the count that loads() uses.
      if (kind && !written(int(bc->type), bc) && loads(bc->getSteps(), count)) return noCard(kind, bc->name, deck);
    }
  if (set.dcSet)
    for (const auto& [id, body] : set.dcSet->getBodyConditions()) {
      if (!body) continue;
      const char* kind = loadKind(int(body->type), count);
      // A body load may hold its values in its step rows or in its own data, and a non-zero value
      // in either counts.
      if (kind && !written(int(body->type), nullptr) &&
          (loads(body->getSteps(), count) || loads(body->getDoubleData(), count)))
        return noCard(kind, body->name, deck);
    }
  return {};
}

// These loads only give warnings, because the deck still holds them from load step 1 on. Unlike
// the refusals, the search goes on after the first find and lists each one.
std::vector<std::string> untakenTimeZeroLoads(const CAESet& set, const std::string& deck,
                                              const std::function<bool(int kind, const CAEBC* condition)>& written) {
  std::vector<std::string> warnings;
  if (set.getPhysicsType() != PHYSICS_STRUCTURAL || set.getAnalysisType() != ANALYSIS_TRANSIENT) return warnings;
  std::size_t count = 0;
  auto check = [&](int type, const CAEBC* condition, const std::string& name, const BCEntry* start) {
    const char* kind = type == BC_EARTH_GRAVITY ? nullptr : loadKind(type, count);
    // A load without a card is left to unwrittenLoad, which refuses the study, so it gets no
    // warning here as well.
    if (!kind || !start || !written(type, condition) || !loads(start->values, count)) return;
    // A pressure the row leaves free applies nothing.
    if (type == BC_PRESSURE && !start->isImposed(0)) return;
    warnings.push_back(std::string("the ") + kind + " \"" + CAETools::cleanName(name) + "\" is set at time 0, which " +
                       deck + "'s dynamic steps do not take: they ramp the load over load step 1 from none to that "
                       "step's value");
  };
  if (set.bcSet)
    for (const auto& [id, bc] : set.bcSet->getBCs())
      if (bc) check(int(bc->type), bc, bc->name, bc->getBCEntry(0));
  if (set.dcSet)
    for (const auto& [id, body] : set.dcSet->getBodyConditions())
      if (body) check(int(body->type), nullptr, body->name, body->getBCEntry(0));
  return warnings;
}

// Refuses only a support that would really hold something in a load step; one that is present but
// without effect does not stop the deck.
std::string unwrittenSupport(const CAESet& set, const std::string& deck, const std::function<bool(int kind)>& written) {
  if (set.getPhysicsType() != PHYSICS_STRUCTURAL || !set.bcSet) return {};
  for (const auto& [id, bc] : set.bcSet->getBCs()) {
    if (!bc) continue;
    const int kind = int(bc->type);
    const char* what = kind == BC_SPRING                ? "spring"
                       : kind == BC_REMOTE_DISPLACEMENT ? "remote displacement"
                       : kind == BC_FIXED_ROTATION      ? "fixed rotation"
                       : kind == BC_PERIODIC            ? "periodic condition"
                                                        : nullptr;
    if (!what || written(kind)) continue;
    bool holds = false;
    for (const auto& [step, row] : bc->getSteps()) {
      if (!row || step < 1) continue;  // row 0 is the state at time 0
      // What counts as holding depends on the kind: a spring needs a non-zero first value, a
      // periodic condition only a row, and the others an imposed component. A remote displacement
      // imposed at 0 therefore holds.
      if (kind == BC_SPRING) holds = holds || loads(row->values, 1);
      else if (kind == BC_PERIODIC) holds = true;
      else for (std::size_t k = 0; k < row->imposed.size(); ++k) holds = holds || row->isImposed(k);
    }
    if (holds)
      return std::string("the ") + what + " \"" + CAETools::cleanName(bc->name) + "\" has no card in " + deck +
             ", and the study solved without it would not be held there: remove it or write the study for a solver "
             "that takes it";
  }
  return {};
}

std::string unwrittenMotion(const CAESet& set, const std::string& deck) {
  if (set.getPhysicsType() != PHYSICS_STRUCTURAL || set.getAnalysisType() != ANALYSIS_TRANSIENT || !set.bcSet) return {};
  for (const auto& [key, bc] : set.bcSet->getBCs()) {
    if (!bc || (bc->type != BC_VELOCITY && bc->type != BC_ACCELERATION)) continue;
    bool imposes = false;
    // An imposed value of 0 counts as well, since it keeps the face at rest. The null test stands
    // in the loop condition, so a missing row gives no pass at all.
    for (const auto& [step, row] : bc->getSteps())
      for (std::size_t k = 0; row && step >= 1 && k < row->imposed.size(); ++k) imposes = imposes || row->isImposed(k);
    if (imposes)
      return std::string("the ") + (bc->type == BC_VELOCITY ? "velocity" : "acceleration") + " \"" +
             CAETools::cleanName(bc->name) + "\" has no card in " + deck +
             ", and the face it drives would move freely: remove it or write the study for a solver that takes it";
  }
  return {};
}

namespace {

bool sameRow(const BCEntry* a, const BCEntry* b) {
  if (!a || !b) return a == b;
  if (a->imposed != b->imposed || a->values.size() != b->values.size()) return false;
  for (std::size_t k = 0; k < a->values.size(); ++k) {
    const double x = a->values[k], y = b->values[k];
    // NaN is unequal to itself, so two rows with the same NaN entry would otherwise look like a
    // change.
    if (!(x == y) && !(std::isnan(x) && std::isnan(y))) return false;
  }
  return true;
}

/// The load step after step 1 whose row (or that of the latest step before it with one) differs
/// from the row of step 1, 0 when none does.
unsigned changingStep(const std::map<int, BCEntry*>& steps, unsigned count) {
  // A step without a row keeps the latest one before it. With rows at steps 1 and 3, step 2
  // compares equal to step 1 and step 3 is the first that can differ. The search ends at 1, so the
  // time 0 row is never taken for a step's.
  auto rowOf = [&](unsigned s) -> const BCEntry* {
    for (unsigned r = s; r >= 1; --r)
      if (auto it = steps.find(int(r)); it != steps.end() && it->second) return it->second;
    return nullptr;
  };
  // Null when step 1 has no row; the first later step with one then counts as the change, as the
  // condition starts there.
  const BCEntry* first = rowOf(1);
  for (unsigned s = 2; s <= count; ++s)
    if (!sameRow(first, rowOf(s))) return s;
  return 0;
}

}  // namespace

// Returns the start of a sentence, such as "name" changes in load step 3, for the caller to
// complete. Boundary conditions are searched first, and body loads only when `bodies` is set.
std::string changingCondition(const CAESet& set, bool bodies, const std::function<bool(int kind)>& counts) {
  const unsigned count = set.getNumLoadSteps();
  if (count < 2) return {};
  auto named = [](const std::string& name, unsigned step) {
    return "\"" + CAETools::cleanName(name) + "\" changes in load step " + std::to_string(step);
  };
  if (set.bcSet)
    for (const auto& [id, bc] : set.bcSet->getBCs())
      if (bc && counts(int(bc->type)))
        if (const unsigned s = changingStep(bc->getSteps(), count)) return named(bc->name, s);
  if (bodies && set.dcSet)
    for (const auto& [id, body] : set.dcSet->getBodyConditions())
      if (body && counts(int(body->type)))
        if (const unsigned s = changingStep(body->getSteps(), count)) return named(body->name, s);
  return {};
}

std::string timeStamp() {
  // second_clock::local_time throws std::runtime_error when localtime fails.
  return boost::posix_time::to_simple_string(boost::posix_time::second_clock::local_time());
}

// The small allowance absorbs rounding in the division: a quotient of 3.0000000004 gives 3
// substeps and not 4, while 2.5 still gives 3. A step shorter than timeStep gets one substep.
// timeStep must be above zero.
double substepsOfStep(double length, double timeStep) { return std::max(1.0, std::ceil(length / timeStep - 1e-6)); }

std::string release() { return std::string(KORVAN_RELEASE_DESIGNATION) + " (" KORVAN_VERSION ")"; }

}  // namespace DeckRules

}  // namespace kvCAE
