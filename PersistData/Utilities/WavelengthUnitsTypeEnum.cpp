#include "WavelengthUnitsTypeEnum.h"

const StringUtilities::EnumMapping<WavelengthUnitsTypeEnum>& StringUtilities::getWavelengthUnitsTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<WavelengthUnitsTypeEnum> rows = {
    {WAVELENGTH_UNITS_TYPE_MICRONS,             "Microns",             "Microns"},
    {WAVELENGTH_UNITS_TYPE_NANOMETERS,          "Nanometers",          "Nanometers"},
    {WAVELENGTH_UNITS_TYPE_INVERSE_CENTIMETERS, "Inverse Centimeters", "InverseCentimeters"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<WavelengthUnitsTypeEnum>, "WavelengthUnitsType")
