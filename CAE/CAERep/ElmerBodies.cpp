// The Elmer simulation words, bodies and initial conditions of a case. User names stand in
// double-quoted Elmer strings: control characters are dropped and quotes escaped.

#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAEICS.h"
#include "CAESystem.h"
#include "CAETools.h"
#include "CalculiXCtrlBase.h"
#include "CaseMaterialAccess.h"
#include "DeckUnitSystem.h"
#include "kvUnitSentinel.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>

namespace kvCAE {

namespace {
void line(std::ofstream& out, const std::string& text) { out << text << "\n" << std::flush; }
}  // namespace

std::string CAESystem::getDimensionType_Elmer() const {
  static const char* const words[] = {"UnknownDim", "Cartesian 1D", "Cartesian 2D", "Cartesian 3D", "Polar 2D",
                                      "Polar 3D",   "Cylindric",    "Cylindric Symmetric", "Axi Symmetric"};
  return dimensionType >= 0 && dimensionType <= 8 ? words[dimensionType] : "UnknownDim";
}

std::string CAESystem::getSimulationType_Elmer() const {
  const int p = physicsType, a = analysisType;
  if (p == 1 && (a == 1 || a == 3)) return "Steady State";
  if (p == 1 && a == 2) return "Transient";
  if ((p == 1 || p == 3) && (a == 8 || a == 10)) return "Steady State";
  if ((p == 2 || p == 5) && a == 1) return "Steady State";
  if ((p == 2 || p == 5) && a == 2) return "Transient";
  return "UnknownSimType";
}

void CAEDC::writeToElmer(unsigned bodyNumber, unsigned partId, std::ofstream& out,
                         const std::map<unsigned, unsigned>* forceNumbers,
                         const std::map<unsigned, unsigned>* initialNumbers, const std::vector<unsigned>* forceIds,
                         const std::vector<unsigned>* initialIds, const std::map<unsigned, unsigned>* materialNumbers) {
  const std::vector<unsigned>& forcesOfPart = forceIds ? *forceIds : bodyForceIds;
  const std::vector<unsigned>& initialsOfPart = initialIds ? *initialIds : initialConditionIds;
  line(out, "Body " + std::to_string(bodyNumber));
  line(out, "  Target Bodies(1) = " + std::to_string(partId));
  line(out, "  Name = \"" + CAETools::elmerQuoted(name) + "\"");
  line(out, "  Equation = 1");
  unsigned material = getMatObjId();
  if (materialNumbers)
    if (auto it = materialNumbers->find(material); it != materialNumbers->end()) material = it->second;
  line(out, "  Material = " + std::to_string(material));
  auto numbers = [&out](const char* word, const std::vector<unsigned>& list) {
    if (list.size() == 1) {
      line(out, std::string("  ") + word + " = " + std::to_string(list.front()));
    } else if (list.size() > 1) {
      std::string text = std::string("  ") + word + "(" + std::to_string(list.size()) + ") =";
      for (unsigned n : list) text += " " + std::to_string(n);
      line(out, text);
    }
  };
  // A body names sections by their numbers, one of each kind: the first of its conditions that
  // has a section.
  auto section = [&out](const char* word, const char* what, const std::vector<unsigned>& ids,
                        const std::map<unsigned, unsigned>& sectionNumbers) {
    std::vector<unsigned> sections;
    for (unsigned id : ids)
      if (auto it = sectionNumbers.find(id); it != sectionNumbers.end()) sections.push_back(it->second);
    if (!sections.empty()) line(out, std::string("  ") + word + " = " + std::to_string(sections.front()));
    if (sections.size() > 1)
      line(out, std::string("  ! Elmer applies one ") + what + " per body: the further ones are not applied");
  };
  if (forceNumbers) section("Body Force", "body force", forcesOfPart, *forceNumbers);
  else numbers("Body Force", forcesOfPart);
  if (initialNumbers) section("Initial Condition", "initial condition", initialsOfPart, *initialNumbers);
  else numbers("Initial Condition", initialsOfPart);
  line(out, "End");
}

void CAEDCS::writeToElmer(std::ofstream& deck, const CAEICS* initialConditions, const DeckUnitSystem* units,
                          const std::map<unsigned, ElmerMassDensity>* densities) {
  writeToElmer(deck, elmerBodyForceSections(), initialConditions, units, densities);
}

void CAEDCS::writeToElmer(std::ofstream& deck, const ElmerBodySections& forces, const CAEICS* initialConditions,
                          const DeckUnitSystem* units, const std::map<unsigned, ElmerMassDensity>* densities) {
  // Each body names the one Body Force section that holds all its loads and heat sources, and
  // the one Initial Condition section that holds all its initial values.
  const ElmerInitialSections initials = initialConditions ? elmerInitialSections(*initialConditions) : ElmerInitialSections{};
  const std::map<unsigned, unsigned> materials = getElmerMaterialNumbers();
  unsigned body = 1;
  for (const auto& [partId, dc] : domainConditions) {
    if (!dc) continue;
    std::vector<unsigned> forceSection, initialSection;
    if (auto it = forces.sectionOfPart.find(partId); it != forces.sectionOfPart.end()) forceSection.push_back(it->second);
    if (auto it = initials.sectionOfPart.find(partId); it != initials.sectionOfPart.end())
      initialSection.push_back(it->second);
    dc->writeToElmer(body++, partId, deck, nullptr, nullptr, &forceSection, &initialSection, &materials);
  }
  // A section holds the lines of each of its conditions as that condition's own section would,
  // a heat source divided by the density of the bodies it heats; the conditions of one kind give
  // the sum of their values, heat sources that reach one body being of its one density.
  unsigned number = 1;
  for (const std::vector<unsigned>& ids : forces.sections) {
    std::string name;
    std::vector<std::string> lines;
    std::map<int, std::vector<const CAEBodyC*>> ofKind;
    std::vector<unsigned> firsts;
    for (unsigned id : ids) {
      auto it = bodyConditions.find(id);
      if (it == bodyConditions.end() || !it->second) continue;
      name += (name.empty() ? "" : " + ") + it->second->name;
      std::vector<const CAEBodyC*>& alike = ofKind[int(it->second->type)];
      if (alike.empty()) firsts.push_back(id);  // the first of a kind writes its lines
      alike.push_back(it->second);
    }
    for (unsigned id : firsts) {
      const CAEBodyC* b = bodyConditions.at(id);
      const ElmerMassDensity* density = nullptr;
      if (densities)
        if (auto d = densities->find(id); d != densities->end()) density = &d->second;
      std::vector<std::string> own;
      if (!b->elmerLines(own, units, density, ofKind.at(int(b->type)))) continue;
      lines.insert(lines.end(), own.begin(), own.end());
    }
    line(deck, "Body Force " + std::to_string(number++));
    line(deck, "  Name = \"" + CAETools::elmerQuoted(name) + "\"");
    for (const std::string& text : lines) line(deck, text);
    line(deck, "End");
  }
}

ElmerBodySections CAEDCS::elmerSections(std::vector<unsigned> CAEDC::*listed,
                                        const std::map<unsigned, ElmerScoped>& conditions) const {
  ElmerBodySections result;
  std::set<unsigned> reached;
  std::map<std::vector<unsigned>, unsigned> numbers;
  for (const auto& [partId, dc] : domainConditions) {
    if (!dc) continue;
    // The conditions the part lists, then those scoped to it or to all bodies, in id order.
    std::vector<unsigned> ids;
    for (unsigned id : (*dc).*listed)
      if (conditions.count(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    for (const auto& [id, c] : conditions)
      if (std::find(ids.begin(), ids.end(), id) == ids.end() &&
          (c.allBodies || (c.partIds && std::find(c.partIds->begin(), c.partIds->end(), partId) != c.partIds->end())))
        ids.push_back(id);
    // One value of each variable: the first condition of a kind gives it.
    std::map<int, unsigned> byKind;
    std::vector<unsigned> taken;
    for (unsigned id : ids) {
      reached.insert(id);
      const auto [it, first] = byKind.emplace(conditions.at(id).kind, id);
      if (first) taken.push_back(id);
      else result.leftOut.push_back({partId, id, it->second});
    }
    if (taken.empty()) continue;
    std::sort(taken.begin(), taken.end());
    const auto [it, added] = numbers.emplace(taken, unsigned(result.sections.size() + 1));
    if (added) result.sections.push_back(taken);
    result.sectionOfPart.emplace(partId, it->second);
  }
  for (const auto& [id, c] : conditions)
    if (!reached.count(id)) result.unreached.push_back(id);
  return result;
}

ElmerInitialSections CAEDCS::elmerInitialSections(const CAEICS& initialConditions) const {
  std::map<unsigned, ElmerScoped> written;
  for (const auto& [id, ic] : initialConditions.getICs())
    if (ic && ic->hasElmerSection()) written.emplace(id, ElmerScoped{int(ic->type), ic->allBodies, &ic->partIds});
  return elmerSections(&CAEDC::initialConditionIds, written);
}

ElmerBodySections CAEDCS::elmerBodyForceSections() const {
  std::map<unsigned, ElmerScoped> written;
  for (const auto& [id, b] : bodyConditions)
    if (b && b->hasElmerSection()) {
      // The body forces of a body add up, as do its heat sources: each is a kind of its own, and
      // none is left out for another.
      const bool adds = b->type == BC_BODY_FORCE || b->type == BC_INTERNAL_HEAT_GENERATION;
      written.emplace(id, ElmerScoped{adds ? -1 - int(id) : int(b->type), b->allBodies, &b->getPartIds()});
    }
  return elmerSections(&CAEDC::bodyForceIds, written);
}

std::vector<std::pair<unsigned, const CAEDC*>> CAEDCS::elmerBodiesOf(unsigned bodyConditionId) const {
  std::vector<std::pair<unsigned, const CAEDC*>> bodies;
  auto it = bodyConditions.find(bodyConditionId);
  if (it == bodyConditions.end() || !it->second) return bodies;
  const CAEBodyC& b = *it->second;
  for (const auto& [partId, dc] : domainConditions) {
    if (!dc) continue;
    const std::vector<unsigned>& listed = dc->bodyForceIds;
    const std::vector<unsigned>& parts = b.getPartIds();
    if (b.allBodies || std::find(listed.begin(), listed.end(), bodyConditionId) != listed.end() ||
        std::find(parts.begin(), parts.end(), partId) != parts.end())
      bodies.emplace_back(partId, dc);
  }
  return bodies;
}

std::map<unsigned, unsigned> CAEDCS::getElmerMaterialNumbers() const {
  std::map<unsigned, unsigned> numbers;
  for (const auto& [partId, dc] : domainConditions)
    if (dc)
      for (const kvMat::MyMaterialBase* m : dc->materials)
        if (m) numbers.emplace(MaterialAccess::id(m), unsigned(numbers.size() + 1));
  return numbers;
}

bool CAEIC::elmerLines(std::vector<std::string>& lines, const DeckUnitSystem* units) const {
  lines.clear();
  if (values.empty()) return false;
  std::optional<DeckUnitSystem::About> naming;
  if (units) naming.emplace(*units, "the initial condition \"" + CAETools::cleanName(name) + "\"");
  // The case's values in the deck's units, as the boundary conditions are written.
  auto deck = [units](kvUnit::kvQuantity quantity, double v) { return units ? units->value(quantity, v) : v; };
  // With the digits of the case, as the boundary conditions have them.
  auto three = [&](const char* word, kvUnit::kvQuantity quantity) {
    if (values.size() < 3) return false;
    for (int i = 0; i < 3; ++i)
      lines.push_back(std::string("  ") + word + " " + std::to_string(i + 1) + " = " + CcxText::number(deck(quantity, values[i])));
    return true;
  };
  auto one = [&](const char* word, double v) {
    lines.push_back(std::string("  ") + word + " = " + CcxText::number(v));
    return true;
  };
  // The turbulent kinetic energy is a squared velocity, its dissipation a squared velocity per
  // time: the units library has no quantity of either, so the velocity's and the time's factors
  // make them.
  auto turbulent = [&](double v, bool perTime) {
    if (!units || !std::isfinite(v) || kvUnit::isInvalidValue(v)) return v;
    const double speed = deck(kvUnit::kvqVelocity, 1.0);
    double converted = v * speed * speed;
    if (perTime) converted /= deck(kvUnit::kvqTime, 1.0);
    return units->checked(
        converted, "the initial condition \"" + CAETools::cleanName(name) + "\" has a value (" +
                       CcxText::number(v) +
                       " in the case's units) that overflows in the deck's units");
  };
  bool ok = false;
  switch (type) {
    case BC_INITIAL_TEMPERATURE: ok = one("Temperature", units ? units->temperature(values[0]) : values[0]); break;
    case BC_INITIAL_VELOCITY: ok = three("Velocity", kvUnit::kvqVelocity); break;
    case BC_INITIAL_ACCELERATION: return false;  // Elmer has no initial acceleration
    case BC_INITIAL_PRESSURE: ok = one("Pressure", deck(kvUnit::kvqPressure, values[0])); break;
    case BC_KINETIC_ENERGY: ok = one("Kinetic Energy", turbulent(values[0], false)); break;
    case BC_KINETIC_ENERGY_DISSIPATION: ok = one("Kinetic Energy Dissipation", turbulent(values[0], true)); break;
    case BC_INITIAL_DISPLACEMENT: ok = three("Displacement", kvUnit::kvqLength); break;
    default: return false;
  }
  return ok;  // false for a vector condition with fewer than three values
}

bool CAEIC::hasElmerSection() const {
  std::vector<std::string> lines;
  return elmerLines(lines);
}

bool CAEIC::writeToElmer(unsigned number, std::ofstream& out, const DeckUnitSystem* units) {
  std::vector<std::string> lines;
  if (!elmerLines(lines, units)) return type == BC_INITIAL_ACCELERATION && !values.empty();
  line(out, "Initial Condition " + std::to_string(number));
  line(out, "  Name = \"" + CAETools::elmerQuoted(name) + "\"");
  for (const std::string& text : lines) line(out, text);
  line(out, "End");
  return true;
}

std::map<unsigned, unsigned> CAEICS::getElmerNumbers() const {
  std::map<unsigned, unsigned> numbers;
  for (const auto& [id, ic] : initialConditions)
    if (ic && ic->hasElmerSection()) numbers.emplace(id, unsigned(numbers.size() + 1));
  return numbers;
}

void CAEICS::writeToElmer(std::ofstream& deck, const DeckUnitSystem* units,
                          const std::vector<std::vector<unsigned>>* sections) {
  if (!sections) {
    if (initialConditions.empty()) return;
    // Numbered over the sections written, as getElmerNumbers gives them to the bodies.
    for (const auto& [id, number] : getElmerNumbers()) initialConditions.at(id)->writeToElmer(number, deck, units);
    line(deck, "");
    return;
  }
  if (sections->empty()) return;
  unsigned number = 1;
  for (const std::vector<unsigned>& ids : *sections) {
    std::string name;
    std::vector<std::string> lines;
    for (unsigned id : ids) {
      auto it = initialConditions.find(id);
      std::vector<std::string> own;
      if (it == initialConditions.end() || !it->second || !it->second->elmerLines(own, units)) continue;
      name += (name.empty() ? "" : " + ") + it->second->name;
      lines.insert(lines.end(), own.begin(), own.end());
    }
    line(deck, "Initial Condition " + std::to_string(number++));
    line(deck, "  Name = \"" + CAETools::elmerQuoted(name) + "\"");
    for (const std::string& text : lines) line(deck, text);
    line(deck, "End");
  }
  line(deck, "");
}

}  // namespace kvCAE
