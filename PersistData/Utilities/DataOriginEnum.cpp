#include "DataOriginEnum.h"

const StringUtilities::EnumMapping<DataOriginEnum>& StringUtilities::getDataOriginMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<DataOriginEnum> rows = {
    {DATA_ORIGIN_LOWER_LEFT, "LowerLeft", "LowerLeft"},
    {DATA_ORIGIN_UPPER_LEFT, "UpperLeft", "UpperLeft"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<DataOriginEnum>, "DataOrigin")
