#include "LatLonStyleEnum.h"

const StringUtilities::EnumMapping<LatLonStyleEnum>& StringUtilities::getLatLonStyleMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<LatLonStyleEnum> rows = {
    {LAT_LON_STYLE_SOLID,     "Solid",     "Solid"},
    {LAT_LON_STYLE_DASHED,    "Dashed",    "Dashed"},
    {LAT_LON_STYLE_CROSSHAIR, "Crosshair", "Crosshair"},
    {LAT_LON_STYLE_NONE,      "None",      "None"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<LatLonStyleEnum>, "LatLonStyle")
