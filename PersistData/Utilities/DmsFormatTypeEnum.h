#pragma once

// How a geographic coordinate is written in degrees, minutes and seconds.
// The display texts of values 0 and 2 carry the degree sign (U+00B0).

#include "EnumConversion.h"
#include "TypeConverter.h"

enum DmsFormatTypeEnum : int
{
  DMS_FORMAT_TYPE_FULL = 0,
  DMS_FORMAT_TYPE_DECIMAL_DEGREES = 1,
  DMS_FORMAT_TYPE_DEGREES_MINUTES = 2,
};

KV_ENUM_TABLE(DmsFormatTypeEnum, getDmsFormatTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<DmsFormatTypeEnum>)
