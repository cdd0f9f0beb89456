/*
 * Holds the angular velocity table, based on rad/s, and tells which of its units the settings ask
 * for. The list per unit system is empty, so the override has to supply that answer.
 */
#include "AngularVelocity.h"

namespace kvUnit::Utilities {

namespace {
constexpr double kPiPer180 = UnitBase::dPiPer180;
constexpr double k180PerPi = UnitBase::d180PerPi;
constexpr double kPer3600 = UnitBase::dPer3600;
constexpr double kPer60 = UnitBase::dPer60;
constexpr double kPI = UnitBase::dPI;
constexpr double kPerPI = UnitBase::dPerPI;

const UnitClassTable& angularVelocityTable() {
  // One r/min is 2π / 60 = π / 30 rad/s, written as π times 0.0333..., and the inverse is 30 times
  // 1/π. So 60 r/min comes to 2π, about 6.283 rad/s.
  static const UnitClassTable table{
      441,
      {
          {441, "rad/s", "rad_s^-1", 1, 1, "rad^1 s^-1"},
          {442, "rad/min", "rad_min^-1", kPer60, 60, "rad^1 min^-1"},
          {443, "rad/h", "rad_h^-1", kPer3600, 3600, "rad^1 h^-1"},
          {444, "°/s", "deg_s^-1", kPiPer180, k180PerPi, "deg^1 s^-1"},
          {445, "°/min", "deg_min^-1", {kPiPer180, kPer60}, {k180PerPi, 60}, "deg^1 min^-1"},
          {446, "°/h", "deg_h^-1", {kPiPer180, kPer3600}, {k180PerPi, 3600}, "deg^1 h^-1"},
          {447, "r/s", "r_s^-1", {2, kPI}, {0.5, kPerPI}, "r^1 s^-1"},
          {448, "r/min", "r_min^-1", {kPI, 0.033333333333333333}, {30, kPerPI}, "r^1 min^-1"},
          {449, "r/h", "r_h^-1", {kPI, 0.0005555555555555556}, {1800, kPerPI}, "r^1 h^-1"},
      },
      {441, 442, 443, 444, 445, 446, 447, 448, 449},
      {},
      {},
  };
  return table;
}
}  // namespace

AngularVelocity::AngularVelocity() : TableUnit(angularVelocityTable()) {}

UnitType AngularVelocity::getUnitTypeBySystemType(const UnitSystemsDS& systems) {
  // The setting already holds ids of this table and is returned unchanged, but just these two are
  // accepted: 444 (°/s) has a row and still yields UNIT_NONE.
  if (systems.angularVelocity == 441 || systems.angularVelocity == 448)
    return systems.angularVelocity;
  return UNIT_NONE;
}

}  // namespace kvUnit::Utilities
