#pragma once

// The scale of a plot axis.

#include "EnumConversion.h"

enum ScaleTypeEnum : int
{
  SCALE_TYPE_LINEAR = 0,
  SCALE_TYPE_LOGARITHMIC = 1,
};

KV_ENUM_TABLE(ScaleTypeEnum, getScaleTypeMapping)
