#include "ModeTypeEnum.h"

const StringUtilities::EnumMapping<ModeTypeEnum>& StringUtilities::getModeTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<ModeTypeEnum> rows = {
    {MODE_TYPE_DRAW,     "Draw",     "Draw"},
    {MODE_TYPE_ERASE,    "Erase",    "Erase"},
    {MODE_TYPE_TOGGLE,   "Toggle",   "Toggle"},
    {MODE_TYPE_AOI_MOVE, "AOI Move", "AOIMove"},
  };
  return rows;
}
