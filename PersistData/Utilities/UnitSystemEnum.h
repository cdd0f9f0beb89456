#pragma once

// The distance units in use, as a pair of a smaller and a larger unit.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum UnitSystemEnum : int
{
  UNIT_SYSTEM_METERS_KILOMETERS = 100,
  UNIT_SYSTEM_FEET_KILOFEET = 101,
  UNIT_SYSTEM_FEET_MILES = 102,
};

KV_ENUM_TABLE(UnitSystemEnum, getUnitSystemMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<UnitSystemEnum>)
