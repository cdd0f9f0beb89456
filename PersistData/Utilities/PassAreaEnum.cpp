#include "PassAreaEnum.h"

const StringUtilities::EnumMapping<PassAreaEnum>& StringUtilities::getPassAreaMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<PassAreaEnum> rows = {
    {PASS_AREA_LOWER,   "Less Than",    "Lower"},
    {PASS_AREA_UPPER,   "Greater Than", "Upper"},
    {PASS_AREA_MIDDLE,  "Between",      "Middle"},
    {PASS_AREA_OUTSIDE, "Outside",      "Outside"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<PassAreaEnum>, "PassArea")
