#include "ModeTypeEnum.h"

const StringUtilities::EnumMapping<ModeTypeEnum>& StringUtilities::getModeTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<ModeTypeEnum> rows = {
    {MODE_TYPE_DRAW,     "Draw",     "Draw"},
    {MODE_TYPE_ERASE,    "Erase",    "Erase"},
    {MODE_TYPE_TOGGLE,   "Toggle",   "Toggle"},
    {MODE_TYPE_AOI_MOVE, "AOI Move", "AOIMove"},
  };
  return rows;
}
