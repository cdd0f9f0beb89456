#pragma once

// How raster values are stretched to display values.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum StretchTypeEnum : int
{
  STRETCH_TYPE_LINEAR = 0,
  STRETCH_TYPE_LOGARITHMIC = 1,
  STRETCH_TYPE_EXPONENTIAL = 2,
  STRETCH_TYPE_EQUALIZATION = 3,
};

KV_ENUM_TABLE(StretchTypeEnum, getStretchTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<StretchTypeEnum>)
