#include "GeocoordTypeEnum.h"

const StringUtilities::EnumMapping<GeocoordTypeEnum>& StringUtilities::getGeocoordTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<GeocoordTypeEnum> rows = {
    {GEOCOORD_TYPE_LATLON, "Latitude/Longitude", "Lat/Lon"},
    {GEOCOORD_TYPE_UTM,    "UTM",                "UTM"},
    {GEOCOORD_TYPE_MGRS,   "MGRS",               "MGRS"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<GeocoordTypeEnum>, "GeocoordType")
