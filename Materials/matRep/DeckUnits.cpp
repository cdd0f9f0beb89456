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

// The deck unit of a quantity where the hub's unit of the deck system is not the consistent one,
// and the factor from a value in `unit` to the deck's value (1 where `unit` is the deck's unit).
struct ConsistentUnit {
  kvUnit::UnitType unit = kvUnit::UNIT_NONE;
  double scale = 1.0;
};

// The millimetre-tonne-second deck counts energy in mJ and power in mW (t mm^2/s^3), while the
// hub's millimetre system gives thermal quantities in W: its conductivity W/(mm K), heat flux
// W/mm^2, power W, heat generation W/mm^3. Every thermal quantity that reaches a deck goes out in
// the mW-based unit here instead. Where the hub has no unit type for the mW-based unit (heat
// generation mW/mm^3, radiation coefficient mW/(mm^2 K^4), whose tonne-based type carries no
// factors) the value goes through the W-based millimetre unit and is multiplied by the exact
// factor 1000 mW/W.
ConsistentUnit consistentUnit(kvUnit::kvQuantity quantity, unsigned system) {
  if (system != millimetreTonneSecond) return {};
  switch (int(quantity)) {
    case 163: case 369: case 370: case 371:
      return {kvUnit::UnitType(172)};          // thermal conductivity: t mm/(s^3 K) = mW/(mm K)
    case 184: return {kvUnit::UnitType(1641)};  // its temperature coefficient: t mm/(s^3 K^2)
    case 59: case 384: case 385:
      return {kvUnit::UnitType(525)};          // heat flux: t/s^3 = mW/mm^2
    case 14: case 61: case 179: case 180:
      return {kvUnit::UnitType(387)};          // power, heat flow: t mm^2/s^3 = mW
    case 63: case 167:
      return {kvUnit::UnitType(563)};          // film coefficient: mW/(mm^2 K) = t/(s^3 K)
    case 175: case 181:
      return {kvUnit::UnitType(549), 1000.0};  // heat generation: W/mm^3 times 1000 = mW/mm^3
    case 170:
      return {kvUnit::UnitType(945), 1000.0};  // radiation coefficient: W/(mm^2 K^4) times 1000
    default: return {};
  }
}

// The value in `from` in the consistent deck unit; unchanged where `from` is no unit (nothing
// is known of what the value is in) or the value is the unset marker.
double toConsistent(kvUnit::UnitsHub* hub, kvUnit::kvQuantity quantity, double value, kvUnit::UnitType from,
                    const ConsistentUnit& to) {
  if (from == kvUnit::UNIT_NONE || kvUnit::isInvalidValue(value)) return value;
  const double inUnit = from == to.unit ? value : hub->convertByUnit(quantity, value, from, to.unit);
  return inUnit * to.scale;
}
}  // namespace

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
  const ConsistentUnit consistent = consistentUnit(quantity, unsigned(deck.system));
  // A deck unit that no unit type stands for converts nothing here.
  if (consistent.unit != kvUnit::UNIT_NONE) return consistent.scale == 1.0 ? consistent.unit : kvUnit::UNIT_NONE;
  return unitClass->getUnitTypeBySystemType(deck);
}

double convert(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType from, unsigned unitId) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || !hub->getUnitByQuantity(quantity)) return value;
  const ConsistentUnit consistent = consistentUnit(quantity, unsigned(system(unitId).system));
  if (consistent.unit != kvUnit::UNIT_NONE) return toConsistent(hub, quantity, value, from, consistent);
  kvUnit::UnitType to = unit(quantity, unitId);
  if (to == kvUnit::UNIT_NONE || to == from) return value;
  return hub->convertByUnit(quantity, value, from, to);
}

double inDeckUnit(kvUnit::kvQuantity quantity, double value) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || activeDeck == 0 || kvUnit::isInvalidValue(value)) return value;
  const ConsistentUnit to = consistentUnit(quantity, activeDeck);
  if (to.unit == kvUnit::UNIT_NONE) return value;
  return toConsistent(hub, quantity, value, hub->getDefaultUnitType(quantity), to);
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

std::string radiossTitle(const std::string& name) {
  std::string text = cleanName(name);
  text.erase(0, text.find_first_not_of("/#$"));
  return text.substr(0, 100);
}

std::string quotedText(const std::string& name) { return cleanName(name, "\"'"); }

std::string elmerString(const std::string& name) { return quotedText(name); }

}  // namespace DeckText

}  // namespace kvMat
