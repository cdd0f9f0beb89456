#include "WindowSizeTypeEnum.h"

const StringUtilities::EnumMapping<WindowSizeTypeEnum>& StringUtilities::getWindowSizeTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<WindowSizeTypeEnum> rows = {
    {WINDOW_SIZE_TYPE_FIXED,      "Fixed",      "Fixed"},
    {WINDOW_SIZE_TYPE_MAXIMIZED,  "Maximized",  "Maximized"},
    {WINDOW_SIZE_TYPE_PERCENTAGE, "Percentage", "Percentage"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<WindowSizeTypeEnum>, "WindowSizeType")
