/*
 * Picks the unit system of a deck from the case's system number and converts case values into it
 * through the shared units hub. The factories fill a DeckUnitSystem, and the conversions then read
 * its two system numbers. Conversions are const yet keep the first overflow in a mutable member,
 * so a caller asks overflow() after the last value is written.
 */
#include "DeckUnitSystem.h"

#include "CAESet.h"
#include "DeckUnits.h"
#include "PhysicalConstants.h"
#include "UnitBase.h"
#include "UnitsHub.h"
#include "kvUnitSentinel.h"

#include <cmath>

namespace kvCAE {

namespace {
constexpr kvUnit::UnitType kelvin = kvUnit::UnitType(31);
constexpr double stefanBoltzmannSI = kvUnit::kStefanBoltzmann;
}  // namespace

bool DeckUnitSystem::forCase(const CAESet& set, DeckUnitSystem& units, std::string& error) {
  return forSystem(set.getUnitSystem(), set.getLengthScale(), units, error);
}

// On refusal `units` stays as it was. Success sets the systems and the scale but does not clear an
// overflow noted earlier.
bool DeckUnitSystem::forSystem(int system, double scale, DeckUnitSystem& units, std::string& error) {
  // Written as !(scale > 0.0) so that NaN is refused too.
  if (system < 1 || system > 17 || !(scale > 0.0)) {
    error = "the units of the case are not known; no deck is written";
    return false;
  }
  units.caseSystem = unsigned(system);
  // Millimetre systems get the millimetre-tonne-second deck, every other one SI.
  switch (system) {
    case 3: case 7: case 9: case 12: case 17: units.deckSystem = 3; break;
    default: units.deckSystem = 1; break;
  }
  // With a scale of 0.001, system 7 gives a meshScale of 0.001 / 0.001 = 1, and system 1 gives
  // 0.001 / 1 = 0.001.
  units.modelLength = scale;
  return true;
}

double DeckUnitSystem::value(kvUnit::kvQuantity quantity, double v) const { return convert(quantity, v, deckSystem); }

double DeckUnitSystem::siValue(kvUnit::kvQuantity quantity, double v) const { return convert(quantity, v, 1); }

// Without a hub, or a unit class for the quantity, the value comes back unconverted.
double DeckUnitSystem::convert(kvUnit::kvQuantity quantity, double v, unsigned toSystem) const {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) return v;
  kvUnit::Utilities::UnitBase* unitClass = hub->getUnitByQuantity(quantity);
  if (!unitClass) return v;
  // A copy, so that putting in the case's system leaves the hub's own selection alone.
  kvUnit::UnitSystemsDS from = hub->systems;
  from.system = kvUnit::UnitSystemType(caseSystem);
  const kvUnit::UnitType fromUnit = unitClass->getUnitTypeBySystemType(from);
  return noted(v, kvMat::DeckUnits::convert(quantity, v, fromUnit, toSystem));
}

// An input that is already unset or not finite is no overflow and passes unrecorded; later
// overflows do not replace the first.
double DeckUnitSystem::noted(double given, double converted) const {
  if (overflowed.empty() && std::isfinite(given) && !kvUnit::isInvalidValue(given) &&
      (!std::isfinite(converted) || kvUnit::isInvalidValue(converted)))
    overflowed = (subject.empty() ? std::string("a value") : subject) + " has a value (" +
                 kvMat::DeckText::number(given) + " in the case's units) that overflows in the deck's units";
  return converted;
}

std::string DeckUnitSystem::overflow() const { return overflowed; }

// Sees the result only, so the caller must sort out unset inputs first, as CAEIC::elmerLines does
// for its turbulent values.
double DeckUnitSystem::checked(double result, const std::string& why) const {
  if (overflowed.empty() && (!std::isfinite(result) || kvUnit::isInvalidValue(result))) overflowed = why;
  return result;
}

double DeckUnitSystem::forcePerVolume(double v) const {
  // The units library has no quantity of force per volume: the force's factor over the cube of
  // the length's.
  const double length = value(kvUnit::kvqLength, 1.0);
  // With a length factor of 0.1, a force of 5 deck units gives 5 / 0.001 = 5000.
  const double force = value(kvUnit::kvqForce, v);
  // The unset marker is returned undivided, since scaling could turn it into an ordinary-looking
  // number.
  return kvUnit::isInvalidValue(force) ? force : noted(v, force / (length * length * length));
}

// The target is kelvin whatever deckSystem is.
double DeckUnitSystem::temperature(double v) const {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub) return v;
  kvUnit::UnitSystemsDS from = hub->systems;
  from.system = kvUnit::UnitSystemType(caseSystem);
  kvUnit::Utilities::UnitBase* unitClass = hub->getUnitByQuantity(kvUnit::kvqTemperature);
  if (!unitClass) return v;
  const kvUnit::UnitType fromUnit = unitClass->getUnitTypeBySystemType(from);
  if (fromUnit == kelvin) return v;
  return noted(v, hub->convertByUnit(kvUnit::kvqTemperature, v, fromUnit, kelvin));
}

// The factor is 1e3 mW per W over 1e6 mm^2 per m^2, or 1e-3.
double DeckUnitSystem::stefanBoltzmann() const {
  // W/(m^2 K^4) in SI; mW/(mm^2 K^4) in millimetre-tonne-second.
  return deckSystem == 3 ? stefanBoltzmannSI * 1e-3 : stefanBoltzmannSI;
}

}  // namespace kvCAE
