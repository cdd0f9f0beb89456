#include "DeckUnits.h"

#include <charconv>
#include <cstring>

#include "UnitBase.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

namespace kvMat {

namespace {
constexpr kvUnit::UnitType kelvin = kvUnit::UnitType(31);
constexpr unsigned millimetreTonneSecond = 3;

// The unit system of the innermost living DeckUnitScope (0: none).
unsigned activeDeck = 0;

// Where the hub's unit of a deck system is not the consistent one: the millimetre-tonne-second
// deck counts energy in mJ and power in mW, so a conductivity is t mm/s^3/K = mW/(mm K) (numerically
// equal to W/(m K)), not the hub's W/(mm K).
kvUnit::UnitType consistentUnit(kvUnit::kvQuantity quantity, unsigned system) {
  if (system != millimetreTonneSecond) return kvUnit::UNIT_NONE;
  switch (int(quantity)) {
    case 163: return kvUnit::UnitType(172);   // thermal conductivity: tonne mm/s^3/K
    case 184: return kvUnit::UnitType(1641);  // its temperature coefficient: tonne mm/s^3/K^2
    default: return kvUnit::UNIT_NONE;
  }
}
}

DeckUnitScope::DeckUnitScope(unsigned unitId) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) return;
  _saved = hub->systems;
  _active = true;
  hub->systems = DeckUnits::system(unitId);
  _unitId = unsigned(hub->systems.system);
  _previousDeck = activeDeck;
  activeDeck = _unitId;
}

DeckUnitScope::~DeckUnitScope() {
  if (!_active) return;
  activeDeck = _previousDeck;
  if (kvUnit::UnitsHub::_pcSingleton) kvUnit::UnitsHub::_pcSingleton->systems = _saved;
}

namespace DeckUnits {

kvUnit::UnitSystemsDS system(unsigned unitId) {
  kvUnit::UnitSystemsDS ds;
  if (kvUnit::UnitsHub::_pcSingleton) ds = kvUnit::UnitsHub::_pcSingleton->systems;
  if (unitId != 0) ds.system = kvUnit::UnitSystemType(unitId);
  ds.temperature = kelvin;
  return ds;
}

kvUnit::UnitType unit(kvUnit::kvQuantity quantity, unsigned unitId) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) return kvUnit::UNIT_NONE;
  kvUnit::Utilities::UnitBase* unitClass = hub->getUnitByQuantity(quantity);
  if (!unitClass) return kvUnit::UNIT_NONE;
  const kvUnit::UnitSystemsDS deck = system(unitId);
  const kvUnit::UnitType consistent = consistentUnit(quantity, unsigned(deck.system));
  if (consistent != kvUnit::UNIT_NONE) return consistent;
  return unitClass->getUnitTypeBySystemType(deck);
}

double convert(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType from, unsigned unitId) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) return value;
  kvUnit::UnitType to = unit(quantity, unitId);
  if (to == kvUnit::UNIT_NONE || to == from) return value;
  return hub->convertByUnit(quantity, value, from, to);
}

double inDeckUnit(kvUnit::kvQuantity quantity, double value) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || activeDeck == 0 || kvUnit::isInvalidValue(value)) return value;
  const kvUnit::UnitType to = consistentUnit(quantity, activeDeck);
  if (to == kvUnit::UNIT_NONE) return value;
  const kvUnit::UnitType from = hub->getDefaultUnitType(quantity);
  if (from == kvUnit::UNIT_NONE || from == to) return value;
  return hub->convertByUnit(quantity, value, from, to);
}

std::vector<double> inDeckUnit(kvUnit::kvQuantity quantity, std::vector<double> values) {
  for (double& v : values) v = inDeckUnit(quantity, v);
  return values;
}

}  // namespace DeckUnits

namespace DeckText {

std::string number(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 12);
  return std::string(buffer, result.ptr);
}

std::string cleanName(const std::string& name, const char* alsoDrop) {
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name)
    if (c >= 0x20 && c != 0x7f && !(c && alsoDrop && std::strchr(alsoDrop, c))) out += char(c);
  return out;
}

std::string quotedText(const std::string& name) { return cleanName(name, "\"'"); }

std::string elmerString(const std::string& name) { return quotedText(name); }

}  // namespace DeckText

}  // namespace kvMat
