// The Elmer simulation words, bodies and initial conditions of a case. User names stand in
// double-quoted Elmer strings: control characters are dropped and quotes escaped.

#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAEICS.h"
#include "CAESystem.h"
#include "CAETools.h"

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
                         const std::map<unsigned, unsigned>* forceNumbers) {
  line(out, "Body " + std::to_string(bodyNumber));
  line(out, "  Target Bodies(1) = " + std::to_string(partId));
  line(out, "  Name = \"" + CAETools::elmerQuoted(name) + "\"");
  line(out, "  Equation = 1");
  line(out, "  Material = " + std::to_string(getMatObjId()));
  auto numbers = [&out](const char* word, const std::vector<unsigned>& list) {
    if (list.size() == 1) {
      line(out, std::string("  ") + word + " = " + std::to_string(list.front()));
    } else if (list.size() > 1) {
      std::string text = std::string("  ") + word + "(" + std::to_string(list.size()) + ") =";
      for (unsigned n : list) text += " " + std::to_string(n);
      line(out, text);
    }
  };
  if (forceNumbers) {
    std::vector<unsigned> sections;
    for (unsigned id : bodyForceIds)
      if (auto it = forceNumbers->find(id); it != forceNumbers->end()) sections.push_back(it->second);
    if (!sections.empty()) line(out, "  Body Force = " + std::to_string(sections.front()));
    if (sections.size() > 1) line(out, "  ! Elmer applies one body force per body: the further ones are not applied");
  } else {
    numbers("Body Force", bodyForceIds);
  }
  numbers("Initial Condition", initialConditionIds);
  line(out, "End");
}

void CAEDCS::writeToElmer(std::ofstream& deck) {
  // Body Force sections are numbered 1, 2, ... over the conditions that write one, and the
  // bodies refer to them by those numbers.
  std::map<unsigned, unsigned> forces;
  for (const auto& [id, b] : bodyConditions)
    if (b && b->hasElmerSection()) forces.emplace(id, unsigned(forces.size() + 1));
  unsigned body = 1;
  for (const auto& [id, dc] : domainConditions)
    if (dc) dc->writeToElmer(body++, id, deck, &forces);
  for (const auto& [id, b] : bodyConditions)
    if (b && b->hasElmerSection()) b->writeToElmer(forces.at(id), deck);
}

bool CAEIC::writeToElmer(unsigned number, std::ofstream& out) {
  if (values.empty()) return false;
  std::vector<std::string> lines;
  auto three = [&](const char* word) {
    if (values.size() < 3) return false;
    for (int i = 0; i < 3; ++i) {
      std::ostringstream text;
      text << "  " << word << " " << i + 1 << " = " << values[i];
      lines.push_back(text.str());
    }
    return true;
  };
  auto one = [&](const char* word) {
    std::ostringstream text;
    text << "  " << word << " = " << values[0];
    lines.push_back(text.str());
    return true;
  };
  bool ok = false;
  switch (type) {
    case BC_INITIAL_TEMPERATURE: ok = one("Temperature"); break;
    case BC_INITIAL_VELOCITY: ok = three("Velocity"); break;
    case BC_INITIAL_ACCELERATION: return true;
    case BC_INITIAL_PRESSURE: ok = one("Pressure"); break;
    case BC_KINETIC_ENERGY: ok = one("Kinetic Energy"); break;
    case BC_KINETIC_ENERGY_DISSIPATION: ok = one("Kinetic Energy Dissipation"); break;
    case BC_INITIAL_DISPLACEMENT: ok = three("Displacement"); break;
    default: return false;
  }
  if (!ok) return false;  // a vector condition with fewer than three values
  line(out, "Initial Condition " + std::to_string(number));
  line(out, "  Name = \"" + CAETools::elmerQuoted(name) + "\"");
  for (const std::string& text : lines) line(out, text);
  line(out, "End");
  return true;
}

void CAEICS::writeToElmer(std::ofstream& deck) {
  if (initialConditions.empty()) return;
  unsigned number = 1;
  for (const auto& [id, ic] : initialConditions)
    if (ic) ic->writeToElmer(number++, deck);
  line(deck, "");
}

}  // namespace kvCAE
