#include "ScaleTypeEnum.h"

const StringUtilities::EnumMapping<ScaleTypeEnum>& StringUtilities::getScaleTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<ScaleTypeEnum> rows = {
    {SCALE_TYPE_LINEAR,      "Linear",      "linear"},
    {SCALE_TYPE_LOGARITHMIC, "Logarithmic", "logarithmic"},
  };
  return rows;
}
