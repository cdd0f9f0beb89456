#include "FillStyleEnum.h"

const StringUtilities::EnumMapping<FillStyleEnum>& StringUtilities::getFillStyleMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<FillStyleEnum> rows = {
    {FILL_STYLE_SOLID, "Solid", "Solid"},
    {FILL_STYLE_HATCH, "Hatch", "Hatch"},
    {FILL_STYLE_EMPTY, "Empty", "Empty"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<FillStyleEnum>, "FillStyle")
