/*
 * Holds the angular acceleration table and derives the unit from the angular-velocity setting,
 * because the list per unit system is empty here. Factors given in braces multiply together: °/h²
 * goes into rad/s² through π/180, 1/3600 and 1/3600.
 */
#include "AngularAcceleration.h"

namespace kvUnit::Utilities {

namespace {
constexpr double kPiPer180 = UnitBase::dPiPer180;
constexpr double k180PerPi = UnitBase::d180PerPi;
constexpr double kPer3600 = UnitBase::dPer3600;
constexpr double kPI = UnitBase::dPI;
constexpr double kPerPI = UnitBase::dPerPI;

const UnitClassTable& angularAccelerationTable() {
  // For r/min² the factor into the base is 2π / 3600 = π / 1800, written as π times 0.000555...;
  // the way back is 1800 times 1/π.
  static const UnitClassTable table{
      461,
      {
          {461, "rad/s²", "rad_s^-2", 1, 1, "rad^1 s^-2"},
          {462, "rad/min²", "rad_min^-2", kPer3600, 3600, "rad^1 min^-2"},
          {463, "rad/h²", "rad_h^-2", {kPer3600, kPer3600}, {3600, 3600}, "rad^1 h^-2"},
          {464, "°/s²", "deg_s^-2", kPiPer180, k180PerPi, "deg^1 s^-2"},
          {465, "°/min²", "deg_min^-2", {kPiPer180, kPer3600}, {k180PerPi, 3600}, "deg^1 min^-2"},
          {466, "°/h²", "deg_h^-2", {kPiPer180, kPer3600, kPer3600}, {k180PerPi, 3600, 3600},
           "deg^1 h^-2"},
          {467, "r/s²", "r_s^-2", {2, kPI}, {kPerPI, 0.5}, "r^1 s^-2"},
          {468, "r/min²", "r_min^-2", {kPI, 0.00055555555555555556}, {1800, kPerPI}, "r^1 min^-2"},
          // One revolution per hour squared is 2π / 3600² rad/s² = π / 6480000.
          {469, "r/h²", "r_h^-2", {1.54320987654321e-07, kPI}, {6480000, kPerPI}, "r^1 h^-2"},
      },
      {461, 462, 463, 464, 465, 466, 467, 468, 469},
      {},
      {},
  };
  return table;
}
}  // namespace

AngularAcceleration::AngularAcceleration() : TableUnit(angularAccelerationTable()) {}

UnitType AngularAcceleration::getUnitTypeBySystemType(const UnitSystemsDS& systems) {
  // The setting carries angular-velocity ids, which have no rows in this table, so it must be
  // mapped and not returned as it is. Another velocity id, such as 444 (°/s), gives UNIT_NONE.
  if (systems.angularVelocity == 441) return UnitType(461);
  if (systems.angularVelocity == 448) return UnitType(468);
  return UNIT_NONE;
}

}  // namespace kvUnit::Utilities
