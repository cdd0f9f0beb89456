/*
 * Defines degree and radian, with π/180 and its inverse as the factors, and picks between them by
 * the angle setting.
 */
#include "Angle.h"

namespace kvUnit::Utilities {

namespace {
const UnitClassTable& angleTable() {
  static const UnitClassTable table{
      301,
      {
          {302, "°", "deg", UnitBase::dPiPer180, UnitBase::d180PerPi, "deg^1"},
          {301, "rad", "rad", 1, 1, "rad^1"},
      },
      {302, 301},
      {},
      {{"rad", 301}, {"deg", 302}},
  };
  return table;
}
}  // namespace

Angle::Angle() : TableUnit(angleTable()) {}

UnitType Angle::getUnitTypeBySystemType(const UnitSystemsDS& systems) {
  // The setting is passed through only when it is an id of this table, so a stray value yields
  // UNIT_NONE and not a unit of another quantity.
  if (systems.angle == 301 || systems.angle == 302) return systems.angle;
  return UNIT_NONE;
}

}  // namespace kvUnit::Utilities
