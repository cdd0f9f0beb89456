#include "PassAreaEnum.h"

const StringUtilities::EnumMapping<PassAreaEnum>& StringUtilities::getPassAreaMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<PassAreaEnum> rows = {
    {PASS_AREA_LOWER,   "Less Than",    "Lower"},
    {PASS_AREA_UPPER,   "Greater Than", "Upper"},
    {PASS_AREA_MIDDLE,  "Between",      "Middle"},
    {PASS_AREA_OUTSIDE, "Outside",      "Outside"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<PassAreaEnum>, "PassArea")
