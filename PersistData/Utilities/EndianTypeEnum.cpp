#include "EndianTypeEnum.h"

const StringUtilities::EnumMapping<EndianTypeEnum>& StringUtilities::getEndianTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<EndianTypeEnum> rows = {
    {ENDIAN_TYPE_BIG,    "Big",    "big"},
    {ENDIAN_TYPE_LITTLE, "Little", "little"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<EndianTypeEnum>, "EndianType")
