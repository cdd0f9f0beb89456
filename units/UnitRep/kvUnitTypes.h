#pragma once

// The basic vocabulary of the units library: unit numbers, unit systems, the unit choice
// record and the unset value.

#include <cstdint>

#include "kvUnitSentinel.h"

namespace kvUnit {

/// A concrete unit. The numbers are stored in project and material files and cross library
/// boundaries, so they are binding; 0 is "no unit" (what every failed lookup returns) and 1 is
/// the unit of dimensionless values.
enum UnitType : std::int32_t {
  UNIT_NONE = 0,
  UNIT_DIMENSIONLESS = 1,
};

/// The 17 numbered unit systems (1 to 17); any other number is an unknown system.
enum UnitSystemType : std::int32_t {
  UNIT_SYSTEM_NONE = 0,
};

/// The unit choice: a unit system and the user's separate temperature, angle and
/// angular-velocity units. Four 32-bit fields in this order.
struct UnitSystemsDS {
  UnitSystemType system = UnitSystemType(2);
  UnitType temperature = UnitType(32);
  UnitType angle = UnitType(302);
  UnitType angularVelocity = UnitType(448);
};

/// The value that marks "not set" or "failed to convert" (bits 0x39B0000000000001).
inline const double dInvalidValue = invalidValue();

}  // namespace kvUnit
