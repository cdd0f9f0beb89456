#pragma once

// The kind of geographic coordinate.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum GeocoordTypeEnum : int
{
  GEOCOORD_TYPE_LATLON = 0,
  GEOCOORD_TYPE_UTM = 1,
  GEOCOORD_TYPE_MGRS = 2,
};

KV_ENUM_TABLE(GeocoordTypeEnum, getGeocoordTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<GeocoordTypeEnum>)
