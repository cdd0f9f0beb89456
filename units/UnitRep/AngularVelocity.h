#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Angular velocity; base unit 441, rad/s. The unit follows the user's angular-velocity choice
/// (rad/s or r/min), not the unit system.
class AngularVelocity : public TableUnit {
 public:
  AngularVelocity();

  UnitType getUnitTypeBySystemType(const UnitSystemsDS& systems) override;

  KV_UNIT_CONVERTER(rads_To_radm, 442)
  KV_UNIT_CONVERTER(rads_To_radh, 443)
  KV_UNIT_CONVERTER(rads_To_degs, 444)
  KV_UNIT_CONVERTER(rads_To_degm, 445)
  KV_UNIT_CONVERTER(rads_To_degh, 446)
  KV_UNIT_CONVERTER(rads_To_rs, 447)
  KV_UNIT_CONVERTER(rads_To_rm, 448)
  KV_UNIT_CONVERTER(rads_To_rh, 449)
};

}  // namespace kvUnit::Utilities
