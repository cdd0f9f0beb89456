#include "OrientationTypeEnum.h"

const StringUtilities::EnumMapping<OrientationTypeEnum>& StringUtilities::getOrientationTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<OrientationTypeEnum> rows = {
    {ORIENTATION_TYPE_HORIZONTAL, "Horizontal", "horizontal"},
    {ORIENTATION_TYPE_VERTICAL,   "Vertical",   "vertical"},
  };
  return rows;
}
