#include "RasterChannelTypeEnum.h"

const StringUtilities::EnumMapping<RasterChannelTypeEnum>&
StringUtilities::getRasterChannelTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<RasterChannelTypeEnum> rows = {
    {RASTER_CHANNEL_TYPE_GRAY,  "Gray",  "gray"},
    {RASTER_CHANNEL_TYPE_RED,   "Red",   "red"},
    {RASTER_CHANNEL_TYPE_GREEN, "Green", "green"},
    {RASTER_CHANNEL_TYPE_BLUE,  "Blue",  "blue"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<RasterChannelTypeEnum>, "RasterChannelType")
