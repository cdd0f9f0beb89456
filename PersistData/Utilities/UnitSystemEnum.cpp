#include "UnitSystemEnum.h"

const StringUtilities::EnumMapping<UnitSystemEnum>& StringUtilities::getUnitSystemMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<UnitSystemEnum> rows = {
    {UNIT_SYSTEM_METERS_KILOMETERS, "meters/kilometers", "m-km"},
    {UNIT_SYSTEM_FEET_KILOFEET,     "feet/kilofeet",     "f-kft"},
    {UNIT_SYSTEM_FEET_MILES,        "feet/miles",        "f-mi"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<UnitSystemEnum>, "UnitSystem")
