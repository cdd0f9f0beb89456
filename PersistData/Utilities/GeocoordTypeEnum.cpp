#include "GeocoordTypeEnum.h"

const StringUtilities::EnumMapping<GeocoordTypeEnum>& StringUtilities::getGeocoordTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<GeocoordTypeEnum> rows = {
    {GEOCOORD_TYPE_LATLON, "Latitude/Longitude", "Lat/Lon"},
    {GEOCOORD_TYPE_UTM,    "UTM",                "UTM"},
    {GEOCOORD_TYPE_MGRS,   "MGRS",               "MGRS"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<GeocoordTypeEnum>, "GeocoordType")
