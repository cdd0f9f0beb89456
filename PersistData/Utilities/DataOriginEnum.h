#pragma once

// The corner of an image where its first row lies.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum DataOriginEnum : int
{
  DATA_ORIGIN_LOWER_LEFT = 0,
  DATA_ORIGIN_UPPER_LEFT = 1,
};

KV_ENUM_TABLE(DataOriginEnum, getDataOriginMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<DataOriginEnum>)
