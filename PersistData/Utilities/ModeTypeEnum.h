#pragma once

// What a drawing tool does with the pixels it touches.

#include "EnumConversion.h"

enum ModeTypeEnum : int
{
  MODE_TYPE_DRAW = 0,
  MODE_TYPE_ERASE = 1,
  MODE_TYPE_TOGGLE = 2,
  MODE_TYPE_AOI_MOVE = 3,
};

KV_ENUM_TABLE(ModeTypeEnum, getModeTypeMapping)
