#pragma once

// An orientation.

#include "EnumConversion.h"

enum OrientationTypeEnum : int
{
  ORIENTATION_TYPE_HORIZONTAL = 0,
  ORIENTATION_TYPE_VERTICAL = 1,
};

KV_ENUM_TABLE(OrientationTypeEnum, getOrientationTypeMapping)
