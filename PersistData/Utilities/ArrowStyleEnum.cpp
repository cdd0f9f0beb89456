#include "ArrowStyleEnum.h"

const StringUtilities::EnumMapping<ArrowStyleEnum>& StringUtilities::getArrowStyleMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<ArrowStyleEnum> rows = {
    {ARROW_STYLE_NONE,                "No Arrow",              "none"},
    {ARROW_STYLE_SMALL,               "Small",                 "small"},
    {ARROW_STYLE_LARGE,               "Large",                 "large"},
    {ARROW_STYLE_TRIANGLE_SMALL,      "Small Triangle",        "triangleSmall"},
    {ARROW_STYLE_TRIANGLE_LARGE,      "Large Triangle",        "triangleLarge"},
    {ARROW_STYLE_TRIANGLE_SMALL_FILL, "Small Filled Triangle", "triangleSmallFill"},
    {ARROW_STYLE_TRIANGLE_LARGE_FILL, "Large Filled Triangle", "triangleLargeFill"},
    {ARROW_STYLE_DIAMOND,             "Diamond",               "diamond"},
    {ARROW_STYLE_DIAMOND_FILL,        "Filled Diamond",        "diamondFill"},
  };
  return rows;
}
