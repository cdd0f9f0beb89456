#pragma once

// The layout of multi-band raster data: by line, by pixel or band sequential.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum InterleaveFormatTypeEnum : int
{
  INTERLEAVE_FORMAT_TYPE_BSQ = 0,
  INTERLEAVE_FORMAT_TYPE_BIP = 1,
  INTERLEAVE_FORMAT_TYPE_BIL = 2,
};

KV_ENUM_TABLE(InterleaveFormatTypeEnum, getInterleaveFormatTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<InterleaveFormatTypeEnum>)
