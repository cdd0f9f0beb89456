#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Angular acceleration; base unit 461, rad/s². The unit follows the user's angular-velocity
/// choice (rad/s gives rad/s², r/min gives r/min²), not the unit system.
class AngularAcceleration : public TableUnit {
 public:
  AngularAcceleration();

  UnitType getUnitTypeBySystemType(const UnitSystemsDS& systems) override;

  KV_UNIT_CONVERTER(rads2_To_radm2, 462)
  KV_UNIT_CONVERTER(rads2_To_radh2, 463)
  KV_UNIT_CONVERTER(rads2_To_degs2, 464)
  KV_UNIT_CONVERTER(rads2_To_degm2, 465)
  KV_UNIT_CONVERTER(rads2_To_degh2, 466)
  KV_UNIT_CONVERTER(rads2_To_rs2, 467)
  KV_UNIT_CONVERTER(rads2_To_rm2, 468)
  KV_UNIT_CONVERTER(rads2_To_rh2, 469)
};

}  // namespace kvUnit::Utilities
