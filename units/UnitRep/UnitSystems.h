#pragma once

// Names of the unit systems.

#include <QString>

#include "kvUnitTypes.h"

namespace kvUnit::Utilities {

/// "SI", "MKS_STANDARD", ...; "Unknown Unit System" outside 1 to 17.
QString getUnitSystemName(UnitSystemType system);
/// The name shown to the user, e.g. "Metric (kg,m,s,°C,A,N,V)".
QString getUnitSystemDisplayName(UnitSystemType system);
/// "SI" or "U.S.Customary": the family of units the system belongs to.
QString getBaseUnitSystemString(UnitSystemType system);
/// 1 for the U.S. systems (4, 5, 10, 14, 15), 0 otherwise.
int getBaseUnitSystem(UnitSystemType system);

/// True for the four U.S. systems whose temperatures are in Fahrenheit (4, 10, 14, 15).
bool isFahrenheitSystem(UnitSystemType system);

}  // namespace kvUnit::Utilities
