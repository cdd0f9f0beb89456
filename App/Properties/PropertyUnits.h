#pragma once

// The units hub as the unit-carrying properties use it: without a hub (a process that never
// started one) a kind has no unit and nothing converts.

#include <vector>

#include <QString>

#include "UnitsHub.h"

namespace Obj::units {

inline kvUnit::UnitType defaultUnitOf(kvUnit::kvQuantity kind) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? hub->getDefaultUnitType(kind) : kvUnit::UNIT_NONE;
}

inline QString symbolOf(kvUnit::kvQuantity kind, kvUnit::UnitType unit) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  return hub ? hub->getUnitSymbol(kind, unit) : QString();
}

inline void convert(kvUnit::kvQuantity kind, const kvUnit::UnitSystemsDS& system, double& value,
                    kvUnit::UnitType& unit) {
  if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton) {
    hub->updateValueUnitBySystem(kind, system, value, unit);
  }
}

inline void convert(kvUnit::kvQuantity kind, const kvUnit::UnitSystemsDS& system,
                    std::vector<double>& values, kvUnit::UnitType& unit) {
  if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton) {
    hub->updateValueUnitBySystem(kind, system, values, unit);
  }
}

}  // namespace Obj::units
