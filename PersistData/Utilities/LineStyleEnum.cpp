#include "LineStyleEnum.h"

const StringUtilities::EnumMapping<LineStyleEnum>& StringUtilities::getLineStyleMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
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
