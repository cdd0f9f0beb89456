#include "DistanceUnitsEnum.h"

const StringUtilities::EnumMapping<DistanceUnitsEnum>& StringUtilities::getDistanceUnitsMapping()
{
  static const EnumMapping<DistanceUnitsEnum> rows = {
    {NO_DISTANCE_UNIT, "No Unit", "No Unit"},
    {KILOMETER, "Kilometer", "Kilometer"},
    {STATUTE_MILE, "Statute Mile", "Statute Mile"},
    {NAUTICAL_MILE, "Nautical Mile", "Nautical Mile"},
    {METER, "Meter", "Meter"},
    {YARD, "Yard", "Yard"},
    {FOOT, "Foot", "Foot"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<DistanceUnitsEnum>, "DistanceUnits")
