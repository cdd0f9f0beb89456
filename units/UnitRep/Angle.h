#pragma once

#include "TableUnit.h"

namespace kvUnit::Utilities {

/// Plane angle; base unit 301, rad. The unit follows the user's angle choice, not the unit
/// system.
class Angle : public TableUnit {
 public:
  Angle();

  UnitType getUnitTypeBySystemType(const UnitSystemsDS& systems) override;

  KV_UNIT_CONVERTER(rad_To_deg, 302)
};

}  // namespace kvUnit::Utilities
