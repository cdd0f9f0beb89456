#pragma once

// A pair of a top and a bottom position.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum PositionTypeEnum : int
{
  POSITION_TYPE_TOP_LEFT_BOTTOM_LEFT = 0,
  POSITION_TYPE_TOP_LEFT_BOTTOM_RIGHT = 1,
  POSITION_TYPE_TOP_RIGHT_BOTTOM_LEFT = 2,
  POSITION_TYPE_TOP_RIGHT_BOTTOM_RIGHT = 3,
  POSITION_TYPE_CENTER = 4,
};

KV_ENUM_TABLE(PositionTypeEnum, getPositionTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<PositionTypeEnum>)
