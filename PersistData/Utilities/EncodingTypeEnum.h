#pragma once

// The storage type of one data value.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum EncodingTypeEnum : int
{
  ENCODING_TYPE_INT1SBYTE = 0,
  ENCODING_TYPE_INT1UBYTE = 1,
  ENCODING_TYPE_INT2SBYTES = 2,
  ENCODING_TYPE_INT2UBYTES = 3,
  ENCODING_TYPE_INT4SCOMPLEX = 4,
  ENCODING_TYPE_INT4SBYTES = 5,
  ENCODING_TYPE_INT4UBYTES = 6,
  ENCODING_TYPE_FLT4BYTES = 7,
  ENCODING_TYPE_FLT8COMPLEX = 8,
  ENCODING_TYPE_FLT8BYTES = 9,
};

KV_ENUM_TABLE(EncodingTypeEnum, getEncodingTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<EncodingTypeEnum>)
