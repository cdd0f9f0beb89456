#pragma once

// How a window is sized.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum WindowSizeTypeEnum : int
{
  WINDOW_SIZE_TYPE_FIXED = 0,
  WINDOW_SIZE_TYPE_MAXIMIZED = 1,
  WINDOW_SIZE_TYPE_PERCENTAGE = 2,
};

KV_ENUM_TABLE(WindowSizeTypeEnum, getWindowSizeTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<WindowSizeTypeEnum>)
