#include "UnitTypeEnum.h"

const StringUtilities::EnumMapping<UnitTypeEnum>& StringUtilities::getUnitTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<UnitTypeEnum> rows = {
    {UNIT_TYPE_RADIANCE,           "Radiance",           "Radiance"},
    {UNIT_TYPE_REFLECTANCE,        "Reflectance",        "Reflectance"},
    {UNIT_TYPE_EMISSIVITY,         "Emissivity",         "Emissivity"},
    {UNIT_TYPE_DIGITAL_NUMBER,     "Digital Number",     "Digital Number"},
    {UNIT_TYPE_CUSTOM,             "Custom",             "Custom"},
    {UNIT_TYPE_REFLECTANCE_FACTOR, "Reflectance Factor", "Reflectance Factor"},
    {UNIT_TYPE_TRANSMITTANCE,      "Transmittance",      "Transmittance"},
    {UNIT_TYPE_ABSORPTANCE,        "Absorptance",        "Absorptance"},
    {UNIT_TYPE_ABSORBANCE,         "Absorbance",         "Absorbance"},
    {UNIT_TYPE_DISTANCE,           "Distance",           "Distance"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<UnitTypeEnum>, "UnitType")
