#pragma once

// The part of a value range that passes a threshold test.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum PassAreaEnum : int
{
  PASS_AREA_LOWER = 0,
  PASS_AREA_UPPER = 1,
  PASS_AREA_MIDDLE = 2,
  PASS_AREA_OUTSIDE = 3,
};

KV_ENUM_TABLE(PassAreaEnum, getPassAreaMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<PassAreaEnum>)
