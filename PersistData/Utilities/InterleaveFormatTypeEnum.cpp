#include "InterleaveFormatTypeEnum.h"

const StringUtilities::EnumMapping<InterleaveFormatTypeEnum>&
StringUtilities::getInterleaveFormatTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<InterleaveFormatTypeEnum> rows = {
    {INTERLEAVE_FORMAT_TYPE_BIL, "BIL", "BIL"},
    {INTERLEAVE_FORMAT_TYPE_BIP, "BIP", "BIP"},
    {INTERLEAVE_FORMAT_TYPE_BSQ, "BSQ", "BSQ"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<InterleaveFormatTypeEnum>, "InterleaveFormatType")
