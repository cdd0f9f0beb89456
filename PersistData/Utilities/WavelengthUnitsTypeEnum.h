#pragma once

// The unit of wavelength values.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum WavelengthUnitsTypeEnum : int
{
  WAVELENGTH_UNITS_TYPE_MICRONS = 0,
  WAVELENGTH_UNITS_TYPE_NANOMETERS = 1,
  WAVELENGTH_UNITS_TYPE_INVERSE_CENTIMETERS = 2,
};

KV_ENUM_TABLE(WavelengthUnitsTypeEnum, getWavelengthUnitsTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<WavelengthUnitsTypeEnum>)
