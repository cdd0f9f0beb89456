#include "InterleaveFormatTypeEnum.h"

const StringUtilities::EnumMapping<InterleaveFormatTypeEnum>& StringUtilities::getInterleaveFormatTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<InterleaveFormatTypeEnum> rows = {
    {INTERLEAVE_FORMAT_TYPE_BIL, "BIL", "BIL"},
    {INTERLEAVE_FORMAT_TYPE_BIP, "BIP", "BIP"},
    {INTERLEAVE_FORMAT_TYPE_BSQ, "BSQ", "BSQ"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<InterleaveFormatTypeEnum>, "InterleaveFormatType")
