#include "RegionUnitsEnum.h"

const StringUtilities::EnumMapping<RegionUnitsEnum>& StringUtilities::getRegionUnitsMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<RegionUnitsEnum> rows = {
    {REGION_UNITS_RAW_VALUE,  "Raw Value",          "Raw"},
    {REGION_UNITS_PERCENTAGE, "Percentage",         "Percentage"},
    {REGION_UNITS_PERCENTILE, "Percentile",         "Percentile"},
    {REGION_UNITS_STD_DEV,    "Standard Deviation", "StdDev"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<RegionUnitsEnum>, "RegionUnits")
