#include "StretchTypeEnum.h"

const StringUtilities::EnumMapping<StretchTypeEnum>& StringUtilities::getStretchTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<StretchTypeEnum> rows = {
    {STRETCH_TYPE_LINEAR,       "Linear",                 "Linear"},
    {STRETCH_TYPE_LOGARITHMIC,  "Logarithmic",            "Logarithmic"},
    {STRETCH_TYPE_EXPONENTIAL,  "Exponential",            "Exponential"},
    {STRETCH_TYPE_EQUALIZATION, "Histogram Equalization", "Equalization"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<StretchTypeEnum>, "StretchType")
