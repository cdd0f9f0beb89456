#include "UnitSystemEnum.h"

const StringUtilities::EnumMapping<UnitSystemEnum>& StringUtilities::getUnitSystemMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<UnitSystemEnum> rows = {
    {UNIT_SYSTEM_METERS_KILOMETERS, "meters/kilometers", "m-km"},
    {UNIT_SYSTEM_FEET_KILOFEET,     "feet/kilofeet",     "f-kft"},
    {UNIT_SYSTEM_FEET_MILES,        "feet/miles",        "f-mi"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<UnitSystemEnum>, "UnitSystem")
