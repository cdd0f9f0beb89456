#pragma once

// How far a view may be panned.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum PanLimitTypeEnum : int
{
  PAN_LIMIT_TYPE_NO_LIMIT = 0,
  PAN_LIMIT_TYPE_CUBE_EXTENTS = 1,
  PAN_LIMIT_TYPE_MAX_EXTENTS = 2,
};

KV_ENUM_TABLE(PanLimitTypeEnum, getPanLimitTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<PanLimitTypeEnum>)
