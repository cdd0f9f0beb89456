#include "PositionTypeEnum.h"

const StringUtilities::EnumMapping<PositionTypeEnum>& StringUtilities::getPositionTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<PositionTypeEnum> rows = {
    {POSITION_TYPE_TOP_LEFT_BOTTOM_LEFT,   "Top Left/Bottom Left",     "TopLeftBottomLeft"},
    {POSITION_TYPE_TOP_LEFT_BOTTOM_RIGHT,  "Top Left/Bottom Right",    "TopLeftBottomRight"},
    {POSITION_TYPE_CENTER,                 "Top Center/Bottom Center", "Center"},
    {POSITION_TYPE_TOP_RIGHT_BOTTOM_LEFT,  "Top Right/Bottom Left",    "TopRightBottomLeft"},
    {POSITION_TYPE_TOP_RIGHT_BOTTOM_RIGHT, "Top Right/Bottom Right",   "TopRightBottomRight"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<PositionTypeEnum>, "PositionType")
