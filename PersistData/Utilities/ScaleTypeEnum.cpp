#include "ScaleTypeEnum.h"

const StringUtilities::EnumMapping<ScaleTypeEnum>& StringUtilities::getScaleTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<ScaleTypeEnum> rows = {
    {SCALE_TYPE_LINEAR,      "Linear",      "linear"},
    {SCALE_TYPE_LOGARITHMIC, "Logarithmic", "logarithmic"},
  };
  return rows;
}
