#pragma once

// The byte order of stored data.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum EndianTypeEnum : int
{
  ENDIAN_TYPE_BIG = 0,
  ENDIAN_TYPE_LITTLE = 1,
};

KV_ENUM_TABLE(EndianTypeEnum, getEndianTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<EndianTypeEnum>)
