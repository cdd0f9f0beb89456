#include "RasterChannelTypeEnum.h"

const StringUtilities::EnumMapping<RasterChannelTypeEnum>& StringUtilities::getRasterChannelTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<RasterChannelTypeEnum> rows = {
    {RASTER_CHANNEL_TYPE_GRAY,  "Gray",  "gray"},
    {RASTER_CHANNEL_TYPE_RED,   "Red",   "red"},
    {RASTER_CHANNEL_TYPE_GREEN, "Green", "green"},
    {RASTER_CHANNEL_TYPE_BLUE,  "Blue",  "blue"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<RasterChannelTypeEnum>, "RasterChannelType")
