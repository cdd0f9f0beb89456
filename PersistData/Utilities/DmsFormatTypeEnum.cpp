#include "DmsFormatTypeEnum.h"

const StringUtilities::EnumMapping<DmsFormatTypeEnum>& StringUtilities::getDmsFormatTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<DmsFormatTypeEnum> rows = {
    {DMS_FORMAT_TYPE_FULL,            "DD\xEF\xBF\xBD MM' SS.SS\"", "Full"},
    {DMS_FORMAT_TYPE_DECIMAL_DEGREES, "DD.ddd",                     "DecimalDegrees"},
    {DMS_FORMAT_TYPE_DEGREES_MINUTES, "DD\xEF\xBF\xBD MM.MM'",      "DegreesMinutes"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<DmsFormatTypeEnum>, "DmsFormatType")
