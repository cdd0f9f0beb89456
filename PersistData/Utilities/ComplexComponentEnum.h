#pragma once

// The part of a complex value that is shown.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum ComplexComponentEnum : unsigned int
{
  COMPLEX_MAGNITUDE = 0,
  COMPLEX_PHASE = 1,
  COMPLEX_INPHASE = 2,
  COMPLEX_QUADRATURE = 3,
};

typedef EnumWrapper<ComplexComponentEnum> ComplexComponent;

KV_ENUM_TABLE(ComplexComponentEnum, getComplexComponentMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<ComplexComponentEnum>)
