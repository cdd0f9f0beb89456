#include "LatLonStyleEnum.h"

const StringUtilities::EnumMapping<LatLonStyleEnum>& StringUtilities::getLatLonStyleMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<LatLonStyleEnum> rows = {
    {LAT_LON_STYLE_SOLID,     "Solid",     "Solid"},
    {LAT_LON_STYLE_DASHED,    "Dashed",    "Dashed"},
    {LAT_LON_STYLE_CROSSHAIR, "Crosshair", "Crosshair"},
    {LAT_LON_STYLE_NONE,      "None",      "None"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<LatLonStyleEnum>, "LatLonStyle")
