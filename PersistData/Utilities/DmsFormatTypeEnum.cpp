#include "DmsFormatTypeEnum.h"

const StringUtilities::EnumMapping<DmsFormatTypeEnum>& StringUtilities::getDmsFormatTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<DmsFormatTypeEnum> rows = {
    {DMS_FORMAT_TYPE_FULL,            "DD\xC2\xB0 MM' SS.SS\"", "Full"},
    {DMS_FORMAT_TYPE_DECIMAL_DEGREES, "DD.ddd",                     "DecimalDegrees"},
    {DMS_FORMAT_TYPE_DEGREES_MINUTES, "DD\xC2\xB0 MM.MM'",      "DegreesMinutes"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<DmsFormatTypeEnum>, "DmsFormatType")
