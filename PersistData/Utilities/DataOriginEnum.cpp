#include "DataOriginEnum.h"

const StringUtilities::EnumMapping<DataOriginEnum>& StringUtilities::getDataOriginMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<DataOriginEnum> rows = {
    {DATA_ORIGIN_LOWER_LEFT, "LowerLeft", "LowerLeft"},
    {DATA_ORIGIN_UPPER_LEFT, "UpperLeft", "UpperLeft"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<DataOriginEnum>, "DataOrigin")
