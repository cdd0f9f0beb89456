#pragma once

// Whether raster data is shown as one grey channel or as red, green and blue.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum DisplayModeEnum : int
{
  DISPLAY_MODE_GRAYSCALE = 0,
  DISPLAY_MODE_RGB = 1,
};

KV_ENUM_TABLE(DisplayModeEnum, getDisplayModeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<DisplayModeEnum>)
