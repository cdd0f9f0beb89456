#include "FillStyleEnum.h"

const StringUtilities::EnumMapping<FillStyleEnum>& StringUtilities::getFillStyleMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<FillStyleEnum> rows = {
    {FILL_STYLE_SOLID, "Solid", "Solid"},
    {FILL_STYLE_HATCH, "Hatch", "Hatch"},
    {FILL_STYLE_EMPTY, "Empty", "Empty"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<FillStyleEnum>, "FillStyle")
