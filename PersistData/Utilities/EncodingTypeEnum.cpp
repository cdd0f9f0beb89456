#include "EncodingTypeEnum.h"

const StringUtilities::EnumMapping<EncodingTypeEnum>& StringUtilities::getEncodingTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<EncodingTypeEnum> rows = {
    {ENCODING_TYPE_INT1UBYTE,    "Unsigned 1 Byte",  "INT1UBYTE"},
    {ENCODING_TYPE_INT1SBYTE,    "Signed 1 Byte",    "INT1SBYTE"},
    {ENCODING_TYPE_INT2UBYTES,   "Unsigned 2 Bytes", "INT2UBYTES"},
    {ENCODING_TYPE_INT2SBYTES,   "Signed 2 Bytes",   "INT2SBYTES"},
    {ENCODING_TYPE_INT4UBYTES,   "Unsigned 4 Bytes", "INT4UBYTES"},
    {ENCODING_TYPE_INT4SBYTES,   "Signed 4 Bytes",   "INT4SBYTES"},
    {ENCODING_TYPE_INT4SCOMPLEX, "Integer Complex",  "INT4SCOMPLEX"},
    {ENCODING_TYPE_FLT4BYTES,    "Float 4 Bytes",    "FLT4BYTES"},
    {ENCODING_TYPE_FLT8COMPLEX,  "Float Complex",    "FLT8COMPLEX"},
    {ENCODING_TYPE_FLT8BYTES,    "Float 8 Bytes",    "FLT8BYTES"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<EncodingTypeEnum>, "EncodingType")
