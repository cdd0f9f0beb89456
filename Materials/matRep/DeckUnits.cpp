#include "DeckUnits.h"

#include <charconv>
#include <cstring>

#include "UnitBase.h"
#include "UnitsHub.h"

namespace kvMat {

namespace {
constexpr kvUnit::UnitType kelvin = kvUnit::UnitType(31);
}

DeckUnitScope::DeckUnitScope(unsigned unitId) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) return;
  _saved = hub->systems;
  _active = true;
  hub->systems = DeckUnits::system(unitId);
  _unitId = unsigned(hub->systems.system);
}

DeckUnitScope::~DeckUnitScope() {
  if (_active && kvUnit::UnitsHub::_pcSingleton) kvUnit::UnitsHub::_pcSingleton->systems = _saved;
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
  return unitClass->getUnitTypeBySystemType(system(unitId));
}

double convert(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType from, unsigned unitId) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) return value;
  kvUnit::UnitType to = unit(quantity, unitId);
  if (to == kvUnit::UNIT_NONE || to == from) return value;
  return hub->convertByUnit(quantity, value, from, to);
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
