#include "EndianTypeEnum.h"

const StringUtilities::EnumMapping<EndianTypeEnum>& StringUtilities::getEndianTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<EndianTypeEnum> rows = {
    {ENDIAN_TYPE_BIG,    "Big",    "big"},
    {ENDIAN_TYPE_LITTLE, "Little", "little"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<EndianTypeEnum>, "EndianType")
