#pragma once

// How the latitude and longitude lines are drawn.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum LatLonStyleEnum : int
{
  LAT_LON_STYLE_SOLID = 0,
  LAT_LON_STYLE_CROSSHAIR = 1,
  LAT_LON_STYLE_NONE = 2,
  LAT_LON_STYLE_DASHED = 3,
};

KV_ENUM_TABLE(LatLonStyleEnum, getLatLonStyleMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<LatLonStyleEnum>)
