#pragma once

// How a new selection joins an area of interest: appended to it, replacing it, or as a new one.

#include "EnumConversion.h"

enum AoiAddModeEnum : int
{
  AOI_ADD_MODE_APPEND = 0,
  AOI_ADD_MODE_REPLACE = 1,
  AOI_ADD_MODE_NEW = 2,
};

KV_ENUM_TABLE(AoiAddModeEnum, getAoiAddModeMapping)
