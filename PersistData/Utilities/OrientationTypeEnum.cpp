#include "OrientationTypeEnum.h"

const StringUtilities::EnumMapping<OrientationTypeEnum>&
StringUtilities::getOrientationTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<OrientationTypeEnum> rows = {
    {ORIENTATION_TYPE_HORIZONTAL, "Horizontal", "horizontal"},
    {ORIENTATION_TYPE_VERTICAL,   "Vertical",   "vertical"},
  };
  return rows;
}
