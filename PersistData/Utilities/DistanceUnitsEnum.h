#pragma once

// Units of distance offered for measurements and coordinates.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum DistanceUnitsEnum : int
{
  NO_DISTANCE_UNIT = 0,
  KILOMETER = 1,
  STATUTE_MILE = 2,
  NAUTICAL_MILE = 3,
  METER = 4,
  YARD = 5,
  FOOT = 6
};

KV_ENUM_TABLE(DistanceUnitsEnum, getDistanceUnitsMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<DistanceUnitsEnum>)
