#include "DeckUnits.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include <cmath>
#include <typeindex>
#include <unordered_map>

#include "Acceleration.h"
#include "Area.h"
#include "Density.h"
#include "DensityByArea.h"
#include "DynamicViscosity.h"
#include "Energy.h"
#include "EnergyDensityByArea.h"
#include "EnergyDensityByVolume.h"
#include "Enthalpy.h"
#include "Entropy.h"
#include "Force.h"
#include "FractureToughness.h"
#include "Frequency.h"
#include "GasConstant.h"
#include "GravitationalConstant.h"
#include "HeatCapacity.h"
#include "HeatFlux.h"
#include "HeatGeneration.h"
#include "HeatTransferCoefficient.h"
#include "KinematicViscosity.h"
#include "Length.h"
#include "Mass.h"
#include "MassFlow.h"
#include "Moment.h"
#include "MomentOfInertiaOfMass.h"
#include "Momentum.h"
#include "PerPressure.h"
#include "PerTemperature.h"
#include "PerTime.h"
#include "Power.h"
#include "Pressure.h"
#include "RadiationCoefficient.h"
#include "SpecificHeatDenByVol.h"
#include "SpecificVolume.h"
#include "Stiffness.h"
#include "TableUnit.h"
#include "Temperature.h"
#include "ThermalConductivity.h"
#include "ThermalConductivity2.h"
#include "Time.h"
#include "Torque.h"
#include "UnitBase.h"
#include "UnitsHub.h"
#include "Velocity.h"
#include "Volume.h"
#include "kvUnitSentinel.h"

namespace kvMat {

namespace {
constexpr kvUnit::UnitType kelvin = kvUnit::UnitType(31);
constexpr unsigned millimetreTonneSecond = 3;

// The unit system of the innermost living DeckUnitScope (0: none).
unsigned activeDeck = 0;
// The innermost living DeckUnitScope that sets the hub's units (null: none).
DeckUnitScope* innermostScope = nullptr;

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

// Every other unit system: a solver that reads no units (CalculiX, Abaqus, Elmer, FrontISTR)
// needs each value in the product of one mass, length, time and temperature-step unit, while the
// hub's tables of several systems mix them: the g-cm-s system gives conductivities in W/(cm K)
// beside specific heats in erg/(g K), the kg-mm-s and decatonne-mm-s systems give specific heats
// in mJ per kg or decatonne and conductivities in W/(mm K), the inch and foot systems give
// specific heats in BTU/(lbm °F) and conductivities in BTU/(s in °F), the foot system densities
// in slinch/ft^3 beside its lbf/ft^2, and the microsecond system pressures in dyne/cm^2. Such a
// value goes out in the unit of its dimensions built from the system's own units, those of its
// densities and moduli: the mass that declared mass, length and time make of its force, the
// slinch (lbf s^2/in) and the slug (lbf s^2/ft) for the inch and foot systems.
struct OwnUnits {
  double mass, length, time, degree;  // in kg, m, s and K
  const char* names;                  // mass, length and time
};

constexpr double lbf = 0.45359237 * 9.80665, inch = 0.0254, foot = 0.3048;
constexpr double slinch = lbf / inch, slug = lbf / foot, fahrenheit = 5.0 / 9.0;

const OwnUnits* ownUnits(unsigned system) {
  static const OwnUnits units[17] = {
      {1.0, 1.0, 1.0, 1.0, "kg, m, s"},                   // 1 SI
      {1.0, 1.0, 1.0, 1.0, "kg, m, s"},                   // 2 MKS
      {1e3, 1e-3, 1.0, 1.0, "tonne, mm, s"},              // 3 tonne-mm-s
      {slinch, inch, 1.0, fahrenheit, "slinch, in, s"},   // 4 inch (°F)
      {slinch, inch, 1.0, fahrenheit, "slinch, in, s"},   // 5 US engineering (°R)
      {1e-3, 1e-2, 1.0, 1.0, "g, cm, s"},                 // 6 g-cm-s
      {1.0, 1e-3, 1.0, 1.0, "kg, mm, s"},                 // 7 kg-mm-s
      {1.0, 1e-6, 1.0, 1.0, "kg, µm, s"},                 // 8 kg-µm-s
      {1e4, 1e-3, 1.0, 1.0, "decatonne, mm, s"},          // 9 decatonne-mm-s
      {slug, foot, 1.0, fahrenheit, "slug, ft, s"},       // 10 foot (°F)
      {1e-3, 1e-2, 1.0, 1.0, "g, cm, s"},                 // 11
      {1e3, 1e-3, 1.0, 1.0, "tonne, mm, s"},              // 12
      {1.0, 1e-6, 1.0, 1.0, "kg, µm, s"},                 // 13
      {slinch, inch, 1.0, fahrenheit, "slinch, in, s"},   // 14
      {slug, foot, 1.0, fahrenheit, "slug, ft, s"},       // 15
      {1e-3, 1e-2, 1e-6, 1.0, "g, cm, µs"},               // 16 g-cm-µs
      {1.0, 1e-3, 1e-9, 1.0, "kg, mm, ns"},               // 17 kg-mm-ns
  };
  return system >= 1 && system <= 17 ? &units[system - 1] : nullptr;
}

// The exponents of mass, length, time and temperature of the mechanical and thermal unit
// classes (whose base units are the SI ones); other classes are left as the hub gives them.
struct Dimensions {
  double mass, length, time, degree;
};

const Dimensions* dimensionsOf(const kvUnit::Utilities::UnitBase& unitClass) {
  using namespace kvUnit::Utilities;
  static const std::unordered_map<std::type_index, Dimensions> table{
      {typeid(Acceleration), {0, 1, -2, 0}},
      {typeid(Area), {0, 2, 0, 0}},
      {typeid(Density), {1, -3, 0, 0}},
      {typeid(DensityByArea), {1, -2, 0, 0}},
      {typeid(DynamicViscosity), {1, -1, -1, 0}},
      {typeid(Energy), {1, 2, -2, 0}},
      {typeid(EnergyDensityByArea), {1, 0, -2, 0}},
      {typeid(EnergyDensityByVolume), {1, -1, -2, 0}},
      {typeid(Enthalpy), {1, -1, -2, 0}},
      {typeid(Entropy), {0, 2, -2, -1}},  // specific heats: energy per mass and kelvin
      {typeid(Force), {1, 1, -2, 0}},
      {typeid(FractureToughness), {1, -0.5, -2, 0}},
      {typeid(Frequency), {0, 0, -1, 0}},
      {typeid(GasConstant), {1, 2, -2, -1}},  // per mole
      {typeid(GravitationalConstant), {-1, 3, -2, 0}},
      {typeid(HeatCapacity), {0, 2, -2, 0}},  // energy per mass
      {typeid(HeatFlux), {1, 0, -3, 0}},
      {typeid(HeatGeneration), {1, -1, -3, 0}},
      {typeid(HeatTransferCoefficient), {1, 0, -3, -1}},
      {typeid(KinematicViscosity), {0, 2, -1, 0}},
      {typeid(Length), {0, 1, 0, 0}},
      {typeid(Mass), {1, 0, 0, 0}},
      {typeid(MassFlow), {1, 0, -1, 0}},
      {typeid(Moment), {1, 2, -2, 0}},
      {typeid(MomentOfInertiaOfMass), {1, 2, 0, 0}},
      {typeid(Momentum), {1, 1, -1, 0}},
      {typeid(PerPressure), {-1, 1, 2, 0}},
      {typeid(PerTemperature), {0, 0, 0, -1}},
      {typeid(PerTime), {0, 0, -1, 0}},
      {typeid(Power), {1, 2, -3, 0}},
      {typeid(Pressure), {1, -1, -2, 0}},
      {typeid(RadiationCoefficient), {1, 0, -3, -4}},
      {typeid(SpecificHeatDenByVol), {1, -1, -2, -1}},
      {typeid(SpecificVolume), {-1, 3, 0, 0}},
      {typeid(Stiffness), {1, -2, -2, 0}},
      {typeid(TemperatureInterval), {0, 0, 0, 1}},
      {typeid(ThermalConductivity), {1, 1, -3, -1}},
      {typeid(ThermalConductivity2), {1, 1, -3, -2}},
      {typeid(Time), {0, 0, 1, 0}},
      {typeid(Torque), {1, 2, -2, 0}},
      {typeid(Velocity), {0, 1, -1, 0}},
      {typeid(Volume), {0, 3, 0, 0}},
  };
  const auto it = table.find(std::type_index(typeid(unitClass)));
  return it == table.end() ? nullptr : &it->second;
}

// A unit class of known dimensions and the size of the system's own unit of them, in the class's
// base unit.
struct OwnUnit {
  kvUnit::Utilities::TableUnit* unitClass = nullptr;
  double size = 0.0;
};

OwnUnit ownUnit(kvUnit::Utilities::UnitBase* unitClass, unsigned system) {
  auto* table = dynamic_cast<kvUnit::Utilities::TableUnit*>(unitClass);
  const OwnUnits* own = ownUnits(system);
  const Dimensions* d = table ? dimensionsOf(*table) : nullptr;
  if (!own || !d) return {};
  return {table, std::pow(own->mass, d->mass) * std::pow(own->length, d->length) * std::pow(own->time, d->time) *
                     std::pow(own->degree, d->degree)};
}

// The factor from a value in `unit` to the system's own unit; false where `unit` converts
// nothing. Exactly 1 where `unit` is the system's own, so that such values pass bit for bit.
bool factorToOwn(const OwnUnit& own, kvUnit::UnitType unit, double& factor) {
  if (!own.unitClass || !own.unitClass->converts(unit)) return false;
  factor = own.unitClass->convertByUnit(1.0, unit, own.unitClass->baseUnit()) / own.size;
  if (std::abs(factor - 1.0) < 1e-9) factor = 1.0;
  return true;
}

// The value in `from` in the consistent deck unit; unchanged where `from` is no unit (nothing
// is known of what the value is in) or the value is the unset marker.
double toConsistent(kvUnit::UnitsHub* hub, kvUnit::kvQuantity quantity, double value, kvUnit::UnitType from,
                    const ConsistentUnit& to) {
  if (from == kvUnit::UNIT_NONE || kvUnit::isInvalidValue(value)) return value;
  const double inUnit = from == to.unit ? value : hub->convertByUnit(quantity, value, from, to.unit);
  return kvUnit::isInvalidValue(inUnit) ? inUnit : inUnit * to.scale;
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
  _outer = innermostScope;
  innermostScope = this;
}

DeckUnitScope::~DeckUnitScope() {
  if (!_active) return;
  activeDeck = _previousDeck;
  innermostScope = _outer;
  if (kvUnit::UnitsHub::_pcSingleton) kvUnit::UnitsHub::_pcSingleton->systems = _saved;
}

void DeckUnitScope::noteOverflow(const std::string& what) {
  for (DeckUnitScope* scope = innermostScope; scope; scope = scope->_outer)
    if (scope->_overflow.empty()) scope->_overflow = what;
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
  const kvUnit::UnitType shown = unitClass->getUnitTypeBySystemType(deck);
  const OwnUnit own = ownUnit(unitClass, unsigned(deck.system));
  double factor = 1.0;
  if (shown != kvUnit::UNIT_NONE && (!factorToOwn(own, shown, factor) || factor == 1.0)) return shown;
  if (!own.unitClass) return shown;
  // The system shows another unit than its own, or none (its own unit of the quantity's
  // dimensions is the deck's all the same): a unit of the class of the own size, if any.
  for (int listed : own.unitClass->table().list)
    if (factorToOwn(own, kvUnit::UnitType(listed), factor) && factor == 1.0) return kvUnit::UnitType(listed);
  for (const kvUnit::Utilities::UnitRow& row : own.unitClass->table().rows)
    if (factorToOwn(own, kvUnit::UnitType(row.unit), factor) && factor == 1.0) return kvUnit::UnitType(row.unit);
  return kvUnit::UNIT_NONE;
}

namespace {
// A finite value whose deck value leaves the range of a double gives the unset marker, as the
// hub's own conversion does, where a factor after it (the 1000 of a mW-based unit, the size of
// the system's own unit) would turn the marker into a tiny number that passes for the value, or
// the product would be infinite.
double keptInRange(double value, double converted) {
  return std::isfinite(value) && !kvUnit::isInvalidValue(value) && (!std::isfinite(converted) || kvUnit::isInvalidValue(converted))
             ? kvUnit::dInvalidValue
             : converted;
}

double convertInRange(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType from, unsigned unitId);
}  // namespace

double convert(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType from, unsigned unitId) {
  return keptInRange(value, convertInRange(quantity, value, from, unitId));
}

namespace {
double convertInRange(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType from, unsigned unitId) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || !hub->getUnitByQuantity(quantity)) return value;
  const kvUnit::UnitSystemsDS deck = system(unitId);
  const ConsistentUnit consistent = consistentUnit(quantity, unsigned(deck.system));
  if (consistent.unit != kvUnit::UNIT_NONE) return toConsistent(hub, quantity, value, from, consistent);
  kvUnit::Utilities::UnitBase* unitClass = hub->getUnitByQuantity(quantity);
  const kvUnit::UnitType shown = unitClass->getUnitTypeBySystemType(deck);
  const OwnUnit own = ownUnit(unitClass, unsigned(deck.system));
  double factor = 1.0, fromFactor = 1.0;
  // Where the system names no unit for the quantity, the deck still holds it in the unit its own
  // mass, length, time and degree make.
  if (own.unitClass && (shown == kvUnit::UNIT_NONE || (factorToOwn(own, shown, factor) && factor != 1.0))) {
    if (from == kvUnit::UNIT_NONE || kvUnit::isInvalidValue(value) || !factorToOwn(own, from, fromFactor)) return value;
    if (fromFactor == 1.0) return value;
    // The way through the base unit can leave the range where the deck value does not (1e308
    // lbm/in^2 is 7e310 kg/m^2 but 2.6e305 slinch/in^2): the factor of one unit takes it there.
    const double inBase = own.unitClass->convertByUnit(value, from, own.unitClass->baseUnit());
    return kvUnit::isInvalidValue(inBase) ? value * fromFactor : inBase / own.size;
  }
  if (shown == kvUnit::UNIT_NONE || shown == from) return value;
  return hub->convertByUnit(quantity, value, from, shown);
}
}  // namespace

double inDeckUnit(kvUnit::kvQuantity quantity, double value) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || activeDeck == 0 || kvUnit::isInvalidValue(value)) return value;
  const ConsistentUnit to = consistentUnit(quantity, activeDeck);
  if (to.unit != kvUnit::UNIT_NONE) return toConsistent(hub, quantity, value, hub->getDefaultUnitType(quantity), to);
  double factor = 1.0;
  if (!factorToOwn(ownUnit(hub->getUnitByQuantity(quantity), activeDeck), hub->getDefaultUnitType(quantity), factor))
    return value;
  return factor == 1.0 ? value : keptInRange(value, value * factor);
}

namespace {
bool overflowed(double given, double deck) {
  return std::isfinite(given) && !kvUnit::isInvalidValue(given) && (!std::isfinite(deck) || kvUnit::isInvalidValue(deck));
}

void noteOverflow(double given, const char* property, const char* valueName) {
  const std::string name = property ? property : "";
  const bool own = !valueName || name == valueName;
  DeckUnitScope::noteOverflow(std::string(own ? "the value" : "the " + std::string(valueName)) + " (" +
                              DeckText::number(given) + " in the property's unit) of the property \"" + name +
                              "\" overflows in the deck's units");
}

// The deck value of `given` where its way there left the range of a double and the deck's unit
// does not: the hub shows some quantities of a system in a unit far smaller than the deck's own
// (pressures of the g-cm-us system in dyne/cm^2, 1e-12 of its g/(cm us^2)), and 5e307 Pa is past
// the range in the one and 5e296 in the other. Scaled by a power of two, which changes no digit
// of a product, the value passes the smaller unit and comes back to its size after; `deck` where
// it does not fit the deck's unit either.
double withinRange(double given, double deck, const std::function<double(double)>& toDeck) {
  if (!overflowed(given, deck)) return deck;
  constexpr int scale = 256;
  const double scaled = toDeck(std::ldexp(given, -scale));
  if (!std::isfinite(scaled) || kvUnit::isInvalidValue(scaled) || scaled == 0.0) return deck;
  const double back = std::ldexp(scaled, scale);
  return std::isfinite(back) && !kvUnit::isInvalidValue(back) ? back : deck;
}
}  // namespace

double noted(double given, double deck, const std::function<double(double)>& toDeck, const char* property,
             const char* valueName) {
  deck = withinRange(given, deck, toDeck);
  if (innermostScope && overflowed(given, deck) && !overflowed(1.0, toDeck(1.0)))
    noteOverflow(given, property, valueName);
  return deck;
}

std::vector<double> noted(const std::vector<double>& given, std::vector<double> deck,
                          const std::function<double(double)>& toDeck, const char* property, const char* valueName) {
  for (std::size_t i = 0; i < given.size() && i < deck.size(); ++i) deck[i] = withinRange(given[i], deck[i], toDeck);
  if (innermostScope)
    for (std::size_t i = 0; i < given.size() && i < deck.size(); ++i)
      if (overflowed(given[i], deck[i])) {
        if (!overflowed(1.0, toDeck(1.0))) noteOverflow(given[i], property, valueName);
        break;
      }
  return deck;
}

double fromKelvin(double value) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || kvUnit::isInvalidValue(value) || !hub->getUnitByQuantity(kvUnit::kvqTemperature)) return value;
  const kvUnit::UnitType to = hub->getDefaultUnitType(kvUnit::kvqTemperature);
  if (to == kelvin || to == kvUnit::UNIT_NONE) return value;
  return hub->convertByUnit(kvUnit::kvqTemperature, value, kelvin, to);
}

std::string massLengthTime(unsigned unitId) {
  const OwnUnits* own = ownUnits(unsigned(system(unitId).system));
  return own ? own->names : "";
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

std::string poissonNumber(double nu) {
  std::string text = number(nu);
  if (!(nu > -1.0 && nu < 0.5)) return text;
  double back = 0.0;
  const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
  if (read.ec == std::errc() && back > -1.0 && back < 0.5) return text;
  return fullNumber(nu);
}

std::string fullNumber(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  for (int digits = 16; result.ptr - buffer > 20 && digits >= 12; --digits)
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, result.ptr);
}

std::vector<std::string> increasingNumbers(const std::vector<double>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (double v : values) texts.push_back(number(v));
  const auto readBack = [](const std::string& text) {
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    return back;
  };
  const auto exact = [](double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  };
  // Each pass writes at least one more value exactly, and exact texts of increasing values
  // increase: the passes end.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 1; i < values.size(); ++i)
      if (values[i] > values[i - 1] && !(readBack(texts[i]) > readBack(texts[i - 1]))) {
        texts[i - 1] = exact(values[i - 1]);
        texts[i] = exact(values[i]);
        changed = true;
      }
  }
  return texts;
}

std::string cleanName(const std::string& name, const char* alsoDrop) {
  std::string out;
  out.reserve(name.size());
  for (unsigned char c : name)
    if (c >= 0x20 && c != 0x7f && !(c && alsoDrop && std::strchr(alsoDrop, c))) out += char(c);
  return out;
}

std::string commentLine(const std::string& head, const std::string& name) {
  std::string text = head + cleanName(name);
  if (text.size() > 256) {
    std::size_t n = 256;
    while (n > head.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
  }
  return text;
}

std::string radiossTitle(const std::string& name, std::size_t columns) {
  std::string text = cleanName(name);
  text.erase(0, text.find_first_not_of("/#$"));
  if (text.size() > columns) {
    // Cut between characters: the leading byte of a character cut short goes as well.
    std::size_t n = columns;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    text.resize(n);
  }
  return text;
}

std::string quotedText(const std::string& name) { return cleanName(name, "\"'"); }

std::string elmerString(const std::string& name) { return quotedText(name); }

std::string elmerTable(const std::string& key, const std::vector<double>& temperatures,
                       const std::vector<double>& values, bool holdEnds, double readAt,
                       std::string (*valueText)(double)) {
  if (!valueText) valueText = number;
  const std::size_t n = std::min(temperatures.size(), values.size());
  if (n == 1) return "  " + key + " = " + valueText(values[0]) + "\n";
  std::vector<double> t(temperatures.begin(), temperatures.begin() + n), v(values.begin(), values.begin() + n);
  if (holdEnds && n > 1) {
    const double span = t.back() - t.front();
    t.insert(t.begin(), t.front() - span);
    v.insert(v.begin(), v.front());
    t.push_back(t.back() + span);
    v.push_back(v.back());
  }
  if (std::isfinite(readAt) && n > 1) {
    // Linear between the rows, on the line of the two end rows beyond them.
    std::size_t i = 1;
    while (i + 1 < t.size() && t[i] < readAt) ++i;
    const double f = (readAt - t[i - 1]) / (t[i] - t[i - 1]);
    return "  " + key + " = " + valueText((1.0 - f) * v[i - 1] + f * v[i]) + "\n";
  }
  std::string text = "  " + key + " = Variable Temperature\n      Real\n";
  for (std::size_t i = 0; i < t.size(); ++i) text += "        " + number(t[i]) + " " + valueText(v[i]) + "\n";
  return text + "      End\n";
}

}  // namespace DeckText

}  // namespace kvMat
