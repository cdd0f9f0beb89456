#pragma once

// The basic vocabulary of the units library: unit numbers, unit systems, the unit choice
// record, the base-unit groups, the physical constants and the unset value.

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
  SI_UNITS = 1,
  MKS_STANDARD = 2,
  NMMTON_STANDARD = 3,
  BIN_STANDARD = 4,
  US_ENGINEERING = 5,
  CGS_STANDARD = 6,
  NMM_STANDARD = 7,
  UMKS_STANDARD = 8,
  NMMDAT_STANDARD = 9,
  BFT_STANDARD = 10,
  CGS_CONSISTENT = 11,
  NMM_CONSISTENT = 12,
  UMKS_CONSISTENT = 13,
  BIN_CONSISTENT = 14,
  BFT_CONSISTENT = 15,
  CGS_MICROSEC = 16,
  NMM_NANOSEC = 17,
};

/// The unit choice: a unit system and the user's separate temperature, angle and
/// angular-velocity units. Four 32-bit fields in this order.
struct UnitSystemsDS {
  UnitSystemType system = UnitSystemType(2);
  UnitType temperature = UnitType(32);
  UnitType angle = UnitType(302);
  UnitType angularVelocity = UnitType(448);
};

/// The groups in which the units dialogs sort quantity kinds; 0 is "no group".
enum BaseUnitGroup : std::int32_t {
  NoBaseUnitGroup = 0,
  BaseUnits = 1,
  CommonUnits = 2,
  MechanicalUnits = 3,
  ThermalUnits = 4,
  ElectricalUnits = 5,
  MagneticUnits = 6,
  FluidUnits = 7,
};

/// The physical constants that the units hub gives in the current unit choice.
enum PhysicalConstantType : std::int32_t {
  NoPhysicalConstant = 0,
  VacuumPermittivity = 1,
  VacuumPermeability = 2,
  StandardGravity = 3,
  StefanBoltzmannConstant = 4,
  ElementaryCharge = 5,
  MolarGasConstant = 6,
  FaradayConstant = 7,
  AbsoluteZero = 8,
  NewtonianGravitationalConstant = 9,
};

/// The value that marks "not set" or "failed to convert" (bits 0x39B0000000000001).
inline constexpr double dInvalidValue = invalidValue();

}  // namespace kvUnit
