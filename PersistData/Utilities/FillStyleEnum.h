#pragma once

// How the inside of a shape is filled.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum FillStyleEnum : int
{
  FILL_STYLE_SOLID = 0,
  FILL_STYLE_HATCH = 1,
  FILL_STYLE_EMPTY = 2,
};

KV_ENUM_TABLE(FillStyleEnum, getFillStyleMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<FillStyleEnum>)
