#include "WavelengthUnitsTypeEnum.h"

const StringUtilities::EnumMapping<WavelengthUnitsTypeEnum>&
StringUtilities::getWavelengthUnitsTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<WavelengthUnitsTypeEnum> rows = {
    {WAVELENGTH_UNITS_TYPE_MICRONS,             "Microns",             "Microns"},
    {WAVELENGTH_UNITS_TYPE_NANOMETERS,          "Nanometers",          "Nanometers"},
    {WAVELENGTH_UNITS_TYPE_INVERSE_CENTIMETERS, "Inverse Centimeters", "InverseCentimeters"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<WavelengthUnitsTypeEnum>, "WavelengthUnitsType")
