#include "LineStyleEnum.h"

const StringUtilities::EnumMapping<LineStyleEnum>& StringUtilities::getLineStyleMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<LineStyleEnum> rows = {
    {LINE_STYLE_SOLID,        "Solid",        "Solid"},
    {LINE_STYLE_DASHED,       "Dashed",       "Dashed"},
    {LINE_STYLE_DOT,          "Dot",          "Dot"},
    {LINE_STYLE_DASH_DOT,     "Dash-Dot",     "DashDot"},
    {LINE_STYLE_DASH_DOT_DOT, "Dash-Dot-Dot", "DashDotDot"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<LineStyleEnum>, "LineStyle")
