#pragma once

// A display channel of raster data.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum RasterChannelTypeEnum : int
{
  RASTER_CHANNEL_TYPE_GRAY = 0,
  RASTER_CHANNEL_TYPE_RED = 1,
  RASTER_CHANNEL_TYPE_GREEN = 2,
  RASTER_CHANNEL_TYPE_BLUE = 3,
};

KV_ENUM_TABLE(RasterChannelTypeEnum, getRasterChannelTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<RasterChannelTypeEnum>)
