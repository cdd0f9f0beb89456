#pragma once

// The interpolation used when raster data is resampled.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum InterpolationTypeEnum : int
{
  INTERPOLATION_TYPE_NEAREST_NEIGHBOR = 0,
  INTERPOLATION_TYPE_BILINEAR = 1,
  INTERPOLATION_TYPE_BICUBIC = 2,
  INTERPOLATION_TYPE_AREA = 3,
  INTERPOLATION_TYPE_LANCZOS4 = 4,
};

KV_ENUM_TABLE(InterpolationTypeEnum, getInterpolationTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<InterpolationTypeEnum>)
