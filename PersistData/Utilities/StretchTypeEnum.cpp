#include "StretchTypeEnum.h"

const StringUtilities::EnumMapping<StretchTypeEnum>& StringUtilities::getStretchTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<StretchTypeEnum> rows = {
    {STRETCH_TYPE_LINEAR,       "Linear",                 "Linear"},
    {STRETCH_TYPE_LOGARITHMIC,  "Logarithmic",            "Logarithmic"},
    {STRETCH_TYPE_EXPONENTIAL,  "Exponential",            "Exponential"},
    {STRETCH_TYPE_EQUALIZATION, "Histogram Equalization", "Equalization"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<StretchTypeEnum>, "StretchType")
