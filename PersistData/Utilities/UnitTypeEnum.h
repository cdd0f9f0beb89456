/*
 * Numbers the unit types from 0 to 9 and declares the mapping table and type name through which
 * the enumeration is converted and identified.
 */
#pragma once

// The physical quantity that a data value expresses.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum UnitTypeEnum : int
{
  UNIT_TYPE_RADIANCE = 0,
  UNIT_TYPE_REFLECTANCE = 1,
  UNIT_TYPE_EMISSIVITY = 2,
  UNIT_TYPE_DIGITAL_NUMBER = 3,
  UNIT_TYPE_CUSTOM = 4,
  UNIT_TYPE_REFLECTANCE_FACTOR = 5,
  UNIT_TYPE_TRANSMITTANCE = 6,
  UNIT_TYPE_ABSORPTANCE = 7,
  UNIT_TYPE_ABSORBANCE = 8,
  UNIT_TYPE_DISTANCE = 9,
};

KV_ENUM_TABLE(UnitTypeEnum, getUnitTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<UnitTypeEnum>)
