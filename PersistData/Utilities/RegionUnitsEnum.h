#pragma once

// The units in which the bounds of a value region are given.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum RegionUnitsEnum : int
{
  REGION_UNITS_RAW_VALUE = 0,
  REGION_UNITS_PERCENTAGE = 1,
  REGION_UNITS_PERCENTILE = 2,
  REGION_UNITS_STD_DEV = 3,
};

KV_ENUM_TABLE(RegionUnitsEnum, getRegionUnitsMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<RegionUnitsEnum>)
