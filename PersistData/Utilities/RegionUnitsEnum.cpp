#include "RegionUnitsEnum.h"

const StringUtilities::EnumMapping<RegionUnitsEnum>& StringUtilities::getRegionUnitsMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<RegionUnitsEnum> rows = {
    {REGION_UNITS_RAW_VALUE,  "Raw Value",          "Raw"},
    {REGION_UNITS_PERCENTAGE, "Percentage",         "Percentage"},
    {REGION_UNITS_PERCENTILE, "Percentile",         "Percentile"},
    {REGION_UNITS_STD_DEV,    "Standard Deviation", "StdDev"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<RegionUnitsEnum>, "RegionUnits")
